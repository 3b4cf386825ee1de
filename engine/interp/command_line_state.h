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

// Work of other modules that command-line execution calls. Each is optional:
// without it the step does nothing (or, for the probe-native command and the
// user symbols, reports the command error).
struct CommandLineHooks {
    // Per-command resets: expression mode 0, dump continuation 0, source
    // output mode 1, no memory-map error pending.
    void (*resetPerCommand)() = nullptr;
    // Target layer: poll for a run event (may set the error flag).
    void (*pollRunEvent)() = nullptr;
    // Probe-native command of a line beginning with '&'.
    void (*probeNativeCommand)(const std::string& line) = nullptr;
    // Register assignment name=value (target paused for access); false when
    // the name is not a register.
    bool (*assignRegister)(const std::string& text) = nullptr;
    // Symbol store: delete a user symbol (false when it failed), define one
    // in place of any symbol of that name (false when the store is full).
    bool (*deleteUserSymbol)(const std::string& name) = nullptr;
    bool (*defineUserSymbol)(const std::string& name, uint32_t value) = nullptr;
    // After a built-in command: symbol index update, print depth reset.
    void (*afterBuiltin)() = nullptr;
    // After every command line: what the line left unreported (a read
    // outside the memory map) is reported now, before the next line.
    void (*afterLine)() = nullptr;
    // The path directory of source files: makes a log-file name absolute.
    std::string (*absolutePath)(const std::string& name) = nullptr;
    // Expression evaluator for PRINTF values (typed C expressions); without
    // it the values go through the command scanner.
    bool (*evaluate)(const std::string& text, uint32_t& value) = nullptr;
    // Block keywords WHILE{ DO{ REPEAT{ IF{ }ELSE{ }ELSEIF{ FOR{ (codes 0x82
    // to 0x88, rest = the first argument behind the keyword) and the "}" line
    // that ends the innermost IF block: the macro machinery's.
    void (*runBlockKeyword)(int code, const std::string& rest) = nullptr;
    void (*endIfBlock)() = nullptr;
    // Loop break of the macro machinery (BREAK sets 1, Esc in WAIT sets 2).
    void (*setLoopBreak)(int value) = nullptr;
};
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

    // The other modules' steps, filled by their installers in the
    // composition root.
    CommandLineHooks Hooks;
};

CommandLineState& CmdLine();

}  // namespace orv
