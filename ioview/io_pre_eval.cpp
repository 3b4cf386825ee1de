// The preprocessor's constant expressions: 32-bit values, unsigned
// comparisons and divisions, C precedence, no conditional operator. An
// expression that cannot be evaluated leaves its conditional undecidable.
#include <algorithm>
#include <cstring>

#include "ioview/io_pre_internal.h"
#include "ioview/io_preprocessor.h"
#include "ioview/io_state.h"

namespace orv {

namespace {

// Evaluates an expression by precedence climbing: Parse reads an operand and takes in operators as
// long as they bind tighter than the level it was called with, calling itself for each right side.
// Operand handles prefixes, groups, constants and names, which IOPreFindSymbol looks up. Errors
// are not returned but set EvalError in the shared preprocessor state, which nothing here clears,
// so callers reset it before IOPreEval. IOPreSubstitute is separate: it rewrites an expression as
// text with the values filled in.
constexpr int kLevelPrefix = 120;
constexpr int kLevelGroup = 10;
// Deeper nesting than any line can sensibly hold is not evaluated: the
// recursion must stay small whichever stack it runs on.
constexpr int kMaxDepth = 200;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool IsDigitOf(char c, uint32_t radix) {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0') < radix;
    if (radix != 16) return false;
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The caller must have tested the character with IsDigitOf; anything else gives a meaningless
// number.
uint32_t DigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
    return static_cast<uint32_t>(c - 'A' + 10);
}

struct BinaryOp {
    // A higher level binds tighter.
    int Level = 0;      // 0: not an operator of the table
    int Length = 1;
    char Code = 0;      // first character, or a letter for the two-character forms
};

class Expression {
public:
    explicit Expression(std::string_view text) : text_(text) {}

    uint32_t Evaluate() {
        const uint32_t v = Parse(0);
        SkipBlanks();
        // Whatever stopped the outermost level is left over: a ')' with no
        // '(' or a character that is no operator.
        if (pos_ < text_.size()) Fail();
        return v;
    }

private:
    void Fail() { IoView().pre.EvalError = 1; }
    bool Failed() const { return IoView().pre.EvalError != 0; }

    void SkipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    }
    // Returns a null character past the end, so looking one or two characters ahead needs no
    // length test.
    char Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    bool AtEnd() const { return pos_ >= text_.size(); }

    BinaryOp OperatorHere() const {
        const char c = Peek();
        const char n = Peek(1);
        switch (c) {
        case '*': case '/': case '%': return {110, 1, c};
        case '+': case '-': return {100, 1, c};
        case '<':
            if (n == '<') return {90, 2, 'L'};
            if (n == '=') return {80, 2, 'l'};
            return {80, 1, '<'};
        case '>':
            if (n == '>') return {90, 2, 'R'};
            if (n == '=') return {80, 2, 'g'};
            return {80, 1, '>'};
        case '=':
            if (n == '=') return {70, 2, 'E'};
            // A single '=' is no operator and makes the expression fail, as does a '!' after an
            // operand.
            return {};
        case '!':
            if (n == '=') return {70, 2, 'N'};
            return {};
        case '&':
            if (n == '&') return {30, 2, 'A'};
            return {60, 1, '&'};
        case '^': return {50, 1, '^'};
        case '|':
            if (n == '|') return {20, 2, 'O'};
            return {40, 1, '|'};
        // Listed as an operator so that Parse stops at it instead of failing; Combine never sees
        // it.
        case ')': return {kLevelGroup, 1, ')'};
        default: return {};
        }
    }

