#include "program/values/print_commands.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "program/expr/expr_numeric.h"
#include "program/expr/expr_typed.h"
#include "program/expr/expr_values.h"
#include "program/symbols/globals.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/values/page_break.h"
#include "program/values/type_names.h"
#include "program/values/value_print.h"
#include "program/watch/line_tree.h"
#include "program/watch/watch_state.h"
#include "program/wildcard.h"
#include "target/memory/memory_commands.h"
#include "target/registers/register_table.h"

namespace orv {

namespace {

uint8_t KindOf(const ScopeRecord& r) { return static_cast<uint8_t>(r.Kind & 0xFF); }

void SendRequest(uint16_t code) {
    Runtime().GuiRequest = code;
    YieldToGui();
}

// Windows may show what an assignment changed.
void RefreshWindows() {
    if (Runtime().InInterpreter) SendRequest(GuiReqRefreshWindows);
}

// The ',' that separates a scope: outside brackets and quotes.
size_t ScopeComma(const std::string& text) {
    int depth = 0;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == '\\' && i + 1 < text.size())
                ++i;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') quote = c;
        else if (c == '(' || c == '[' || c == '{') ++depth;
        else if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
        else if (c == ',' && depth == 0) return i;
    }
    return std::string::npos;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Fills buffer by running print under the error trap with the output
// captured: an error leaves the line as far as it got.
template <class F>
void CaptureLine(char* buffer, F&& print) {
    CaptureBegin(buffer);
    RunUnderErrorTrap(std::forward<F>(print));
    CaptureEnd();
    PendingMessage() = 0;
    ErrorFlag() = 0;
}

}  // namespace

uint32_t SplitScopeArgument(std::string& text) {
    size_t a = 0;
    while (a < text.size() && text[a] == ' ') ++a;
    text.erase(0, a);
    const size_t comma = ScopeComma(text);
    if (comma == std::string::npos) return CurrentPc();
    const std::string scopeText = text.substr(comma + 1);
    text.resize(comma);
    InterpState& in = S().interp;
    const char* saved = in.ScanPointer;
    const uint32_t scope = [&] {
        in.ScanPointer = scopeText.c_str();
        const uint32_t v = ScanAddress();
        return v;
    }();
    in.ScanPointer = saved;
    return scope;
}

void CaptureBegin(char* buffer) {
    // A window capture would take the text before the line buffer does.
    Display().SavedConsoleToWindow = S().interp.ConsoleToWindow;
    S().interp.ConsoleToWindow = 0;
    BeginOutputCapture(buffer);
    ErrorFlag() = 0;
    Display().CompositeKind = kCompositeNone;
    Display().LastValueRegister = -1;
}

void CaptureEnd() {
    EndOutputCapture();
    S().interp.ConsoleToWindow = Display().SavedConsoleToWindow;
}

int ListPause() {
    if (Display().PrintMode == 2) return 0;
    if (S().interp.ConsoleToWindow || S().screen.CurrentRegion != 0) {
        // Into a window region there is no pause, but the line counts.
        ConsolePutChar('\n');
        ++Symbols().PageLineCount;
        return 0;
    }
    return PageBreak();
}

namespace {

// The message that stands in a listing for a variable that has no place to
// read at the listed code address, or 0.
int UnavailableMessage(const ExprValue& v) {
    switch (PlaceGapOf(v.kind, v.baseRegister)) {
        case PlaceGap::NotKnown: return msg::kPlaceNotKnown;
        case PlaceGap::NoFrame: return msg::kNoFrameForLocal;
        case PlaceGap::None: break;
    }
    return 0;
}

}  // namespace

void VariableValue(const ExprValue& value, int mode) {
    if (const int message = UnavailableMessage(value)) {
        const std::string text = MessageString(message);
        ConsolePutString(text.substr(std::min(text.find_first_not_of("\n "), text.size())));
        return;
    }
    ValuePrint(value, mode);
}

