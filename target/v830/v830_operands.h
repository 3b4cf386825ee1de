// One V830 instruction in flight, its operand decoders, and the one routine
// that turns the decoded operand numbers into listing text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "target/v830/v830_opcode_table.h"

namespace orv {

// The instruction being decoded or assembled. The disassembler and the
// assembler share one of these per caller; nothing here touches the
// engine's globals, so tools and tests can keep their own.
struct InstructionState {
    uint32_t AsmAddress = 0;          // branch targets and symbol scopes are relative to it
    uint16_t FirstHalfword = 0;
    uint16_t SecondHalfword = 0;
    int16_t SubOpcodeIndex = 0;       // 0: 16-bit instruction, else 32-bit
    const OpcodeEntry* CurrentEntry = nullptr;
    uint16_t CurrentFormat = 0;
    uint16_t AFlag = 0;               // conditional branch with the A mark
    uint16_t AddressOperandFlag = 0;  // the number operand is a code address
    int32_t OperandValues[kMaxOperandCodes] = {};
    uint8_t OperandCodes[kMaxOperandCodes + 1] = {};
    uint16_t ExtraHalfwords[2] = {};  // only the long MOV fills them
    uint16_t ExtraCount = 0;
    int16_t ErrorFlag = 0;            // 1 when no entry matches or a line is refused

    // Halfwords of the instruction as it stands (first, second when 32-bit,
    // then the extra halfwords).
    int HalfwordCount() const { return (SubOpcodeIndex != 0 ? 2 : 1) + ExtraCount; }
};

// A name found for an address, with the address it names.
struct SymbolCandidate {
    uint32_t address = 0;
    std::string name;
};

// Look-ups the listing text uses to name addresses and registers. Every
// member may be left empty: addresses then print as bare numbers. The symbol
// store fills them once it holds a program.
struct DisasmSymbols {
    // Nearest global symbol at or below the address.
    std::function<std::optional<SymbolCandidate>(uint32_t address)> nearestGlobal;
    // Nearest static variable at or below the address in the source file
    // whose scope contains codeAddress.
    std::function<std::optional<SymbolCandidate>(uint32_t address, uint32_t codeAddress)> nearestStatic;
    // Nearest variable (static or frame location) at or below the address in
    // the function containing codeAddress.
    std::function<std::optional<SymbolCandidate>(uint32_t address, uint32_t codeAddress)> nearestVariable;
    // Name of the variable held in a register in the function containing
    // codeAddress (already formatted, e.g. with an offset).
    std::function<std::optional<std::string>(unsigned reg, uint32_t codeAddress)> registerVariable;
    // Formats a winner as the symbol store does (name, '+' and hex offset);
    // empty: the plain form built here.
    std::function<std::string(const std::string& name, uint32_t offset)> formatSymbol;
    // Current value of R4 (gp), for gp-relative operands; nothing while the
    // registers are unknown (no symbol is shown then).
    std::function<std::optional<uint32_t>()> globalPointer;
    // The symbol store's name for a code address (with "+offset" only when
    // allowOffset), for the label lines of listings.
    std::function<std::optional<std::string>(uint32_t address, bool allowOffset)> addressToSymbolText;
};

// Runs the operand decoder of the state's current entry.
void DecodeOperands(InstructionState& st);

// Appends the operand field of the current format (a tab, then the
// operands).
void OperandText(const InstructionState& st, std::string& out, const DisasmSymbols* symbols);

// Appends a blank, the text (cut to 244 bytes and a 0xFE mark when longer),
// and a blank.
void AppendSymbolText(std::string& out, const std::string& text);

// Appends the symbol text for an address: the nearest of the global, static
// and variable candidates; only an exact hit unless always is set.
void SymbolicAddressText(std::string& out, uint32_t address, bool always, uint32_t codeAddress,
                         const DisasmSymbols* symbols);

}  // namespace orv
