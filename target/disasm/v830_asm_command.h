// The A command: typed assembly lines written straight into target memory,
// one line per prompt, with labels, symbol assignments, comments, an origin
// change and 16- or 32-bit data words.
//
// AsmCommandStep does the work of one typed line against the target and
// symbol services it is given, so it runs the same in tests; AssembleCommand
// is the engine's handler around it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "target/v830/v830_asm.h"
#include "target/v830/v830_disasm.h"

namespace orv {

// How one input line of the A command reads.
enum class AsmLineKind {
    End,          // empty line or ".": the command ends
    Empty,        // nothing left after the comment: prompt again
    Label,        // "name:" names the current address
    Assignment,   // "name = value" defines a user symbol
    Origin,       // "ORG addr" or "/addr"
    Data,         // "DW values" or "DD values"
    Instruction,
};

struct AsmCommandLine {
    AsmLineKind kind = AsmLineKind::Instruction;
    std::string name;  // label or assigned name
    std::string text;  // value, address, data or instruction text
    char size = 0;     // 'W' or 'D' for data
};

// Splits one line: comments ("--", "#", ";", "*", "//" at the start or after
// a blank) are cut first, then a trailing ':' makes a label, an '=' an
// assignment, and the keywords ORG, "/", DW and DD (any case) are taken.
AsmCommandLine ClassifyAsmLine(std::string_view line);

// "\n", the address as eight lower-case hex digits, a blank, three tabs.
std::string AsmPromptText(uint32_t address);
// "\r", the address as eight lower-case hex digits, a blank, then each
// halfword as four lower-case hex digits; it overwrites the prompt.
std::string AsmEchoText(uint32_t address, const std::vector<uint16_t>& halfwords);

// What the A command needs from the rest of the debugger.
struct AsmCommandServices {
    // A typed command (not a macro or input file) is running: addresses
    // outside the memory map are refused only then.
    bool typedCommand = true;
    std::function<bool(uint32_t address)> mapped;
    // Verified 16-bit write: false when the halfword does not read back.
    std::function<bool(uint32_t address, uint16_t value)> write16;
    HalfwordReader read16;
    // The memory commands' data entry with size letter 'W' or 'D': the
    // number of values written from the address, or -1 when it failed (it
    // reports its own message).
    std::function<int(char size, std::string_view text, uint32_t address)> enterData;
    // Replaces any user symbol of the name by one at the address; false when
    // the symbol store is full.
    std::function<bool(std::string_view name, uint32_t address)> defineSymbol;
    // Reads an address or a value as a command argument; false on error.
    std::function<bool(std::string_view text, uint32_t& value)> scanValue;
    AsmEvaluator evaluate;
};

struct AsmStepResult {
    enum Action { Prompt, End, Abort } action = Prompt;
    uint32_t address = 0;   // address of the next prompt
    std::string output;     // text to print before any message
    int message = -1;       // message to report, -1 none
    bool redraw = false;    // redraw the code area (when the input is typed)
};

// Checks a start or origin address: msg::kBadAddress for a scan error or an
// odd address, "\n" and msg::kBusAddressMapError for an unmapped one.
AsmStepResult AsmCheckAddress(const AsmCommandServices& services, bool scanned, uint32_t address);

// Handles one typed line at address.
AsmStepResult AsmCommandStep(const AsmCommandServices& services, uint32_t address, std::string_view line);

// The engine's handler of the A [address] command.
void AssembleCommand();

// One instruction line at the session's AsmAddress, operands evaluated as
// command arguments; sets ErrorFlag when the line is refused.
bool AssembleLine(std::string_view line);
// The command language's argument evaluator, for operands.
AsmEvaluator CommandArgumentEvaluator();

}  // namespace orv
