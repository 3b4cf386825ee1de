#include "ui/bridge/engine_bridge.h"

#include "engine/console/input_state.h"
#include "engine/session_state.h"

namespace orv::ui {

std::string& EngineBridge::OptionText() { return Input().SharedTextBuffer; }

std::string EngineBridge::RowText(int row) const {
    std::string text;
    for (int c = 0; c < ScreenColumns(); ++c) text.push_back(static_cast<char>(CellChar(row, c)));
    return text;
}

}  // namespace orv::ui
