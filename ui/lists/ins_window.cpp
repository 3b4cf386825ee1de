/*
 * Puts an Inspect view into an MDI child window and keeps the chain of such windows in order.
 * Activating the window removes the windows its view lists as later, and minimising it is turned
 * into a return to the opener. RunActions picks out the actions that open, return or ask for input
 * and leaves the rest to the base class. A dialog's answer goes to the view first; only if the
 * view accepts it is this window resized or are the other data windows refreshed.
 */
#include "ui/lists/ins_window.h"

#include <QMdiArea>
#include <QStyle>
#include <QTimer>

#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/dialog_requests.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/vq_frame.h"
#include "views/dialogs/dialog_state.h"
#include "views/frame/window_kind.h"
#include "views/inspect/inspect_state.h"

namespace orv::ui {

TInsWindow::TInsWindow(VQ_Frame& frame, const QString& caption, views::InspectSource source)
    : TSubWindow(frame, kWindowInspect, caption, std::make_unique<views::InspectView>(std::move(source))) {
    // Without this attribute the close() in Refresh would only hide the window and leave it in the
    // area.
    setAttribute(Qt::WA_DeleteOnClose);
    // Activating this window closes the windows opened after it.
    connect(frame.Client(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        // The area reports the activation of any of its windows, so the test singles out this one.
        if (w == this) CloseLater();
    });
    // Minimising goes back to the opener instead.
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates old, Qt::WindowStates now) {
        // Only the step into the minimised state counts. Restoring the old state below raises this
        // signal again, and that second call ends here.
        if (!(now & Qt::WindowMinimized) || (old & Qt::WindowMinimized)) return;
        setWindowState(old);
        // Waits for the event loop so that the state change is finished before another window is
        // activated. With this window as the context, the call is dropped if the window is
        // destroyed first.
        QTimer::singleShot(0, this, [this] { ReturnToOpener(); });
    });
}

TInsWindow::~TInsWindow() = default;

void TInsWindow::CloseLater() {
    // The view knows only other views, so the frame finds the window of each; one without a window
    // is passed over.
    for (views::InspectView* later : View().Later())
        if (TVQWindow* w = Frame().InspectWindowOf(later)) {
            // Hidden at once, deleted later: this can run inside the area's activation signal,
            // where deleting a window directly could pull it from under Qt.
            w->hide();
            w->deleteLater();
        }
}

void TInsWindow::ReturnToOpener() {
    // By default an MDI area passes the maximised state on to the next window it activates, so it
    // is given up before the switch.
    if (isMaximized()) showNormal();
    // The QPointer reads null once the opener is destroyed; this window then stays where it is.
    TVQWindow* back = opener_;
    if (back == nullptr) return;
    if (back->isMinimized()) back->showNormal();
    // If the opener is an Inspect window too, this activation makes its own handler run
    // CloseLater.
    Frame().Client()->setActiveSubWindow(back);
    back->raise();
}

void TInsWindow::Refresh(bool recount) {
    if (View().Stale()) {
        // The later windows are found through this window's view, so they go before the window
        // itself closes.
        CloseLater();
        close();
        return;
    }
    TSubWindow::Refresh(recount);
}

void TInsWindow::Redraw() {
    View().ClearHeader();
    InvalidateWindow();
}

void TInsWindow::OpenNext() {
    if (isMaximized()) showNormal();
    // Below the cursor row, in the client's coordinates.
    const QPoint cell(0, (Position().CursorRow + 1) * CellHeight());
    // With cells 16 pixels high and the cursor on row 2, the point is at y 48, the lower edge of
    // that row. It is mapped to the viewport because child windows are positioned in its
    // coordinates.
    const QPoint at = Grid()->mapTo(Frame().Client()->viewport(), cell);
    Frame().OpenInspectWindow(View().OpenRequest(), at);
}

bool TInsWindow::ApplyRange(const std::string& text) {
    // Read before the view takes the new range, so that Resized can compare the old row count with
    // the one now wanted.
    const int oldRows = static_cast<int>(Position().VisibleRows);
    if (!View().ApplyRange(text)) return false;
    Resized(oldRows);
    return true;
}

views::InspectMetrics TInsWindow::Metrics() const {
    views::InspectMetrics m;
    m.cellWidth = CellWidth();
    m.cellHeight = CellHeight();
    m.frameWidth = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    // The style has a single frame width for MDI child windows, so it serves for both directions.
    m.frameHeight = m.frameWidth;
    m.captionHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    m.clientWidth = Frame().Client()->viewport()->width();
    m.clientHeight = Frame().Client()->viewport()->height();
    return m;
}

void TInsWindow::PlaceAt(QPoint at) {
    const WindowRect r = views::PlaceInspectWindow(Metrics(), static_cast<int>(View().WantedRows()), at.x(), at.y());
    setGeometry(r.Left, r.Top, r.Width(), r.Height());
}

void TInsWindow::Resized(int oldRows) {
    const int rows = static_cast<int>(View().WantedRows());
    if (rows != oldRows) {
        // The right and bottom edges are passed as exclusive: left 10 and width 200 give 210,
        // where QRect::right() would give 209.
        const QRect g = geometry();
        const WindowRect r = views::ResizeInspectWindow(
            Metrics(), {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}, oldRows, rows);
        setGeometry(r.Left, r.Top, r.Width(), r.Height());
    }
    // Naming the base version skips the stale test of this class's Refresh. It runs even if the
    // row count is unchanged, since the rows may now show other items.
    TSubWindow::Refresh(false);
}

bool TInsWindow::AssignValue(const std::string& text) {
    if (!View().AssignValue(text)) return false;
    // The value written may also be on show in these windows, so they are refreshed along with the
    // Inspect windows.
    Frame().RefreshWindowList({kWindowWatch, kWindowMemory, kWindowRegister, kWindowStack, kWindowLocal});
    Frame().RedrawInspectWindows();
    return true;
}

void TInsWindow::AskRange(const std::string& initial) {
    DialogHistory(kRangeHistory).Add(initial);
    AskInspectRange(DialogHostOf(Frame()), [this](const std::string& text) { return ApplyRange(text); });
}

void TInsWindow::AskValue() {
    DialogHistory(kValueHistory).Add(std::string());
    AskInspectValue(DialogHostOf(Frame()), [this](const std::string& text) { return AssignValue(text); });
}

void TInsWindow::RunActions(const views::ViewActions& actions) {
    // The window's own actions run during the loop and the others after it, so a list that mixes
    // both does not run strictly in its given order.
    views::ViewActions rest;
    for (const views::ViewAction& a : actions) {
        if (a.kind == views::ViewAction::kFrame && a.code == views::kFrameReturnToOpener) {
            ReturnToOpener();
        } else if (a.kind == views::ViewAction::kFrame && a.code == views::kFrameOpenInspect) {
            OpenNext();
        } else if (a.kind == views::ViewAction::kDialog && a.code == views::kInsRangeDialogId) {
            AskRange(a.text);
        } else if (a.kind == views::ViewAction::kDialog && a.code == views::kInsChangeDialogId) {
            AskValue();
        } else {
            rest.push_back(a);
        }
    }
    TSubWindow::RunActions(rest);
    // The radix and the values are shared by every Inspect window.
    Frame().RedrawInspectWindows(false);
}

}  // namespace orv::ui
