#include "program/load_commands.h"

#include <string>

#include "engine/console/console_input.h"
#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/console/input_state.h"
#include "engine/console/line_editor.h"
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

// The file as the reader would take it, before the load replaces anything.
int CheckReader(std::string_view path, uint32_t flags) {
    return Options().ToolChainMode == 3 ? CheckElfObject(path, flags) : CheckCoffObject(path, flags);
}

// A load's message. A window-side load reports it for its box, and writes
// it among the lines that the command window shows for the load.
void LoadMessage(int n) {
    ReportError(n);
    if (!Interp().HoldForPrompt) return;
    if (n == kPreparedMessage) ConsolePutChar('\n');
    ConsolePutString(MessageString(n));
}

void ReportLoadResult(int r) {
    if (r == kLoadFull) Symbols().SymbolAreaFull = 1;
    LoadMessage(kLoadMessageBase + r);
    ErrorFlag() = 0;
    Loader().LoadFailed = 1;
}

// The line that names the bytes of the program the target's memory did not
// take: how many, and where (the first few stretches).
void ReportUnwritten(const std::vector<AddressRun>& runs) {
    constexpr size_t kRunsNamed = 3;
    uint64_t bytes = 0;
    std::string where;
    for (size_t i = 0; i < runs.size(); ++i) {
        bytes += runs[i].Size;
        if (i < kRunsNamed) {
            if (i != 0) where += ',';
            where += FormatToString("%08lX-%08lX", runs[i].Start, runs[i].Start + runs[i].Size - 1);
        } else if (i == kRunsNamed) {
            where += ",...";
        }
    }
    SetPreparedText(FormatToString(MessageString(msg::kLoadNotWritten).c_str(), static_cast<uint32_t>(bytes), where));
    LoadMessage(kPreparedMessage);
}

// Holds the console's output for the prompt's echo for its scope, an abort
// of the load included; the engine's last output character is its own again
// afterwards.
class HoldForPrompt {
public:
    HoldForPrompt() : in_(Interp()), lastChar_(in_.LastOutputChar) {
        in_.HoldForPrompt = true;
        Input().HeldOutput.clear();
    }
    ~HoldForPrompt() {
        in_.HoldForPrompt = false;
        in_.LastOutputChar = lastChar_;
    }
    HoldForPrompt(const HoldForPrompt&) = delete;
    HoldForPrompt& operator=(const HoldForPrompt&) = delete;

private:
    InterpState& in_;
    uint8_t lastChar_;
};

}  // namespace

void LoadReaderRun(std::string_view path, int /*selector*/) {
    LoaderState& ld = Loader();
    SymbolState& st = Symbols();
    ld.LoadFailed = 0;
    ld.TransferCancelled = 0;
    ld.Unwritten.clear();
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
    const std::string previousName = opt.ProgramFileName;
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
    ConsolePutChar('\n');
    if (Progress().ProgressMode == ProgressIdle) {
        YieldToGui();
        ld.ConsoleProgress = 1;
    }
    ProgressBegin(argument);
    const std::string path = BuildPath(argument);
    ld.LoadPath = path;
    if (!opt.ProgramFileName.empty()) {
        ConsolePutString("Load ");
        ConsolePutString(path);
        ConsolePutChar('\n');
    }
    // A name that does not open, or a file the reader would refuse from its
    // headers on, changes nothing: the program, its symbols, breakpoints and
    // host service hook stay, and so does the name a bare L and Reload use
    // (unless that name was the one refused).
    if (const int r = CheckReader(path, ld.LoadMode == kLoadProgramOnly ? 0 : kElfReadSymbols); r != kLoadOk) {
        LoadMessage(kLoadMessageBase + r);
        opt.ProgramFileName = previousName == argument ? std::string() : previousName;
        ProgressEnd(1);
        return;
    }
    LoadReaderRun(path, 0);
    if (!ld.LoadFailed) ProgressPercent(100);
    // Bytes the target's memory did not take: the symbols are the program's
    // all the same and stay, and the load ends with its error.
    const bool unwritten = !ld.Unwritten.empty() && !ld.TransferCancelled;
    if (unwritten) ReportUnwritten(ld.Unwritten);
    if (ld.LoadFailed) ErrorFlag() = 1;
    if (ld.LoadFailed || ld.TransferCancelled) {
        CodeAreaShowAddress(ProgramCounter());
        SymbolStoreReset();
        opt.ProgramFileName.clear();
        ld.SourceLevel = 0;
        CodeAreaSetModeAndDraw(1);
        RefreshCodeArea();
        // What went with the load is said in one line, so that the next G
        // does not run free as a surprise. BL cannot bring the breakpoints
        // back: their places were in the symbols that went. LP touches
        // neither breakpoints nor the hook.
        ConsolePutString(MessageString(ld.LoadMode == kLoadProgramOnly ? msg::kLoadDroppedSymbols
                                                                       : msg::kLoadDroppedState));
    }
    ProgressEnd(ld.LoadFailed || unwritten ? 1 : 0);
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
    LoaderState& ld = Loader();
    InterpState& in = Interp();
    ld.ConsoleProgress = 0;
    Progress().ProgressMode = ProgressWanted;
    // The window side's load prints what a typed one prints; the engine
    // shows it, after the command as typed, at its prompt.
    const std::string command = in.CommandBuffer.data();
    {
        const HoldForPrompt hold;
        LoadProgram();
    }
    QueuePromptEcho(command + Input().HeldOutput);
    Input().HeldOutput.clear();
    // The window side refreshes every window after its load; the load's own
    // refresh request would be left behind here and reported as an error.
    if (Runtime().GuiRequest == GuiReqRefreshWindows) Runtime().GuiRequest = 0;
    if (Progress().ProgressMode == ProgressWanted) Progress().ProgressMode = ProgressIdle;
}

}  // namespace orv
