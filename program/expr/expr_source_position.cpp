/*
 * Turns a source position given as text into a file and line, and from there into a code address.
 * SourcePositionParse finds the first operator character and decides from it between file:line, a
 * bare line number and a function name, where an empty name means the line at the program counter.
 * It leaves the file in the session's SourcePositionFile, which SourceLineAddress reads straight
 * afterwards to look up the address. For a function whose address has no line of its own, source
 * lines are read upwards until IsFunctionHeaderLine accepts one.
 */
#include "program/expr/expr_source_position.h"

#include <cctype>
#include <cstring>
#include <string>

#include "engine/console/input_state.h"
#include "engine/cp932.h"
#include "engine/session_state.h"
#include "program/expr/expr_target.h"
#include "program/loader_state.h"
#include "program/source_files.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/symbol_lookup.h"

namespace orv {

namespace {

// Operator characters that end a name ('.' belongs to file names).
bool IsStop(char c) { return c && std::strchr("+-*/&|!^<>=:()[],% \t", c) != nullptr; }

// The caller learns through any whether there was a digit, since a result of 0 alone does not tell
// "0" from no number.
uint32_t Decimal(const char*& p, const char* end, bool& any) {
    uint32_t n = 0;
    any = false;
    while (p < end && std::isdigit(static_cast<unsigned char>(*p))) {
        n = n * 10 + static_cast<uint32_t>(*p++ - '0');
        any = true;
    }
    return n;
}

void SkipBlanks(const char*& p, const char* end) {
    while (p < end && *p && static_cast<unsigned char>(*p) <= 32) ++p;
}

}  // namespace

bool IsFunctionHeaderLine(const std::string& text, const std::string& name) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '*')) ++i;
    while (i < text.size()) {
        // Each word of the line is a candidate.
        size_t j = i;
        while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
        if (j > i && text.compare(i, j - i, name) == 0 && j - i == name.size()) {
            size_t k = j;
            while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
            if (k < text.size() && text[k] == '(') return true;
        }
        // A character that belongs to no word is stepped over singly, which keeps the scan moving.
        i = j > i ? j : i + 1;
    }
    return false;
}

namespace {

// A source line's text through the source reader's buffer mode (or the
// installed reader).
bool ReadSourceLine(const std::string& file, uint32_t line, std::string& text) {
    auto& e = S().expr;
    if (e.SourceLineText) return e.SourceLineText(file, line, text);
    auto& mode = Loader().SourceOutputMode;
    const auto saved = mode;
    mode = kSourceToBuffer;
    const int produced = ShowSourceLine(file, static_cast<int>(line));
    // Put back before the result is tested, so a line that cannot be read does not leave the
    // reader in buffer mode.
    mode = saved;
    if (!produced) return false;
    text = orv::SourceLineText();
    return true;
}

}  // namespace

// On an error the cursor and SourcePositionFile are unchanged, but line may already have been
// overwritten.
int SourcePositionParse(const char*& cursor, const char* end, uint32_t& line) {
    auto& e = S().expr;
    const char* p = cursor;
    if (p < end && *p == ':') return 1;
    // The first operator character; "::" belongs to a name.
    const char* stop = p;
    while (stop < end && *stop) {
        const auto c = static_cast<unsigned char>(*stop);
        if (IsCp932Lead(c) && stop + 1 < end && stop[1]) {
            stop += 2;
            continue;
        }
        if (c == ':' && stop + 1 < end && stop[1] == ':') {
            stop += 2;
            continue;
        }
        if (IsStop(static_cast<char>(c))) break;
        ++stop;
    }
    std::string file;
    // Tested before the leading digit, so a file name may begin with one. Without digits behind
    // the ':' the line is 0, which SourceLineAddress takes as 1.
    if (stop < end && *stop == ':') {
        file.assign(p, stop);
        const char* q = stop + 1;
        SkipBlanks(q, end);
        bool any = false;
        line = Decimal(q, end, any);
        cursor = q;
        e.SourcePositionFile = file;
        return 0;
    }
    if (p < end && std::isdigit(static_cast<unsigned char>(*p))) {
        file = e.CodeAreaFile ? e.CodeAreaFile() : S().codearea.CodeAreaFile;
        if (file.empty()) return 1;
        bool any = false;
        const char* q = p;
        line = Decimal(q, end, any);
        cursor = q;
        e.SourcePositionFile = file;
        return 0;
    }
    const std::string name(p, stop);
    uint32_t address = 0;
    const bool atPc = name.empty();
    if (atPc) address = ExprTarget().RegisterValue(32);
    else if (SymbolValue(name, address) != 1) return 1;
    uint32_t found = 0;
    if (auto module = LineOfAddress(address, found)) {
        file = *module;
        line = found;
    } else {
        SymbolState& st = Symbols();
        if (atPc || st.NearestModule < 0 || !st.Modules.Has(static_cast<uint32_t>(st.NearestModule))) return 1;
        // The function's address has no line of its own: its header is
        // looked for above the next line that has code.
        ModuleRecord& m = st.Modules.At(static_cast<uint32_t>(st.NearestModule));
        st.CurrentModule = st.NearestModule;
        file = NameHandleToText(m.FileName);
        const uint32_t start = LineRecordAt(static_cast<uint32_t>(st.NearestLineRecord)).Line;
        // The source reader shares the scratch text.
        const std::string savedScratch = Input().ScratchText;
        bool hit = false;
        // Goes upwards from the start line over at most 41 lines, so from 120 down to 80, and the
        // nearest match wins. The test n >= 1 ends the loop at the top of the file before the
        // unsigned n could wrap.
        for (uint32_t n = start, k = 0; n >= 1 && k <= 40 && !hit; --n, ++k) {
            std::string text;
            if (ReadSourceLine(file, n, text) && IsFunctionHeaderLine(text, name)) {
                line = n;
                hit = true;
            }
        }
        Input().ScratchText = savedScratch;
        if (!hit) return 1;
    }
    const char* q = stop;
    if (q < end && (*q == '+' || *q == '-')) {
        const bool minus = *q == '-';
        ++q;
        bool any = false;
        const uint32_t n = Decimal(q, end, any);
        if (!any) return 1;
        line = minus ? (n >= line ? 0 : line - n) : line + n;
    } else if (q < end && IsStop(*q) && *q != ' ' && *q != '\t') {
        // Without an offset, only a blank or the end may follow the name, so ".main*2" is refused.
        return 1;
    }
    cursor = q;
    e.SourcePositionFile = file;
    return 0;
}

int SourceLineAddress(const char*& cursor, const char* end, uint32_t& address) {
    uint32_t line = 0;
    // Has to run first, because it sets the SourcePositionFile used in the lookup below.
    if (SourcePositionParse(cursor, end, line)) return 1;
    if (line == 0) line = 1;
    const int32_t found = AddressOfLine(S().expr.SourcePositionFile, line, address);
    return found > 0 && found != 0xFFFF ? 0 : 1;
}

}  // namespace orv
