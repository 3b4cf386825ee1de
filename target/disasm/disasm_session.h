// The disassembler as the debugger uses it: the session's instruction in
// flight, the symbol store's look-ups for listing text, the hooks through
// which target memory serves code, and the console forms of listing rows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "target/v830/v830_disasm.h"

namespace orv {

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
