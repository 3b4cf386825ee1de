// State of the definition-file reader and its tokenizer.
#pragma once

#include <cstdint>
#include <string>

#include "ioview/io_store_state.h"
#include "resources/string_names.h"

namespace orv {

// Reader error codes; the text of code c is string-table entry
// kIOErrorTextBase + c.
inline constexpr uint16_t kIOErrNoFile = 1;        // definition file not found
inline constexpr uint16_t kIOErrInternal = 2;      // a row without node, or a group, selected
inline constexpr uint16_t kIOErrSyntax = 3;
inline constexpr uint16_t kIOErrTooLong = 4;       // a string too long or not closed
inline constexpr uint16_t kIOErrMissing = 5;       // an expected character; the value is that character
inline constexpr uint16_t kIOErrSymbolsFull = 6;   // too many #define symbols
inline constexpr uint16_t kIOErrLineTooLong = 10;
inline constexpr uint16_t kIOErrNesting = 11;      // conditionals nested too deep
inline constexpr uint16_t kIOErrConditional = 12;  // #else/#elif without #if, #if without #endif
inline constexpr uint16_t kIOErrStoreFull = 60;
inline constexpr uint16_t kIOErrNoEntry = 61;      // the file holds no entry
inline constexpr int kIOErrorTextBase = str::kIoFileNotFound - kIOErrNoFile;

// IOTokenCode values; a punctuation character is its own code.
// The end of the text: no character has this code (0xFF is no cp932 lead byte).
inline constexpr uint16_t kIOTokEnd = 0xFFFF;
inline constexpr uint16_t kIOTokDefault = 129;
inline constexpr uint16_t kIOTokRead = 130;
inline constexpr uint16_t kIOTokWrite = 131;
inline constexpr uint16_t kIOTokString = 132;
inline constexpr uint16_t kIOTokFlag = 133;
inline constexpr uint16_t kIOTokValue = 134;
inline constexpr uint16_t kIOTokNumber = 135;
inline constexpr uint16_t kIOTokIdentifier = 136;
inline constexpr uint16_t kIOTokSize = 137;
inline constexpr uint16_t kIOTokByte = 138;
inline constexpr uint16_t kIOTokWord = 139;
inline constexpr uint16_t kIOTokLong = 140;
inline constexpr uint16_t kIOTokValid = 141;
inline constexpr uint16_t kIOTokHelp = 143;
inline constexpr uint16_t kIOTokTitle = 144;
inline constexpr uint16_t kIOTokBracketed = 145;
inline constexpr uint16_t kIOTokPut = 146;
inline constexpr uint16_t kIOTokGet = 147;
inline constexpr uint16_t kIOTokAddress = 148;
inline constexpr uint16_t kIOTokStr = 149;
inline constexpr uint16_t kIOTokStrd = 150;
inline constexpr uint16_t kIOTokCR = 151;
inline constexpr uint16_t kIOTokOffset = 152;

inline constexpr uint32_t kIOTokenTextMax = 128;
inline constexpr uint32_t kIOTitlesMax = 147;      // packed title bytes of one flag field

struct IOTokenizerState {
    uint16_t Code = kIOTokEnd;
    uint32_t Number = 0;
    std::string Text;              // at most 128 bytes
    uint32_t Line = 1;             // line of the current character
    uint32_t TokenLine = 1;        // line where the current token starts
    uint32_t Char = ' ';           // a two-byte character is lead * 256 + trail
    uint32_t CharOffset = 0;       // of the current character's first byte
    bool CharIsEnd = false;
    bool CharEndsLine = false;     // the current character is a line end
    uint32_t TokenOffset = 0;
    uint32_t IdentifierOffset = 0;
};

struct IOReaderState {
    bool LineCounting = false;
    bool TreePass = false;
    uint16_t FieldCounter = 0;
    uint16_t ValueCounter = 0;

    uint16_t ErrorCode = 0;
    uint16_t ErrorValue = 0;
    uint32_t ErrorLine = 0;

    uint32_t Position = 0;         // next byte of the preprocessed text
    bool AtEnd = false;

    IOTokenizerState Token;
    IONode LoadedNode;             // the register being field-parsed
};

}  // namespace orv
