// The V830 disassembler: one instruction word in target memory to its
// listing text, and the row format of code listings.
//
// It takes the instruction words (or a reader of target memory) and optional
// symbol look-ups, and touches no debugger state, so tools link it alone and
// the CPU tests use DisassembleWords as their oracle. The debugger's own
// entries (the session's reader and symbols) are in target/disasm/.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "target/v830/v830_operands.h"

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

}  // namespace orv
