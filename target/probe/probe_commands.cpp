#include "target/probe/probe_commands.h"

#include <string>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "target/memory/memory_state.h"
#include "target/probe/probe_layer.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "target/target_config.h"

namespace orv {

namespace {

constexpr size_t kPathTextMax = 255;
constexpr size_t kNativeCommandMax = 1023;

// The rest of the command line behind the keyword, trailing blanks dropped.
std::string RestOfLine() {
    std::string text = Interp().ScanPointer ? Interp().ScanPointer : "";
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
    return text;
}

// The keyword and the rest of the line as a "&" line, so that the probe
// receives "nc" alone when nothing follows the keyword.
void NativeKeyword(const char* word) {
    std::string line = std::string("&") + word + RestOfLine();
    if (line.size() > kNativeCommandMax) line.resize(kNativeCommandMax);
    ProbeNativeCommand(line);
}

}  // namespace

void InitCommand() {
    Run().RunState = kRunIdle;
    ErrorFlag() = 0;
    StartTarget(1);
    if (ErrorFlag()) return;
    // The probe was re-initialised: it holds no breakpoints and no hook
    // break any more, so nothing is removed from it.
    ClearBreakpointsAfterInit();
    Syscalls().SystemCallEntry = 0;
    Run().RunMode = kModeNone;
    if (auto removeAll = S().watchList.removeAll) removeAll();
    PendingMessage() = 0;
    Interp().Radix = 16;
    Expr().ExprMode = 0;
    RestoreConsoleRegion();
    RefreshAllWindows();
    RefreshScreen();
}

void ResetCommand() {
    ProbeReset();
    ReadRegisters();
    RefreshAllWindows();
}

void EscCommand() {
    RunControlState& r = Run();
    if (r.RunState != kRunRunning) return;
    if (StopTarget()) r.StopRequested = 1;
}

void MapCommand() {
    const MemoryState& m = Memory();
    ConsolePutString("\nMAP: ");
    ConsolePrintf("[%2d] %08lX - %08lX\n", 0, m.MemoryMap[0], m.MemoryMap[1]);
    for (int i = 1; i < m.MapWordCount / 2; ++i)
        ConsolePrintf("     [%2d] %08lX - %08lX\n", i, m.MemoryMap[2 * i], m.MemoryMap[2 * i + 1]);
}

void PathCommand() {
    SkipBlanks();
    const std::string text = RestOfLine();
    if (!text.empty()) Loader().PathDirectory = std::string(Cp932Prefix(text, kPathTextMax));
    ConsolePrintf("\n %s\n", Loader().PathDirectory);
}

void NcCommand() { NativeKeyword("nc"); }
void NromCommand() { NativeKeyword("nrom"); }
void NromdCommand() { NativeKeyword("nromd"); }
void NsbpCommand() { NativeKeyword("nsbp"); }
void NsbpdCommand() { NativeKeyword("nsbpd"); }

}  // namespace orv
