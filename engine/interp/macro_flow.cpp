// Macro calls and block control flow: where the next command line comes
// from, calls of user macros with their arguments, and the loops and
// conditions built from the same machinery. A loop's body is read once into
// the free space of the keyword text area and run as a nameless macro.
#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/console/console_input.h"
#include "engine/console/console_output.h"
#include "engine/console/key_input.h"
#include "engine/console/line_editor.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/command_line.h"
#include "engine/interp/interp_hooks.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/keyword_table.h"
#include "program/expr/expr_numeric.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"

namespace orv {

constexpr int kMacroArguments = 10;
constexpr int kMaxMacroDepth = 15;
constexpr size_t kExpandedLineLimit = 1023;

struct MacroFrame {
    std::array<std::string, kMacroArguments> args{};
    std::array<bool, kMacroArguments> argSet{};
    const char* position = nullptr;  // next body line
};

namespace {

MacroState& M() { return Interp().Macro; }

bool StartsWithNoCase(const std::string& text, const char* word) {
    return KeywordPrefixLength(word, text.c_str()) > 0;
}

std::string TrimBlanks(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) >= 1 && static_cast<unsigned char>(s[a]) <= 32) ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) >= 1 && static_cast<unsigned char>(s[b - 1]) <= 32) --b;
    return s.substr(a, b - a);
}

// Drops every pending key (after an Esc break).
void DiscardPendingKeys() {
    DropTypeAhead();
    auto& rt = Runtime();
    if (!(rt.InputKey & 0x8000)) {
        rt.InputChar = 0;
        rt.InputKey = 0;
        rt.InputModifiers = 0;
    }
}

// Produces the frame's next line with its arguments substituted; false at
// the end of the body.
bool ExpandMacroLine(MacroFrame& f, std::string& out) {
    const char* p = f.position;
    if (!p || *p == 0) return false;
    out.clear();
    auto append = [&](const std::string& s) {
        for (char c : s)
            if (out.size() < kExpandedLineLimit) out.push_back(c);
    };
    while (*p && *p != '\r') {
        if (*p == '%' && p[1]) {
            const char n = p[1];
            p += 2;
            if (n >= '0' && n <= '9') {
                const int i = n - '0';
                if (f.argSet[i] && !f.args[i].empty()) {
                    const std::string& a = f.args[i];
                    if (a[0] == '[') append(a.size() >= 2 ? a.substr(1, a.size() - 2) : std::string());
                    else append(a);
                }
            } else {
                append(std::string(1, n));
            }
            continue;
        }
        if (out.size() < kExpandedLineLimit) out.push_back(*p);
        ++p;
    }
    if (*p == '\r') ++p;
    f.position = p;
    return true;
}

int NextLine(bool continuation) {
    auto& in = Interp();
    auto& m = M();
    auto& cl = CmdLine();
    if (in.LastOutputChar == '?' && !continuation) ConsolePutChar('\b');

    std::string line;
    if (BuiltinDefinitionsPending() && NextBuiltinLine(line)) {
        cl.InputLine = line;
        return 1;
    }

    if (TakeBreakpointCommand(line)) {
        cl.InputLine = line.substr(0, kExpandedLineLimit);
        MacroEchoLine();
        return 1;
    }

    if (m.Frame) {
        if (m.LoopBreak) return 0;
        int key = GetKey();
        if (key == 27) {
            m.LoopBreak = 2;
            return 0;
        }
        if (key == 0x13) {
            do key = WaitKey();
            while (key == 0x13);
        }
        if (!ExpandMacroLine(*m.Frame, line)) return 0;
        const std::string word = TrimBlanks(line);
        if (!continuation && StartsWithNoCase(word, "KEYIN") &&
            (word.size() == 5 || static_cast<unsigned char>(word[5]) <= 32)) {
            ReadKeyboardLine(cl.InputLine);
            return 1;
        }
        cl.InputLine = line;
        MacroEchoLine();
        return 1;
    }

    if (m.LoopBreak == 2) DiscardPendingKeys();
    m.LoopBreak = 0;
    ReadKeyboardLine(cl.InputLine);
    return 1;
}

