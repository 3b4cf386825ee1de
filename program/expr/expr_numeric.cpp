/*
 * Evaluates an expression while reading it, with no syntax tree in between. ExprArgument points
 * the shared ExprState at the caller's text and calls ExprParse, which reads one operand through
 * ParsePrefix or ExprPrimary and then applies operators as long as they bind tighter than its own
 * level, calling itself for right operands. The functions share one cursor, one nesting count and
 * ErrorFlag. While the flag is set a new ExprParse returns at once, so it must be 0 before a parse
 * starts. With a nonzero ExprMode the same loop passes prefixes, names and operators to the Typed
 * functions first.
 */
#include "program/expr/expr_numeric.h"

#include <cctype>
#include <cstring>
#include <string>

#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/interp/command_line_state.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "program/expr/expr_internal.h"
#include "program/expr/expr_source_position.h"
#include "program/expr/expr_target.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "target/run/run_state.h"
#include "target/stack/stack_walk.h"
#include "target/v830/v830_opcode_table.h"

namespace orv {

ExprState& Expr() { return S().expr; }

namespace {

// Levels of the operator table.
constexpr int kLevelComma = 12;
constexpr int kLevelAssign = 15;
constexpr int kLevelConditional = 17;
constexpr int kLevelOrOr = 20;
constexpr int kLevelAndAnd = 30;
constexpr int kLevelOr = 40;
constexpr int kLevelXor = 50;
constexpr int kLevelAnd = 60;
constexpr int kLevelEquality = 70;
constexpr int kLevelRelational = 80;
constexpr int kLevelShift = 90;
constexpr int kLevelAdditive = 100;
constexpr int kLevelMultiplicative = 110;
constexpr int kLevelPrefix = 120;
// Levels 10 and 5 lie below the comma's 12, so every binary operator binds inside parentheses and
// brackets. ExprParse also takes a level from 1 to 10 as the sign that a closing character is
// still owed.
constexpr int kLevelGroup = 10;
constexpr int kLevelSubscript = 5;

// The flag is stored as 16 unsigned bits, so a code such as -3 sits there as 0xFFFD. Reading it
// back through int16_t is what lets it compare equal to the negative kExpr constants.
int16_t Err() { return static_cast<int16_t>(ErrorFlag()); }
void SetErr(int code) { ErrorFlag() = static_cast<uint16_t>(static_cast<int16_t>(code)); }

bool AtEnd() { return Expr().ExprCursor >= Expr().ExprEnd || *Expr().ExprCursor == 0; }
// Looks k characters ahead without moving. It gives 0 at or beyond ExprEnd and behind a NUL, so
// callers can test several characters in a row near the end of the text.
char Peek(int k = 0) {
    const char* p = Expr().ExprCursor + k;
    if (p >= Expr().ExprEnd) return 0;
    // A NUL inside the view ends the text as well.
    for (const char* q = Expr().ExprCursor; q < p; ++q)
        if (*q == 0) return 0;
    return *p;
}
void Advance(int n = 1) { Expr().ExprCursor += n; }

void SkipBlanksAndControls() {
    while (!AtEnd()) {
        const auto c = static_cast<unsigned char>(*Expr().ExprCursor);
        if (c < 1 || c > 32) break;
        Advance();
    }
}

bool Numeric() { return Expr().ExprMode == 0; }

// Replaces the whole descriptor, so location, bit field and upper word of an earlier value are
// gone and the result is an rvalue. Only minPrecedence survives, because the loop in ExprParse
// that owns v still compares operators with it.
void MakeInteger(ExprValue& v, uint32_t value, int32_t type) {
    const int32_t keep = v.minPrecedence;
    v = ExprValue{};
    v.state = kValueInteger;
    v.value = static_cast<int32_t>(value);
    v.type = type;
    v.minPrecedence = keep;
}

// The word must be given in upper case. This is a prefix test that neither moves the cursor nor
// looks at what follows the word.
bool MatchWordNoCase(const char* word) {
    const size_t n = std::strlen(word);
    for (size_t i = 0; i < n; ++i) {
        const char c = Peek(static_cast<int>(i));
        if (std::toupper(static_cast<unsigned char>(c)) != word[i]) return false;
    }
    return true;
}

// Letters count on to 35 whatever the radix; the caller compares with its own radix. 99 is above
// every radix, so any other character ends a number.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// The binding level of a binary operator of length len at the cursor, or 0.
// A compound assignment (operator followed by '=') is no operator of the
// numeric mode.
int OperatorBinds(const ExprValue& v, int level, int len) {
    // The character behind the operator is tested, so "a<=b" is not caught here: its operator is
    // passed with length 2 and the character looked at is 'b'.
    if (Peek(len) == '=') {
        if (Numeric()) {
            SetErr(kExprSyntax);
            return 0;
        }
        return v.minPrecedence < 16 ? kLevelAssign : 0;
    }
    // The comparison is strict and a right operand is parsed at its operator's own level, so equal
    // levels group from the left. In "8-3-2" the 3 is read at level 100, the second '-' does not
    // bind there, and the result is (8-3)-2 = 3.
    return v.minPrecedence < level ? level : 0;
}

// Right operand of a binary operator at level into a fresh value.
bool ParseRight(ExprValue& right, int level) {
    right = ExprValue{};
    ExprParse(right, level);
    return Err() == 0;
}

uint32_t U(const ExprValue& v) { return static_cast<uint32_t>(v.value); }

void BinaryResult(ExprValue& left, uint32_t result, int level) {
    if (level == kLevelAssign) {
        SetErr(kExprSyntax);
        return;
    }
    MakeInteger(left, result, left.type);
}

// Applies a binary operator whose text has length len and level. Gives
// false when the operator does not bind here (the loop stops).
bool Binary(ExprValue& v, int level, int len, char op, char op2) {
    if (!Numeric()) return TypedBinary(v, level, len, op, op2);
    const int binds = OperatorBinds(v, level, len);
    if (binds == 0) return false;
    Advance(len);
    ExprValue r;
    // True although nothing was computed: the loop in ExprParse goes round once more, finds the
    // error flag set and ends the parse there.
    if (!ParseRight(r, binds)) return true;
    // All arithmetic is unsigned and wraps at 32 bits. "-1 > 0" is therefore 1, and "-4/2" is
    // 0x7FFFFFFE. Division and remainder by 0 give 0 without an error, and shift counts use their
    // low five bits, so 1<<33 is 2.
    const uint32_t a = U(v), b = U(r);
    uint32_t x = 0;
    switch (op) {
    case '*': x = a * b; break;
    case '/': x = b ? a / b : 0; break;
    case '%': x = b ? a % b : 0; break;
    case '+': x = a + b; break;
    case '-': x = a - b; break;
    case '<':
        if (op2 == '<') x = a << (b & 31);
        else if (op2 == '=') x = a <= b;
        else x = a < b;
        break;
    case '>':
        if (op2 == '>') x = a >> (b & 31);
        else if (op2 == '=') x = a >= b;
        else x = a > b;
        break;
    case '=': x = a == b; break;
    case '!': x = a != b; break;
    // The right operand has been evaluated by now, so "&&" and "||" do not short-circuit: in "0 &&
    // *addr" the memory word is still read, and a failed read still counts against the argument.
    case '&': x = op2 == '&' ? (a != 0 && b != 0) : (a & b); break;
    case '|': x = op2 == '|' ? (a != 0 || b != 0) : (a | b); break;
    case '^': x = a ^ b; break;
    default: SetErr(kExprSyntax); return true;
    }
    // Comparisons and logical operators give an int of 0 or 1; the other operators keep the type
    // of the left operand.
    if (level == kLevelEquality || level == kLevelRelational || level == kLevelAndAnd || level == kLevelOrOr) {
        MakeInteger(v, x, kTypeInt);
        return true;
    }
    BinaryResult(v, x, level);
    return true;
}

// Recognises a cast of the numeric mode: type words, '*' and '[n]' up to ')'.
// Gives the position behind ')' or nullptr when the text names no type.
const char* NumericCastEnd(const char* p, const char* end) {
    static const char* const kTypeWords[] = {"unsigned", "signed", "short", "long",   "register",
                                             "void",     "char",   "int",   "float",  "double",
                                             "struct",   "union",  "uchar", "uint",   "ulong"};
    auto word = [&](const char*& q) -> std::string {
        while (q < end && (*q == ' ' || *q == '\t')) ++q;
        const char* s = q;
        while (q < end && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
        return std::string(s, q);
    };
    auto isTypeWord = [&](const std::string& w) {
        for (const char* t : kTypeWords)
            if (w == t) return true;
        return false;
    };
    // Works on a copy of the position. When the text turns out to be no cast, nothing has been
    // consumed and the caller parses the same characters as a parenthesised expression.
    const char* q = p;
    std::string w = word(q);
    if (!isTypeWord(w)) return nullptr;
    while (true) {
        // The word behind struct or union is its tag and may be any name, so it is taken here,
        // before the loop would refuse it as no type word.
        if (w == "struct" || w == "union") {
            if (word(q).empty()) return nullptr;
        }
        const char* save = q;
        w = word(q);
        if (w.empty()) {
            q = save;
            break;
        }
        if (!isTypeWord(w)) return nullptr;
    }
    // Brackets count only behind a '*': "(int *[4])" is a cast, "(int[4])" is not. What stands
    // between the brackets is skipped unread.
    bool sawStar = false;
    while (q < end) {
        const char c = *q;
        if (c == ' ' || c == '\t') {
            ++q;
        } else if (c == '*') {
            sawStar = true;
            ++q;
        } else if (c == '[' && sawStar) {
            while (q < end && *q != ']') ++q;
            if (q >= end) return nullptr;
            ++q;
        } else if (c == ')') {
            return q + 1;
        } else {
            return nullptr;
        }
    }
    return nullptr;
}

int ParsePrefix(ExprValue& v, char c) {
    if (!Numeric()) return TypedPrefix(v, c);
    ExprValue operand;
    switch (c) {
    case '!':
        Advance();
        if (ExprParse(operand, kLevelPrefix)) return 1;
        MakeInteger(v, operand.value == 0, kTypeInt);
        return 0;
    case '~':
        Advance();
        if (ExprParse(operand, kLevelPrefix)) return 1;
        MakeInteger(v, ~U(operand), operand.type);
        return 0;
    case '-':
    case '+':
        // Two equal signs in a row are never read as a double sign: "--5" is refused, while "- -5"
        // gives 5.
        if (Peek(1) == c) {  // ++x / --x change an object: not in numeric mode
            SetErr(Numeric() ? kExprSyntax : kExprSideEffect);
            return 1;
        }
        Advance();
        if (ExprParse(operand, kLevelPrefix)) return 1;
        MakeInteger(v, c == '-' ? 0u - U(operand) : U(operand), operand.type);
        return 0;
    case '*':
        Advance();
        if (ExprParse(operand, kLevelPrefix)) return 1;
        // The operand is used as an address and one word is read there. A read outside the memory
        // map is reported through ReadFailed, which ExprArgument tests after the parse.
        MakeInteger(v, ExprTarget().ReadWord(U(operand)), kTypeUntyped);
        return 0;
    case '(': {
        Advance();
        // The cast test has to come before the group, since both start with '('. "(int)5" is a
        // cast, while "(ff)" names no type and falls through to the group.
        if (const char* after = NumericCastEnd(Expr().ExprCursor, Expr().ExprEnd)) {
            Expr().ExprCursor = after;
            // 115 lies between the multiplicative level 110 and the prefix level 120, so no binary
            // operator joins the operand: "(int)5+1" casts 5 and then adds 1. The cast changes
            // neither value nor type in this mode.
            if (ExprParse(operand, 115)) return 1;
            MakeInteger(v, U(operand), operand.type);
            return 0;
        }
        if (ExprParse(operand, kLevelGroup)) return 1;
        MakeInteger(v, U(operand), operand.type);
        return 0;
    }
    default:  // '"', '#', '%', '&' (address of), ')' and ','
        SetErr(kExprSyntax);
        return 1;
    }
}

}  // namespace

// Gives the first character that cannot belong to a name, or the end. The text is not checked for
// a valid first character, so an operator at the start gives an empty name.
const char* IdentifierEnd(const char* text, const char* end) {
    static const char kStops[] = "+-*/&|!^<>=:().[],% \t";
    const char* p = text;
    while (p < end && *p) {
        const auto c = static_cast<unsigned char>(*p);
        // A two-byte character is stepped over whole, because its second byte can have the code of
        // a stop character such as '[' or '|'.
        if (IsCp932Lead(c) && p + 1 < end && p[1]) {
            p += 2;
            continue;
        }
        if (c == ':' && p + 1 < end && p[1] == ':') {
            p += 2;
            continue;
        }
        if (c == '<' && Numeric()) {
            // A template argument list stays in the name up to its '>'.
            int depth = 0;
            const char* q = p;
            bool closed = false;
            while (q < end && *q) {
                const auto d = static_cast<unsigned char>(*q);
                if (d <= 32) break;
                if (d == '<') ++depth;
                if (d == '>' && --depth == 0) {
                    closed = true;
                    break;
                }
                ++q;
            }
            // Without a matching '>' before a blank or the end, the '<' is an operator: "a<b" ends
            // the name at 'a', while "Foo<int>::bar+4" runs on to the '+'.
            if (!closed) return p;
            p = q + 1;
            continue;
        }
        if (std::strchr(kStops, c)) return p;
        ++p;
    }
    return p;
}

// Takes digits as long as they fit the radix and leaves the cursor on the first character that
// does not. In radix 10 "1F" gives 1 and stops at 'F', which the operator loop then refuses.
uint32_t NumberParse(int radix) {
    uint64_t value = 0;
    bool any = false;
    bool wide = false;
    while (!AtEnd()) {
        const char c = Peek();
        // An underscore may group digits, as in "FFFF_0000", but only between two digits of the
        // number. A trailing one stays in the text.
        if (c == '_' && any && (radix == 16 || radix == 2) && DigitValue(Peek(1)) < radix) {
            Advance();
            continue;
        }
        const int d = DigitValue(c);
        if (d >= radix) break;
        value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
        // A number wider than 32 bits is refused, never taken as what is
        // left of it (100000000 is not address 0).
        if (value > 0xFFFFFFFFu) {
            wide = true;
            // Cutting back to 32 bits on each step keeps the 64-bit sum from overflowing however
            // many digits follow. The scan goes on so that the cursor ends behind the whole
            // number.
            value &= 0xFFFFFFFFu;
        }
        any = true;
        Advance();
    }
    // The typed modes say that the number is wrong; a command argument
    // keeps the command's own message.
    if (!any) SetErr(kExprSyntax);
    else if (wide) SetErr(Numeric() ? kExprSyntax : kExprBadNumber);
    return static_cast<uint32_t>(value);
}

// Packs the characters into one value, the first one highest: 'AB' is 0x4142. With more than four
// characters the earliest are shifted out.
uint32_t CharConstantParse() {
    uint32_t value = 0;
    bool any = false;
    while (!AtEnd()) {
        auto c = static_cast<unsigned char>(Peek());
        if (c == '\'') {
            Advance();
            return value;  // "''" is 0
        }
        if (c < 32) break;
        Advance();
        if (c == '\\' && !AtEnd()) {
            const char e = Peek();
            const char* simple = std::strchr("abtnvfr", e);
            if (e && simple) {
                // The letters stand in the order of their codes, from 7 for 'a' to 13 for 'r'; 'n'
                // is at index 3 and gives 10.
                c = static_cast<unsigned char>(7 + (simple - "abtnvfr"));
                Advance();
            } else if (e >= '0' && e <= '7') {
                c = static_cast<unsigned char>(NumberParse(8) & 0xFF);
            } else if (e == 'x' || e == 'X') {
                Advance();
                c = static_cast<unsigned char>(NumberParse(16) & 0xFF);
            } else {
                c = static_cast<unsigned char>(e);
                Advance();
            }
        }
        // Each byte is added as a signed char, so '\xff' is 0xFFFFFFFF and not 0xFF. Behind
        // another character the sign borrows from it: 'A\xff' is 0x4100 - 1 = 0x40FF.
        value = (value << 8) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
        any = true;
    }
    if (!any) SetErr(kExprSyntax);
    return value;
}

// Reads one operand without any operator. The order of the tests decides what a text means:
// registers come before numbers and names, so "_R5" is the register even if the program has a
// symbol spelled that way.
int ExprPrimary(ExprValue& v) {
    auto& e = Expr();
    const int32_t keep = v.minPrecedence;
    // Registers: '_' and a register name (R0..R31, PC) or a two-letter alias.
    if (Peek() == '_') {
        const char* start = e.ExprCursor + 1;
        const char* stop = IdentifierEnd(start, e.ExprEnd);
        std::string name(start, stop);
        std::string upper;
        for (char ch : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        int index = -1;
        if (upper == "PC") {
            index = 32;
        } else if (upper.size() >= 2 && upper.size() <= 3 && upper[0] == 'R' &&
                   std::isdigit(static_cast<unsigned char>(upper[1])) &&
                   (upper.size() == 2 || std::isdigit(static_cast<unsigned char>(upper[2])))) {
            const int n = std::stoi(upper.substr(1));
            // "_R05" and "_R32" are no registers. The index stays -1, the cursor has not moved,
            // and the text goes on to the tests below.
            if (n <= 31 && !(upper.size() == 3 && upper[1] == '0')) index = n;
        } else if (name.size() == 2) {
            index = RegisterAliasLookup(name.c_str());
        }
        if (index >= 0) {
            e.ExprCursor = stop;
            MakeInteger(v, ExprTarget().RegisterValue(index), kTypeUnsignedInt);
            v.minPrecedence = keep;
            return 0;
        }
    }
    if (Numeric()) {
        if (MatchWordNoCase("__ERR__")) {
            Advance(7);
            MakeInteger(v, static_cast<uint32_t>(static_cast<int32_t>(CmdLine().LastCommandError)), kTypeUntyped);
            return 0;
        }
        if (MatchWordNoCase("__RUN__")) {
            Advance(7);
            MakeInteger(v, Run().RunState, kTypeUntyped);
            return 0;
        }
    }
    const char c = Peek();
    uint32_t value = 0;
    if (c == '\'') {
        Advance();
        value = CharConstantParse();
    } else if (Numeric() && c == '$') {
        Advance();
        value = NumberParse(16);
    } else if (Numeric() && c == '@') {
        Advance();
        value = NumberParse(2);
    } else if (Numeric() && c == '\\') {
        Advance();
        value = NumberParse(8);
    } else if (Numeric() && c == '_' && std::isdigit(static_cast<unsigned char>(Peek(1)))) {
        Advance();
        value = NumberParse(10);
    } else if (Numeric() && c == '?') {
        Advance();
        const char d = Peek();
        // Exactly one digit selects the argument, so "?0" to "?9" are possible. A digit behind it
        // is not part of the operand.
        if (!std::isdigit(static_cast<unsigned char>(d)) || !CurrentFrameArgument(d - '0', value)) {
            SetErr(kExprSyntax);
            return 1;
        }
        Advance();
    } else if (Numeric() && c == '.') {
        Advance();
        // The position parser moves this copy, and ExprCursor follows only on success.
        const char* cursor = e.ExprCursor;
        if (SourceLineAddress(cursor, e.ExprEnd, value)) {
            SetErr(kExprSyntax);
            return 1;
        }
        e.ExprCursor = cursor;
    } else if (c == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
        Advance(2);
        value = NumberParse(16);
    } else if (!Numeric() && c == '0') {
        // Typed modes follow C: a leading 0 means octal. In numeric mode "010" is read in the
        // default radix like any other digits.
        value = NumberParse(8);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
        value = NumberParse(Numeric() ? Interp().Radix : 10);
    } else {
        const char* stop = IdentifierEnd(e.ExprCursor, e.ExprEnd);
        const std::string name(e.ExprCursor, stop);
        uint32_t address = 0;
        if (!Numeric() && !name.empty()) {
            // A variable of the typed modes, else a number (error 1).
            const char* start = e.ExprCursor;
            // The cursor is put behind the name before the call and set back when the name is no
            // variable.
            e.ExprCursor = stop;
            if (TypedIdentifier(v, name)) return Err() ? 1 : 0;
            e.ExprCursor = start;
        // A program name stands for its address: a variable of the scope at
        // ExprScope first, then a global symbol. A local that has no address
        // here is refused rather than read as a number.
        } else if (const int found = name.empty() ? 0 : NumericNameAddress(name, address); found != 0) {
            // Names are tried before digits, so with radix 16 a symbol called "ff" wins over the
            // number. "$ff" or "0ff" gives the number, because a leading '$' or digit never
            // reaches this branch.
            if (found < 0) {
                SetErr(kExprSyntax);
                return 1;
            }
            e.ExprCursor = stop;
            MakeInteger(v, address, kTypeUntyped);
            v.minPrecedence = keep;
            return 0;
        }
        // A name that names nothing is a number in the default radix ("ff").
        value = NumberParse(Numeric() ? Interp().Radix : 10);
    }
    if (Err()) return 1;
    int32_t type = kTypeUntyped;
    if (Peek() == 'L' || Peek() == 'l') {
        Advance();
        type = kTypeInt;
    }
    // A number that runs on into letters or digits it does not take ("10U",
    // "10UL", "5LL", "09") is a wrong number in C, not a name.
    if (!Numeric() && (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_')) {
        SetErr(kExprBadNumber);
        return 1;
    }
    MakeInteger(v, value, type);
    v.minPrecedence = keep;
    return 0;
}

// Saves v.minPrecedence and puts it back on every way out, so a caller may pass its own value. In
// "2+3*4" the 3 is read at level 100, '*' at 110 binds there, and the addition receives 12 and
// gives 14.
int ExprParse(ExprValue& v, int minimumPrecedence) {
    if (Err()) return 1;
    auto& e = Expr();
    const int32_t saved = v.minPrecedence;
    v.minPrecedence = minimumPrecedence;
    // Every nested operand parses one level deeper; a text nested beyond the
    // cap is refused rather than allowed to exhaust the engine's stack.
    if (e.ExprDepth >= kExprDepthCap) {
        SetErr(kExprSyntax);
        v.minPrecedence = saved;
        return 1;
    }
    // Counted only after the cap test, so the early returns above must not go through done(),
    // which counts down. Starting from depth 0, a number inside 99 parentheses parses and a
    // hundredth is refused.
    ++e.ExprDepth;
    auto done = [&](int r) {
        --e.ExprDepth;
        v.minPrecedence = saved;
        return r;
    };

    SkipBlanksAndControls();
    const char c = Peek();
    if (c == '~' || (c >= '!' && c <= '-' && c != '$' && c != '\'')) {
        if (ParsePrefix(v, c)) return done(1);
    } else if (Numeric() && MatchWordNoCase("VAL(")) {
        if (NumericValOperator(v)) return done(1);
    } else if (!Numeric() && SizeofAtCursor()) {
        if (TypedSizeof(v)) return done(1);
    } else if (ExprPrimary(v) && Err() != kExprSizeZero) {
        // A name of size 0 goes on to the loop, which tells "f" from "f(".
        return done(1);
    }
    // The operand readers may have overwritten the level inside v, and the operator tests below
    // depend on it.
    v.minPrecedence = minimumPrecedence;

    while (true) {
        SkipBlanksAndControls();
        if (Err()) {
            // The size error is withdrawn only when '(' follows the name, blanks allowed between;
            // otherwise it ends the parse like any other error.
            if (Err() == kExprSizeZero && Peek() == '(') {
                ErrorFlag() = 0;
            } else {
                return done(1);
            }
        }
        if (AtEnd()) {
            // The text ended inside a group or subscript whose closing character never came.
            if (minimumPrecedence >= 1 && minimumPrecedence <= 10) SetErr(kExprSyntax);
            break;
        }
        const char op = Peek();
        const char op2 = Peek(1);
        bool bound = true;
        if (!Numeric()) {
            const int typed = TypedLoopOperator(v, op, op2);
            if (typed == 0) break;
            if (typed == 1) continue;
        }
        switch (op) {
        case ')':
            // Only the level that opened the group consumes the ')'. Deeper operands stop in front
            // of it and leave it for their callers, so in "(1+2)*3" the operand 2 returns first
            // and the group then takes the ')'.
            if (minimumPrecedence == kLevelGroup) Advance();
            bound = false;
            break;
        case ']':
            if (minimumPrecedence == kLevelSubscript) Advance();
            bound = false;
            break;
        case ',': {
            // The right side is parsed at the comma's own level and replaces the left, so "1,2,3"
            // gives 3.
            if (v.minPrecedence >= kLevelComma) {
                bound = false;
                break;
            }
            Advance();
            ExprValue r;
            if (ParseRight(r, kLevelComma)) {
                const int32_t keep = v.minPrecedence;
                v = r;
                v.minPrecedence = keep;
            }
            break;
        }
        case '*':
        case '/':
        case '%':
            bound = Binary(v, kLevelMultiplicative, 1, op, 0);
            break;
        case '+':
        case '-':
            // "1--2" is refused here, while "1- -2" gets through and gives 3.
            if (op2 == op || (op == '-' && op2 == '>')) {
                // Postfix ++/-- and -> work on objects of the typed modes.
                SetErr(kExprSyntax);
                bound = false;
                break;
            }
            bound = Binary(v, kLevelAdditive, 1, op, 0);
            break;
        case '<':
        case '>':
            if (op2 == op) bound = Binary(v, kLevelShift, 2, op, op);
            else if (op2 == '=') bound = Binary(v, kLevelRelational, 2, op, '=');
            else bound = Binary(v, kLevelRelational, 1, op, 0);
            break;
        case '=':
            if (op2 == '=') {
                bound = v.minPrecedence < kLevelEquality && Binary(v, kLevelEquality, 2, '=', '=');
            } else if (v.minPrecedence <= kLevelAssign) {
                // Reported only at a level low enough for an assignment. In "1+a=2" the operand
                // 'a' at level 100 just stops, and the outer loop meets the '=' and sets the
                // error.
                SetErr(Numeric() || e.ExprMode == 2 ? kExprSideEffect : kExprSyntax);
                bound = false;
            } else {
                bound = false;
            }
            break;
        case '!':
            if (op2 == '=') {
                bound = v.minPrecedence < kLevelEquality && Binary(v, kLevelEquality, 2, '!', '=');
            } else {
                SetErr(kExprSyntax);
                bound = false;
            }
            break;
        case '&':
            if (op2 == '&') bound = v.minPrecedence < kLevelAndAnd && Binary(v, kLevelAndAnd, 2, '&', '&');
            else bound = Binary(v, kLevelAnd, 1, '&', 0);
            break;
        case '|':
            if (op2 == '|') bound = v.minPrecedence < kLevelOrOr && Binary(v, kLevelOrOr, 2, '|', '|');
            else bound = Binary(v, kLevelOr, 1, '|', 0);
            break;
        case '^':
            bound = Binary(v, kLevelXor, 1, '^', 0);
            break;
        case '?':
            // The conditional needs values of the typed modes.
            if (v.minPrecedence < kLevelConditional) SetErr(kExprSyntax);
            bound = false;
            break;
        default:  // '.', '[', ':', ';', quotes, '(' and any other character
            SetErr(kExprSyntax);
            bound = false;
            break;
        }
        if (!bound) break;
    }
    return done(Err() ? 1 : 0);
}

// ErrorFlag is not cleared here: if it is already set, text stays where it is and the result is 0.
// Mode and ReadFailed are put back afterwards, but cursor, end, scope and depth stay as this parse
// left them, with the cursor still pointing into the caller's text.
uint32_t ExprArgument(const char*& text, const char* end) {
    auto& e = Expr();
    const int savedMode = e.ExprMode;
    e.ExprMode = 0;
    // An abort inside an earlier parse left its depth behind.
    e.ExprDepth = 0;
    e.ExprScope = ExprTarget().RegisterValue(32);
    e.ExprCursor = text;
    e.ExprEnd = end;
    const bool readFailed = e.ReadFailed;
    // Cleared so that the test after the parse sees only reads made by this argument; the earlier
    // state returns below.
    e.ReadFailed = false;
    ExprValue v;
    ExprParse(v, 0);
    // A word read outside the map gave no value: the argument has none.
    if (Err() == 0 && e.ReadFailed) SetErr(kExprNoValue);
    e.ReadFailed = readFailed;
    text = e.ExprCursor;
    e.ExprMode = savedMode;
    return static_cast<uint32_t>(v.value);
}

uint32_t ExprArgument(const char*& text) { return ExprArgument(text, text + std::strlen(text)); }

}  // namespace orv
