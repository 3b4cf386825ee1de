// State of the definition-file preprocessor: the source, the preprocessed
// text it writes (one line for every line of the source, so the reader's
// line numbers are the source's), its #define symbols and the conditional
// stack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

inline constexpr uint32_t kIOPreMaxSymbols = 100;
inline constexpr uint32_t kIOPreNameArea = 8192;   // names with their zero bytes
inline constexpr uint32_t kIOPreLineMax = 1023;    // bytes of one line
inline constexpr uint32_t kIOPreMaxLevels = 102;   // the file and 101 nested conditionals

// Conditional level bits.
inline constexpr uint8_t kIOPreActive = 0x01;      // this branch keeps its lines
inline constexpr uint8_t kIOPreTaken = 0x02;       // a branch of this conditional was taken
inline constexpr uint8_t kIOPreElseSeen = 0x04;    // #else met: no further branch may follow
inline constexpr uint8_t kIOPreUndecidable = 0x80; // the expression could not be evaluated

struct IOPreSymbol {
    std::string Name;
    uint32_t Value = 0;
    // The value expression had an error: a conditional that uses the
    // symbol cannot be decided either.
    bool Undecidable = false;
};

struct IOPreLevel {
    uint8_t State = 0;
    uint32_t Line = 0;             // of the directive that opened it
};

struct IOPreState {
    std::string Source;
    size_t ReadPos = 0;
    bool SourceEnded = false;      // ^Z seen
    uint32_t Line = 0;             // of the line being processed

    // The preprocessed text, CR LF lines; empty when no definitions are
    // loaded.
    std::string Output;

    std::vector<IOPreSymbol> Symbols;
    uint32_t NameAreaUsed = 0;
    std::vector<IOPreLevel> Levels;

    uint16_t EvalError = 0;

    // The first error of the run (reader error code and source line).
    uint16_t ErrorCode = 0;
    uint32_t ErrorLine = 0;
};

}  // namespace orv