void RunMacroLines() {
    auto& m = M();
    if (++m.MacroDepth > kMaxMacroDepth) AbortWithError(msg::kMacrosNestedTooDeep);
    while (true) {
        RunIdlePoll();
        if (m.Frame && m.Frame->position && *m.Frame->position) {
            if (Interp().LastOutputChar != '\n') MacroEchoChar('\n');
            MacroEchoChar(Interp().PromptChar);
        }
        if (!NextCommandLine()) break;
        ExecuteLine();
    }
    --m.MacroDepth;
}

// Runs the frame's lines as the current frame; the caller's frame is
// current again afterwards, also after an abort.
void RunFrame(MacroFrame& frame) {
    MacroFrame*& current = M().Frame;
    MacroFrame* const previous = current;
    current = &frame;
    struct Restore {
        MacroFrame* p;
        ~Restore() { Interp().Macro.Frame = p; }
    } restore{previous};
    RunMacroLines();
}

// Runs the body at offset as a nameless macro; %0 is value when given.
void RunBody(uint32_t bodyOffset, const std::string* value = nullptr) {
    MacroFrame frame;
    frame.position = KeywordText(bodyOffset);
    if (value) {
        frame.args[0] = *value;
        frame.argSet[0] = true;
    }
    RunFrame(frame);
}

// Reads a block body into the free space; the free pointer moves behind it
// while the block runs and goes back when the block is done.
struct BlockBody {
    uint32_t offset = 0;
    uint32_t savedFree = 0;
    BlockBody() {
        savedFree = KeywordFreePointer();
        offset = savedFree;
        KeywordFreePointer() = ReadMacroBody(offset);
    }
    ~BlockBody() { KeywordFreePointer() = savedFree; }
};

// A condition: true when its value is non-zero; false with the error flag
// set when it cannot be evaluated.
bool Condition(const std::string& text) {
    const std::string t = TrimBlanks(text);
    if (t.empty()) {
        ErrorFlag() = 1;
        return false;
    }
    const auto& hooks = CmdLine().Hooks;
    uint32_t value = 0;
    if (hooks.evaluate) {
        if (!hooks.evaluate(t, value)) {
            if (!ErrorFlag()) ErrorFlag() = 1;
            return false;
        }
        return value != 0;
    }
    const char* p = t.c_str();
    value = ExprArgument(p, p + t.size());
    if (ErrorFlag()) return false;
    if (*p) {
        ErrorFlag() = 1;
        return false;
    }
    return value != 0;
}

// The init and step texts of FOR{ are lines of the loop, one level below
// the FOR{ line like its body, so that they report as macro lines do (an
// assignment typed at the prompt announces its symbol; one in a loop not).
void RunLoopLine(const std::string& text) {
    MacroState& m = M();
    if (m.MacroDepth + 1 > kMaxMacroDepth) AbortWithError(msg::kMacrosNestedTooDeep);
    ++m.MacroDepth;
    struct Leave {
        ~Leave() { --M().MacroDepth; }
    } leave;
    CmdLine().InputLine = text.substr(0, kExpandedLineLimit);
    ExecuteLine();
}

std::string OneLineText(const std::string& arg) {
    std::string t = TrimBlanks(arg);
    if (!t.empty() && t[0] == '[') t = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string();
    return t;
}

void ClearBreakUnlessEsc() {
    if (M().LoopBreak != 2) M().LoopBreak = 0;
}

int ArgumentCount() { return CmdLine().Unsplit ? 1 : CmdLine().ArgumentCount; }

void WhileBlock(const std::string& rest) {
    if (TrimBlanks(rest).empty() || ArgumentCount() > 1) {
        ErrorFlag() = 1;
        return;
    }
    const std::string cond = rest;
    BlockBody body;
    while (true) {
        const bool yes = Condition(cond);
        if (!yes || M().LoopBreak || ErrorFlag()) break;
        RunBody(body.offset);
        ErrorFlag() = 0;
    }
    ClearBreakUnlessEsc();
}

