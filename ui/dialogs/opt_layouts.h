// The settings dialogs' layouts: for each dialog id the controls its item
// table names, by control id, with the kind of widget the item needs, its
// label and its place on the dialog's grid.
#pragma once

#include <cstdint>
#include <span>

namespace orv::ui {

enum class OptWidget : uint8_t { Edit, Check, Radio, Combo, Static };

struct OptControl {
    uint16_t id;
    OptWidget kind;
    const char* label;   // UTF-8; "" none
    uint8_t row;
    uint8_t column;
    uint8_t group;       // radios: their button group (1 up); 0 none
};

// The controls of dialog id; empty for an unknown id.
std::span<const OptControl> OptLayout(int dialogId);
// The dialog's caption (UTF-8).
const char* OptCaption(int dialogId);

}  // namespace orv::ui
