#include "program/load_commands.h"

#include <string>

#include "engine/console/console_input.h"
#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/console/input_state.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/host_files.h"
#include "engine/interp/command_line.h"
#include "engine/interp/command_table.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/scanner.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"
#include "program/loader_state.h"
#include "program/readers/coff_reader.h"
#include "program/readers/elf_reader.h"
#include "program/source_files.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/symbol_store.h"
#include "target/memory/target_memory.h"
#include "target/registers/register_table.h"
#include "views/code/code_area.h"
#include "engine/console/progress.h"
#include "target/run/run_control.h"
#include "target/memory/flash_routing.h"

namespace orv {

namespace {

void Request(uint16_t code) {
    Runtime().GuiRequest = code;
    YieldToGui();
}

// Runs a follow-up command of the load as if typed, when its module is
// present; the load's own command line and scan position are kept.
void RunFollowUp(int code, int keywordLength, const std::string& text) {
    if (CommandHandlerFor(code) == &CommandError) return;
    InterpState& in = Interp();
    const std::string savedLine = CmdLine().InputLine;
    const auto savedBuffer = in.CommandBuffer;
    const ptrdiff_t scan = in.ScanPointer ? in.ScanPointer - in.CommandBuffer.data() : -1;
    CmdLine().InputLine = text;
    RunBuiltinCommand(code, keywordLength);
    CmdLine().InputLine = savedLine;
    in.CommandBuffer = savedBuffer;
    in.ScanPointer = scan >= 0 ? in.CommandBuffer.data() + scan : nullptr;
}

std::string DirectoryPart(std::string_view path) {
    const size_t cut = path.find_last_of("/\\:");
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

bool HasExtension(std::string_view name) {
    const size_t cut = name.find_last_of("/\\:");
    const std::string_view part = cut == std::string_view::npos ? name : name.substr(cut + 1);
    return part.find('.') != std::string_view::npos;
}

std::string_view ExtensionOf(std::string_view name) {
    const size_t cut = name.find_last_of("/\\:");
    const std::string_view part = cut == std::string_view::npos ? name : name.substr(cut + 1);
    const size_t dot = part.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : part.substr(dot + 1);
}

bool StartsWithElf(std::string_view ext) {
    if (ext.size() < 3) return false;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(ext[static_cast<size_t>(i)])) != "ELF"[i]) return false;
    return true;
}

std::string BuildPath(const std::string& name) {
    if (Options().ToolChainMode == 5 && (!HasExtension(name) || !StartsWithElf(ExtensionOf(name)))) {
        std::string elf = name + ".elf";
        PrefixPathDirectory(elf);
        if (FileExists(elf)) return elf;
    }
    std::string path = name;
    if (!HasExtension(path)) path += ".out";
    PrefixPathDirectory(path);
    return path;
}

// The COFF reader takes every file but in tool-chain mode 3, and hands the
// ELF files on.
int RunReader(std::string_view path, uint32_t flags) {
    return Options().ToolChainMode == 3 ? LoadElfObject(path, flags) : LoadCoffObject(path, flags);
}

void ReportLoadResult(int r) {
    if (r == kLoadFull) Symbols().SymbolAreaFull = 1;
    ReportError(kLoadMessageBase + r);
    ErrorFlag() = 0;
    Loader().LoadFailed = 1;
}

}  // namespace

void LoadReaderRun(std::string_view path, int /*selector*/) {
    LoaderState& ld = Loader();
    SymbolState& st = Symbols();
    ld.LoadFailed = 0;
    ld.TransferCancelled = 0;
    if (ld.LoadMode == kLoadProgramOnly) {
        const int r = RunReader(path, 0);
        if (r != kLoadOk) {
            ReportLoadResult(r);
            return;
        }
    } else {
        RunFollowUp(0xCD, 2, "BS 1");
        if (ld.LoadMode != kLoadAdd) SymbolStoreReset();
        const int r = RunReader(path, kElfReadSymbols);
        st.CodeSize = st.CodeSize >= st.CodeStart ? st.CodeSize - st.CodeStart : 0;
        if (r != kLoadOk) ReportLoadResult(r);
        // Units of another DWARF version were passed over: the program and
        // its ELF symbols are there, its types and lines are not.
        if (r == kLoadOk && ld.UnreadDwarfVersion != 0)
            ConsolePutString(FormatToString(MessageString(msg::kDwarfVersionNotRead).c_str(), ld.UnreadDwarfVersion));
        RunFollowUp(0xCD, 2, "BC*");
        RunFollowUp(0xE7, 4, "SYSC OFF");
        ErrorCode() = 0;
        {
            const uint32_t saved = Runtime().InInterpreter;
            Runtime().InInterpreter = 0;
            RunFollowUp(0xC0, 2, "BH C *");
            Runtime().InInterpreter = saved;
        }
        if (ld.LoadFailed || ld.TransferCancelled) return;
        RunFollowUp(0xD7, 1, "Y *");
        ld.HasLineInfo = st.ModuleCount != 0 ? 1 : 0;
    }
    S().loader.SourceDirectory = DirectoryPart(path);
    std::string dir = ld.SourceDirectory;
    if (dir.size() == 2 && dir[1] == ':') dir.push_back('.');
    if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    if (!dir.empty()) SetPathDirectory(dir);
    MemoryChanged();
    SymbolIndexUpdate();
    ld.MainSymbol = SymbolByName("main", 2);
    if (ld.MainSymbol == 0) ld.MainSymbol = SymbolByName("_main", 2);
    if (ld.SourceLevel == 2 && st.ModuleCount != 0) {
        CodeAreaSetModeAndDraw(0);
    } else {
        ld.SourceLevel = 0;
        CodeAreaSetModeAndDraw(1);
        CodeAreaShowAddress(ProgramCounter());
    }
    Request(GuiReqRefreshWindows);
}

