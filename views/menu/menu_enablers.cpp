/*
 * Answers from a MenuState snapshot whether a command is enabled or checked, and maps command ids
 * to window kinds and run-control codes. The functions keep no state, so an answer is only as
 * fresh as the snapshot passed in.
 */
#include "views/menu/menu_enablers.h"

#include <algorithm>

#include "views/frame/window_kind.h"
#include "views/menu/menu_commands.h"
#include "views/text/text_keys.h"

namespace orv::views {

namespace {

// Stricter than Stopped: an open inspect also blocks running.
bool GoRule(const MenuState& s) { return !s.targetRunning && !s.engineBusy && !s.inspectOpen; }

bool CodeWindowActive(const MenuState& s) {
    return s.activeChildKind == kWindowCode || s.activeChildKind == kWindowCode1;
}

bool Stopped(const MenuState& s) { return !s.targetRunning && !s.engineBusy; }

}  // namespace

int ActivatedWindowKind(int command) {
    // Relies on window kinds 0 to 8 following the ids 531 to 539 in order: 539 - 531 gives 8, the
    // history window. Id 540 is in neither group and gives -1.
    if (command >= kCmActivateFirst && command <= kCmActivateHistory) return command - kCmActivateFirst;
    switch (command) {
    case kCmActivateIO: return kWindowIO;
    case kCmActivateCommand: return kWindowCommand;
    case kCmActivateCode: return kWindowCode;
    case kCmActivateCode1: return kWindowCode1;
    default: return -1;
    }
}

int RunKeyOfCommand(int command) {
    switch (command) {
    case kCmGo: return kRunGo;
    case kCmCome: return kRunCome;
    case kCmTrace: return kRunTrace;
    case kCmStep: return kRunStep;
    case kCmReturn: return kRunReturn;
    case kCmForceBreak: return kRunBreak;
    case kCmBreakpoint: return kRunBreakpoint;
    default: return kRunNone;
    }
}

bool CommandEnabled(int command, const MenuState& s) {
    switch (command) {
    case kCmLoad: return Stopped(s);
    case kCmReload: return Stopped(s) && s.programLoaded;
    case kCmGo:
    case kCmTrace:
    case kCmStep:
    case kCmReturn: return GoRule(s);
    case kCmCome:
    case kCmBreakpoint: return GoRule(s) && CodeWindowActive(s);
    // The reverse of Stopped: there is something to break only while the target runs or the engine
    // is busy.
    case kCmForceBreak: return s.targetRunning || s.engineBusy;
    case kCmTraceMode: return !s.traceUnavailable && !s.targetRunning;
    case kCmTraceAddress: return !s.targetRunning;
    case kCmEmulationRom:
    case kCmCpuEnvironment: return Stopped(s);
    // Needs only the trace, so it stays enabled while the target runs.
    case kCmActivateHistory: return !s.traceUnavailable;
    case kCmPaste:
    case kCmPageCopy:
    case kCmAddWatch:
    case kCmInspect:
    case kCmSourceSwitch:
    case kCmModule:
    case kCmFind:
    case kCmFindNext:
        // The active window decides: its list holds only commands it has enabled, so an empty list
        // disables all of these.
        return std::find(s.windowCommands.begin(), s.windowCommands.end(), command) != s.windowCommands.end();
    // Ids without a rule, such as exit or the layouts, stay enabled; a new command that needs a
    // condition must get a case above.
    default: return true;
    }
}

bool CommandChecked(int command, const MenuState& s) {
    switch (command) {
    case kCmResize: return s.resizeToggle;
    // Only mode 2 shows the check mark; other values leave it clear.
    case kCmHint: return s.hintMode == 2;
    case kCmStatusBar: return s.statusBarShown;
    case kCmToolBar: return s.toolBarShown;
    case kCmWindowBar: return s.windowBarShown;
    default: return false;
    }
}

}  // namespace orv::views