    uint32_t Parse(int level) {
        // Each parenthesis, prefix sign and right-hand side adds one level of recursion.
        if (++depth_ > kMaxDepth) {
            Fail();
            return 0;
        }
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth_};
        uint32_t v = Operand();
        for (;;) {
            if (Failed()) return 0;
            SkipBlanks();
            if (AtEnd()) return v;
            const BinaryOp op = OperatorHere();
            if (op.Level == 0) {
                Fail();
                return 0;
            }
            // An operator that binds no tighter is left for an outer level;
            // a ')' always ends the group it belongs to.
            if (op.Level <= level || op.Code == ')') return v;
            pos_ += static_cast<size_t>(op.Length);
            // Passing the operator's own level makes equal operators group from the left: in 10 -
            // 4 - 3 the inner call returns 4 at the second minus, giving 6 and then 3. In 2 + 3 *
            // 4 the inner call takes the product first, giving 14.
            const uint32_t r = Parse(op.Level);
            if (Failed()) return 0;
            v = Combine(op.Code, v, r);
        }
    }

    uint32_t Combine(char code, uint32_t a, uint32_t b) {
        switch (code) {
        case '*': return a * b;
        case '/':
        case '%':
            // Covers the remainder too. The expression fails instead of the program stopping on a
            // division by zero.
            if (b == 0) {
                Fail();
                return 0;
            }
            return code == '/' ? a / b : a % b;
        case '+': return a + b;
        case '-': return a - b;
        // Only the low five bits of the count are used, since a shift by 32 or more is undefined:
        // 1 << 33 gives 2.
        case 'L': return a << (b & 31);
        case 'R': return a >> (b & 31);
        // Unsigned, so -1 < 1 is false, because -1 is 0xFFFFFFFF.
        case '<': return a < b;
        case 'l': return a <= b;
        case '>': return a > b;
        case 'g': return a >= b;
        case 'E': return a == b;
        case 'N': return a != b;
        case '&': return a & b;
        case '^': return a ^ b;
        case '|': return a | b;
        // Both sides have been evaluated by now, so there is no short circuit: with X equal to 0,
        // X && 8 / X fails.
        case 'A': return (a != 0) & (b != 0);
        case 'O': return (a != 0) | (b != 0);
        default: Fail(); return 0;
        }
    }

    uint32_t Operand() {
        SkipBlanks();
        if (AtEnd()) {
            Fail();
            return 0;
        }
        const char c = Peek();
        switch (c) {
        // The prefix level is above all binary operators, so -2 * 3 negates only the 2. A prefix
        // may follow another.
        case '!': ++pos_; return Parse(kLevelPrefix) == 0;
        case '-': ++pos_; return 0u - Parse(kLevelPrefix);
        case '+': ++pos_; return Parse(kLevelPrefix);
        case '~': ++pos_; return ~Parse(kLevelPrefix);
        case '(': {
            ++pos_;
            // Any binary operator binds tighter than the group level, so the call returns only at
            // the closing parenthesis, at the end of the text or on an error.
            const uint32_t v = Parse(kLevelGroup);
            SkipBlanks();
            if (Peek() != ')') {
                Fail();
                return 0;
            }
            ++pos_;
            return v;
        }
        case '\'': return CharacterConstant();
        default: break;
        }
        if (c >= '0' && c <= '9') return Number();
        // Also ensures that Identifier consumes at least one character.
        if (IOPreIdentifierEnd(c)) {
            Fail();
            return 0;
        }
        return Identifier();
    }

