// The plug-in requests that move the code area or run the target, carried
// out at the engine's input poll so that they run as the engine's own work.
#include <algorithm>

#include "views/code/code_area.h"
#include "views/code/code_area_state.h"
#include "engine/console/input_poll.h"
#include "engine/console/input_state.h"
#include "engine/console/key_commands.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/console/screen_state.h"
#include "engine/host/coroutine.h"
#include "engine/host/runtime_state.h"
#include "target/run/breakpoints.h"
#include "target/run/run_state.h"

namespace orv {

namespace {

// Key handlers of the run keys.
constexpr int kGoKeyHandler = 42;
constexpr int kTraceKeyHandler = 44;

// The code window is brought up first, as for a click on its bar button.
void ActivateCodeWindow() {
    GuiRequestArgs& a = Runtime().Args;
    a.Clear();
    a.SetWord(0, kWindowKindCode);
    Runtime().GuiRequest = GuiReqActivateWindow;
    YieldToGui();
}

// Runs work with the code region current, then gives back the region that
// was current before.
template <class F>
void InCodeRegion(F&& work) {
    ScreenState& s = Screen();
    const uint16_t region = s.CurrentRegion;
    if (region != kRegionCode) SwitchScreenRegion(region, kRegionCode);
    work();
    if (region != kRegionCode) SwitchScreenRegion(kRegionCode, region);
}

// The code row showing the source line of file, or -1.
int SourceRowOf(const std::string& file, uint32_t line) {
    const CodeAreaState& c = CodeArea();
    if (c.CodeAreaMode != kCodeModeSource || c.CodeAreaFile != file) return -1;
    for (int row = CodeFirstRow(); row < CodeEndRow(); ++row)
        if ((c.CodeRowTable[row] & 0xFFFF) == line) return row;
    return -1;
}

// The row that starts the instruction at address (the next row holds
// another address), or -1.
int InstructionRowOf(uint32_t address) {
    const CodeAreaState& c = CodeArea();
    if (c.CodeAreaMode != kCodeModeDisassembly) return -1;
    for (int row = CodeFirstRow(); row < CodeEndRow(); ++row)
        if (c.CodeRowTable[row] == address && c.CodeRowTable[row + 1] != address) return row;
    return -1;
}

void MarkCodeRow(int row) {
    if (row < 0) return;
    HideCodeCursor();
    Screen().CodeCursorRow = static_cast<uint16_t>(row);
    MarkRowCells(row);
    ShowCodeCursor();
}

void ShowSourceLine(const std::string& file, uint32_t line) {
    ActivateCodeWindow();
    InCodeRegion([&] {
        ClearMarkedLine();
        int row = SourceRowOf(file, line);
        if (row < 0) {
            SetCodeMode(kCodeModeSource);
            const int from = std::max<int>(1, static_cast<int>(line) - CodeRows() / 3);
            if (ShowSourceRows(file, static_cast<uint32_t>(from), true) != 0) return;
            row = SourceRowOf(file, line);
        }
        MarkCodeRow(row);
    });
}

void ShowCodeLine(uint32_t address) {
    ActivateCodeWindow();
    InCodeRegion([&] {
        ClearMarkedLine();
        int row = InstructionRowOf(address);
        if (row < 0) {
            SetCodeMode(kCodeModeDisassembly);
            CodeArea().CodeAreaAddress = address;
            ShowDisassembly(0);
            row = InstructionRowOf(address);
        }
        MarkCodeRow(row);
    });
}

void RefreshBreakWindow() {
    Runtime().GuiRequest = GuiReqRefreshBreak;
    YieldToGui();
    RefreshCodeArea();
}

}  // namespace

void RunPluginCodeRequest(int kind) {
    InputState& in = Input();
    switch (kind) {
    case 1: ShowSourceLine(in.PluginRequestName, in.PluginRequestArg); break;
    case 2: ShowCodeLine(in.PluginRequestArg); break;
    case 4: RunKeyHandler(kGoKeyHandler); break;
    case 5:
        if (CodeArea().CodeAreaMode == kCodeModeSource) InCodeRegion([] { SwitchCodeMode(kCodeModeDisassembly, false); });
        RunKeyHandler(kTraceKeyHandler);
        break;
    case 6: Run().EscPending = 1; break;
    case 7:
        AddBreakpoint(in.PluginRequestArg, 0, false);
        RefreshBreakWindow();
        break;
    case 8:
        DeleteBreakpoint(in.PluginRequestArg);
        RefreshBreakWindow();
        break;
    case 10:
        RefreshCodeArea();
        Runtime().GuiRequest = GuiReqRefreshWindows;
        YieldToGui();
        break;
    default: break;
    }
}

}  // namespace orv
