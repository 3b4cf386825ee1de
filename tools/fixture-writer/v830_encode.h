// The single place where the fixture writer turns one V830 instruction into machine code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "expression.h"

namespace fixture {

// Encodes one instruction (mnemonic and operands) placed at `address` with the project's line
// assembler; operand expressions are evaluated with the description's rules and symbols.
// Returns false with `error` set when the instruction is refused.
bool EncodeV830(const std::string& text, uint32_t address, const SymbolLookup& symbols,
                std::vector<uint16_t>& halfwords, std::string& error);

}  // namespace fixture
