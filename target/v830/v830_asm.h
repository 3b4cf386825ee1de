// The V830 line assembler: one instruction text to its halfwords, by reading
// the disassembler's tables backwards. The operand text becomes a string of
// operand codes, the codes select an operand format, the mnemonic and the
// format select a table entry, and the entry's encoder packs the values.
//
// Nothing here touches engine state: expressions are handed to the caller's
// evaluator, so the fixture writer and tests assemble with their own symbols.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "target/v830/v830_operands.h"

namespace orv {

// Evaluates one operand expression (the text holds no ',', '[' or blank);
// false when the text is not a value.
using AsmEvaluator = std::function<bool(std::string_view text, int32_t& value)>;

// Operand tokens in match order. Pattern byte 0x01 stands for an
// expression, 0x02 for a register number; every other byte must equal the
// input byte lower-cased. Codes 2-31 and 64 name general registers, 32-63
// system registers (code - 32); the others are operand codes.
struct AsmToken {
    const char* pattern;
    uint8_t code;
};
constexpr int kAsmTokenCount = 34;
extern const AsmToken AsmTokens[kAsmTokenCount];

// Reads a register number 0-31 at text[pos] ("1" or "2" and a digit, "30",
// "31" or one digit) and moves pos behind it; false on a non-digit.
bool ParseRegisterNumber(std::string_view text, size_t& pos, int& number);

// Parses the operand text into st.OperandCodes and st.OperandValues.
// False (ErrorFlag 1) when a token matches no pattern.
bool ParseOperands(InstructionState& st, std::string_view text, const AsmEvaluator& evaluate);

// Selects the first of formats 1-20 equal to st.OperandCodes as the
// current format; false (ErrorFlag 1) when none is.
bool MatchOperandFormat(InstructionState& st);

// Finds the entry with this mnemonic (any case; a leading "A" before "B"
// sets the A mark of a conditional branch) and the current format, and
// encodes the operands at st.AsmAddress. False (ErrorFlag 1) when there is
// no such entry or an operand is out of range.
bool EncodeInstruction(InstructionState& st, std::string_view mnemonic);

// The 25 operand encoders by coder index - 1. Each reads OperandValues and
// AsmAddress, ORs fields into the halfwords, and sets ErrorFlag to 1 when a
// value is out of range.
using OperandEncoder = void (*)(InstructionState& st);
extern const OperandEncoder OperandEncoders[25];

// Assembles one instruction line ("MNEMONIC operands") at st.AsmAddress.
// Leaves the first halfword, the second when SubOpcodeIndex is not 0, and
// the extra halfwords with their count; ErrorFlag 1 when the line is
// refused, with a short reason when one is asked for.
bool AssembleLine(InstructionState& st, std::string_view line, const AsmEvaluator& evaluate,
                  std::string* reason = nullptr);

// The plain entry for tools and tests: the halfwords of one instruction
// text at an address, in memory order, or the reason it was refused.
struct AsmResult {
    bool ok = false;
    std::vector<uint16_t> halfwords;
    std::string error;
};
AsmResult AssembleInstruction(std::string_view line, uint32_t address, const AsmEvaluator& evaluate = {});

// A number as the command language writes it: digits in the default radix,
// "0x" or '$' hexadecimal, '@' binary, '\' octal, '_' and a digit decimal,
// with an optional sign; terms may be joined by '+' and '-'. Names are
// looked up through names when given.
bool ParseAsmNumber(std::string_view text, int radix, int32_t& value,
                    const std::function<bool(std::string_view name, int32_t& value)>& names = {});

// An evaluator over ParseAsmNumber.
AsmEvaluator NumberEvaluator(int radix = 16,
                             std::function<bool(std::string_view name, int32_t& value)> names = {});

}  // namespace orv
