/*
 * Supplies the bridge's non-virtual helpers.
 */
#include "ui/bridge/engine_bridge.h"

#include "engine/host/api/engine_verbs.h"

namespace orv::ui {

std::string& EngineBridge::OptionText() { return EngineOptionText(); }

// The result has one byte per column, so a two-byte character takes two.
std::string EngineBridge::RowText(int row) const {
    std::string text;
    for (int c = 0; c < ScreenColumns(); ++c) text.push_back(static_cast<char>(CellChar(row, c)));
    return text;
}

}  // namespace orv::ui
