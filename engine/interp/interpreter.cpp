#include "engine/interp/interpreter.h"

#include <cfenv>

#include "engine/console/console_input.h"
#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/console/state_file.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/host_clock.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/command_line.h"
#include "engine/interp/command_table.h"
#include "engine/interp/interp_hooks.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/keyword_table.h"
#include "engine/interp/scanner.h"
#include "engine/interp/startup_options.h"
#include "program/symbols/symbol_store.h"
#include "program/symbols/user_symbols.h"
#include "views/code/code_area.h"
#include "engine/session_state.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_state.h"
#include "target/run/run_control.h"
#include "target/target_config.h"

namespace orv {

void InterpreterStartup() {
    auto& in = Interp();
    auto& opt = Options();
    auto& scr = Screen();

    // 1.
    ErrorFlag() = 0;
    scr.TextAttribute = kAttrNormal;
    FitScreenRows(0);
    Input().WatchdogTimeout = 1000;
    opt.JapaneseText = 1;
    scr.RegionEndRow = scr.ScreenRows;
    scr.RegionWidth = scr.ScreenColumns;
    in.SidePanelColumn = static_cast<uint16_t>(scr.ScreenColumns - 20);
    in.CommandBuffer[0] = 0;
    in.ScanPointer = in.CommandBuffer.data();

    // 2.
    opt.ScratchBuffer = Input().SharedTextBuffer;
    Input().SharedTextBuffer.clear();
    opt.MacroAreaSize = 2048;
    opt.SizeFactor = kDefaultSizeOption;
    opt.ToolChainMode = 16;
    opt.ProbeInterface = 0;

    // 3 to 6.
    const bool optionsOk = ParseStartupOptions();
    opt.SizeFactor = std::max<uint32_t>(opt.SizeFactor / 64000, 4);
    if (!optionsOk) FatalErrorBox(0, FailedOptionBoxText().c_str());

    // 7, 8.
    AllocKeywordTable();
    fedisableexcept(FE_ALL_EXCEPT);

    // 9, 10.
    StartTargetSide(0);
    AllocConsoleBuffers();
    SymbolStoreCreate(opt.SizeFactor);

    // 11, 12.
    OpenKeyFiles();
    DropTypeAhead();
    in.StopRequest = 0;

    // 13.
    ClearScreenRow(scr.ScreenRows + 1);
    in.PromptChar = '>';
    ScreenSetCursor(0, scr.ScreenRows - 1);

    // 14: until the windows report their sizes the code area takes the upper
    // ten thirteenths.
    const int consoleFirst = scr.ScreenRows * 10 / 13;
    scr.RegionFirstRow = static_cast<uint16_t>(consoleFirst);
    scr.CodeRegionEndRow = static_cast<uint16_t>(consoleFirst - 1);
    scr.RegionSlots[kRegionCode].EndRow = scr.CodeRegionEndRow;

    // 15.
    in.OutputOn = 1;
    ShowKeyHints();
    VersionBanner();
    if (!in.ProjectOptionText.empty()) ConsolePrintf("\n%s %s", "ZVQV831Q.QPJ %OPT :", in.ProjectOptionText);
    // A plug-in runs with the debugger's rights: the user sees which file it is.
    if (!S().plugin.loadedFile.empty()) ConsolePrintf("\n%s %s", "Task-debug plug-in:", S().plugin.loadedFile.c_str());
    // -LOG empties the file it names: the user sees which file that is.
    if (!Input().KeyRecordPath.empty()) ConsolePrintf("\n%s %s", "Key record file:", Input().KeyRecordPath.c_str());
    CodeAreaSetModeAndDraw(1);
    in.OutputOn = 0;

    // 16.
    StateFileLoad();
}

void MainLoopLanding() {
    // A handler that aborted did not get back to CommandDispatch.
    Interp().CommandState = 0;
    RunIdlePoll();
    ResetMacroState();
}

void ShowPrompt() {
    auto& in = Interp();
    auto& scr = Screen();
    const int lastRow = scr.ScreenRows - 1;
    // With console output off (the built-in definitions read in at start-up)
    // no prompt is shown, and the cursor stays where the shown text ends: a
    // move alone would leave the screen's line apart from the output's, and
    // the prompt printed when output comes on again would land over it.
    if (!in.OutputOn) return;
    if (in.LastOutputChar == in.PromptChar && scr.CursorRow == lastRow && scr.CursorColumn == 1) return;
    if (in.LastOutputChar != '\n') ConsolePutChar('\n');
    ScreenSetCursor(0, lastRow);
    ConsolePutChar(in.PromptChar);
}

void InterpreterEntry() {
    InterpreterStartup();
    SaveMainLoopContext();
    MainLoop();
}

void MainLoop() {
    for (;;) {
        try {
            MainLoopLanding();
            for (;;) {
                ShowPrompt();
                ReadCommandLine();
                MarkMainLoopReached();
                ExecuteLine();
            }
        } catch (const EngineAbort&) {
            // Landed after an abort: step 1 again.
        }
    }
}

void CommandDispatch(int code) {
    auto& in = Interp();
    if (in.CommandBuffer[0] != 0) {
        if (code >= 0xA0 && code <= 0xFF) {
            in.CommandState = 1;
            CommandHandlerFor(code)();
            in.CommandState = 0;
        } else {
            CommandError();
        }
    }
    AfterTargetCommand();
}

void InternalError() {
    RestoreConsoleRegion();
    AbortWithError(msg::kInternalError);
}

void CommandError() {
    Interp().HelpTopic = 0;
    ReportError(msg::kCommandError);
}

int ParseOnOff() {
    SkipBlanks();
    if (*Interp().ScanPointer == 0) return 2;
    if (MatchKeyword("OFF") == 0) return 0;
    if (MatchKeyword("ON") == 0) return 1;
    ReportError(msg::kBadFormat);
    return 0;
}

void DelayMs(uint16_t ms) { SleepMs(ms); }

void VersionBanner() {
    auto& in = Interp();
    ConsolePutChar('\n');
    ConsolePrintf("\n%s %s %s", in.BannerProduct, in.BannerVersion, in.BannerCopyright);
    const std::string probe = Probe().ProbeVersionText;
    if (!probe.empty()) ConsolePrintf("\n%s", probe);
}

}  // namespace orv
