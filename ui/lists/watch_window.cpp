#include "ui/lists/watch_window.h"

#include "ui/bridge/engine_bridge.h"
#include "ui/dialogs/dialog_requests.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/vq_frame.h"
#include "views/frame/window_kind.h"
#include "views/frame/window_side_state.h"

namespace orv::ui {

TTreeWindow::TTreeWindow(VQ_Frame& frame, int kind, const QString& caption)
    : TSubWindow(frame, kind, caption,
                 std::make_unique<views::TreeWindowModel>(kind == kWindowWatch ? LineTreeKind::Watch
                                                                               : LineTreeKind::Local)) {}

void TTreeWindow::RunActions(const views::ViewActions& actions) {
    views::ViewActions rest;
    for (const views::ViewAction& a : actions) {
        if (a.kind == views::ViewAction::kDialog && a.code == views::kDialogWatchAdd) {
            TSubWindow::RunActions(rest);
            rest.clear();
            AddWatchLoop();
        } else if (a.kind == views::ViewAction::kWindowCommand && a.code == views::kCmdInspect) {
            TSubWindow::RunActions(rest);
            rest.clear();
            InspectCursorLine(a);
        } else {
            rest.push_back(a);
        }
    }
    TSubWindow::RunActions(rest);
}

void TTreeWindow::InspectCursorLine(const views::ViewAction& action) {
    // The Inspect window opens under the cursor line, at the text's left.
    EngineBridge& e = Frame().Engine();
    const QPoint corner(0, (Position().CursorRow + 1) * CellHeight());
    const QPoint at = Grid()->mapTo(Frame().Client()->viewport(), corner);
    e.Args().SetWord(0, static_cast<uint32_t>(at.x()));
    e.Args().SetWord(1, static_cast<uint32_t>(at.y()));
    Frame().InspectFromWindowSide();
    e.RunWindowAction(action);
}

void TTreeWindow::AddWatchLoop() {
    EngineBridge& e = Frame().Engine();
    const DialogHost host = DialogHostOf(Frame());
    while (true) {
        const std::optional<std::string> text = AskExpression(host, false);
        if (!text || text->empty()) return;
        e.SetErrorCode(0);
        // The engine takes the expression at once, as typed input would be.
        e.RunWindowAction(views::ViewAction::Command(views::kCmdAddWatch, *text));
        if (e.ErrorCode() != 0) return;
    }
}

TWatchWindow::TWatchWindow(VQ_Frame& frame, const QString& caption) : TTreeWindow(frame, kWindowWatch, caption) {}

void TWatchWindow::Refresh(bool recount) {
    TSubWindow::Refresh(recount);
    // Completing a request of a window (a watch just added): the cursor goes
    // to the last line, where the new watch shows.
    views::ListPosition& p = Model().Position();
    if (WindowSide().ReactivateKind == 0 || p.ItemCount == 0) return;
    const uint64_t last = p.ItemCount - 1;
    if (p.CursorItem() == last) return;
    p.TopItem = p.ItemCount > p.VisibleRows ? static_cast<int64_t>(p.ItemCount - p.VisibleRows) : 0;
    p.CursorRow = static_cast<uint16_t>(last - static_cast<uint64_t>(p.TopItem));
    TSubWindow::Refresh(false);
}

TLocalWindow::TLocalWindow(VQ_Frame& frame, const QString& caption) : TTreeWindow(frame, kWindowLocal, caption) {}

}  // namespace orv::ui
