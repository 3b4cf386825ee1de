// A trapped request runs engine code on the window side's stack while the
// engine is suspended. Everything it touches of the engine's command state
// (scan position, error flag, radix, pending request) is put back afterwards,
// so the command line the engine is editing is never disturbed.
#include "engine/host/trapped_request.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "views/code/code_area.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/scanner.h"
#include "program/load_commands.h"
#include "engine/session_state.h"
#include "target/memory/memory_map.h"
#include "target/memory/target_memory.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"

namespace orv {

namespace {

std::array<TrappedAction, kTrappedActionKinds>& Actions() { return Runtime().TrappedActions; }

void ParseAddress() {
    InterpState& ip = Interp();
    GuiRequestArgs& a = Runtime().Args;
    ip.Radix = 16;
    const uint32_t address = ScanAddress();
    if (ErrorFlag()) {
        if (!PendingMessage()) ReportError(msg::kBadAddress);
        return;
    }
    a.SetWord(0, address);
    SkipBlanks();
    if (*ip.ScanPointer == ',') {
        ++ip.ScanPointer;
        ip.Radix = 10;
        const uint32_t n = ScanValue();
        if (ErrorFlag()) {
            if (!PendingMessage()) ReportError(msg::kBadAddress);
            return;
        }
        a.SetWord(1, n);
    }
}

// The line dialog's text: a line of the shown file in source mode (past its
// end, the last line ends the area), an address in disassembly.
void GoTo() {
    InterpState& ip = Interp();
    CodeAreaState& c = CodeArea();
    if (c.CodeAreaMode == kCodeModeSource) {
        const char* p = SkipBlanksFrom(ip.ScanPointer);
        char* end = nullptr;
        const long line = std::strtol(p, &end, 10);
        if (end == p || line <= 0 || *SkipBlanksFrom(end) != 0) {
            ReportError(msg::kBadData);
            return;
        }
        HideCodeCursor();
        // Past the end the file's last lines fill the area instead.
        if (!SourceLineTextOf(c.CodeAreaFile, static_cast<uint32_t>(line))) {
            SourceLineTextOf(c.CodeAreaFile, 0x7FFF);
            const int last = Loader().SourceEofLine;
            ShowSourceFile(c.CodeAreaFile, static_cast<uint32_t>(std::max(1, last - CodeRows() + 1)));
        } else {
            ShowSourceFile(c.CodeAreaFile, static_cast<uint32_t>(line));
        }
        ShowCodeCursor();
        return;
    }
    ip.Radix = 16;
    const uint32_t address = ScanAddress();
    if (ErrorFlag()) {
        if (!PendingMessage()) ReportError(msg::kBadAddress);
        return;
    }
    if (IsMapped(address) == 0) {
        ReportError(msg::kBusAddressMapError);
        return;
    }
    HideCodeCursor();
    PositionCodeAtAddress(address);
    ShowCodeCursor();
}

// Runs body on the request's text as the engine's command line. The engine's
// command buffer (the line it ran last) is put back afterwards.
template <class Body>
void RunOnText(bool scanBehindTwo, Body body) {
    InterpState& ip = Interp();
    const auto saved = ip.CommandBuffer;
    const std::string text = ip.ScanPointer ? ip.ScanPointer : "";
    const size_t n = std::min(text.size(), ip.CommandBuffer.size() - 1);
    std::memcpy(ip.CommandBuffer.data(), text.data(), n);
    ip.CommandBuffer[n] = 0;
    ip.ScanPointer = ip.CommandBuffer.data() + (scanBehindTwo ? std::min<size_t>(2, n) : 0);
    if (n == 0) {
        // An empty buffer would make the dispatch do nothing at all.
        ip.CommandBuffer[0] = ' ';
        ip.CommandBuffer[1] = 0;
        ip.ScanPointer = ip.CommandBuffer.data() + 1;
    }
    try {
        body();
    } catch (...) {
        ip.CommandBuffer = saved;
        throw;
    }
    ip.CommandBuffer = saved;
}

// A built-in command's handler on the request's text, as if the text were
// the rest of its command line.
void RunCommandOnText(int code, bool scanBehindTwo) {
    RunOnText(scanBehindTwo, [code] { CommandDispatch(code); });
}

void RunKind(int kind) {
    switch (kind) {
    case 1:
    case 6:
    case 12:
    case 14:
        return;
    case TrappedParseAddress:
        ParseAddress();
        return;
    case TrappedRelayout:
        RelayoutScreen();
        return;
    default:
        break;
    }
    if (kind >= 0 && kind < static_cast<int>(Actions().size()) && Actions()[kind]) {
        Actions()[kind]();
        return;
    }
    switch (kind) {
    case TrappedSetBreakpoint:
        RunCommandOnText(0xA1, false);  // BP
        return;
    case TrappedShowPc:
        CodeAreaShowAddress(ProgramCounter());
        return;
    case TrappedGoTo:
        GoTo();
        return;
    case TrappedLoadBreakpoints:
        LoadBreakpoints();
        ErrorFlag() = 0;
        PendingMessage() = 0;
        return;
    case TrappedSaveBreakpoints:
        SaveBreakpoints(true);
        return;
    case TrappedLoad:
        // The load on the text as its whole command line, with the dialog.
        RunOnText(true, [] { TrappedLoadCommand(); });
        return;
    case TrappedDeleteWatch:
        RunCommandOnText(0xD7, false);  // Y
        return;
    default:
        break;
    }
    // The command behind this kind does not exist in this build.
    ReportError(msg::kCommandError);
}

}  // namespace

void SetTrappedAction(int kind, TrappedAction action) {
    if (kind >= 0 && kind < static_cast<int>(Actions().size())) Actions()[kind] = action;
}

int RunTrappedRequest(const std::string& text, int kind) {
    InterpState& ip = Interp();
    RuntimeState& rt = Runtime();
    InputState& in = Input();
    const std::string argument = text;  // the caller's text may not outlive the action
    // A map error of the action (a go-to outside the map) is reported here;
    // the next command must not find it pending.
    const MapStatusKeeper keepMapStatus;

    const char* savedScan = ip.ScanPointer;
    const uint16_t savedFlag = ErrorFlag();
    const uint16_t savedRadix = ip.Radix;
    const uint16_t savedRequest = rt.GuiRequest;
    rt.GuiRequest = 0;
    in.InGuiRequest = 1;
    ip.ScanPointer = argument.c_str();
    ErrorFlag() = 0;

    DetailTextStart();
    RunUnderErrorTrap([&] {
        ErrorCode() = 0;
        RunKind(kind);
    });

    in.InGuiRequest = 0;
    ip.Radix = savedRadix;
    const uint16_t flag = ErrorFlag();
    ErrorFlag() = savedFlag;
    ip.ScanPointer = savedScan;

    if (flag || PendingMessage()) {
        if (PendingMessage()) ReportErrorClass(PendingMessage() - 1, ErrClassMessage);
        else if (ErrorCode() == 0) ReportErrorClass(msg::kBadData, ErrClassMessage);
        PendingMessage() = 0;
        DetailTextReset();
        rt.GuiRequest = savedRequest;
        return 1;
    }
    if (rt.GuiRequest != 0) ReportErrorClass(status::kRequestLeftBehind, ErrClassStatusText);
    rt.GuiRequest = savedRequest;
    DetailTextReset();
    return 0;
}

void SubmitCommandText(const std::string& text, int flag) {
    InputState& in = Input();
    in.ScratchText = text.substr(0, kScratchTextSize - 1);
    if (flag) SetTypeAhead(in.ScratchText);
}

}  // namespace orv