int VariableLine(const ExprValue& value, const std::string& name, const std::string& pattern) {
    int match = 2;
    if (!pattern.empty()) {
        match = WildcardMatch(pattern, name);
        if (match == 0) return 0;
    }
    // Into the Local window's tree instead of the console.
    if (Watch().Building) return TreeVariableLine(value, name);
    if (Display().PrintMode == 2) {
        ConsolePutString(name);
        ConsolePutChar('=');
        VariableValue(value, kPrintCompact);
        return 0;
    }
    if (ListPause()) return 1;
    TypePrintName(value);
    ConsolePutString(name);
    ConsolePutString(" = ");
    VariableValue(value, kPrintFull);
    return match == 1 ? 1 : 0;
}

int ListScopeVariables(uint32_t block, const std::string& pattern) {
    SymbolState& st = Symbols();
    if (block == 0 || block > st.ScopeCount) return 0;
    const ScopeRecord& b = ScopeAt(block - 1);
    const uint32_t end = b.Link > 0 ? static_cast<uint32_t>(b.Link) : st.ScopeCount;
    // A walked frame's listing (bit 15, K and the stop report) shows only
    // the arguments; they are in the caller's registers only while nothing
    // of the prologue has run (bit 0), as the name look-up places them,
    // and where their records say once it has.
    const bool paramsOnly = st.ParamsOnly != 0;
    const bool atEntry = (st.ParamsOnly & 1) != 0;
    uint32_t examined = 0;
    EntryArguments arguments;
    bool first = true;
    for (uint32_t i = block; i < end && i < st.ScopeCount; ++i) {
        const ScopeRecord& r = ScopeAt(i);
        const uint8_t k = KindOf(r);
        if (k == kScopeFile || k == kScopeEndLocals || k == kScopeBlock) break;
        if (!IsVariableKind(k)) continue;
        if (paramsOnly && examined >= st.ParamCount) break;
        ++examined;
        const uint32_t size = TypeSizeOf(static_cast<TypeIndex>(r.Type));
        // The block walk left the code address its blocks were found for.
        const ScopeRecord place = VariablePlaceAt(r, st.ScopeAddress);
        ExprValue v;
        v.kind = static_cast<uint8_t>(place.Kind);
        v.location = place.Location;
        v.type = r.Type;
        v.baseRegister = place.BaseRegister;
        if (atEntry) {
            const int32_t reg = arguments.RegisterFor(size);
            if (reg >= 0) {
                v.kind = kScopeRegister;
                v.location = reg;
            }
        }
        if (size == 0) continue;
        const std::string name = ScopeVariableName(r);
        if (Display().PrintMode == 2) {
            if (!pattern.empty() && WildcardMatch(pattern, name) == 0) continue;
            if (!first) ConsolePutChar(',');
            if (OutputLineFull()) return 1;
        }
        first = false;
        if (VariableLine(v, name, pattern)) return 1;
    }
    return 0;
}

int ListScopeChain(uint32_t scope, const std::string& pattern) {
    SymbolState& st = Symbols();
    uint32_t block = LocalsBlockAt(scope);
    for (uint32_t guard = 0; block != 0 && guard <= st.ScopeCount; ++guard) {
        if (ListScopeVariables(block, pattern)) return 1;
        block = EnclosingBlock(block);
    }
    return 0;
}

int ListStatics(uint32_t scope, const std::string& pattern) {
    SymbolState& st = Symbols();
    const uint32_t file = ScopeWalk(0, kScopeFile, scope);
    if (file == 0) return 0;
    bool inFunction = false;
    for (uint32_t i = file; i < st.ScopeCount; ++i) {
        const ScopeRecord& r = ScopeAt(i);
        const uint8_t k = KindOf(r);
        if (k == kScopeFile) break;
        if (k == kScopeBlock) {
            inFunction = true;
        } else if (k == kScopeEndLocals) {
            inFunction = false;
        } else if (k == kScopeStatic && !inFunction) {
            if (TypeSizeOf(static_cast<TypeIndex>(r.Type)) == 0) continue;
            ExprValue v;
            v.kind = kScopeStatic;
            v.location = r.Location;
            v.type = r.Type;
            if (VariableLine(v, ScopeVariableName(r), pattern)) return 1;
        }
    }
    return 0;
}

