// The Break window's model: the column header, the software breakpoints and
// behind them the access-break section. Its actions go to the engine as the
// window-side command 0x8300 with a word naming the line and the action, as
// the trapped load and save of BL and BS, or through the breakpoint dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "views/list_model.h"

namespace orv::views {

// Menu 4102.
enum BreakCommandId : uint16_t {
    kBreakCmdAdd = 461,
    kBreakCmdToggle = 462,
    kBreakCmdDelete = 463,
    kBreakCmdDeleteAll = 464,
    kBreakCmdAccess = 465,
    kBreakCmdLoad = 466,
    kBreakCmdSave = 467,
};

// The breakpoint dialog.
inline constexpr uint16_t kBreakpointDialogId = 116;
// Breakpoints the user can set.
inline constexpr int kUserBreakpoints = 15;

// What the cursor line names: the entry number (a breakpoint's number, or
// for an access-break line its line) and whether it is enabled.
struct BreakCursorEntry {
    int entry = 0;
    bool enabled = false;
    // The word as the window keeps it: the entry, bit 15 when enabled.
    uint16_t Word() const { return static_cast<uint16_t>(entry | (enabled ? 0x8000 : 0)); }
};
// Reads the entry from the line's text: an access-break line ("B" in the
// second character) names its own line; a breakpoint line carries its
// number in characters 2 and 3 (a blank counting as 0) and "E" in the
// sixth character when enabled.
BreakCursorEntry ParseCursorLine(const std::string& text, int line);

// The 0x8300 word: the line in the low byte, the action in bits 12 to 15.
uint32_t BreakActionWord(uint64_t line, uint16_t action);

class BreakView : public ListModel {
public:
    BreakView();

    uint64_t CountItems() override;
    int LineText(uint64_t item, std::string& text) override;
    ViewActions SelectItem() override;
    std::vector<MenuCommand> Commands() override;
    ViewActions RunCommand(uint16_t action) override;

    // The engine's refresh request 7: with cursorToLast (its word's bit 0,
    // after an add or a load) the cursor goes to the last line.
    void Recount(bool cursorToLast);
    // The breakpoint dialog ended with OK (its text was accepted).
    ViewActions DialogAccepted();
    BreakCursorEntry CursorEntry();

protected:
    ViewActions FunctionKey(int n, int modifiers) override;
    ViewActions InsertKey() override { return RunCommand(kBreakCmdAdd); }
    ViewActions DeleteKey() override { return RunCommand(kBreakCmdDelete); }

private:
    bool OnEntryLine() const;
    ViewActions LineAction(uint16_t action);
    ViewActions RefreshWithCursorLast();
};

}  // namespace orv::views
