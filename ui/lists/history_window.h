// The History window: the probe's trace as text lines under a header row
// (views::HistoryView), with the form, time-tag, jump and trace commands of
// its menu and their F3, F6 and F7 keys; the scroll bar hides while the
// count is exact and the lines fit.
#pragma once

#include "ui/lists/sub_window.h"
#include "views/history/history_view.h"

namespace orv::ui {

class THistoryWindow : public TSubWindow {
    Q_OBJECT

public:
    THistoryWindow(VQ_Frame& frame, const QString& caption);

    views::HistoryView& History() const { return static_cast<views::HistoryView&>(Model()); }

    // The frame's refresh after a stop and request 27: reason 1; a clear 2.
    void Refresh(bool recount) override;
    void RefreshHistory(int reason);
    void RunActions(const views::ViewActions& actions) override;
    // F6: the jump dialog (118) for a frame number.
    void AskFrame();
};

}  // namespace orv::ui