int ListGlobals(const std::string& pattern) {
    SymbolState& st = Symbols();
    for (uint32_t n = 0; n < st.GlobalCount; ++n) {
        const GlobalSymbol& g = GlobalAt(n);
        if (g.Type <= 0 || TypeSizeOf(static_cast<TypeIndex>(g.Type)) == 0) continue;
        std::string name = GlobalName(g);
        if (name.empty()) continue;
        // The leading '_' that C names carry in the symbols; a name without
        // one (a program whose compiler adds none) is shown whole.
        if (!st.StripUnderscore && name[0] == '_') name.erase(0, 1);
        ExprValue v;
        v.kind = kScopeGlobal;
        v.location = static_cast<int32_t>(g.Address);
        v.type = g.Type;
        if (VariableLine(v, name, pattern)) return 1;
    }
    return 0;
}

int ListVariables(const std::string& pattern, uint32_t scope) {
    PageBreakReset();
    if (ListScopeChain(scope, pattern) == 0 && !pattern.empty() && scope == CurrentPc()) {
        if (ListStatics(scope, pattern) == 0) ListGlobals(pattern);
    }
    return Symbols().PageLineCount;
}

namespace {

// No variable of the name: when the program's debug information was passed
// over, that is why, and the load's own words say how to build it instead.
void ReportNoVariable() {
    const uint16_t version = Symbols().UnreadDwarfVersion;
    if (version == 0) {
        ReportError(msg::kNoSuchVariable);
        return;
    }
    // The prepared text is printed after a line break of its own.
    std::string text = FormatToString(MessageString(msg::kDwarfVersionNotRead).c_str(), version);
    if (!text.empty() && text[0] == '\n') text.erase(0, 1);
    SetPreparedText(text);
    ReportError(kPreparedMessage);
}

}  // namespace

void PrintExprCommand() {
    InterpState& in = S().interp;
    Display().PrintMode = 0;
    Display().BaseClassDepth = 0;
    const char* line = in.CommandBuffer.data();
    while (*line == ' ' || *line == '\t') ++line;
    const bool assignment = *line != '?';
    std::string text = in.ScanPointer ? in.ScanPointer : "";
    ErrorFlag() = 0;
    const uint32_t scope = SplitScopeArgument(text);
    if (ErrorFlag()) {
        ErrorFlag() = 0;
        ReportError(msg::kBadAddress);
        return;
    }
    text = Trim(text);
    ExprValue value;
    const int error = ExprEvaluate(value, scope, text.c_str(), assignment);
    ErrorFlag() = 0;
    if (error == 0) {
        if (value.type == kTypeUntyped) value.type = kTypeInt;
        // Memory outside the map is reported as D reports it, not shown as
        // the all-ones the map check gives.
        if (ValueReadStatus(value) != 0) {
            ReportMapError();
            RefreshWindows();
            return;
        }
        ConsolePutChar('\n');
        TypePrintName(value);
        ConsolePutChar(' ');
        // A member's pointer or a string may still lead outside the map.
        if (ValuePrintCurrent(value) != 0) ReportMapError();
        RefreshWindows();
        return;
    }
    if (error == kExprTableFull) {
        ReportError(msg::kDebugAreaFull);
        return;
    }
    if (error == kExprNoValue) {
        ReportMapError();
        return;
    }
    if (error == kExprSideEffect || error == kExprNoFrame || error == kExprNoPlace || error == kExprUnsupported ||
        error == kExprBadNumber) {
        ReportError(ExprErrorMessage(error));
        return;
    }
    if (ListVariables(text, scope) == 0 && !Symbols().PageStopLatched) ReportNoVariable();
}

void InspectHeaderLine(int flags, ExprValue& value, char* buffer, const std::string& expression) {
    if (flags & 0x80) {
        CaptureLine(buffer, [&] {
            const int depth = (flags >> 12) & 0xF;
            for (int i = 0; i < 4 + 2 * depth; ++i) ConsolePutChar(' ');
            ConsolePutString(Display().ElementText);
        });
        return;
    }
    CaptureLine(buffer, [&] {
        const int error = ExprEvaluate(value, Display().InspectScope, expression.c_str(), false);
        if (error) {
            ErrorFlag() = static_cast<uint16_t>(error);
            return;
        }
        if (value.type == kTypeUntyped) value.type = kTypeInt;
        ConsolePutChar(' ');
        TypePrintName(value);
        ConsolePutString(expression);
        ConsolePutString(" = ");
        ValuePrint(value, kPrintFull);
    });
}

