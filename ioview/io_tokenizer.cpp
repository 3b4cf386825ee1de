/*
 * Turns the preprocessed definition text into tokens, one per IOTokenNext call. The character and
 * token state sits in the shared reader state: Advance decodes one character ahead, and the
 * scanners for names, numbers and quoted text each stop on the first character that is not theirs,
 * where the next token search begins. IOTokenStart has to run first, because it primes that
 * lookahead. The first error recorded is kept, and from then on IOTokenNext leaves the token as it
 * is.
 */
#include "ioview/io_tokenizer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "ioview/io_core.h"
#include "ioview/io_preprocessor.h"
#include "ioview/io_state.h"

namespace orv {

namespace {

constexpr uint32_t kLineEnd = '\n';

struct Keyword {
    const char* Text;
    uint16_t Code;
};

// In this order; matched exactly.
constexpr Keyword kIOKeywordTable[] = {
    {"default", kIOTokDefault}, {"read", kIOTokRead},   {"write", kIOTokWrite},     {"flag", kIOTokFlag},
    {"value", kIOTokValue},     {"size", kIOTokSize},   {"valid", kIOTokValid},     {"byte", kIOTokByte},
    {"word", kIOTokWord},       {"long", kIOTokLong},   {"help", kIOTokHelp},       {"title", kIOTokTitle},
    {"put", kIOTokPut},         {"get", kIOTokGet},     {"address", kIOTokAddress}, {"str", kIOTokStr},
    {"strd", kIOTokStrd},       {"CR", kIOTokCR},       {"offset", kIOTokOffset},
};

IOReaderState& Rd() { return IoView().reader; }
IOTokenizerState& Tok() { return IoView().reader.Token; }
const std::string& Text() { return IOPreText(); }

// Moves to the next character of the text: CR is a line end (the LF the
// preprocessor writes behind it is skipped), a tab a blank, a cp932 lead
// byte joins its trail byte.
void Advance() {
    IOReaderState& rd = Rd();
    IOTokenizerState& t = rd.Token;
    // The line number moves only when the character after a line end is read, so the line end
    // itself still counts to the line it closes.
    if (t.CharEndsLine) {
        ++t.Line;
        t.CharEndsLine = false;
    }
    const std::string& text = Text();
    t.CharOffset = rd.Position;
    if (rd.AtEnd || rd.Position >= text.size()) {
        rd.AtEnd = true;
        t.CharIsEnd = true;
        t.Char = kIOTokEnd;
        return;
    }
    const auto b = static_cast<unsigned char>(text[rd.Position++]);
    if (b == '\r') {
        if (rd.Position < text.size() && text[rd.Position] == '\n') ++rd.Position;
        t.Char = kLineEnd;
        t.CharEndsLine = true;
    } else if (b == '\n') {
        t.Char = kLineEnd;
        t.CharEndsLine = true;
    } else if (b == '\t') {
        t.Char = ' ';
    } else if (IsCp932Lead(b) && rd.Position < text.size()) {
        // Joining the pair keeps a trail byte from being taken for syntax: 0x83 0x5C becomes
        // 0x835C, not a backslash. A lead byte that is the last byte of the text stands alone.
        t.Char = b << 8 | static_cast<unsigned char>(text[rd.Position++]);
    } else {
        t.Char = b;
    }
}

// The byte after the current character, without moving.
char PeekByte() {
    const std::string& text = Text();
    return Rd().Position < text.size() ? text[Rd().Position] : '\0';
}

bool IsLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(uint32_t c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Needs a hex digit. Setting bit 0x20 folds upper case to lower: 'B' (0x42) becomes 0x62, less
// 0x61 plus 10 gives 11.
uint32_t HexValue(uint32_t c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// Leaves the first character of a token current and gives true; false means the text ended, which
// includes a block comment that is never closed.
bool SkipBlanksAndComments() {
    IOTokenizerState& t = Tok();
    for (;;) {
        if (t.CharIsEnd) return false;
        if (t.Char <= ' ') {  // blanks, line ends and control characters
            Advance();
            continue;
        }
        if (t.Char == '/' && PeekByte() == '/') {
            while (!t.CharIsEnd && t.Char != kLineEnd) Advance();
            continue;
        }
        if (t.Char == '/' && PeekByte() == '*') {
            Advance();
            Advance();
            for (;;) {
                if (t.CharIsEnd) return false;
                if (t.Char == '*' && PeekByte() == '/') {
                    Advance();
                    Advance();
                    break;
                }
                Advance();
            }
            continue;
        }
        return true;
    }
}

// A slash continues a name, so A/B is one identifier. Characters beyond kIOTokenTextMax are read
// but dropped without an error. Keywords come through here too, matched with case, and leave their
// spelling in Text and their place in IdentifierOffset.
void Identifier() {
    IOTokenizerState& t = Tok();
    t.Text.clear();
    t.IdentifierOffset = t.TokenOffset;
    while (!t.CharIsEnd && (IsLetter(t.Char) || IsDigit(t.Char) || t.Char == '_' || t.Char == '/')) {
        if (t.Text.size() < kIOTokenTextMax) t.Text.push_back(static_cast<char>(t.Char));
        Advance();
    }
    t.Code = kIOTokIdentifier;
    for (const Keyword& k : kIOKeywordTable) {
        if (t.Text == k.Text) {
            t.Code = k.Code;
            break;
        }
    }
}

// A leading zero without x stays decimal (010 is 10), and 0x with no digits gives 0. Values wrap
// at 32 bits without an error. Letters behind the digits start the next token.
void Number() {
    IOTokenizerState& t = Tok();
    uint32_t v = 0;
    if (t.Char == '0' && (PeekByte() == 'x' || PeekByte() == 'X')) {
        Advance();
        Advance();
        while (!t.CharIsEnd && IsHexDigit(t.Char)) {
            v = v * 16 + HexValue(t.Char);
            Advance();
        }
    } else {
        while (!t.CharIsEnd && IsDigit(t.Char)) {
            v = v * 10 + (t.Char - '0');
            Advance();
        }
    }
    t.Number = v;
    t.Code = kIOTokNumber;
}

// An escaped character of a string, the backslash already read.
void Escaped(std::string& out) {
    IOTokenizerState& t = Tok();
    const uint32_t c = t.Char;
    switch (c) {
    case 'b': out.push_back(8); Advance(); return;
    case 'n': out.push_back(10); Advance(); return;
    case 'r': out.push_back(13); Advance(); return;
    case 't': out.push_back(9); Advance(); return;
    case 'x': {
        Advance();
        if (t.CharIsEnd || !IsHexDigit(t.Char)) {
            // No hex digit follows: the x stands for itself and the current character is left for
            // the caller.
            out.push_back('x');
            return;
        }
        uint32_t v = 0;
        for (int i = 0; i < 2 && !t.CharIsEnd && IsHexDigit(t.Char); ++i) {
            v = v * 16 + HexValue(t.Char);
            Advance();
        }
        out.push_back(static_cast<char>(v));
        return;
    }
    default:
        if (c >= '0' && c <= '7') {
            uint32_t v = 0;
            for (int i = 0; i < 3 && !t.CharIsEnd && t.Char >= '0' && t.Char <= '7'; ++i) {
                v = v * 8 + (t.Char - '0');
                Advance();
            }
            // Three octal digits can exceed a byte and only the low 8 bits are kept: \101 gives
            // 65, \777 gives 0xFF.
            out.push_back(static_cast<char>(v));
            return;
        }
        // Any other character stands for itself, which is how a quote, a closing bracket or a
        // backslash gets into a text; a two-byte character keeps both bytes.
        if (c > 0xFF) out.push_back(static_cast<char>(c >> 8));
        out.push_back(static_cast<char>(c));
        Advance();
        return;
    }
}

// A string ("...") or a bracketed text ([...]): at most 128 bytes, closed on
// its own line.
void QuotedText(uint32_t close, uint16_t code) {
    IOTokenizerState& t = Tok();
    std::string text;
    Advance();
    for (;;) {
        if (t.CharIsEnd || t.Char == kLineEnd) {
            IODefError(kIOErrTooLong);
            return;
        }
        if (t.Char == close) {
            Advance();
            break;
        }
        if (t.Char == '\\') {
            Advance();
            // A backslash does not carry the text over a line end; the loop's first test then
            // reports the error.
            if (t.CharIsEnd || t.Char == kLineEnd) continue;
            Escaped(text);
        } else {
            if (t.Char > 0xFF) text.push_back(static_cast<char>(t.Char >> 8));
            text.push_back(static_cast<char>(t.Char));
            Advance();
        }
        if (text.size() > kIOTokenTextMax) {
            IODefError(kIOErrTooLong);
            return;
        }
    }
    t.Text = std::move(text);
    t.Code = code;
}

}  // namespace

void IOTokenStart(uint32_t line) {
    IOTokenizerState& t = Tok();
    t = IOTokenizerState{};
    t.Line = line;
    // A made-up blank: the first IOTokenNext skips it, and that skip loads the first real
    // character. The reader's position is not reset here.
    t.Char = ' ';
    IOTokenNext();
}

void IOTokenNext() {
    if (IODefFailed()) return;
    IOTokenizerState& t = Tok();
    t.Text.clear();
    if (!SkipBlanksAndComments()) {
        t.Code = kIOTokEnd;
        t.TokenOffset = t.CharOffset;
        t.TokenLine = t.Line;
        return;
    }
    // Taken after the skipping, so an error names the line where the token starts, even for a
    // string that fails further on.
    t.TokenOffset = t.CharOffset;
    t.TokenLine = t.Line;
    const uint32_t c = t.Char;
    if (IsLetter(c) || c == '_') {
        Identifier();
    } else if (IsDigit(c)) {
        Number();
    } else if (c == '"') {
        QuotedText('"', kIOTokString);
    } else if (c == '[') {
        QuotedText(']', kIOTokBracketed);
    } else {
        // Other characters are their own token code, which is what IOTokenExpect compares with.
        t.Code = static_cast<uint16_t>(c);
        Advance();
    }
}

bool IOTokenExpect(char c) {
    if (IODefFailed()) return false;
    if (Tok().Code != static_cast<unsigned char>(c)) {
        IODefError(kIOErrMissing, static_cast<unsigned char>(c));
        return false;
    }
    IOTokenNext();
    // True says only that c was there; reading the token behind it may have raised an error, so
    // IODefFailed still has to be asked.
    return true;
}

void IODefError(uint16_t code, uint16_t value) {
    IOReaderState& rd = Rd();
    if (rd.ErrorCode != 0) return;
    rd.ErrorCode = code;
    rd.ErrorValue = value;
    rd.ErrorLine = rd.LineCounting ? rd.Token.TokenLine : 0;
}

void IODefErrorAt(uint16_t code, uint32_t line) {
    IOReaderState& rd = Rd();
    if (rd.ErrorCode != 0) return;
    rd.ErrorCode = code;
    rd.ErrorValue = 0;
    rd.ErrorLine = line;
}

bool IODefFailed() { return Rd().ErrorCode != 0; }

uint32_t IOTextLineAt(uint32_t offset) {
    const std::string& text = Text();
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(offset, text.size()));
    return 1 + static_cast<uint32_t>(std::count(text.begin(), end, '\r'));
}

}  // namespace orv
