// The Register window's model: R0-R31 and PC, and with option 0x100 the
// system registers, one line each from the register table. The window
// clears, increments, decrements or edits the register under the cursor
// and switches the display options, all only while the target is stopped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "views/list_model.h"

namespace orv::views {

// Menu 4098.
enum RegisterCommandId : uint16_t {
    kRegCmdChange = 454,
    kRegCmdInitialise = 455,
    kRegCmdIncrement = 456,
    kRegCmdDecrement = 457,
    kRegCmdDecimal = 458,
    kRegCmdMemory = 459,
    kRegCmdSymbol = 460,
    kRegCmdSystem = 489,
};

// RegisterViewOptions bits the window switches.
inline constexpr uint16_t kRegViewDecimal = 1;
inline constexpr uint16_t kRegViewMemory = 2;
inline constexpr uint16_t kRegViewSymbol = 4;
inline constexpr uint16_t kRegViewSystem = 0x100;

class RegisterView : public ListModel {
public:
    RegisterView();

    uint64_t CountItems() override;
    int LineText(uint64_t item, std::string& text) override;
    ViewActions SelectItem() override;
    std::vector<MenuCommand> Commands() override;
    ViewActions RunCommand(uint16_t action) override;

    // The cursor line as last drawn.
    const std::string& CursorLine() const { return cursorLine_; }

protected:
    ViewActions FunctionKey(int n, int modifiers) override;

private:
    ViewActions Edit(int action);
    ViewActions ToggleOption(uint16_t bit);
    std::string cursorLine_;
};

}  // namespace orv::views
