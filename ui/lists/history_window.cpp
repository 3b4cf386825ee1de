/*
 * Shows the trace history through a HistoryView model, telling it why each refresh happens.
 * RefreshHistory updates the model first and then lets the base recount its lines, so that order
 * must be kept.
 */
#include "ui/lists/history_window.h"

#include "engine/host/trapped_request.h"
#include "ui/dialogs/dialog_requests.h"
#include "ui/frame/vq_frame.h"
#include "views/frame/window_kind.h"

namespace orv::ui {

THistoryWindow::THistoryWindow(VQ_Frame& frame, const QString& caption)
    : TSubWindow(frame, kWindowHistory, caption, std::make_unique<views::HistoryView>()) {}

// A refresh from the base counts as a new stop whatever its recount flag says.
void THistoryWindow::Refresh(bool /*recount*/) { RefreshHistory(views::kHistoryNewStop); }

void THistoryWindow::RefreshHistory(int reason) {
    History().RefreshHistory(reason, Iconic());
    TSubWindow::Refresh(true);
}

void THistoryWindow::AskFrame() {
    // A cancelled dialog gives no value, which keeps it apart from frame 0, and the position stays
    // put.
    if (const std::optional<uint32_t> frame = AskHistoryFrame(DialogHostOf(Frame()))) History().JumpToFrame(*frame);
}

void THistoryWindow::RunActions(const views::ViewActions& actions) {
    TSubWindow::RunActions(actions);
    // Named on the base class, since this window's own Refresh would report a new stop.
    TSubWindow::Refresh(false);
    // F7 stopped or restarted the trace: what the window shows changed.
    for (const views::ViewAction& a : actions)
        if (a.kind == views::ViewAction::kTrapped && a.code == TrappedTraceToggle) RefreshHistory(views::kHistoryClear);
}

}  // namespace orv::ui
