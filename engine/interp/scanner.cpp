/*
 * Reads words, numbers and value tokens from the text at the interpreter's ScanPointer and moves
 * that pointer behind what it took. ScanValue finds where a token ends and hands that stretch to
 * ExprArgument; the argument, operand, address and decimal forms all go through it. Failure is
 * kept in ErrorFlag, which ScanValue and ScanFloat test first, so a handler can scan several
 * values in a row and check once. A handler that recovers must clear the flag before it scans
 * again.
 */
#include "engine/interp/scanner.h"

#include <cctype>
#include <charconv>
#include <cstring>

#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "program/expr/expr_numeric.h"

namespace orv {

namespace {

const char* Pos() {
    const char*& p = Interp().ScanPointer;
    // The reference lets a null ScanPointer be replaced in place by an empty text, so code that
    // has called Pos() may use ScanPointer directly.
    if (!p) p = "";
    return p;
}

unsigned char Upper(char c) { return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

// True when '/' at p starts an option such as ",/H" that ends a value.
bool IsSlashOption(const char* p) {
    if (p[0] != '/') return false;
    const unsigned char o = Upper(p[1]);
    if (o != 'N' && o != 'H' && o != 'O' && o != 'D') return false;
    // The letter must stand right before the end or a comma: in "10/D0" the slash stays part of
    // the value, in "10/D,5" it ends it.
    return p[2] == 0 || p[2] == ',';
}

// Behind a '<' ... '>' group (nested) that closes before the next byte up
// to 32, or nullptr.
const char* AngleGroupEnd(const char* p) {
    int depth = 0;
    for (const char* q = p; *q; ++q) {
        const auto c = static_cast<unsigned char>(*q);
        // A blank inside gives up the group; ScanValue then reads the '<' like any other
        // character.
        if (c <= 32) return nullptr;
        if (c == '<') ++depth;
        if (c == '>' && --depth == 0) return q + 1;
    }
    return nullptr;
}

}  // namespace

void SkipBlanks() { Interp().ScanPointer = SkipBlanksFrom(Pos()); }

const char* SkipBlanksFrom(const char* text) {
    while (IsBlank(static_cast<unsigned char>(*text))) ++text;
    return text;
}

int MatchKeyword(const char* word) {
    const char* after = MatchPrefix(word, Pos());
    if (!after) return 1;
    Interp().ScanPointer = after;
    return 0;
}

const char* MatchPrefix(const char* word, const char* text) {
    for (; *word; ++word, ++text) {
        if (*text == 0 || Upper(*text) != static_cast<unsigned char>(*word)) return nullptr;
    }
    return text;
}

int IsArgumentOmitted() {
    const char c = *Pos();
    return c == 0 || c == '.';
}

int IsDotOrEnd() { return IsArgumentOmitted(); }

void ScanSizeLetter() {
    auto& in = Interp();
    const unsigned char c = Upper(*Pos());
    if (c == 'B' || c == 'D' || c == 'L' || c == 'S' || c == 'W') {
        in.SizeLetter = c;
        ++in.ScanPointer;
    } else {
        in.SizeLetter = 'B';
    }
}

uint32_t ScanValue() {
    if (ErrorFlag()) return 0;
    auto& in = Interp();
    SkipBlanks();
    const char* start = Pos();
    // Both fields outlive the call, and a token that ended unclosed leaves them set, so they start
    // from zero here.
    in.TokenDepth = 0;
    in.TokenQuote = 0;

    const char* p = start;
    if (*p == '<') {
        // A closed group is stepped over whole, so a comma or bracket inside it does not end the
        // token.
        if (const char* after = AngleGroupEnd(p)) p = after;
    }
    for (;; ++p) {
        const char c = *p;
        const bool nested = in.TokenDepth != 0 || (in.TokenQuote & 0x8000);
        if (c == 0) {
            if (nested) {
                // An open bracket or quote at the end of the text is an error; ScanPointer is left
                // at the end.
                ErrorFlag() = 1;
                in.ScanPointer = p;
                return 0;
            }
            break;
        }
        if (c == '\'') {
            in.TokenQuote ^= 0x8000;
            continue;
        }
        if (in.TokenQuote & 0x8000) continue;
        if (c == '(' || c == '[') {
            ++in.TokenDepth;
            continue;
        }
        if (c == ')' || c == ']') {
            // A closer without an opener belongs to the caller's text.
            if (in.TokenDepth == 0) break;
            --in.TokenDepth;
            continue;
        }
        if (in.TokenDepth) continue;
        // Separators count only outside brackets and quotes: "(1,2),3" gives the token "(1,2)".
        if (c == ',' || c == ';' || c == ' ' || c == '\t') break;
        if (IsSlashOption(p)) break;
        if (c == ':' && in.ReadingConfigFile) break;
    }
    // The evaluator reads a view of the token; the line itself stays intact.
    const char* cursor = start;
    const uint32_t value = ExprArgument(cursor, p);
    // ScanPointer follows the cursor and not p, so text the evaluator left unread stays visible to
    // the caller.
    in.ScanPointer = cursor;
    return ErrorFlag() ? 0 : value;
}

uint32_t ScanArgument() { return ScanValue(); }
uint32_t ScanOperand() { return ScanValue(); }
uint32_t ScanAddress() { return ScanValue(); }

uint32_t ScanNextArgument() {
    SkipBlanks();
    if (*Pos() == ',') ++Interp().ScanPointer;
    return ScanValue();
}

uint32_t ScanNextOperand() { return ScanNextArgument(); }

uint32_t ScanDecimal() {
    auto& in = Interp();
    SkipBlanks();
    const char c = *Pos();
    if (c == '!' || c == '$' || c == '@') return ScanValue();
    const uint16_t saved = in.Radix;
    in.Radix = 10;
    const uint32_t v = ScanValue();
    in.Radix = saved;
    return v;
}

void ScanFloat(double& out) {
    if (ErrorFlag()) return;
    auto& in = Interp();
    SkipBlanks();
    // std::from_chars accepts no leading '+', so it is skipped here.
    if (*Pos() == '+') ++in.ScanPointer;
    const char* start = Pos();
    const char* p = start;
    for (; *p; ++p) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == ',' || c == ')') break;
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == 'E' || c == 'e' || c == '-' || c == '+' ||
              c == '.')) {
            ErrorFlag() = 1;
            in.ScanPointer = p;
            return;
        }
    }
    double v = 0;
    const auto r = std::from_chars(start, p, v, std::chars_format::general);
    // The loop checks characters, not their order. "1-2" passes it, but the conversion stops
    // behind the 1, so r.ptr differs from p and the number is refused. Empty text fails too, and
    // out keeps its old value.
    if (r.ec != std::errc() || r.ptr != p) {
        ErrorFlag() = 1;
        in.ScanPointer = p;
        return;
    }
    out = v;
    in.ScanPointer = p;
}

}  // namespace orv
