// State of command-line execution: the line being executed, its split
// arguments, the log and input files and the output switches.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orv {

inline constexpr int kMaxLineArguments = 40;
inline constexpr int kInputLineSize = 1024;  // lines hold at most 1023 characters
inline constexpr int kInputFileChainLimit = 15;  // as deep as macros nest

struct CommandLineState {
    // The line being executed (at most 1023 characters).
    std::string InputLine;

    // The split copy: argument texts, and which of the 40 references are set.
    // A missing argument is reported as a null reference by Argument().
    std::array<std::string, kMaxLineArguments> Arguments{};
    std::array<bool, kMaxLineArguments> ArgumentSet{};
    uint8_t ArgumentCount = 0;
    // True when the line was not split (a '*' comment or a lone ','): the
    // first argument is then the line itself and the count stays 0.
    bool Unsplit = false;

    // Error flag of the last executed line, kept for the expression evaluator.
    int16_t LastCommandError = 0;

    // Log file (> and >>) and input file (<): host file handles, 0 = none.
    int LogFile = 0;
    int InputFile = 0;
    uint8_t LastInputByte = 0;
    int InputLineLength = 0;   // bytes of the input file's line read so far
    int InputFileChain = 0;    // input files opened by input files, in a row
    int16_t LogLeadBytePending = 0;

    // The next macro-line echo omits its line end (after LOCATE).
    bool SuppressEchoLineEnd = false;

    // True while the built-in definitions are being read: a missing input
    // file is then not reported.
    bool ReadingBuiltins = false;
};

CommandLineState& CmdLine();

}  // namespace orv
