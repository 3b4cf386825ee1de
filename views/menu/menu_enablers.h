// Which main-menu and bar commands are enabled and checked, read from one
// snapshot of the debugger's state. Menus ask when they open, the bars in
// the event loop's idle pass.
#pragma once

#include <vector>

namespace orv::views {

struct MenuState {
    bool targetRunning = false;     // RunState bit value 1
    bool engineBusy = false;        // InterpreterWait bit value 8
    bool inspectOpen = false;
    int activeChildKind = -1;
    bool traceUnavailable = false;  // HistoryOptions bit value 0x1000
    bool programLoaded = false;     // ProgramFileName is set
    bool resizeToggle = false;
    int hintMode = 2;
    bool statusBarShown = false;
    bool toolBarShown = false;
    bool windowBarShown = false;
    // Commands the active window offers in its own menu and has enabled
    // (paste, page copy, find, watch, inspect, module).
    std::vector<int> windowCommands;
};

bool CommandEnabled(int command, const MenuState& state);
bool CommandChecked(int command, const MenuState& state);

}  // namespace orv::views
