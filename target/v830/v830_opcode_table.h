// The V830 instruction tables, read forwards by the disassembler and
// backwards by the line assembler. One ordered table: the first entry whose
// first halfword (and, for sub-opcode groups, second halfword) matches names
// the instruction, so synonyms listed later are accepted by the assembler
// but never shown in listings.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

struct OpcodeEntry {
    char mnemonic[11];    // up to 10 characters, upper case; empty in the terminator
    uint16_t value;       // fixed bits of the first halfword
    uint16_t mask;        // which bits of the first halfword are fixed
    uint16_t coder;       // 1..25: operand decoder and encoder
    uint16_t format;      // 0..20: index into OperandFormats
    int16_t subOpcode;    // 0 16-bit; n > 0 second halfword must match pair n;
                          // n < 0 32-bit with an operand second halfword

    std::string_view Name() const;
    bool Is32Bit() const { return subOpcode != 0; }
};

struct SubOpcodePair {
    uint16_t value;
    uint16_t mask;
};

constexpr int kOpcodeCount = 170;
constexpr int kSubOpcodePairCount = 82;
constexpr int kOperandFormatCount = 21;
constexpr int kMaxOperandCodes = 8;

// 170 entries and a terminator (empty mnemonic, mask 0).
extern const OpcodeEntry OpcodeTable[kOpcodeCount + 1];
extern const SubOpcodePair SubOpcodePairs[kSubOpcodePairCount];

// Operand codes of OperandFormats and of the assembler's parsed operands.
enum OperandCode : uint8_t {
    kOpGeneralReg = 0x01,
    kOpSystemReg = 0x42,
    kOpCoprocReg = 0x43,
    kOpComma = 0x50,
    kOpOpenBracket = 0x51,
    kOpCloseBracket = 0x52,
    kOpNumber = 0x60,
    kOpHexNumber = 0x70,
};

// Format 0 has no operands; formats 1..20 are zero-terminated code strings.
extern const uint8_t OperandFormats[kOperandFormatCount][kMaxOperandCodes + 1];

// Names of the 32 system registers by number; empty slots are "".
extern const char* const SystemRegisterNames[32];

struct RegisterAlias {
    const char* name;
    int number;
};
extern const RegisterAlias RegisterAliases[5];

// Bit 0: bit 0 of a conditional branch's displacement field is the A mark.
// Nothing changes it; the plug-in services read it as well.
extern const uint16_t CpuVariantFlags;

// The register number of a two-letter alias (hp sp gp tp lp) at the start of
// the text, or -1; the alias must not run on into an identifier character.
int RegisterAliasLookup(std::string_view text);

// Number of operand codes of a format (0 for format 0).
int OperandFormatLength(int format);

}  // namespace orv
