// The engine yields for input only here. Window-side commands that need no
// window of their own (scrolling, scroll-bar positions, the prompt redraw,
// shutdown) are carried out here; the others are handed to the module that
// owns their work through a small handler table.
#include "engine/console/input_poll.h"

#include <algorithm>

#include "views/code/code_area.h"
#include "engine/console/console_output.h"
#include "engine/console/window_commands.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/console/state_file.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/host_clock.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/interp_state.h"
#include "program/source_files.h"
#include "target/probe/probe_layer.h"
#include "target/run/run_control.h"
#include "target/trace/trace_state.h"

namespace orv {

namespace {

// Leaves a request for the window side and yields so it is served.
void SendRequest(uint16_t code) {
    Runtime().GuiRequest = code;
    YieldToGui();
}

void ThumbPosition();

// Scrolling keeps the code cursor hidden while the view moves, and gives the
// window side a chance to paint before and after.
void Scroll(uint16_t code) {
    // The scroll bar that was used names the window, whichever has the input.
    ScreenState& s = Screen();
    const bool focus = s.CodeWindowFocus;
    const uint16_t cursorRow = s.CodeCursorRow;
    const bool code_window = s.ActiveWindowKind == 0 ? focus : s.ActiveWindowKind >= 12;
    if (focus) HideCodeCursor();
    s.CodeWindowFocus = code_window;
    YieldToGui();
    switch (code) {
    case GuiCmdPageDown: ScrollPageDown(false); break;
    case GuiCmdLineDown: ScrollLineDown(); break;
    case GuiCmdPageUp: ScrollPageUp(false); break;
    case GuiCmdLineUp: ScrollLineUp(); break;
    case GuiCmdTop: ScrollPageUp(true); break;
    case GuiCmdBottom: ScrollPageDown(true); break;
    case GuiCmdThumbPosition: ThumbPosition(); break;
    default: break;
    }
    YieldToGui();
    s.CodeCursorRow = cursorRow;
    s.CodeWindowFocus = focus;
    if (focus) ShowCodeCursor();
}

// The thumb of the command window's scroll bar: the output ring is shown
// from line ThumbPerMille x total / 1000 on, at least one screen of lines.
// The code area's thumb belongs to the code area (its handler).
void ThumbPosition() {
    ScreenState& s = Screen();
    if (s.CodeWindowFocus) {
        CodeThumbPosition();
        return;
    }
    if (s.OutputRing.empty()) return;
    const uint16_t region = s.CurrentRegion;
    if (region != kRegionConsole) SwitchScreenRegion(region, kRegionConsole);
    const int rows = std::max(0, s.RegionEndRow - s.RegionFirstRow - 1);
    const int total = s.RingLineCount;
    const int first = std::max(1, Input().ThumbPerMille * total / 1000);
    const int last = std::clamp(first + rows - 1, std::min(rows, total), std::max(total, 0));
    const int start = last - rows + 1;
    uint32_t p = start <= 1 ? s.RingOldest : MoveInOutputRing(start - 1, s.RingOldest);
    const uint16_t column = s.CursorColumn;
    const uint16_t row = s.CursorRow;
    for (int i = 0; i < rows; ++i) {
        if (p == s.RingLastLine) {
            ClearRowFrom(0, s.RegionFirstRow + i);
            continue;
        }
        p = DrawRingLine(s.RegionFirstRow + i, p);
    }
    ScreenSetCursor(column, row);
    s.RingViewLines = static_cast<uint16_t>(last);
    s.RingViewFollowsEnd = last >= total;
    OutputScrollPosition();
    if (region != kRegionConsole) SwitchScreenRegion(kRegionConsole, region);
}

void RedrawPrompt() {
    ScreenState& s = Screen();
    ClearRowFrom(0, s.CursorRow);
    ScreenSetCursor(0, s.CursorRow);
    ConsolePutString(Input().SharedTextBuffer.c_str());
    ConsolePutChar('\n');
    ConsolePutChar(Interp().PromptChar);
}

// The History window is refreshed once the engine is idle again: when its
// refresh came due during the run, or when it showed the sampling text and
// the run has ended since.
void LeaveHistoryRefresh(RuntimeState& rt) {
    TraceState& t = Trace();
    if (t.HistoryAwaitsStop && !TargetRunning()) {
        t.HistoryAwaitsStop = false;
        t.HistoryRefreshState = kHistoryRefreshDue;
    }
    if (t.HistoryRefreshState != kHistoryRefreshDue || rt.GuiRequest != 0) return;
    t.HistoryRefreshState = 0;
    rt.GuiRequest = GuiReqRefreshHistory;
}

}  // namespace

int InputPoll(int kind) {
    RuntimeState& rt = Runtime();
    InputState& in = Input();
    rt.InterpreterWait = static_cast<uint16_t>(kind);
    if (kind == kPollWaitKey) {
        in.WatchdogFired = 0;
        // Idle waits must not keep the source reader's file open.
        CloseSourceFiles();
        LeaveHistoryRefresh(rt);
    }
    YieldToGui();
    if (in.PluginRequestKind != 0 && in.PluginRequestKind != 255) PluginRequestRun();
    rt.InterpreterWait = 0;
    ErrorsInBox() = 0;
    if ((rt.InputKey & 0xFF00) == 0) {
        in.KeyChar = static_cast<uint8_t>(rt.InputChar & 0xFF);
        in.KeyCode = static_cast<uint8_t>(rt.InputKey & 0xFF);
        in.KeyModifiers = static_cast<uint8_t>(rt.InputModifiers & 0xFF);
        rt.InputChar = 0;
        rt.InputKey = 0;
    } else {
        in.KeyChar = 0;
    }
    return (in.KeyChar || in.KeyCode || rt.InputKey) ? 1 : 0;
}

void KeyPollThrottleStart() {
    InputState& in = Input();
    in.PollLastTick = TickCount();
    in.PollInterval = 300;
    in.PollLastResult = 0;
}

int KeyPollThrottled() {
    InputState& in = Input();
    const uint32_t now = TickCount();
    if (now - in.PollLastTick > in.PollInterval) {
        in.PollLastTick = now;
        in.PollInterval = 100;
        in.PollLastResult = static_cast<int16_t>(InputPoll(kPollBusy));
    }
    return in.PollLastResult;
}

void HangWatchdogSet(uint32_t ms) { Input().WatchdogTimeout = ms; }
void HangWatchdogClear() { Input().WatchdogStart = 0; }

void HangWatchdogStart() { Input().WatchdogStart = TickCount(); }

int HangWatchdogCheck() {
    InputState& in = Input();
    const uint32_t now = TickCount();
    const uint32_t elapsed = now - in.WatchdogStart;
    if (elapsed < in.WatchdogTimeout) return 0;
    if (in.WatchdogStart == 0 || elapsed > in.WatchdogTimeout + 2000) {
        in.WatchdogStart = now;
        return 0;
    }
    in.WatchdogStart = 0;
    if (!Runtime().InInterpreter) {
        PendingMessage() = msg::kTargetHung + 1;
        AbortToMainLoop();
    }
    bool stopped = true;
    if (!in.WatchdogFired) {
        stopped = WatchdogForceBreak();
        PendingMessage() = (stopped ? msg::kProgramFailed : msg::kProgramFailedCpuReset) + 1;
        in.WatchdogFired = 1;
    }
    GetKey();
    if (!stopped) {
        ProbeReset();
        PendingMessage() = 0;
    }
    const int fired = in.WatchdogFired;
    in.WatchdogFired = 0;
    return fired;
}

void ConsoleEvent() {
    RuntimeState& rt = Runtime();
    const uint16_t code = rt.InputKey;
    rt.InputKey = 0;
    switch (code) {
    case GuiCmdPageDown:
    case GuiCmdLineDown:
    case GuiCmdPageUp:
    case GuiCmdLineUp:
    case GuiCmdTop:
    case GuiCmdBottom:
    case GuiCmdThumbPosition:
        Scroll(code);
        return;
    case GuiCmdThumbTrack:
        return;
    case GuiCmdUpdateScrollBars:
        CodeScrollPosition();
        OutputScrollPosition();
        return;
    case GuiCmdRedrawPrompt:
        RedrawPrompt();
        return;
    case GuiCmdShutdown:
        ShutdownCommand();
        return;
    case GuiCmdClick: {
        // A click in the console region gives the input back to the command
        // window; clicks in the code region are the code area's.
        const ScreenState& s = Screen();
        const auto& console = s.RegionSlots[kRegionConsole];
        const int first = s.CurrentRegion == kRegionConsole ? s.RegionFirstRow : console.FirstRow;
        const int end = s.CurrentRegion == kRegionConsole ? s.RegionEndRow : console.EndRow;
        if (Input().ClickRow >= first && Input().ClickRow < end) {
            if (Screen().CodeWindowFocus) {
                HideCodeCursor();
                Screen().CodeWindowFocus = false;
            }
            return;
        }
        break;
    }
    default:
        break;
    }
    RunWindowCommand(code);
}

void ShutdownCommand() {
    StateFileSave();
    CloseKeyRecordFile();
    InterpreterIdle();
}

void PluginRequestRun() {
    InputState& in = Input();
    const uint32_t kind = in.PluginRequestKind;
    in.PluginRequestKind = 255;
    switch (kind) {
    case 3: {
        GuiRequestArgs& a = Runtime().Args;
        a.Clear();
        a.SetWord(0, 1);
        a.SetWord(1, in.PluginRequestArg);
        a.SetWord(2, 0);
        SendRequest(GuiReqActivateWindow);
        break;
    }
    case 9:
        SendRequest(GuiReqRefreshWindows);
        break;
    default:
        RunPluginCodeRequest(static_cast<int>(kind));
        break;
    }
    // A request the plug-in left meanwhile (a Stop asked when the run
    // started) waits for the next poll.
    if (in.PluginRequestKind == 255) in.PluginRequestKind = 0;
}

int CodeScrollPosition() {
    const int p = CodeScrollBarPosition();
    SetCodeScrollBar(p);
    return p;
}

int OutputScrollPosition() {
    ScreenState& s = Screen();
    InputState& in = Input();
    const int rows = s.RegionSlots[kRegionConsole].EndRow - s.RegionSlots[kRegionConsole].FirstRow;
    const int total = s.RingLineCount;
    const int shown = s.RingViewLines;
    int p = 0;
    if (total <= rows || shown <= rows) {
        in.OutputScrollAtEnd = 0;
    } else {
        p = (shown - rows) * 1000 / (total - rows);
        if (shown == total) {
            // While the view stays at the newest line the position is sent once.
            if (in.OutputScrollAtEnd) return p;
            in.OutputScrollAtEnd = 1;
        } else {
            in.OutputScrollAtEnd = 0;
        }
    }
    SetOutputScrollBar(p);
    return p;
}

void SetCodeScrollBar(int p) {
    if (!Runtime().InInterpreter) return;
    Runtime().Args.SetWord(0, 0);
    Runtime().Args.SetWord(1, static_cast<uint32_t>(p));
    SendRequest(GuiReqScrollBar);
}

void SetOutputScrollBar(int p) {
    if (!Runtime().InInterpreter) return;
    Runtime().Args.SetWord(0, 1);
    Runtime().Args.SetWord(1, static_cast<uint32_t>(p));
    SendRequest(GuiReqScrollBar);
}

void UpdateCodeScrollBar() {
    ScreenState& s = Screen();
    const uint16_t region = s.CurrentRegion;
    if (region != kRegionCode) SwitchScreenRegion(region, kRegionCode);
    CodeScrollPosition();
    if (region != kRegionCode) SwitchScreenRegion(kRegionCode, region);
}

}  // namespace orv