void InspectCommand() {
    ExprState& ex = S().expr;
    ex.ExprValidFrom = 0;
    ex.ExprValidTo = 0;
    std::string text = S().interp.ScanPointer ? S().interp.ScanPointer : "";
    ErrorFlag() = 0;
    const uint32_t scope = SplitScopeArgument(text);
    if (ErrorFlag()) {
        ErrorFlag() = 0;
        ReportError(msg::kBadData);
        return;
    }
    text = Trim(text);
    Input().SharedTextBuffer = text.substr(0, 8191);
    ExprValue value;
    const int error = ExprEvaluate(value, scope, Input().SharedTextBuffer.c_str(), false);
    ErrorFlag() = 0;
    if (error == kExprNoValue) {
        ReportMapError();
        return;
    }
    if (error || ex.ExprValidTo == 0) {
        ReportError(msg::kBadData);
        return;
    }
    if (ValueReadStatus(value) != 0) {
        ReportMapError();
        return;
    }
    Display().InspectScope = scope;
    std::vector<char> line(static_cast<size_t>(S().screen.ScreenColumns) + 1, 0);
    InspectHeaderLine(0, value, line.data(), Input().SharedTextBuffer);
    InspectRequest r;
    r.valueLine = line.data();
    r.expression = Input().SharedTextBuffer.c_str();
    Runtime().Args.Clear();
    r.Put(Runtime().Args);
    SendRequest(GuiReqInspect);
}

void InspectElementLine(int kind, const ExprValue& value, char* buffer, int32_t index, uint32_t elementSize) {
    CaptureLine(buffer, [&] {
        ExprValue v = value;
        uint32_t size = elementSize;
        if (kind == kCompositePointer) {
            if (!IndexStep(v, 0)) return;
            size = TypeSizeOf(static_cast<TypeIndex>(v.type));
        } else {
            if (v.kind == 0) {
                v.kind = kScopeGlobal;
                v.location = v.value;
                v.state = 0;
            }
            // An element is shown as itself, not as the whole array again.
            if (kind == kCompositeArray) {
                v.type = static_cast<int32_t>(ArrayElementType(static_cast<TypeIndex>(v.type)));
                v.state = 0;
                v.bitField = 0;
            }
        }
        v.location = static_cast<int32_t>(static_cast<uint32_t>(v.location) + static_cast<uint32_t>(index) * size);
        ConsolePrintf("  [%ld] = ", index);
        ValuePrint(v, kPrintFull);
    });
}

void InspectMemberLine(const ExprValue& value, char* buffer, uint32_t n) {
    CaptureLine(buffer, [&] {
        ExprValue member;
        WalkedMember info;
        if (!MemberWalk(value, n, member, info)) return;
        // The member line without its leading line break.
        MemberLineHead(member, info);
        ValuePrint(member, kPrintFull);
    });
}

size_t FindMatching(const std::string& text, size_t open) {
    if (open >= text.size()) return std::string::npos;
    const char o = text[open];
    const char c = o == '(' ? ')' : o == '[' ? ']' : o == '{' ? '}' : 0;
    if (!c) return std::string::npos;
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == o) ++depth;
        else if (text[i] == c && --depth == 0) return i;
    }
    return std::string::npos;
}

int ExprShapeOf(const std::string& text) {
    if (!text.empty() && text[0] == '*') return 1;
    size_t i = 0;
    if (i < text.size() && IsIdentStart(text[i])) {
        while (i < text.size() && IsIdent(text[i])) ++i;
    } else if (i < text.size() && text[i] == '(') {
        const size_t close = FindMatching(text, i);
        if (close == std::string::npos) return 2;
        i = close + 1;
    } else {
        return 2;
    }
    while (i < text.size()) {
        if (text[i] != '[') return 2;
        const size_t close = FindMatching(text, i);
        if (close == std::string::npos) return 2;
        i = close + 1;
    }
    return 0;
}

namespace {

void SetElementText(const std::string& text) {
    size_t a = 0;
    while (a < text.size() && (text[a] == '\n' || text[a] == ' ')) ++a;
    Display().ElementText = text.substr(a, kElementTextSize - 1);
}

}  // namespace