void ForBlock(const std::string& rest) {
    if (ArgumentCount() > 3) {
        ErrorFlag() = 1;
        return;
    }
    const std::string* c = Argument(1);
    const std::string* s = Argument(2);
    if (!c || TrimBlanks(*c).empty()) {
        ErrorFlag() = 1;
        return;
    }
    const std::string init = OneLineText(rest);
    const std::string cond = *c;
    const std::string step = s ? OneLineText(*s) : std::string();
    BlockBody body;
    if (!init.empty()) RunLoopLine(init);
    ErrorFlag() = 0;
    while (true) {
        const bool yes = Condition(cond);
        if (!yes || M().LoopBreak || ErrorFlag()) break;
        RunBody(body.offset);
        ErrorFlag() = 0;
        if (!step.empty()) RunLoopLine(step);
        ErrorFlag() = 0;
    }
    ClearBreakUnlessEsc();
}

void DoBlock(const std::string& rest) {
    if (!TrimBlanks(rest).empty() || ArgumentCount() > 1) {
        ErrorFlag() = 1;
        return;
    }
    BlockBody body;
    // The line that closed the body: "}WHILE cond" and nothing more.
    const std::string closing = Argument(0) ? *Argument(0) : std::string();
    if (!StartsWithNoCase(closing, "}WHILE") || ArgumentCount() > 1) {
        ErrorFlag() = 1;
        return;
    }
    const std::string cond = TrimBlanks(closing.substr(6));
    if (cond.empty()) {
        ErrorFlag() = 1;
        return;
    }
    while (true) {
        RunBody(body.offset);
        ErrorFlag() = 0;
        const bool yes = Condition(cond);
        if (!yes || M().LoopBreak || ErrorFlag()) break;
    }
    ClearBreakUnlessEsc();
}

void RepeatBlock(const std::string& rest) {
    if (TrimBlanks(rest).empty()) {
        ErrorFlag() = 1;
        return;
    }
    std::vector<std::string> values{TrimBlanks(rest)};
    for (int i = 1; i < ArgumentCount(); ++i)
        if (const std::string* a = Argument(i)) values.push_back(*a);
    BlockBody body;
    for (const std::string& v : values) {
        if (M().LoopBreak) break;
        RunBody(body.offset, &v);
        ErrorFlag() = 0;
    }
    ClearBreakUnlessEsc();
}

void IfBlock(const std::string& cond);

// Skips lines of the innermost IF after a false condition or a finished
// branch (Algorithms of the IF block).
void SkipIf() {
    auto& m = M();
    int count = 1;
    while (true) {
        if (!NextBodyLine()) AbortWithError(msg::kMacroNotClosed);
        SplitArguments();
        ErrorFlag() = 0;
        const std::string a = Argument(0) ? *Argument(0) : std::string();
        if (count == 1 && StartsWithNoCase(a, "}ELSE") && !m.IfDecided.empty() && !m.IfDecided.back()) {
            if (StartsWithNoCase(a, "}ELSEIF{")) {
                m.IfDecided.pop_back();
                IfBlock(a.substr(8));
                return;
            }
            m.IfDecided.back() = true;
            return;  // the ELSE branch runs
        }
        static const char* const kOpeners[] = {"WHILE{", "DO{", "IF{", "}ELSEIF{", "FOR{", "}ELSE{", "REPEAT{"};
        bool opens = !a.empty() && a[0] == '{';
        for (const char* o : kOpeners) opens = opens || StartsWithNoCase(a, o);
        if (opens) ++count;
        if (!a.empty() && a[0] == '}') --count;
        if (count == 0) {
            if (!m.IfDecided.empty()) m.IfDecided.pop_back();
            return;
        }
    }
}

