// Line reading, directives and symbols of the definition-file preprocessor.
//
// A definition file can never end the program or write past a buffer: a
// line too long, too many symbols, conditionals nested too deep and
// unbalanced conditionals are errors at their source line, and the run
// stops there.
#include "ioview/io_preprocessor.h"

#include <algorithm>

#include "ioview/io_core.h"
#include "ioview/io_pre_internal.h"
#include "ioview/io_reader_state.h"
#include "ioview/io_state.h"

namespace orv {

namespace {

// Turns the opened source into an output text with one line for each source line, so that line
// numbers agree in both. IOPreOpenSource resets the state, IOPreDefine may add symbols, and
// IOPreRun then passes each line to ProcessLine. The stack of levels decides whether a line is
// kept, and directives change that stack or the symbol list. What cannot be evaluated is passed on
// to the reader. All functions share the state in IoView().pre, including the first error, which
// ends the run.
IOPreState& Pre() { return IoView().pre; }

bool IsLineBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

void Fail(uint16_t code, uint32_t line) {
    IOPreState& p = Pre();
    // The first error wins, so the reported line is where the trouble began.
    if (p.ErrorCode != 0) return;
    p.ErrorCode = code;
    p.ErrorLine = line;
}

// The next source line: CR, LF or CR LF ends it, ^Z ends the text (a line
// it cuts short is still a line). False at the end.
bool ReadLine(std::string& line) {
    IOPreState& p = Pre();
    line.clear();
    if (p.SourceEnded || p.ReadPos >= p.Source.size()) return false;
    bool tooLong = false;
    while (p.ReadPos < p.Source.size()) {
        const char c = p.Source[p.ReadPos++];
        if (c == '\r') {
            // The LF of a CR LF pair is consumed with its CR; otherwise it would count as an empty
            // line of its own.
            if (p.ReadPos < p.Source.size() && p.Source[p.ReadPos] == '\n') ++p.ReadPos;
            break;
        }
        if (c == '\n') break;
        if (c == 0x1A) {
            p.SourceEnded = true;
            // A ^Z at the start of a line leaves no line to return, and the line count stays as it
            // is.
            if (line.empty() && !tooLong) return false;
            break;
        }
        if (line.size() < kIOPreLineMax) {
            line.push_back(c);
        } else {
            // The rest of the line is still read but dropped, so the error below is raised once,
            // at the right line number.
            tooLong = true;
        }
    }
    ++p.Line;
    if (tooLong) Fail(kIOErrLineTooLong, p.Line);
    return true;
}

void WriteLine(std::string_view text) {
    std::string& out = Pre().Output;
    out.append(text);
    // Output lines end in CR LF whatever the source used.
    out.append("\r\n");
}

IOPreLevel& Top() { return Pre().Levels.back(); }

// Undecidable text is kept along with active text, because the reader has to see it together with
// its conditional.
bool Keeps(uint8_t state) { return (state & (kIOPreActive | kIOPreUndecidable)) != 0; }

void Push(uint8_t state) {
    IOPreState& p = Pre();
    // The base level counts towards the limit, so one conditional fewer than kIOPreMaxLevels can
    // be open.
    if (p.Levels.size() >= kIOPreMaxLevels) {
        Fail(kIOErrNesting, p.Line);
        return;
    }
    // The line is remembered so that IOPreRun can name the place of a conditional left open.
    p.Levels.push_back({state, p.Line});
}

void Pop() {
    // The base level is never removed, so Top() has an element at all times.
    if (Pre().Levels.size() > 1) Pre().Levels.pop_back();
}

void AddSymbol(std::string_view name, uint32_t value, bool undecidable) {
    IOPreState& p = Pre();
    // There are two limits: the number of symbols and the total length of their names, each
    // counted with one byte extra.
    if (p.Symbols.size() >= kIOPreMaxSymbols || p.NameAreaUsed + name.size() + 1 > kIOPreNameArea) {
        Fail(kIOErrSymbolsFull, p.Line);
        return;
    }
    p.NameAreaUsed += static_cast<uint32_t>(name.size()) + 1;
    // A name defined again is added and not replaced. IOPreFindSymbol searches from the end, so
    // the newest value counts, but the older one still takes up room.
    p.Symbols.push_back({std::string(name), value, undecidable});
}

void DefineLine(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsLineBlank(text[i])) ++i;
    const size_t nameStart = i;
    while (i < text.size() && !IsLineBlank(text[i])) ++i;
    if (i == nameStart) return;
    const std::string_view name = text.substr(nameStart, i - nameStart);
    std::string_view value = i < text.size() ? text.substr(i + 1) : std::string_view{};
    value = value.substr(0, IOPreCommentStart(value));
    while (!value.empty() && IsLineBlank(value.front())) value.remove_prefix(1);
    // A name without a value is defined as 0: #ifdef finds it, while #if on it is false.
    uint32_t v = 0;
    bool undecidable = false;
    if (!value.empty()) {
        // IOPreEval does not clear the error itself, and an old one would turn this value into 0.
        // It is cleared again afterwards so that one bad define does not spoil later expressions.
        Pre().EvalError = 0;
        v = IOPreEval(value);
        undecidable = Pre().EvalError != 0;
        Pre().EvalError = 0;
    }
    AddSymbol(name, v, undecidable);
}

// Evaluates a conditional's expression: the argument up to a comment.
uint32_t Condition(std::string_view argument, bool& undecidable) {
    Pre().EvalError = 0;
    const uint32_t v = IOPreEval(argument.substr(0, IOPreCommentStart(argument)));
    undecidable = Pre().EvalError != 0;
    Pre().EvalError = 0;
    return v;
}

bool Defined(std::string_view argument) {
    size_t end = 0;
    const size_t comment = IOPreCommentStart(argument);
    while (end < comment && !IsLineBlank(argument[end])) ++end;
    return IOPreFindSymbol(argument.substr(0, end)) != nullptr;
}

// An undecidable conditional goes to the reader as itself, its names
// replaced by their values, so that the reader reports it at its line.
void WriteUndecidable(std::string_view line, size_t argumentStart) {
    // The directive word is copied as it stands and only the argument is rewritten. With A equal
    // to 4 and B undefined, "#if A / B" becomes "#if 4 / 0". Both parts together stay within the
    // line limit.
    std::string text(line.substr(0, argumentStart));
    text += IOPreSubstitute(line.substr(argumentStart), kIOPreLineMax - std::min<size_t>(kIOPreLineMax, text.size()));
    WriteLine(text);
}

void WriteComment(std::string_view line) {
    std::string text = "// ";
    text.append(line);
    WriteLine(text);
}

enum class Directive { If, Ifdef, Ifndef, Elif, Else, Endif, Define, Other };

Directive DirectiveOf(std::string_view word) {
    if (word == "if") return Directive::If;
    if (word == "ifdef") return Directive::Ifdef;
    if (word == "ifndef") return Directive::Ifndef;
    if (word == "elif") return Directive::Elif;
    if (word == "else") return Directive::Else;
    if (word == "endif") return Directive::Endif;
    if (word == "define") return Directive::Define;
    return Directive::Other;
}

// #else or #elif: only inside a conditional, and never after its #else.
bool BranchAllowed() {
    IOPreState& p = Pre();
    // The base level belongs to no conditional, hence the test for more than one level. Callers
    // rely on it when they read the level below the top.
    if (p.Levels.size() <= 1 || (Top().State & kIOPreElseSeen)) {
        Fail(kIOErrConditional, p.Line);
        return false;
    }
    return true;
}

void DirectiveInKeptLevel(Directive d, std::string_view line, size_t argumentStart) {
    const std::string_view argument = line.substr(argumentStart);
    // Read before the switch, because #if pushes a level and #endif removes one; an #endif must be
    // judged by the level it closes.
    const bool levelUndecidable = (Top().State & kIOPreUndecidable) != 0;
    bool undecidable = false;
    switch (d) {
    case Directive::If: {
        const uint32_t v = Condition(argument, undecidable);
        Push(static_cast<uint8_t>((v && !undecidable ? kIOPreActive : 0) | (undecidable ? kIOPreUndecidable : 0)));
        break;
    }
    case Directive::Ifdef: Push(Defined(argument) ? kIOPreActive : 0); break;
    case Directive::Ifndef: Push(Defined(argument) ? 0 : kIOPreActive); break;
    case Directive::Elif:
        if (!BranchAllowed()) return;
        Condition(argument, undecidable);
        // The branch before was taken: this one and the rest are skipped.
        Top().State = static_cast<uint8_t>(kIOPreTaken | (undecidable ? kIOPreUndecidable : 0));
        break;
    case Directive::Else:
        if (!BranchAllowed()) return;
        // Clearing the active bit skips the #else part of a branch that was taken. The undecidable
        // bit stays, so both parts of such a conditional reach the reader.
        Top().State = static_cast<uint8_t>((Top().State & ~kIOPreActive) | kIOPreElseSeen);
        break;
    case Directive::Endif: Pop(); break;
    // The symbol is added in an undecidable level too, and there the line is also passed on as
    // itself.
    case Directive::Define: DefineLine(argument); break;
    case Directive::Other: break;
    }
    // Directives that were fully handled are left in the output as comments. Undecidable
    // conditionals, what belongs to them and unknown words go to the reader instead.
    const bool asItself = ((d == Directive::If || d == Directive::Elif) && undecidable) ||
                          ((d == Directive::Else || d == Directive::Endif || d == Directive::Define) && levelUndecidable) ||
                          d == Directive::Other;
    if (asItself && (d == Directive::If || d == Directive::Elif)) {
        WriteUndecidable(line, argumentStart);
    } else if (asItself) {
        WriteLine(line);
    } else {
        WriteComment(line);
    }
}

void DirectiveInSkippedLevel(Directive d, std::string_view line, size_t argumentStart) {
    IOPreState& p = Pre();
    bool undecidable = false;
    switch (d) {
    case Directive::If:
    case Directive::Ifdef:
    // The condition is not evaluated, but a level is still pushed so that the matching #endif
    // closes this one and not an outer one.
    case Directive::Ifndef: Push(0); break;
    case Directive::Elif: {
        if (!BranchAllowed()) return;
        IOPreLevel& top = Top();
        const uint8_t enclosing = p.Levels[p.Levels.size() - 2].State;
        // Once a branch was taken no later #elif may open: after #if 0, a true #elif is active,
        // the next #elif marks the level taken, and the ones after it stop here.
        if ((top.State & kIOPreTaken) || !(enclosing & kIOPreActive)) break;
        const uint32_t v = Condition(line.substr(argumentStart), undecidable);
        // A false #elif stays off; only a true or undecidable one opens.
        if (undecidable) {
            top.State = static_cast<uint8_t>(kIOPreUndecidable | (top.State & kIOPreElseSeen));
        } else if (v != 0) {
            top.State = static_cast<uint8_t>(kIOPreActive | (top.State & kIOPreElseSeen));
        }
        break;
    }
    case Directive::Else: {
        if (!BranchAllowed()) return;
        IOPreLevel& top = Top();
        const uint8_t enclosing = p.Levels[p.Levels.size() - 2].State;
        top.State |= kIOPreElseSeen;
        // The enclosing level must be kept as well; otherwise the #else of a conditional nested in
        // skipped text would open it.
        if (!(top.State & kIOPreTaken) && Keeps(enclosing)) top.State |= kIOPreActive;
        break;
    }
    case Directive::Endif: Pop(); break;
    case Directive::Define:
    case Directive::Other: break;
    }
    if (undecidable) {
        WriteUndecidable(line, argumentStart);
    } else {
        WriteComment(line);
    }
}

void ProcessLine(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && IsLineBlank(line[i])) ++i;
    if (i >= line.size() || line[i] != '#') {
        if (!Keeps(Top().State)) {
            // A skipped line leaves an empty one, which keeps later lines at their source line
            // numbers.
            WriteLine("");
        } else if (line.size() >= 2 && line[0] == '@' && line[1] == '#') {
            // "@#" lets a kept line begin with '#' without being a directive.
            WriteLine(std::string_view(line).substr(1));
        } else {
            WriteLine(line);
        }
        return;
    }
    ++i;
    while (i < line.size() && IsLineBlank(line[i])) ++i;
    const size_t wordStart = i;
    while (i < line.size() && !IsLineBlank(line[i])) ++i;
    const Directive d = DirectiveOf(std::string_view(line).substr(wordStart, i - wordStart));
    // Steps over the single blank behind the word. With no argument it is the end of the line, so
    // substr stays in range.
    const size_t argumentStart = i < line.size() ? i + 1 : i;
    if (Keeps(Top().State)) {
        DirectiveInKeptLevel(d, line, argumentStart);
    } else {
        DirectiveInSkippedLevel(d, line, argumentStart);
    }
}

}  // namespace