    uint32_t Number() {
        // A leading 0 means octal, so in 08 the number ends after the 0, and the 8 left over makes
        // Parse fail because it is no operator.
        uint32_t radix = 10;
        if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
            radix = 16;
            pos_ += 2;
        } else if (Peek() == '0') {
            radix = 8;
        }
        uint32_t v = 0;
        size_t digits = 0;
        while (!AtEnd() && IsDigitOf(Peek(), radix)) {
            // Values above 32 bits wrap, so only the low 32 bits remain.
            v = v * radix + DigitValue(Peek());
            ++pos_;
            ++digits;
        }
        // Happens for 0x with no digit after it; a plain 0 counts as a digit itself.
        if (digits == 0) Fail();
        return v;
    }

    uint32_t Escape() {
        const char c = Peek();
        ++pos_;
        switch (c) {
        case 'a': return 7;
        case 'b': return 8;
        case 't': return 9;
        case 'n': return 10;
        case 'v': return 11;
        case 'f': return 12;
        case 'r': return 13;
        case 'x':
        case 'X': {
            uint32_t v = 0;
            while (!AtEnd() && IsDigitOf(Peek(), 16)) v = v * 16 + DigitValue(text_[pos_++]);
            return v;
        }
        default:
            if (c >= '0' && c <= '7') {
                // Octal digits are taken as long as they last, as with hexadecimal ones: \101
                // gives 65.
                uint32_t v = static_cast<uint32_t>(c - '0');
                while (!AtEnd() && IsDigitOf(Peek(), 8)) v = v * 8 + DigitValue(text_[pos_++]);
                return v;
            }
            return static_cast<unsigned char>(c);
        }
    }

    uint32_t CharacterConstant() {
        ++pos_;
        uint32_t v = 0;
        while (!AtEnd() && Peek() != '\'') {
            uint32_t ch;
            // The character after the backslash goes to Escape, so an escaped quote does not end
            // the constant.
            if (Peek() == '\\' && pos_ + 1 < text_.size()) {
                ++pos_;
                ch = Escape();
            } else {
                ch = static_cast<unsigned char>(text_[pos_++]);
            }
            // Characters are joined with the first one highest: 'AB' is 65 * 256 + 66 = 16706.
            // With more than four the first ones are shifted out, and an empty constant is 0.
            v = v * 256 + ch;
        }
        if (AtEnd()) {
            Fail();  // the constant is not closed
            return 0;
        }
        ++pos_;
        return v;
    }

    uint32_t Identifier() {
        const size_t start = pos_;
        while (!AtEnd() && !IOPreIdentifierEnd(Peek())) ++pos_;
        const IOPreSymbol* s = IOPreFindSymbol(text_.substr(start, pos_ - start));
        // An undefined name counts as 0 and is no error.
        if (!s) return 0;
        // A symbol whose own value could not be evaluated makes every expression that uses it
        // undecidable too.
        if (s->Undecidable) Fail();
        return s->Value;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

bool IOPreIdentifierEnd(char c) {
    return c == '\0' || c == ' ' || c == '\t' || std::strchr("+-*/&|!^<>=:().[],%", c) != nullptr;
}

uint32_t IOPreEval(std::string_view text) {
    // The expression ends where a C string would.
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    Expression e(text);
    const uint32_t v = e.Evaluate();
    // Also 0 when an error was already set before the call, so 0 alone does not tell a false
    // condition from a failed one.
    return IoView().pre.EvalError ? 0 : v;
}

uint16_t IOPreEvalError() { return IoView().pre.EvalError; }

size_t IOPreCommentStart(std::string_view text) {
    // Written as i + 1 < size because size - 1 would wrap for an empty text.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '/' && (text[i + 1] == '*' || text[i + 1] == '/')) return i;
    }
    return text.size();
}

std::string IOPreSubstitute(std::string_view text, size_t limit) {
    const size_t end = IOPreCommentStart(text);
    std::string out;
    // Appends only what still fits under the limit, so a piece may be cut but the result never
    // grows past it.
    auto put = [&](std::string_view piece) { out.append(piece.substr(0, limit - std::min(limit, out.size()))); };
    size_t i = 0;
    while (i < end && out.size() < limit) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (letter) {
            const size_t start = i;
            while (i < end && !IOPreIdentifierEnd(text[i])) ++i;
            const IOPreSymbol* s = IOPreFindSymbol(text.substr(start, i - start));
            // Written as a signed number, so 0xFFFFFFFF appears as -1.
            put(std::to_string(s ? static_cast<int32_t>(s->Value) : 0));
        } else if (c >= '0' && c <= '9') {
            // A number stays whole, so the x of 0x1F is no identifier.
            const size_t start = i;
            while (i < end && !IOPreIdentifierEnd(text[i])) ++i;
            put(text.substr(start, i - start));
        } else {
            put(text.substr(i, 1));
            ++i;
        }
    }
    put(text.substr(end));
    return out;
}

}  // namespace orv
