// The dialogs' share of the session: the combo-box histories, which outlive
// every dialog and every window.
#pragma once

#include "views/frame/combo_history.h"

namespace orv {

struct DialogState {
    ComboHistories histories;
};

DialogState& Dialogs();
ComboHistory& DialogHistory(ComboHistoryKind kind);

}  // namespace orv
