// The V830 disassembler: one instruction word in target memory to its
// listing text, and the row format of code listings.
//
// The core takes the instruction words (or a reader of target memory) and
// optional symbol look-ups, and touches no engine state; the CPU tests use
// DisassembleWords as their oracle. DisassembleLine(address, text) at the end
// is the engine's entry, reading through the session's code reader.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "target/v830_operands.h"

namespace orv {

// Reads one 16-bit halfword of target memory in target byte order; false
// when the address is outside the memory map or the access failed.
using HalfwordReader = std::function<bool(uint32_t address, uint16_t& value)>;

// Finds the table entry for the state's halfwords and fills the operand
// values; ErrorFlag 1 when no entry matches.
void DecodeInstruction(InstructionState& st);

// Decodes the halfwords already in st as the instruction at address and
// writes "mnemonic<TAB>operands" ("????" when no entry matches). Returns the
// length in halfwords: 2 for a 32-bit instruction, else 1.
int Disassemble(InstructionState& st, uint32_t address, std::string& text,
                const DisasmSymbols* symbols = nullptr);

// True when the instruction starting with this halfword needs its second
// halfword to be decoded (the first entry it matches is a 32-bit one).
bool NeedsSecondHalfword(uint16_t first);

// Reads the instruction at address into st: the first halfword, and the
// second only when the first belongs to a 32-bit group (so a 16-bit
// instruction in the last halfword of a mapped range stays readable).
// False when a needed halfword cannot be read.
bool FetchInstruction(InstructionState& st, uint32_t address, const HalfwordReader& read);

// The one entry of listings, the code area, the stop report and the trace:
// "???" and length 1 when the instruction cannot be read, else Disassemble.
int DisassembleLine(InstructionState& st, const HalfwordReader& read, uint32_t address, std::string& text,
                    const DisasmSymbols* symbols = nullptr);

// Result of the convenience forms below.
struct DisasmText {
    std::string text;   // "MNEMONIC\toperands", "????" or "???"
    int halfwords = 1;  // length of the instruction
    bool matched = false;
};

// Disassembles two given halfwords (the second is ignored by 16-bit
// instructions) as the instruction at address.
DisasmText DisassembleWords(uint32_t address, uint16_t first, uint16_t second,
                            const DisasmSymbols* symbols = nullptr);

// One listing row at codeAreaAddress, which advances past the instruction
// (one halfword for an unreadable one):
//   AAAAAAAA HHHHhhhh    text      (hhhh four blanks for 16-bit instructions)
std::string FormatInstructionWords(uint32_t& codeAreaAddress, const HalfwordReader& read,
                                   const DisasmSymbols* symbols = nullptr);

// The text of a code label, the symbol's name and ":"; nothing when the
// address has no name. Listings write a newline before every label or row.
std::optional<std::string> CodeLabelText(uint32_t address, bool allowOffset, const DisasmSymbols* symbols);

// --- Engine side -----------------------------------------------------------

// The symbol store's look-ups in the form the listing text uses; the gp
// value comes from the register table once it exists.
DisasmSymbols SymbolStoreLookups();

// The disassembler's module state: the one instruction in flight, and the
// hooks through which target memory serves it.
struct DisasmState {
    InstructionState Instruction;
    DisasmSymbols Symbols = SymbolStoreLookups();
    // Where the A command starts without an address: set to the program
    // counter whenever the code view is brought to it, and to each address
    // the A command prompts for.
    uint32_t CodeViewAddress = 0;

    // Set by target memory; while empty nothing is readable, writable or
    // mapped, so listings show "???" and the A command refuses addresses.
    HalfwordReader ReadCode;
    std::function<bool(uint32_t address, uint16_t value)> WriteCode;  // verified 16-bit write
    std::function<bool(uint32_t address)> InMemoryMap;
    // The memory commands' data entry (size letter 'W' or 'D'): values
    // written, or -1 after it reported its own message.
    std::function<int(char size, std::string_view text, uint32_t address)> EnterData;
};

// DisassembleLine over the session's instruction, code reader and symbols.
// A word that matches no instruction ("????") is not a failure of the
// command that lists it, so the command's ErrorFlag is left alone; the
// decode's own flag is S().disasm.Instruction.ErrorFlag.
int DisassembleLine(uint32_t address, std::string& text);

// The row at codeAreaAddress over the session's reader and symbols, left in
// buffer; with buildOnly false also written to the console.
void FormatInstructionWords(bool buildOnly, std::string& buffer, uint32_t& codeAreaAddress);

// Writes a newline, then the name of the address and ":" when the symbol
// store has one (with "+offset" only when allowOffset); 1 when a name was
// written.
int PrintCodeLabel(uint32_t address, bool allowOffset);

}  // namespace orv
