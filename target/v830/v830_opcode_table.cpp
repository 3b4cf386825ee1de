/*
 * Holds the V830 instruction set as constant data, with small look-ups for register aliases and
 * format lengths. An OpcodeTable row gives the fixed bits of the first halfword and three
 * selectors: the coder says which bit fields become operand values, the format says in which
 * string of codes they are written, and a positive sub-opcode names the pair the second halfword
 * must satisfy. Coder and format are chosen separately: ADD and BDLD share coder 2 but use formats
 * 4 and 11. The search runs from the top, so order decides between overlapping rows, and the row
 * with mask 0 ends it.
 */
#include "target/v830/v830_opcode_table.h"

#include <cctype>
#include <cstring>

#include "target/v830/hex_text.h"

namespace orv {

// The length is bounded by 10 because the field has 11 bytes and the last one is the terminating
// zero; VSFTADD.HW uses all ten characters. The view points into the entry itself, so it lives as
// long as the entry does, and the terminator row yields an empty name.
std::string_view OpcodeEntry::Name() const { return std::string_view(mnemonic, strnlen(mnemonic, 10)); }

// clang-format off
const OpcodeEntry OpcodeTable[kOpcodeCount + 1] = {
    // Format I: two registers.
    {"MOV",       0x0000, 0xFC00,  2,  4,  0},
    {"ADD",       0x0400, 0xFC00,  2,  4,  0},
    {"SUB",       0x0800, 0xFC00,  2,  4,  0},
    {"CMP",       0x0C00, 0xFC00,  2,  4,  0},
    {"SHL",       0x1000, 0xFC00,  2,  4,  0},
    {"SHR",       0x1400, 0xFC00,  2,  4,  0},
    {"JMP",       0x1800, 0xFC00,  3,  3,  0},
    {"SAR",       0x1C00, 0xFC00,  2,  4,  0},
    {"MUL",       0x2000, 0xFC00,  2,  4,  0},
    {"DIV",       0x2400, 0xFC00,  2,  4,  0},
    {"MULU",      0x2800, 0xFC00,  2,  4,  0},
    {"DIVU",      0x2C00, 0xFC00,  2,  4,  0},
    {"OR",        0x3000, 0xFC00,  2,  4,  0},
    {"AND",       0x3400, 0xFC00,  2,  4,  0},
    {"XOR",       0x3800, 0xFC00,  2,  4,  0},
    {"NOT",       0x3C00, 0xFC00,  2,  4,  0},
    // Format II: 5-bit immediate.
    {"MOV",       0x4000, 0xFC00,  4,  5,  0},
    {"ADD",       0x4400, 0xFC00,  4,  5,  0},
    {"SETF",      0x4800, 0xFC00, 14,  5,  0},
    {"CMP",       0x4C00, 0xFC00,  4,  5,  0},
    {"SHL",       0x5000, 0xFC00, 14,  5,  0},
    {"SHR",       0x5400, 0xFC00, 14,  5,  0},
    {"SAR",       0x5C00, 0xFC00, 14,  5,  0},
    {"TRAP",      0x6000, 0xFC00,  5,  1,  0},
    {"RETI",      0x6400, 0xFC01,  1,  0,  0},
    {"HALT",      0x6800, 0xFC01,  1,  0,  0},
    {"LDSR",      0x7000, 0xFC00,  6,  6,  0},
    {"STSR",      0x7400, 0xFC00,  7,  7,  0},
    // Bit-string instructions.
    {"SCH0BSU",   0x7C00, 0xFC1F,  1,  0,  0},
    {"SCH0BSD",   0x7C01, 0xFC1F,  1,  0,  0},
    {"SCH1BSU",   0x7C02, 0xFC1F,  1,  0,  0},
    {"SCH1BSD",   0x7C03, 0xFC1F,  1,  0,  0},
    {"ORBSU",     0x7C08, 0xFC1F,  1,  0,  0},
    {"ANDBSU",    0x7C09, 0xFC1F,  1,  0,  0},
    {"XORBSU",    0x7C0A, 0xFC1F,  1,  0,  0},
    {"MOVBSU",    0x7C0B, 0xFC1F,  1,  0,  0},
    {"ORNBSU",    0x7C0C, 0xFC1F,  1,  0,  0},
    {"ANDNBSU",   0x7C0D, 0xFC1F,  1,  0,  0},
    {"XORNBSU",   0x7C0E, 0xFC1F,  1,  0,  0},
    {"NOTBSU",    0x7C0F, 0xFC1F,  1,  0,  0},
    // Format III: conditional branches.
    {"BV",        0x8000, 0xFE00,  8,  1,  0},
    {"BC",        0x8200, 0xFE00,  8,  1,  0},
    {"BL",        0x8200, 0xFE00,  8,  1,  0},
    {"BZ",        0x8400, 0xFE00,  8,  1,  0},
    {"BE",        0x8400, 0xFE00,  8,  1,  0},
    {"BNH",       0x8600, 0xFE00,  8,  1,  0},
    {"BN",        0x8800, 0xFE00,  8,  1,  0},
    {"BR",        0x8A00, 0xFE00,  8,  1,  0},
    {"BLT",       0x8C00, 0xFE00,  8,  1,  0},
    {"BLE",       0x8E00, 0xFE00,  8,  1,  0},
    {"BNV",       0x9000, 0xFE00,  8,  1,  0},
    {"BNC",       0x9200, 0xFE00,  8,  1,  0},
    {"BNL",       0x9200, 0xFE00,  8,  1,  0},
    {"BNZ",       0x9400, 0xFE00,  8,  1,  0},
    {"BNE",       0x9400, 0xFE00,  8,  1,  0},
    {"BH",        0x9600, 0xFE00,  8,  1,  0},
    {"BP",        0x9800, 0xFE00,  8,  1,  0},
    {"NOP",       0x9A00, 0xFE00,  1,  0,  0},
    {"BGE",       0x9C00, 0xFE00,  8,  1,  0},
    {"BGT",       0x9E00, 0xFE00,  8,  1,  0},
    // Format V: 16-bit immediate.
    {"MOVEA",     0xA000, 0xFC00,  9,  8, -1},
    {"ADDI",      0xA400, 0xFC00,  9,  8, -1},
    {"ORI",       0xB000, 0xFC00,  9,  8, -1},
    {"ANDI",      0xB400, 0xFC00,  9,  8, -1},
    {"XORI",      0xB800, 0xFC00,  9,  8, -1},
    {"MOVHI",     0xBC00, 0xFC00,  9,  8, -1},
    // Format IV: 26-bit jumps.
    {"JR",        0xA800, 0xFC00, 10,  1, -2},
    {"JAL",       0xAC00, 0xFC00, 10,  1, -2},
    // Format VI: loads, stores, ports.
    {"LD.B",      0xC000, 0xFC00, 11,  9, -1},
    {"LD.H",      0xC400, 0xFC00, 11,  9, -1},
    {"LD.W",      0xCC00, 0xFC00, 11,  9, -1},
    {"ST.B",      0xD000, 0xFC00, 12, 10, -1},
    {"ST.H",      0xD400, 0xFC00, 12, 10, -1},
    {"ST.W",      0xDC00, 0xFC00, 12, 10, -1},
    {"IN.B",      0xE000, 0xFC00, 11,  9, -1},
    {"IN.H",      0xE400, 0xFC00, 11,  9, -1},
    {"CAXI",      0xE800, 0xFC00, 11,  9, -1},
    {"IN.W",      0xEC00, 0xFC00, 11,  9, -1},
    {"OUT.B",     0xF000, 0xFC00, 12, 10, -1},
    {"OUT.H",     0xF400, 0xFC00, 12, 10, -1},
    // Format VII: floating point.
    {"CMPF.S",    0xF800, 0xFC00,  2,  4,  1},
    {"CVT.WS",    0xF800, 0xFC00,  2,  4,  2},
    {"CVT.SW",    0xF800, 0xFC00,  2,  4,  3},
    {"ADDF.S",    0xF800, 0xFC00,  2,  4,  4},
    {"SUBF.S",    0xF800, 0xFC00,  2,  4,  5},
    {"MULF.S",    0xF800, 0xFC00,  2,  4,  6},
    {"DIVF.S",    0xF800, 0xFC00,  2,  4,  7},
    {"TRNC.SW",   0xF800, 0xFC00,  2,  4,  8},
    {"OUT.W",     0xFC00, 0xFC00, 12, 10, -1},
    // V830 additions.
    {"BRKRET",    0x6401, 0xFC01,  1,  0,  0},
    {"DI",        0x7800, 0xFC00,  1,  0,  0},
    {"EI",        0x5800, 0xFC00,  1,  0,  0},
    {"STBY",      0x6801, 0xFC01,  1,  0,  0},
    {"BDLD",      0xF800, 0xFC00,  2, 11,  9},
    {"BDST",      0xF800, 0xFC00,  6, 11, 10},
    {"BILD",      0xF800, 0xFC00,  2, 11, 11},
    {"BIST",      0xF800, 0xFC00,  6, 11, 12},
    {"MAC3",      0xF800, 0xFC00, 15, 12, 13},
    {"MACT3",     0xF800, 0xFC00, 15, 12, 14},
    {"MAX3",      0xF800, 0xFC00, 15, 12, 15},
    {"MIN3",      0xF800, 0xFC00, 15, 12, 16},
    {"MUL3",      0xF800, 0xFC00, 15, 12, 17},
    {"MULT3",     0xF800, 0xFC00, 15, 12, 18},
    {"SATADD3",   0xF800, 0xFC00, 15, 12, 19},
    {"SATSUB3",   0xF800, 0xFC00, 15, 12, 20},
    {"SHLD3",     0xF800, 0xFC00, 15, 12, 21},
    {"SHRD3",     0xF800, 0xFC00, 15, 12, 22},
    {"MACI",      0xD800, 0xFC00,  9,  8, -1},
    {"MULI",      0xC800, 0xFC00,  9,  8, -1},
    {"MULI",      0xC800, 0xFC00,  9,  8, -1},
    // Coprocessor transfers.
    {"LDCP.W",    0xF800, 0xFC00, 16, 13, 23},
    {"LDCP.D",    0xF800, 0xFC00, 16, 13, 24},
    {"STCP.W",    0xF800, 0xFC00, 17, 14, 25},
    {"STCP.D",    0xF800, 0xFC00, 17, 14, 26},
    {"MTCP.D",    0xF800, 0xFC00, 21, 15, 27},
    {"MFCPH.W",   0xF800, 0xFC00, 22, 16, 28},
    {"MFCPL.W",   0xF800, 0xFC00, 22, 16, 29},
    // Vector and packed instructions.
    {"VSATADD.B", 0x6C00, 0xFC00, 18, 18, 31},
    {"VSATSUB.B", 0x6C00, 0xFC00, 18, 18, 32},
    {"VADD.H",    0x6C00, 0xFC00, 18, 18, 33},
    {"VSATADD.H", 0x6C00, 0xFC00, 18, 18, 34},
    {"VSUB.H",    0x6C00, 0xFC00, 18, 18, 35},
    {"VSATSUB.H", 0x6C00, 0xFC00, 18, 18, 36},
    {"VMUL.H",    0x6C00, 0xFC00, 18, 18, 37},
    {"VMULT.H",   0x6C00, 0xFC00, 18, 18, 38},
    {"VMAC.H",    0x6C00, 0xFC00, 18, 18, 39},
    {"VMACR.H",   0x6C00, 0xFC00, 18, 18, 40},
    {"VMIN.H",    0x6C00, 0xFC00, 18, 18, 41},
    {"VMAX.H",    0x6C00, 0xFC00, 18, 18, 42},
    {"VSHL.H",    0x6C00, 0xFC00, 19, 19, 43},
    {"VSHR.H",    0x6C00, 0xFC00, 19, 19, 44},
    {"VSAR.H",    0x6C00, 0xFC00, 19, 19, 45},
    {"VADD.W",    0x6C00, 0xFC00, 18, 18, 46},
    {"VSUB.W",    0x6C00, 0xFC00, 18, 18, 47},
    {"VSHL.W",    0x6C00, 0xFC00, 19, 19, 48},
    {"VSHR.W",    0x6C00, 0xFC00, 19, 19, 49},
    {"VSAR.W",    0x6C00, 0xFC00, 19, 19, 50},
    {"VSHL.D",    0x6C00, 0xFC00, 19, 19, 51},
    {"VSHR.D",    0x6C00, 0xFC00, 19, 19, 52},
    {"XVMACH.HW", 0x6C00, 0xFC00, 18, 18, 53},
    {"XVMACL.HW", 0x6C00, 0xFC00, 18, 18, 54},
    {"VPAD.BH",   0x6C00, 0xFC00, 18, 18, 55},
    {"VSFTADD.HW",0x6C00, 0xFC00,  2, 20, 80},
    {"VSFTADD.W", 0x6C00, 0xFC00,  2, 20, 81},
    {"SADD.H",    0x6C00, 0xFC00, 18, 18, 56},
    {"SSUB.H",    0x6C00, 0xFC00, 18, 18, 57},
    {"SMUL.H",    0x6C00, 0xFC00, 18, 18, 58},
    {"SMULT.H",   0x6C00, 0xFC00, 18, 18, 59},
    {"SMAC.H",    0x6C00, 0xFC00, 18, 18, 60},
    {"SMACR.H",   0x6C00, 0xFC00, 18, 18, 61},
    {"SMACIR.H",  0x7C00, 0xFC00, 23, 19, -1},
    {"SMIN.H",    0x6C00, 0xFC00, 18, 18, 62},
    {"SMAX.H",    0x6C00, 0xFC00, 18, 18, 63},
    {"MOVCP.D",   0x6C00, 0xFC00,  2, 20, 64},
    {"NOTCP.D",   0x6C00, 0xFC00,  2, 20, 65},
    {"ORCP.D",    0x6C00, 0xFC00, 18, 18, 66},
    {"ANDCP.D",   0x6C00, 0xFC00, 18, 18, 67},
    {"XORCP.D",   0x6C00, 0xFC00, 18, 18, 68},
    {"CVTPK.HB",  0x6C00, 0xFC00, 18, 18, 69},
    {"CVTPK.WH",  0x6C00, 0xFC00, 18, 18, 70},
    {"ITLVH.W",   0x6C00, 0xFC00, 18, 18, 71},
    {"ITLVH.H",   0x6C00, 0xFC00, 18, 18, 72},
    {"ITLVH.B",   0x6C00, 0xFC00, 18, 18, 73},
    {"ITLVL.W",   0x6C00, 0xFC00, 18, 18, 74},
    {"ITLVL.H",   0x6C00, 0xFC00, 18, 18, 75},
    {"ITLVL.B",   0x6C00, 0xFC00, 18, 18, 76},
    // Cache control.
    {"ICINV",     0xF800, 0xFC00, 20, 17, 77},
    {"DCINV",     0xF800, 0xFC00, 20, 17, 78},
    {"DCWB",      0xF800, 0xFC00, 20, 17, 79},
    {"BRKPNT",    0x6C00, 0xFC00,  1,  0,  0},
    {"",          0x0000, 0x0000,  0,  0,  0},
};

// The position in this array is the sub-opcode number, so a pair added in the middle would shift
// the meaning of all later ones; row 0 stands for "no pair", and row 30 has to stay although no
// entry names it. BILD has number 11, and a second halfword 8123 masked with FC00 gives 8000,
// which fits. FC00 leaves ten bits for operands, FFC0 leaves six. Equal codes may occur in
// different groups, as 6000 does in rows 21 and 31, because the first halfword (F800 or 6C00) has
// already separated them.
const SubOpcodePair SubOpcodePairs[kSubOpcodePairCount] = {
    {0x0000, 0x0000},
    // 1-8: floating point
    {0x0000, 0xFC00}, {0x0800, 0xFC00}, {0x0C00, 0xFC00}, {0x1000, 0xFC00},
    {0x1400, 0xFC00}, {0x1800, 0xFC00}, {0x1C00, 0xFC00}, {0x2C00, 0xFC00},
    // 9-12: block transfers
    {0x8400, 0xFC00}, {0x8C00, 0xFC00}, {0x8000, 0xFC00}, {0x8800, 0xFC00},
    // 13-22: three-register arithmetic
    {0x7400, 0xFC00}, {0x7000, 0xFC00}, {0x4C00, 0xFC00}, {0x4800, 0xFC00}, {0x7C00, 0xFC00},
    {0x7800, 0xFC00}, {0x4000, 0xFC00}, {0x4400, 0xFC00}, {0x6000, 0xFC00}, {0x6400, 0xFC00},
    // 23-29: coprocessor transfers
    {0xC000, 0xFC00}, {0xC400, 0xFC00}, {0xD000, 0xFC00}, {0xD400, 0xFC00},
    {0xE400, 0xFC00}, {0xF000, 0xFC00}, {0xF400, 0xFC00},
    // 30: unused
    {0x9C00, 0xFC00},
    // 31-45
    {0x6000, 0xFFC0}, {0x6400, 0xFFC0}, {0x4040, 0xFFC0}, {0x6040, 0xFFC0}, {0x4440, 0xFFC0},
    {0x6440, 0xFFC0}, {0x5040, 0xFFC0}, {0x5440, 0xFFC0}, {0x7040, 0xFFC0}, {0x7440, 0xFFC0},
    {0x8040, 0xFFC0}, {0x8440, 0xFFC0}, {0xA840, 0xFFC0}, {0xAC40, 0xFFC0}, {0xA440, 0xFFC0},
    // 46-55
    {0x4080, 0xFFC0}, {0x4480, 0xFFC0}, {0xA880, 0xFFC0}, {0xAC80, 0xFFC0}, {0xA480, 0xFFC0},
    {0xA8C0, 0xFFC0}, {0xACC0, 0xFFC0}, {0xD240, 0xFFC0}, {0xD640, 0xFFC0}, {0xDE00, 0xFFC0},
    // 56-66
    {0x4840, 0xFFC0}, {0x4C40, 0xFFC0}, {0x5840, 0xFFC0}, {0x5C40, 0xFFC0}, {0x7840, 0xFFC0},
    {0x7C40, 0xFFC0}, {0x8840, 0xFFC0}, {0x8C40, 0xFFC0}, {0xA0C0, 0xFFC0}, {0xECC0, 0xFFC0},
    {0xE0C0, 0xFFC0},
    // 67-76
    {0xE4C0, 0xFFC0}, {0xE8C0, 0xFFC0}, {0xFF00, 0xFFC0}, {0xFF40, 0xFFC0}, {0xF080, 0xFFC0},
    {0xF040, 0xFFC0}, {0xF000, 0xFFC0}, {0xF480, 0xFFC0}, {0xF440, 0xFFC0}, {0xF400, 0xFFC0},
    // 77-79: cache control
    {0x9400, 0xFC00}, {0x9800, 0xFC00}, {0x9C00, 0xFC00},
    // 80-81
    {0xDA40, 0xFFC0}, {0xD880, 0xFFC0},
};

namespace {
// Short names let the rows below read like the operand syntax. Case matters: r is a general
// register and R the closing bracket, c is a coprocessor register and C the comma. None of the
// codes may be 0, since a zero byte ends a row.
constexpr uint8_t r = kOpGeneralReg, s = kOpSystemReg, c = kOpCoprocReg, C = kOpComma,
                  L = kOpOpenBracket, R = kOpCloseBracket, N = kOpNumber, X = kOpHexNumber;
}  // namespace

// The row number is the format number in OpcodeTable. Bytes not listed are zero and end the code
// string; the longest row, 11, has seven codes, within the limit of eight. The assembler takes the
// first row equal to the codes it parsed, so a duplicate row would never be chosen. Register and
// number codes use up operand values from left to right: CCA3 0008 is LD.W with values 8, 3 and 5,
// and row 9 writes them as number, bracketed r3, comma, r5. Row 10 has the register first, so a
// store needs its values in that order.
const uint8_t OperandFormats[kOperandFormatCount][kMaxOperandCodes + 1] = {
    {},                      // 0: none
    {N},                     // 1: TRAP, branches, JR, JAL
    {X},                     // 2: no entry
    {L, r, R},               // 3: JMP
    {r, C, r},               // 4: two registers
    {N, C, r},               // 5: 5-bit immediate
    {r, C, s},               // 6: LDSR
    {s, C, r},               // 7: STSR
    {N, C, r, C, r},         // 8: 16-bit immediate
    {N, L, r, R, C, r},      // 9: loads
    {r, C, N, L, r, R},      // 10: stores
    {L, r, R, C, L, r, R},   // 11: block transfers
    {r, C, r, C, r},         // 12: three registers
    {N, L, r, R, C, c},      // 13: LDCP
    {c, C, N, L, r, R},      // 14: STCP
    {r, C, r, C, c},         // 15: MTCP.D
    {c, C, r},               // 16: MFCP
    {N, L, r, R},            // 17: cache control
    {c, C, c, C, c},         // 18: three coprocessor registers
    {N, C, c, C, c},         // 19: vector shifts
    {c, C, c},               // 20: two coprocessor registers
};
// clang-format on

const char* const SystemRegisterNames[32] = {
    "EIPC", "EIPSW", "FEPC", "FEPSW", "ECR",    "PSW",    "PIR",  "TKCW", "",    "",     "",
    "",     "",      "",     "",      "",       "DPC",    "DPSW", "ADTRE0", "ADTRE1", "ADTRD0", "ADTRD1",
    "ADTRD2", "ADTRD3", "CHCW", "ADTRE", "DCW", "",    "",     "",   "",     "HCCW",
};

// The look-up compares two characters with lower-cased input, so each name here must be exactly
// two lower-case letters.
const RegisterAlias RegisterAliases[5] = {{"hp", 2}, {"sp", 3}, {"gp", 4}, {"tp", 5}, {"lp", 31}};

// With bit 0 set, DecodeOperands copies the lowest bit of a conditional branch into AFlag and the
// listing puts an A before the mnemonic: 8A09 is BR with displacement 8 and the mark, listed as
// ABR. Clearing the bit would drop the A but not move the target, whose lowest bit is masked off
// anyway. The extern declaration in the header gives this constant external linkage, which a const
// at namespace scope would otherwise lack.
const uint16_t CpuVariantFlags = 1;

// Looks at the first two characters in any case and at the third only to see whether the word ends
// there. "SP" gives 3 and "s" gives -1. The length of the alias is not reported, so a caller that
// reads on must step over the two characters itself.
int RegisterAliasLookup(std::string_view text) {
    if (text.size() < 2) return -1;
    // Without this check a symbol that merely begins with an alias, such as "spare", would be
    // taken for a register.
    if (text.size() > 2 && IsIdentChar(static_cast<unsigned char>(text[2]))) return -1;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 7F can have.
    char a = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    char b = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
    for (const RegisterAlias& alias : RegisterAliases)
        if (alias.name[0] == a && alias.name[1] == b) return alias.number;
    // The failure value is -1 because 0 is a valid register number.
    return -1;
}

// Counts the codes before the terminating zero, commas and brackets included: format 9 gives 6
// although it has just three operand values.
int OperandFormatLength(int format) {
    // Numbers outside the table are answered with 0 like format 0, so they never index the array.
    if (format <= 0 || format >= kOperandFormatCount) return 0;
    int n = 0;
    while (n < kMaxOperandCodes && OperandFormats[format][n] != 0) ++n;
    return n;
}

}  // namespace orv
