#include "engine/host/api/engine_verbs.h"

#include <cstdio>

#include "views/code/code_area_state.h"
#include "views/code/cursor_commands.h"
#include "engine/console/input_poll.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/line_editor.h"
#include "engine/console/typed_keys.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/host_env.h"
#include "engine/host/runtime_state.h"
#include "engine/host/trapped_request.h"
#include "engine/interp/command_line_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"
#include "engine/string_table.h"
#include "target/probe/probe_layer.h"
#include "target/run/run_state.h"
#include "target/trace/trace_recording.h"

namespace orv {

std::string& EngineOptionText() { return Input().SharedTextBuffer; }

int OpenProbe() {
    const int failed = ProbeOpen();
    S().host.ProbeOpenedByHost = failed == 0;
    return failed;
}

void CloseProbe() {
    if (!S().host.ProbeOpenedByHost) return;
    S().host.ProbeOpenedByHost = false;
    ProbeShutdown();
}

std::function<void()> EngineEntry() {
    return [] { InterpreterEntry(); };
}

void PrepareEngine() { StartInterpreter(EngineEntry()); }
void ResumeEngine() { ResumeInterpreter(); }
bool EngineAlive() { return InterpreterAlive(); }
void MarkWindowsReady() { SetWindowsReady(); }

uint16_t EngineRequest() { return Runtime().GuiRequest; }
void ClearEngineRequest() { Runtime().GuiRequest = 0; }
GuiRequestArgs& EngineRequestArgs() { return Runtime().Args; }
uint16_t EnginePendingMessage() { return Runtime().PendingMessage; }
void ClearEnginePendingMessage() { Runtime().PendingMessage = 0; }

std::string EngineErrorText() {
    if (Runtime().GuiRequest == GuiReqMessageBox || Runtime().PendingMessage == 0)
        return std::string(SkipLeadingBreak(MessageText()));
    const int n = PendingMessageNumber();
    return std::string(SkipLeadingBreak(n == kPreparedMessage ? PreparedText() : MessageString(n)));
}

uint16_t EngineWaitWord() { return Runtime().InterpreterWait; }

bool EngineAtInput() { return Runtime().InterpreterWait == kWaitInput; }

bool EngineWaitsForKey() {
    const RuntimeState& rt = Runtime();
    return rt.InterpreterWait == kWaitInput && rt.InputChar == 0 && rt.InputKey == 0;
}

bool EngineParked() { return Runtime().InterpreterWait == kWaitParked; }
uint16_t EngineQuitState() { return Errors().QuitState; }
void SetEngineQuitState(uint16_t value) { Errors().QuitState = value; }
uint16_t EngineCommandState() { return Interp().CommandState; }
void SetEngineCommandState(uint16_t value) { Interp().CommandState = value; }
int EngineRadix() { return Interp().Radix; }
void SetEngineRadix(int radix) { Interp().Radix = static_cast<uint16_t>(radix); }
void ReleaseModifierKeys() { SetHeldModifiers(0); }
bool EngineFeedingInput() { return TypeAheadPending() || CmdLine().InputFile != 0; }

void SetPipedInput(bool on) { Input().PipedInput = on; }

void SetPipedInputEnded() { Input().PipedInputEnded = true; }

void SetPipedLineWaiting(bool waiting) { Input().PipedLineWaiting = waiting; }

bool StateFileNotSaved() { return Input().StateSaveFailed; }

bool EngineRunsUntilKey() { return Input().UntilKeyDepth > 0; }

bool EngineQuietUntilInput() {
    return EngineWaitsForKey() && !KeysTypedAhead() && !EngineFeedingInput() && !EngineRunsUntilKey() &&
           Input().KeyPlaybackFile == 0 && Input().PluginRequestKind == 0;
}

bool EngineEditsLine() { return Input().LineEditing != 0; }

std::string EditedLineText() { return Input().EditBuffer; }

void DropEditorLine() { DropEditedLine(); }

std::string TakeStatusText() {
    uint16_t& code = ErrorCode();
    if (code == 0 || code == 0x2000) return {};
    const DecodedErrorCode d = DecodeErrorCode(code);
    // A class-2 text waits in the engine until it has been taken.
    code = (code & 0xC000) == 0x4000 ? 0x2000 : 0;
    return std::string(SkipLeadingBreak(d.text));
}

std::string_view TableText(int n) { return StringTableEntry(n); }
bool HasTableText(int n) { return HasStringTableEntry(n); }
std::string ProgramFolder() { return ProgramDirectory(); }
void SetProgramFolder(std::string_view folder) { SetProgramDirectory(folder); }

void SetFoundLineText(std::string_view cp932) {
    auto& buf = Interp().CommandBuffer;
    std::snprintf(buf.data(), buf.size(), "%.*s", static_cast<int>(cp932.size()), cp932.data());
}

std::string ModuleDisplayName(int module) { return module < 0 ? std::string() : ModuleListName(static_cast<uint32_t>(module)); }

void SetClickCell(int column, int row) {
    Input().ClickColumn = static_cast<int16_t>(column);
    Input().ClickRow = static_cast<int16_t>(row);
}

void SetThumbPosition(int perMille) { Input().ThumbPerMille = static_cast<int16_t>(perMille); }
void ClearHangWatchdog() { HangWatchdogClear(); }
int CodeViewMode() { return CodeArea().CodeAreaMode; }
bool EngineStartupOptionQ() { return Options().StartupOptionQ != 0; }
bool TraceHistoryUnavailable() { return TraceCommandsUnavailable(); }

bool RunViewAction(HostDriver& driver, const views::ViewAction& action) {
    using views::ViewAction;
    switch (action.kind) {
    case ViewAction::kRunKey:
        // The run keys as typed: F10 step, F8 trace, F5 go, Esc break.
        switch (action.code) {
        case views::kRunKeyStep: driver.SendKey(kKeyF1 + 9); return true;
        case views::kRunKeyTrace: driver.SendKey(kKeyF1 + 7); return true;
        case views::kRunKeyGo: driver.SendKey(kKeyF1 + 4); return true;
        case views::kRunKeyBreak: driver.SendChar(27); return true;
        default: return false;
        }
    case ViewAction::kWindowCommand:
        // The text travels in the buffer the command reads it from.
        if (action.code == views::kCmdAddWatch || action.code == views::kCmdRedrawPrompt)
            Input().SharedTextBuffer = action.text;
        else if (!action.text.empty())
            Input().ScratchText = action.text.substr(0, kScratchTextSize - 1);
        if (action.code == views::kCmdBreakAction) Runtime().Args.SetWord(0, action.word);
        driver.SendCommand(action.code);
        return true;
    case ViewAction::kTrapped:
        RunTrappedRequest(action.text, action.trappedKind);
        return true;
    case ViewAction::kTypeText:
        SubmitCommandText(action.text, 1);
        driver.ProcessInput();
        return true;
    case ViewAction::kStatus:
        // Shown in the status bar by the next heartbeat, as the engine's own.
        ReportErrorClass(action.code, ErrClassStatusText);
        return true;
    case ViewAction::kError:
        ReportErrorClass(action.code, ErrClassMessage);
        return true;
    default:
        return false;
    }
}

}  // namespace orv
