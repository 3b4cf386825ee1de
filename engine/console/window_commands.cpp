// The window side's commands in the key mailbox that are not scrolling:
// clicks in the code window, inspect and watch requests, the source and
// disassembly switches, the Break window's line actions and the back-trace
// window's jumps. They run in the engine, between two key polls.
#include "engine/console/window_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "views/code/code_area.h"
#include "views/code/cursor_commands.h"
#include "engine/console/input_poll.h"
#include "engine/console/input_state.h"
#include "engine/console/key_commands.h"
#include "engine/console/line_editor.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/runtime_state.h"
#include "engine/session_state.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "target/settings/probe_settings.h"
#include "target/settings/settings_state.h"

namespace orv {

namespace {

// Handler numbers of the source/instructions switches (at the cursor, at
// the program counter).
constexpr int kToggleAtCursor = 31;
constexpr int kToggleAtPc = 40;

void EnterCodeWindow() {
    if (!Screen().CodeWindowFocus) SwitchInputWindow();
}

// The breakpoint of a clicked row, toggled as the breakpoint key would, with
// the engine marked as not running: errors stay pending and are reported
// once afterwards instead of unwinding the key poll.
void ToggleClickedRow(int row) {
    if (RunInProgress()) {
        ReportErrorClass(status::kTargetRunning, ErrClassStatusText);
        return;
    }
    ScreenState& s = Screen();
    RuntimeState& rt = Runtime();
    const uint16_t cursorRow = s.CodeCursorRow;
    HideCodeCursor();
    s.CodeCursorRow = static_cast<uint16_t>(row);
    const uint32_t running = rt.InInterpreter;
    const uint32_t force = rt.ForceGuiStack;
    rt.InInterpreter = 0;
    rt.ForceGuiStack = 1;
    RunUnderErrorTrap([] { ToggleBreakpointAtCursor(); });
    rt.InInterpreter = running;
    rt.ForceGuiStack = force;
    if (PendingMessage()) {
        ReportErrorClass(PendingMessage() - 1, ErrClassMessage);
        PendingMessage() = 0;
    }
    ErrorFlag() = 0;
    s.CodeCursorRow = cursorRow;
    ShowCodeCursor();
    // The request the toggle left is served now that the engine runs again.
    if (rt.GuiRequest) YieldToGui();
}

void Click() {
    const InputState& in = Input();
    const int row = in.ClickRow;
    const int column = in.ClickColumn;
    if (row < CodeFirstRow() || row >= CodeEndRow()) return;
    EnterCodeWindow();
    CodeAreaState& c = CodeArea();
    ScreenState& s = Screen();
    if (c.CodeAreaMode == kCodeModeSource) {
        const int offset = Loader().SourceColumnOffset;
        const int textColumn = column + offset - kCodeTextStart;
        const auto text = SourceLineTextOf(c.CodeAreaFile, c.CodeRowTable[row] & 0xFFFF);
        if (text && textColumn >= 0 && textColumn < static_cast<int>(text->size())) {
            HideCodeCursor();
            s.CodeCursorRow = static_cast<uint16_t>(row);
            c.CodeTextColumn = static_cast<uint16_t>(column + offset);
            ClampCodeCursor();
            ShowCodeCursor();
            PlaceCaret();
        } else if (column <= kCodeTextStart) {
            ToggleClickedRow(row);
        }
        return;
    }
    if (c.CodeAreaMode != kCodeModeDisassembly) return;
    if (column <= 7) {
        ToggleClickedRow(row);
        return;
    }
    s.CodeCursorRow = static_cast<uint16_t>(row);
    PlaceCaret();
}

// Word 0: the Break window's line in the low byte, the action in bits 12-15.
void BreakAction() {
    GuiRequestArgs& a = Runtime().Args;
    const uint32_t word = a.Word(0);
    a.SetWord(0, 0);
    const int line = static_cast<int>(word & 0xFF);
    const uint32_t action = word & 0xF000;
    BreakpointState& b = Breaks();
    const int n = b.BreakpointCount - (b.TemporaryPresent ? 1 : 0);
    if (action == 0x2000) {
        a.SetWord(0, static_cast<uint32_t>(line));
    } else if (action == 0x8000) {
        for (int i = 0; i < n; ++i) {
            if (b.BreakpointTable[static_cast<size_t>(i)].State == kBreakEnabled) BreakpointRemoveAt(i);
        }
        b.BreakpointCount = static_cast<int16_t>(b.BreakpointCount - n);
        for (int i = 0; i < b.BreakpointCount; ++i)
            b.BreakpointTable[static_cast<size_t>(i)] = b.BreakpointTable[static_cast<size_t>(i + n)];
        AccessBreakCommand(nullptr, kOpDelete, kBreakModeOperation, kAllEvents);
    } else if (line >= 1 && line <= n) {
        const int i = line - 1;
        BreakpointEntry& e = b.BreakpointTable[static_cast<size_t>(i)];
        if (action == 0x4000) {
            DeleteBreakpoint(e.Address);
        } else if (action == 0) {
            if (e.State == kBreakEnabled) {
                BreakpointRemoveAt(i);
                e.State = kBreakDisabled;
            } else {
                e.State = kBreakEnabled;
                if (BreakpointPlantAt(i) != 0) e.State = kBreakDisabled;
            }
        }
    } else if (line >= n + 2) {
        const uint16_t operation = action == 0x4000 ? kOpDelete : kOpToggle;
        if (action == 0x4000 || action == 0)
            AccessBreakCommand(nullptr, operation, kBreakModeOperation, static_cast<uintptr_t>(line - n - 2));
    }
    Runtime().GuiRequest = GuiReqRefreshBreak;
    YieldToGui();
    RefreshCodeArea();
}

// A back-trace line: "file:line ..." in source mode, else the address behind
// the ':' in column 20.
void Jump() {
    const std::string text = Input().ScratchText;
    CodeAreaState& c = CodeArea();
    ScreenState& s = Screen();
    if (c.CodeAreaMode == kCodeModeSource && text.size() > 1 && text[1] != ' ') {
        const size_t stop = text.find_first_of(" :", 1);
        const std::string file = text.substr(1, stop == std::string::npos ? std::string::npos : stop - 1);
        const size_t digits = text.find_first_of("0123456789", stop == std::string::npos ? text.size() : stop);
        if (file.empty() || digits == std::string::npos) return;
        const int line = std::atoi(text.c_str() + digits);
        if (line <= 0) return;
        const int rows = CodeRows();
        const int top = std::max(1, line - rows / 3);
        HideCodeCursor();
        ClearMarkedLine();
        if (ShowSourceFile(file, static_cast<uint32_t>(top)) != 0) return;
        const int row = CodeFirstRow() + (line - top);
        s.CodeCursorRow = static_cast<uint16_t>(std::min(row, CodeEndRow() - 1));
        c.CodeTextColumn = c.CodeCursorColumn = kCodeTextStart;
        if (Loader().SourceColumnOffset != 0) {
            Loader().SourceColumnOffset = 0;
            RedrawSourceRows();
        }
        SetRowAttribute(s.CodeCursorRow, kAttrMarkedRow);
        ShowCodeCursor();
        return;
    }
    if (text.size() > 21 && text[19] == ':') {
        const uint32_t address = static_cast<uint32_t>(std::strtoul(text.c_str() + 21, nullptr, 16));
        HideCodeCursor();
        PositionCodeAtAddress(address);
        s.CodeCursorRow = static_cast<uint16_t>(CodeFirstRow());
        ShowCodeCursor();
    }
}

}  // namespace

void RunWindowCommand(uint16_t code) {
    CodeAreaState& c = CodeArea();
    InputState& in = Input();
    switch (code) {
    case GuiCmdClick:
        Click();
        return;
    case GuiCmdDoubleClick:
        if (c.CodeAreaMode == kCodeModeSource) RunKeyHandler(kToggleAtCursor);
        return;
    case GuiCmdInspect:
        in.SharedTextBuffer = in.ScratchText.substr(0, kSharedTextSize - 1);
        InspectExpression(kInspectFromWindow, ProgramCounter());
        return;
    case GuiCmdAddWatch:
        if (!S().watchList.add || S().watchList.add(in.SharedTextBuffer) != 0)
            ReportErrorClass(status::kCannotAddWatch, ErrClassStatusText);
        return;
    case GuiCmdShowSource:
        if (c.CodeAreaMode == kCodeModeDisassembly) RunKeyHandler(kToggleAtPc);
        return;
    case GuiCmdShowDisassembly:
        if (c.CodeAreaMode == kCodeModeSource) RunKeyHandler(kToggleAtPc);
        return;
    case GuiCmdSourceList:
        SourceFileList();
        return;
    case GuiCmdCursorMarkOn:
    case GuiCmdCursorMarkOff:
        if (Screen().CodeWindowFocus) MarkCodeCursor(code == GuiCmdCursorMarkOn);
        return;
    case GuiCmdBreakAction:
        BreakAction();
        return;
    case GuiCmdJump:
        Jump();
        return;
    default:
        return;
    }
}

}  // namespace orv