std::string ElementExprLine(int flags, ExprValue& value, const std::string& lineText, const std::string& expression,
                            char* buffer) {
    std::string result;
    const size_t open = lineText.find('[');
    const long index = open == std::string::npos ? 0 : std::strtol(lineText.c_str() + open + 1, nullptr, 10);
    const bool arrayLine = lineText.rfind("  [", 0) == 0 && Display().CompositeKind != kCompositePointer;
    if (arrayLine) {
        const std::string sub = "[" + std::to_string(index) + "]";
        result = ExprShapeOf(expression) == 0 ? expression + sub : "(" + expression + ")" + sub;
    } else if (index == 0) {
        result = ExprShapeOf(expression) == 2 ? "*(" + expression + ")" : "*" + expression;
    } else if (index > 0) {
        result = "*(" + expression + "+" + std::to_string(index) + ")";
    } else {
        result = "*(" + expression + "-" + std::to_string(-index) + ")";
    }
    if (flags & 0x80) SetElementText(lineText);
    InspectHeaderLine(flags, value, buffer, result);
    return result;
}

std::string MemberExprLine(int flags, ExprValue& value, const std::string& lineText, const std::string& expression,
                           char* buffer) {
    // "  (type) [base::]name = value"
    size_t p = lineText.find(')');
    p = p == std::string::npos ? 0 : p + 1;
    const size_t eq = lineText.find(" =", p);
    std::string name = Trim(lineText.substr(p, eq == std::string::npos ? std::string::npos : eq - p));
    const size_t colons = name.rfind("::");
    if (colons != std::string::npos) name.erase(0, colons + 2);
    std::string result;
    if (expression.rfind("**", 0) == 0)
        result = "(" + expression.substr(1) + ")->" + name;
    else if (!expression.empty() && expression[0] == '*')
        result = expression.substr(1) + "->" + name;
    else
        result = expression + "." + name;
    if (flags & 0x80) Display().ElementText = name;
    InspectHeaderLine(flags, value, buffer, result);
    return result;
}

int CheckValueChangeable(const std::string& expression) {
    ExprValue v;
    const int error = ExprEvaluate(v, Display().InspectScope, expression.c_str(), false);
    ErrorFlag() = 0;
    if (error) return 1;
    const int c = ValueTypeCode(v);
    if (c == 14 || c == 15) return 0;
    if (IsPointerClass(c)) return 0;
    if (c == 2 || c == 3 || c == 4 || c == 6 || c == 8 || c == 10 || c == 12 || IsWideClass(c) || c == kClassEnum)
        return 0;
    return 1;
}

int ExprAssign(const std::string& text) {
    int error = 0;
    const bool done = RunUnderErrorTrap([&] {
        ExprValue v;
        error = ExprEvaluate(v, Display().InspectScope, text.c_str(), true);
    });
    if (!done || error || ErrorFlag()) {
        PendingMessage() = 0;
        ReportErrorClass(msg::kBadData, ErrClassMessage);
        ErrorFlag() = 0;
        return 0;
    }
    return 1;
}

int ParseIndexRange(const std::string& text, IndexRange& range) {
    const size_t comma = ScopeComma(text);
    auto integer = [](const std::string& part, int32_t& out) {
        ExprValue v;
        const int error = ExprEvaluate(v, Display().InspectScope, part.c_str(), false);
        ErrorFlag() = 0;
        if (error) return false;
        const int c = ValueTypeCode(v);
        if (!(c == 2 || c == 4 || c == 6 || c == 8 || c == 10 || c == 12 || c == 3 || c == kClassEnum)) return false;
        ValueLoad(v);
        out = v.value;
        return true;
    };
    IndexRange r;
    bool ok = false;
    if (comma == std::string::npos) {
        ok = integer(text, r.From);
        r.To = r.From;
    } else {
        int32_t to = 0;
        ok = integer(text.substr(0, comma), r.From) && integer(text.substr(comma + 1), to);
        r.To = to + 1;
        if (ok && r.To < r.From) ok = false;
    }
    if (!ok) {
        ReportErrorClass(msg::kBadData, ErrClassMessage);
        ErrorFlag() = 0;
        return 0;
    }
    range = r;
    return 1;
}

}  // namespace orv
