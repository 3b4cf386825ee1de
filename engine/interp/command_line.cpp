// One command line, from wherever it came, is executed here: split into its
// arguments, then taken as a probe-native command, a macro definition, the
// end of an IF block, an assignment, or a keyword.
#include "engine/interp/command_line.h"

#include <cstring>

#include "engine/console/console_output.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/interp/argument_split.h"
#include "engine/interp/interp_hooks.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/keyword_table.h"
#include "engine/session_state.h"
#include "program/expr/expr_state.h"
#include "program/loader_state.h"
#include "target/probe/probe_layer.h"
#include "target/memory/memory_commands.h"
#include "target/memory/memory_map.h"

namespace orv {

CommandLineState& CmdLine() { return S().cmdline; }

namespace {

CommandLineHooks& Hooks() { return CmdLine().Hooks; }

// A control keyword that failed ends the line (and a running macro). One
// whose value was read outside the memory map says so as D says it; any
// other failure is a command error.
[[noreturn]] void AbortControlKeyword() {
    if (static_cast<int16_t>(ErrorFlag()) == kExprNoValue) {
        Memory().MapStatus = 0;
        ConsolePutChar('\n');
        AbortWithError(msg::kBusAddressMapError);
    }
    AbortWithError(msg::kCommandError);
}

bool IsIdentifierChar(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool StartsWithNoCase(const std::string& text, const char* word) {
    const size_t n = std::strlen(word);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

// An assignment is name=value with a single '=' (not "=="); "VAL" and "G="
// lines are commands that happen to contain '='.
bool IsAssignment(const std::string& arg) {
    size_t p = 0;
    while (p < arg.size() && (arg[p] == ' ' || arg[p] == '\t')) ++p;
    while (p < arg.size() && IsIdentifierChar(static_cast<uint8_t>(arg[p]))) ++p;
    if (p >= arg.size() || arg[p] != '=') return false;
    if (p + 1 < arg.size() && arg[p + 1] == '=') return false;
    return !StartsWithNoCase(arg, "VAL") && !StartsWithNoCase(arg, "G=");
}

// The memory commands whose values may hold a quoted string (S, F, E):
// for them a quote the line leaves open is bad data, as their value reader
// reports it.
bool TakesValueList(const std::string& line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    KeywordHit hit;
    if (!LookupKeyword(line.c_str() + start, hit)) return false;
    return hit.code == 0xA5 || hit.code == 0xA6 || hit.code == 0xB0;
}

}  // namespace

bool LineIsAssignment(const std::string& firstArgument) { return IsAssignment(firstArgument); }

const std::string* Argument(int i) {
    const CommandLineState& c = CmdLine();
    if (i < 0 || i >= kMaxLineArguments || !c.ArgumentSet[i]) return nullptr;
    return &c.Arguments[i];
}

void SplitArguments() {
    CommandLineState& c = CmdLine();
    SplitResult r = SplitCommandLine(c.InputLine);
    if (r.error) AbortWithError(r.openQuote && TakesValueList(c.InputLine) ? msg::kBadData : r.error);
    c.ArgumentSet.fill(false);
    c.ArgumentCount = 0;
    c.Unsplit = r.unsplit;
    if (r.unsplit) {
        c.Arguments[0] = c.InputLine;
        c.ArgumentSet[0] = true;
        return;
    }
    for (size_t i = 0; i < r.args.size() && i < static_cast<size_t>(kMaxLineArguments); ++i) {
        c.Arguments[i] = r.args[i];
        c.ArgumentSet[i] = true;
    }
    c.ArgumentCount = static_cast<uint8_t>(r.args.size());
}

void ExecuteLine() {
    CommandLineState& c = CmdLine();
    // Per-command state of the evaluator, the dump and the source view.
    Expr().ExprMode = 0;
    ClearDumpContinuation();
    Loader().SourceOutputMode = 1;
    if (Hooks().resetPerCommand) Hooks().resetPerCommand();
    Interp().HelpTopic = 0;
    ErrorFlag() = 0;
    if (c.InputLine.size() > static_cast<size_t>(kInputLineSize - 1)) c.InputLine.resize(kInputLineSize - 1);
    c.ArgumentSet.fill(false);
    c.ArgumentCount = 0;
    c.Unsplit = false;
    // The first argument reference is the line itself until the split.
    c.Arguments[0] = c.InputLine;
    c.ArgumentSet[0] = true;
    if (!c.InputLine.empty()) SplitArguments();
    if (Argument(0)) ExecuteCommand();
    if (Hooks().afterLine) Hooks().afterLine();
    if (ErrorFlag()) DropTypeAhead();
    c.LastCommandError = static_cast<int16_t>(ErrorFlag());
    ErrorFlag() = 0;
}

void ExecuteLineText(const std::string& text) {
    CmdLine().InputLine = text.substr(0, kInputLineSize - 1);
    ExecuteLine();
}

void ExecuteCommand() {
    if (Hooks().pollRunEvent) {
        Hooks().pollRunEvent();
        if (ErrorFlag()) return;
    }
    const std::string first = *Argument(0);
    if (!first.empty() && first[0] == '&') {
        if (Hooks().probeNativeCommand) Hooks().probeNativeCommand(CmdLine().InputLine);
        else ProbeNativeCommand(CmdLine().InputLine);
        return;
    }
    if (!first.empty() && first[0] == '{') {
        Interp().HelpTopic = 1;
        if (MacroDepth() > 0) AbortWithError(msg::kMacroDefinedInMacro);
        DefineMacro();
        return;
    }
    if (first == "}") {
        if (Hooks().endIfBlock) Hooks().endIfBlock();
        else ErrorFlag() = 1;
        return;
    }
    if (!CmdLine().Unsplit && IsAssignment(first)) {
        const CommandLineHooks& h = Hooks();
        if (h.assignRegister) {
            if (h.assignRegister(first)) return;
            ErrorFlag() = 0;
        }
        UserSymbolCommand(first);
        return;
    }
    RunKeyword();
}

void RunKeyword() {
    CommandLineState& c = CmdLine();
    const std::string first = *Argument(0);
    const size_t start = first.find_first_not_of(" \t");
    const std::string word = start == std::string::npos ? std::string() : first.substr(start);
    if (word.empty() || word == ".") {
        Interp().CommandBuffer[0] = 0;
        Interp().ScanPointer = Interp().CommandBuffer.data();
        CommandDispatch(0);
        return;
    }
    KeywordHit hit;
    if (!LookupKeyword(word.c_str(), hit)) {
        c.InputLine = c.InputLine.substr(0, kInputLineSize - 1);
        RunBuiltinCommand(0xFF, 0);
        return;
    }
    const std::string rest = word.substr(hit.nameLength);
    if (hit.code >= 0xA0) {
        // The line is rebuilt from the name and the arguments, joined by ','.
        std::string line = std::string(hit.name) + rest;
        for (int i = 1; i < c.ArgumentCount; ++i) {
            line.push_back(',');
            line += c.Arguments[i];
        }
        c.InputLine = line.substr(0, kInputLineSize - 1);
        RunBuiltinCommand(hit.code, hit.nameLength);
        return;
    }
    if (hit.code >= 0x82 && hit.code <= 0x9F) {
        RunControlKeyword(hit.code, rest);
        if (ErrorFlag()) AbortControlKeyword();
        return;
    }
    // A user macro: the first argument continues behind its name.
    // At keyboard level the free pointer is given back when the call aborts,
    // releasing the space of its temporary block bodies.
    c.Arguments[0] = rest;
    if (MacroDepth() == 0) {
        const uint32_t savedFree = KeywordFreePointer();
        try {
            CallMacro(hit.body);
        } catch (const EngineAbort&) {
            KeywordFreePointer() = savedFree;
            throw;
        }
        return;
    }
    CallMacro(hit.body);
}

void RunBuiltinCommand(int code, int keywordLength) {
    InterpState& ip = Interp();
    const std::string& line = CmdLine().InputLine;
    const size_t n = std::min(line.size(), ip.CommandBuffer.size() - 1);
    std::memcpy(ip.CommandBuffer.data(), line.data(), n);
    ip.CommandBuffer[n] = 0;
    ip.ScanPointer = ip.CommandBuffer.data() + std::min<size_t>(static_cast<size_t>(keywordLength), n);
    CommandDispatch(code);
    if (Hooks().afterBuiltin) Hooks().afterBuiltin();
}

[[noreturn]] void AbortWithError(int n) {
    DropTypeAhead();
    EndOutputCapture();
    Interp().OutputOn = 1;
    Interp().MacroEcho = 1;
    ReportError(n);
    if (n == msg::kCommandError) ErrorFlag() = 0;
    // A trapped window-side request must not end the user's redirection.
    if (!Input().InGuiRequest) {
        CloseInputFile();
        CloseLogFile();
    }
    AbortToMainLoop();
}

}  // namespace orv