void LoadProgram() {
    LoaderState& ld = Loader();
    InterpState& in = Interp();
    StartupOptions& opt = Options();
    if (TargetRunning()) {
        ReportError(msg::kNotWhileTargetRuns);
        return;
    }
    ld.LoadMode = LoadModeOfKeyword();
    SkipBlanks();
    std::string argument;
    const char* p = in.ScanPointer;
    if (p && *p == '"') {
        // A quoted name keeps its blanks: the Load dialog's folders may have them.
        for (++p; *p && *p != '"'; ++p) argument.push_back(*p);
    } else {
        for (; p && *p && *p != ' ' && *p != '\t'; ++p) argument.push_back(*p);
    }
    if (argument.empty()) {
        argument = opt.ProgramFileName;
        if (!opt.LoadWithoutAsking) {
            if (argument.empty()) {
                ConsolePutChar('\n');
                ReportError(msg::kFileNotFound);
                return;
            }
            ConsolePutChar(' ');
            ConsolePutChar(0xFF);
            ConsolePutString(argument);
            ConsolePutChar(0xFE);
            // A script's next line is a command, not the answer: piped
            // input loads the remembered program without the question.
            if (!Input().PipedInput) {
                ConsolePutString("\nSure ? (Y/N) ");
                const int key = WaitKey();
                if (key > 0 && key < 256) ConsolePutChar(key);
                if (key != 'Y' && key != 'y') return;
            }
        }
        opt.LoadWithoutAsking = 0;
    } else {
        opt.ProgramFileName = argument;
    }
    if (Progress().ProgressMode == ProgressIdle) {
        ConsolePutChar('\n');
        YieldToGui();
        ld.ConsoleProgress = 1;
    }
    ProgressBegin(argument);
    const std::string path = BuildPath(argument);
    if (ld.ConsoleProgress && !opt.ProgramFileName.empty()) {
        ConsolePutString("Load ");
        ConsolePutString(path);
        ConsolePutChar('\n');
    }
    LoadReaderRun(path, 0);
    if (!ld.LoadFailed) ProgressPercent(100);
    if (ld.LoadFailed) ErrorFlag() = 1;
    if (ld.LoadFailed || ld.TransferCancelled) {
        CodeAreaShowAddress(ProgramCounter());
        SymbolStoreReset();
        opt.ProgramFileName.clear();
        ld.SourceLevel = 0;
        CodeAreaSetModeAndDraw(1);
        RefreshCodeArea();
        // What went with the load is said in one line, so that the next G
        // does not run free as a surprise (the breakpoints' text is kept
        // for BL). LP touches neither breakpoints nor the hook. The Load
        // dialog's load has its error box instead.
        if (ld.ConsoleProgress)
            ConsolePutString(MessageString(ld.LoadMode == kLoadProgramOnly ? msg::kLoadDroppedSymbols
                                                                           : msg::kLoadDroppedState));
    }
    ProgressEnd(ld.LoadFailed ? 1 : 0);
    ld.TransferCancelled = 0;
}

void LoadCommand() {
    LoaderState& ld = Loader();
    ld.ConsoleProgress = 0;
    Progress().ProgressMode = ProgressIdle;
    LoadProgram();
    if (ld.LoadMode == kLoadAll && !ld.LoadFailed && ErrorFlag() == 0) Request(GuiReqResetCodeWindows);
}

void TrappedLoadCommand() {
    Loader().ConsoleProgress = 0;
    Progress().ProgressMode = ProgressWanted;
    LoadProgram();
    // The window side refreshes every window after its load; the load's own
    // refresh request would be left behind here and reported as an error.
    if (Runtime().GuiRequest == GuiReqRefreshWindows) Runtime().GuiRequest = 0;
    if (Progress().ProgressMode == ProgressWanted) Progress().ProgressMode = ProgressIdle;
}

}  // namespace orv
