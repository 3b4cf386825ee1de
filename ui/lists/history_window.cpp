#include "ui/lists/history_window.h"

#include "ui/dialogs/dialog_requests.h"
#include "ui/frame/vq_frame.h"
#include "views/frame/window_kind.h"

namespace orv::ui {

THistoryWindow::THistoryWindow(VQ_Frame& frame, const QString& caption)
    : TSubWindow(frame, kWindowHistory, caption, std::make_unique<views::HistoryView>()) {}

void THistoryWindow::Refresh(bool /*recount*/) { RefreshHistory(views::kHistoryNewStop); }

void THistoryWindow::RefreshHistory(int reason) {
    History().RefreshHistory(reason, Iconic());
    TSubWindow::Refresh(true);
}

void THistoryWindow::RunActions(const views::ViewActions& actions) {
    views::ViewActions rest;
    for (const views::ViewAction& a : actions) {
        if (a.kind == views::ViewAction::kDialog && a.code == views::kHistoryJumpDialog) {
            if (const std::optional<uint32_t> frame = AskHistoryFrame(DialogHostOf(Frame()))) History().JumpToFrame(*frame);
        } else {
            rest.push_back(a);
        }
    }
    TSubWindow::Refresh(false);
    if (!rest.empty()) TSubWindow::RunActions(rest);
}

}  // namespace orv::ui