const IOPreSymbol* IOPreFindSymbol(std::string_view name) {
    const auto& symbols = Pre().Symbols;
    for (auto it = symbols.rbegin(); it != symbols.rend(); ++it) {
        if (it->Name == name) return &*it;
    }
    return nullptr;
}

bool IOPreLookup(std::string_view name, uint32_t& value) {
    const IOPreSymbol* s = IOPreFindSymbol(name);
    // The value is set in either case; only the result tells an undefined name from one with the
    // value 0.
    value = s ? s->Value : 0;
    return s != nullptr;
}

// Discards everything from an earlier run, the symbols included, so definitions made from outside
// must come after this call.
void IOPreOpenSource(std::string source) {
    IOPreState& p = Pre();
    p.Source = std::move(source);
    p.ReadPos = 0;
    p.SourceEnded = false;
    p.Line = 0;
    p.Output.clear();
    p.Symbols.clear();
    p.NameAreaUsed = 0;
    p.Levels.assign(1, IOPreLevel{kIOPreActive, 0});
    p.EvalError = 0;
    p.ErrorCode = 0;
    p.ErrorLine = 0;
}

int IOPreOpen(std::string_view fileName) {
    std::string source;
    // If the file cannot be read, the state of the previous source is left untouched.
    if (!IoReadProgramFile(fileName, source)) return -1;
    IOPreOpenSource(std::move(source));
    return 0;
}

void IOPreDefine(std::string_view text) { DefineLine(text); }

void IOPreRun() {
    IOPreState& p = Pre();
    std::string line;
    while (p.ErrorCode == 0 && ReadLine(line)) {
        // A line that was too long sets the error but still returns true, and its shortened text
        // must not be processed.
        if (p.ErrorCode != 0) break;
        ProcessLine(line);
    }
    // Reports the innermost conditional still open, at the line where it began.
    if (p.ErrorCode == 0 && p.Levels.size() > 1) Fail(kIOErrConditional, p.Levels.back().Line);
    // The source is no longer needed and its memory is released, so another run needs a newly
    // opened source.
    p.Source.clear();
    p.Source.shrink_to_fit();
}

void IOPreClose() {
    IOPreState& p = Pre();
    // Only the output is released. The symbols stay, so IOPreLookup still works afterwards.
    p.Output.clear();
    p.Output.shrink_to_fit();
}

const std::string& IOPreText() { return Pre().Output; }

// Returns 0 when there was no error, and the line is then 0 as well.
uint16_t IOPreErrorState(uint32_t& line) {
    line = Pre().ErrorLine;
    return Pre().ErrorCode;
}

}  // namespace orv
