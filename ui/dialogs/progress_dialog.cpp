/*
 * Lends the core a progress dialog through four callbacks: open, show, pump and close. They share
 * the one dialog held in Current() and the ProgressMode flag, which is set before the first events
 * are pumped and cleared at the end. The dialog is not modal; an application-wide event filter
 * keeps input from other widgets instead. open returns while the dialog is still up, and pump then
 * lets its events, Esc among them, be handled during the transfer.
 */
#include "ui/dialogs/progress_dialog.h"

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "engine/host/api/progress_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "views/frame/window_side_state.h"

namespace orv::ui {

namespace {

constexpr int kCloseSettleMs = 500;
constexpr int kPumpMs = 5;

// A QPointer turns null when the frame deletes the dialog as its child, so a null check covers
// that case too.
QPointer<ProgressDialog>& Current() {
    static QPointer<ProgressDialog> dialog;
    return dialog;
}

// One bounded pass over pending events. Under the dialog the debugger
// windows ignore their input and the heartbeat resumes nothing
// (WindowSide().ProgressMode).
void PumpOnce() { QCoreApplication::processEvents(QEventLoop::AllEvents, kPumpMs); }

// Paint and timer events are not listed, so other windows can still redraw while their input is
// blocked.
bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

}  // namespace

ProgressDialog::ProgressDialog(QWidget* frame, const QString& title) : QDialog(frame), frame_(frame) {
    setObjectName("200");
    setWindowTitle(title);
    setModal(false);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("101");
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setFocusPolicy(Qt::StrongFocus);
    bar_->installEventFilter(this);
    label_ = new QLabel(this);
    label_->setObjectName("102");
    label_->setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar_);
    layout->addWidget(label_);
    adjustSize();
    CentreOverFrame();
    // While the transfer runs, no other window takes input.
    QCoreApplication::instance()->installEventFilter(this);
}

// Covers a dialog deleted with its frame without Finish; after Finish the second removal does
// nothing.
ProgressDialog::~ProgressDialog() { QCoreApplication::instance()->removeEventFilter(this); }

void ProgressDialog::Show(int percent, const QString& text) {
    // QProgressBar ignores a value outside its range, so 130 is cut to 100 here instead of being
    // dropped.
    bar_->setValue(std::clamp(percent, 0, 100));
    label_->setText(text);
}

void ProgressDialog::Finish() {
    // The deferred delete may wait for an outer event loop; the input must
    // not wait with it.
    QCoreApplication::instance()->removeEventFilter(this);
    hide();
    deleteLater();
}

void ProgressDialog::CentreOverFrame() {
    if (!frame_) return;
    // move() on a visible dialog can call moveEvent before it returns; placing_ keeps that from
    // centring again. For a 300 by 80 dialog and a frame centre of (500, 400), the corner lands at
    // (350, 360).
    placing_ = true;
    const QRect f = frame_->frameGeometry();
    move(f.center() - QPoint(width() / 2, height() / 2));
    placing_ = false;
}

void ProgressDialog::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // The dialog stays where it was put: a move by the user is undone.
    if (!placing_ && isVisible()) CentreOverFrame();
}

bool ProgressDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bar_ && event->type() == QEvent::KeyPress) {
        // The application filter runs before the bar's own, and returning true ends delivery, so
        // one Esc cancels once.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) CancelProgress();
        return true;   // the bar wants every key
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget != this && !isAncestorOf(widget) && IsInput(event->type())) return true;
    return QDialog::eventFilter(watched, event);
}

void InstallProgressDialog(QWidget& frame) {
    QPointer<QWidget> owner(&frame);
    ProgressDialogService s;
    s.open = [owner](std::string_view title) {
        if (!owner) return false;
        auto* dialog = new ProgressDialog(owner, FromCp932(std::string(title)));
        Current() = dialog;
        // Set before show and the first pump, so handlers run from there already find the mode.
        WindowSide().ProgressMode = kProgressModal;
        dialog->show();
        // Esc is handled on the bar alone, so the bar needs the focus.
        dialog->Bar()->setFocus();
        PumpOnce();
        return true;
    };
    s.show = [](int percent, std::string_view text) {
        if (Current()) Current()->Show(percent, FromCp932(std::string(text)));
    };
    s.pump = [] { PumpOnce(); };
    s.close = [] {
        if (Current()) Current()->Finish();
        Current() = nullptr;
        // The frame repaints what the dialog covered before the windows
        // take input again.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < kCloseSettleMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Finish has already removed the input filter, so during the settling loop this flag is
        // what still holds off the debugger windows; it must be cleared last.
        WindowSide().ProgressMode = 0;
    };
    SetProgressDialogService(std::move(s));
}

// Drops the dialog without the settling wait and puts an empty service in place of the callbacks.
void RemoveProgressDialog() {
    if (Current()) Current()->Finish();
    Current() = nullptr;
    WindowSide().ProgressMode = 0;
    SetProgressDialogService({});
}

ProgressDialog* OpenProgressDialog() { return Current().data(); }

}  // namespace orv::ui