void IfBlock(const std::string& cond) {
    if (TrimBlanks(cond).empty()) {
        ErrorFlag() = 1;
        return;
    }
    const bool yes = Condition(cond);
    if (ErrorFlag()) {
        // A condition without a value decides nothing: the whole IF, every
        // branch, is passed over, so that lines of a block typed at the
        // prompt do not run as commands of their own.
        const uint16_t error = ErrorFlag();
        M().IfDecided.push_back(true);
        SkipIf();
        ErrorFlag() = error;
        return;
    }
    M().IfDecided.push_back(false);
    if (!yes) SkipIf();
}

void ElseMet(int code, const std::string& rest) {
    auto& m = M();
    const bool extra = code == 0x86 ? (!TrimBlanks(rest).empty() || ArgumentCount() > 1) : ArgumentCount() > 1;
    if (extra || m.IfDecided.empty() || m.IfDecided.back()) {
        ErrorFlag() = 1;
        return;
    }
    m.IfDecided.back() = true;
    SkipIf();
}

void RunBlockKeyword(int code, const std::string& rest) {
    switch (code) {
    case 0x82: WhileBlock(rest); return;
    case 0x83: DoBlock(rest); return;
    case 0x84: RepeatBlock(rest); return;
    case 0x85: IfBlock(rest); return;
    case 0x86:
    case 0x87: ElseMet(code, rest); return;
    case 0x88: ForBlock(rest); return;
    default: ErrorFlag() = 1; return;
    }
}

void EndIfBlock() {
    auto& m = M();
    if (m.IfDecided.empty() || ArgumentCount() > 1) {
        ErrorFlag() = 1;
        return;
    }
    m.IfDecided.pop_back();
}

void SetLoopBreak(int value) { M().LoopBreak = static_cast<uint8_t>(value); }

}  // namespace

int NextCommandLine() { return NextLine(false); }

int NextBodyLine() {
    if (M().MacroDepth > 0) MacroEchoText("\n?");
    else ConsolePutString("\n?");
    return NextLine(true);
}

void CallMacro(const char* body) {
    auto& cl = CmdLine();
    MacroFrame frame;
    if (cl.Unsplit) {
        frame.args[0] = cl.Arguments[0];
        frame.argSet[0] = true;
    } else {
        const int n = std::min<int>(cl.ArgumentCount, kMacroArguments);
        for (int i = 0; i < n; ++i) {
            if (!cl.ArgumentSet[i]) continue;
            frame.args[i] = cl.Arguments[i];
            frame.argSet[i] = true;
        }
        if (!frame.argSet[0] && cl.ArgumentSet[0]) {
            frame.args[0] = cl.Arguments[0];
            frame.argSet[0] = true;
        }
    }
    std::string& first = frame.args[0];
    size_t skip = 0;
    while (skip < first.size() && (first[skip] == ' ' || first[skip] == '\t')) ++skip;
    first.erase(0, skip);
    frame.position = body;

    RunFrame(frame);
    ClearBreakUnlessEsc();
}

void ResetMacroState() {
    auto& m = M();
    UndoMacroDefinition();
    m.IfDecided.clear();
    m.LoopBreak = 0;
    m.MacroDepth = 0;
    m.Frame = nullptr;
    EndOutputCapture();
    Interp().LastOutputChar = static_cast<uint8_t>(Interp().PromptChar);
}

int MacroDepth() { return M().MacroDepth; }

void MacroEchoLine() {
    if (!Interp().MacroEcho) return;
    ConsolePutString(CmdLine().InputLine);
    if (CmdLine().SuppressEchoLineEnd) {
        CmdLine().SuppressEchoLineEnd = false;
        return;
    }
    ConsolePutChar('\r');
}

void MacroEchoText(const char* text) {
    if (Interp().MacroEcho) ConsolePutString(text);
}

void MacroEchoChar(int c) {
    if (Interp().MacroEcho) ConsolePutChar(c);
}

void InstallMacroFlow() {
    CommandLineHooks& hooks = CmdLine().Hooks;
    hooks.runBlockKeyword = RunBlockKeyword;
    hooks.endIfBlock = EndIfBlock;
    hooks.setLoopBreak = SetLoopBreak;
}

}  // namespace orv
