#include "v830_decode.h"

#include <array>
#include <cstddef>

namespace zelsim {
namespace {

struct PairOp {
    uint16_t value;
    V830Op op;
};

// The F800 group: the second halfword's top six bits select the operation.
constexpr PairOp kF800Ops[] = {
    {0x0000, V830Op::CMPF_S}, {0x0800, V830Op::CVT_WS}, {0x0C00, V830Op::CVT_SW},
    {0x1000, V830Op::ADDF_S}, {0x1400, V830Op::SUBF_S}, {0x1800, V830Op::MULF_S},
    {0x1C00, V830Op::DIVF_S}, {0x2C00, V830Op::TRNC_SW},
    {0x8400, V830Op::BDLD},   {0x8C00, V830Op::BDST},   {0x8000, V830Op::BILD},
    {0x8800, V830Op::BIST},
    {0x7400, V830Op::MAC3},   {0x7000, V830Op::MACT3},  {0x4C00, V830Op::MAX3},
    {0x4800, V830Op::MIN3},   {0x7C00, V830Op::MUL3},   {0x7800, V830Op::MULT3},
    {0x4000, V830Op::SATADD3}, {0x4400, V830Op::SATSUB3}, {0x6000, V830Op::SHLD3},
    {0x6400, V830Op::SHRD3},
    {0xC000, V830Op::LDCP_W}, {0xC400, V830Op::LDCP_D}, {0xD000, V830Op::STCP_W},
    {0xD400, V830Op::STCP_D}, {0xE400, V830Op::MTCP_D}, {0xF000, V830Op::MFCPH_W},
    {0xF400, V830Op::MFCPL_W},
    {0x9400, V830Op::ICINV},  {0x9800, V830Op::DCINV},  {0x9C00, V830Op::DCWB},
};

// The 6C00 group, in table order; the second halfword is compared under
// mask FFC0. A 6C00 word that matches none of these is BRKPNT.
constexpr PairOp k6C00Ops[] = {
    {0x6000, V830Op::VSATADD_B}, {0x6400, V830Op::VSATSUB_B}, {0x4040, V830Op::VADD_H},
    {0x6040, V830Op::VSATADD_H}, {0x4440, V830Op::VSUB_H},    {0x6440, V830Op::VSATSUB_H},
    {0x5040, V830Op::VMUL_H},    {0x5440, V830Op::VMULT_H},   {0x7040, V830Op::VMAC_H},
    {0x7440, V830Op::VMACR_H},   {0x8040, V830Op::VMIN_H},    {0x8440, V830Op::VMAX_H},
    {0xA840, V830Op::VSHL_H},    {0xAC40, V830Op::VSHR_H},    {0xA440, V830Op::VSAR_H},
    {0x4080, V830Op::VADD_W},    {0x4480, V830Op::VSUB_W},    {0xA880, V830Op::VSHL_W},
    {0xAC80, V830Op::VSHR_W},    {0xA480, V830Op::VSAR_W},    {0xA8C0, V830Op::VSHL_D},
    {0xACC0, V830Op::VSHR_D},    {0xD240, V830Op::XVMACH_HW}, {0xD640, V830Op::XVMACL_HW},
    {0xDE00, V830Op::VPAD_BH},   {0xDA40, V830Op::VSFTADD_HW}, {0xD880, V830Op::VSFTADD_W},
    {0x4840, V830Op::SADD_H},    {0x4C40, V830Op::SSUB_H},    {0x5840, V830Op::SMUL_H},
    {0x5C40, V830Op::SMULT_H},   {0x7840, V830Op::SMAC_H},    {0x7C40, V830Op::SMACR_H},
    {0x8840, V830Op::SMIN_H},    {0x8C40, V830Op::SMAX_H},    {0xA0C0, V830Op::MOVCP_D},
    {0xECC0, V830Op::NOTCP_D},   {0xE0C0, V830Op::ORCP_D},    {0xE4C0, V830Op::ANDCP_D},
    {0xE8C0, V830Op::XORCP_D},   {0xFF00, V830Op::CVTPK_HB},  {0xFF40, V830Op::CVTPK_WH},
    {0xF080, V830Op::ITLVH_W},   {0xF040, V830Op::ITLVH_H},   {0xF000, V830Op::ITLVH_B},
    {0xF480, V830Op::ITLVL_W},   {0xF440, V830Op::ITLVL_H},   {0xF400, V830Op::ITLVL_B},
};

// Bit-string instructions by the low five bits of 7C00..7C1F.
constexpr V830Op kBitStringOps[16] = {
    V830Op::SCH0BSU, V830Op::SCH0BSD, V830Op::SCH1BSU, V830Op::SCH1BSD,
    V830Op::ILLEGAL, V830Op::ILLEGAL, V830Op::ILLEGAL, V830Op::ILLEGAL,
    V830Op::ORBSU,   V830Op::ANDBSU,  V830Op::XORBSU,  V830Op::MOVBSU,
    V830Op::ORNBSU,  V830Op::ANDNBSU, V830Op::XORNBSU, V830Op::NOTBSU,
};

constexpr const char* kNames[] = {
    "MOV", "ADD", "SUB", "CMP", "SHL", "SHR", "JMP", "SAR", "MUL", "DIV", "MULU", "DIVU", "OR",
    "AND", "XOR", "NOT",
    "MOV", "ADD", "SETF", "CMP", "SHL", "SHR", "SAR", "TRAP", "RETI", "HALT", "LDSR", "STSR",
    "SCH0BSU", "SCH0BSD", "SCH1BSU", "SCH1BSD", "ORBSU", "ANDBSU", "XORBSU", "MOVBSU", "ORNBSU",
    "ANDNBSU", "XORNBSU", "NOTBSU",
    "Bcond", "BR", "NOP",
    "MOVEA", "ADDI", "ORI", "ANDI", "XORI", "MOVHI", "JR", "JAL",
    "LD.B", "LD.H", "LD.W", "ST.B", "ST.H", "ST.W", "IN.B", "IN.H", "CAXI", "IN.W", "OUT.B",
    "OUT.H", "OUT.W",
    "CMPF.S", "CVT.WS", "CVT.SW", "ADDF.S", "SUBF.S", "MULF.S", "DIVF.S", "TRNC.SW",
    "BRKRET", "DI", "EI", "STBY",
    "BDLD", "BDST", "BILD", "BIST",
    "MAC3", "MACT3", "MAX3", "MIN3", "MUL3", "MULT3", "SATADD3", "SATSUB3", "SHLD3", "SHRD3",
    "MACI", "MULI",
    "LDCP.W", "LDCP.D", "STCP.W", "STCP.D", "MTCP.D", "MFCPH.W", "MFCPL.W",
    "VSATADD.B", "VSATSUB.B", "VADD.H", "VSATADD.H", "VSUB.H", "VSATSUB.H", "VMUL.H", "VMULT.H",
    "VMAC.H", "VMACR.H", "VMIN.H", "VMAX.H", "VSHL.H", "VSHR.H", "VSAR.H", "VADD.W", "VSUB.W",
    "VSHL.W", "VSHR.W", "VSAR.W", "VSHL.D", "VSHR.D", "XVMACH.HW", "XVMACL.HW", "VPAD.BH",
    "VSFTADD.HW", "VSFTADD.W",
    "SADD.H", "SSUB.H", "SMUL.H", "SMULT.H", "SMAC.H", "SMACR.H", "SMACIR.H", "SMIN.H", "SMAX.H",
    "MOVCP.D", "NOTCP.D", "ORCP.D", "ANDCP.D", "XORCP.D", "CVTPK.HB", "CVTPK.WH",
    "ITLVH.W", "ITLVH.H", "ITLVH.B", "ITLVL.W", "ITLVL.H", "ITLVL.B",
    "ICINV", "DCINV", "DCWB",
    "BRKPNT",
    "????",
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(V830Op::COUNT));

constexpr const char* kBranchNames[16] = {
    "BV", "BC", "BZ", "BNH", "BN", "BR", "BLT", "BLE",
    "BNV", "BNC", "BNZ", "BH", "BP", "NOP", "BGE", "BGT",
};

// Operation of each 6-bit major opcode whose meaning needs no further field.
constexpr std::array<V830Op, 64> makeMajorTable() {
    std::array<V830Op, 64> t{};
    for (auto& op : t) op = V830Op::ILLEGAL;
    const V830Op first16[16] = {V830Op::MOV_R, V830Op::ADD_R, V830Op::SUB_R, V830Op::CMP_R,
                                V830Op::SHL_R, V830Op::SHR_R, V830Op::JMP,   V830Op::SAR_R,
                                V830Op::MUL,   V830Op::DIV,   V830Op::MULU,  V830Op::DIVU,
                                V830Op::OR,    V830Op::AND,   V830Op::XOR,   V830Op::NOT};
    for (int i = 0; i < 16; ++i) t[i] = first16[i];
    t[0x10] = V830Op::MOV_I;   t[0x11] = V830Op::ADD_I;   t[0x12] = V830Op::SETF;
    t[0x13] = V830Op::CMP_I;   t[0x14] = V830Op::SHL_I;   t[0x15] = V830Op::SHR_I;
    t[0x16] = V830Op::EI;      t[0x17] = V830Op::SAR_I;   t[0x18] = V830Op::TRAP;
    t[0x1C] = V830Op::LDSR;    t[0x1D] = V830Op::STSR;    t[0x1E] = V830Op::DI;
    t[0x28] = V830Op::MOVEA;   t[0x29] = V830Op::ADDI;    t[0x2A] = V830Op::JR;
    t[0x2B] = V830Op::JAL;     t[0x2C] = V830Op::ORI;     t[0x2D] = V830Op::ANDI;
    t[0x2E] = V830Op::XORI;    t[0x2F] = V830Op::MOVHI;
    t[0x30] = V830Op::LD_B;    t[0x31] = V830Op::LD_H;    t[0x32] = V830Op::MULI;
    t[0x33] = V830Op::LD_W;    t[0x34] = V830Op::ST_B;    t[0x35] = V830Op::ST_H;
    t[0x36] = V830Op::MACI;    t[0x37] = V830Op::ST_W;    t[0x38] = V830Op::IN_B;
    t[0x39] = V830Op::IN_H;    t[0x3A] = V830Op::CAXI;    t[0x3B] = V830Op::IN_W;
    t[0x3C] = V830Op::OUT_B;   t[0x3D] = V830Op::OUT_H;   t[0x3F] = V830Op::OUT_W;
    return t;
}
constexpr std::array<V830Op, 64> kMajor = makeMajorTable();

constexpr uint32_t signExtend(uint32_t value, unsigned bits) {
    const uint32_t m = 1u << (bits - 1);
    value &= (bits == 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
    return (value ^ m) - m;
}

}  // namespace

bool v830NeedsSecondHalfword(uint16_t h1) {
    const unsigned major = h1 >> 10;
    if (major >= 0x28 || major == 0x1B) return true;
    if (major == 0x1F) return (h1 & 0x10) || kBitStringOps[h1 & 15] == V830Op::ILLEGAL;
    return false;
}

V830Decoded v830Decode(uint32_t pc, uint16_t h1, uint16_t h2) {
    V830Decoded d;
    d.pc = pc;
    d.raw = h1 | (uint32_t{h2} << 16);
    d.r1 = h1 & 31;
    d.r2 = (h1 >> 5) & 31;
    const unsigned major = h1 >> 10;
    d.op = kMajor[major];
    d.length = major >= 0x28 ? 4 : 2;

    switch (major) {
    case 0x10: case 0x11: case 0x13:  // MOV, ADD, CMP imm5: sign-extended
        d.imm = signExtend(h1, 5);
        break;
    case 0x12:  // SETF: condition in the low four bits
        d.r1 = h1 & 15;
        break;
    case 0x14: case 0x15: case 0x17:  // shift counts: zero-extended
        d.imm = h1 & 31;
        break;
    case 0x18:  // TRAP vector
        d.imm = h1 & 31;
        break;
    case 0x19:
        d.op = (h1 & 1) ? V830Op::BRKRET : V830Op::RETI;
        break;
    case 0x1A:
        d.op = (h1 & 1) ? V830Op::STBY : V830Op::HALT;
        break;
    case 0x1B:  // BRKPNT, unless the second halfword names a vector operation
        d.op = V830Op::BRKPNT;
        for (const PairOp& p : k6C00Ops) {
            if ((h2 & 0xFFC0) == p.value) {
                d.op = p.op;
                d.length = 4;
                break;
            }
        }
        break;
    case 0x1F:  // bit strings by the low five bits, SMACIR.H otherwise
        if (!(h1 & 0x10) && kBitStringOps[h1 & 15] != V830Op::ILLEGAL) {
            d.op = kBitStringOps[h1 & 15];
        } else {
            d.op = V830Op::SMACIR_H;
            d.length = 4;
        }
        break;
    case 0x20: case 0x21: case 0x22: case 0x23:
    case 0x24: case 0x25: case 0x26: case 0x27: {
        const unsigned cond = (h1 >> 9) & 15;
        d.r2 = static_cast<uint8_t>(cond);
        d.op = cond == 13 ? V830Op::NOP : cond == 5 ? V830Op::BR : V830Op::BCOND;
        // Bit 0 of the displacement is the A mark, not part of the distance.
        d.imm = pc + (signExtend(h1, 9) & ~1u);
        break;
    }
    case 0x28: case 0x29:  // MOVEA, ADDI
    case 0x30: case 0x31: case 0x32: case 0x33: case 0x34: case 0x35: case 0x36: case 0x37:
    case 0x38: case 0x39: case 0x3A: case 0x3B: case 0x3C: case 0x3D: case 0x3F:
        d.imm = signExtend(h2, 16);
        break;
    case 0x2A: case 0x2B:  // JR, JAL
        d.imm = (pc + signExtend((uint32_t{h1} & 0x3FF) << 16 | h2, 26)) & ~1u;
        break;
    case 0x2C: case 0x2D: case 0x2E:  // ORI, ANDI, XORI: zero-extended
        d.imm = h2;
        break;
    case 0x2F:  // MOVHI
        d.imm = uint32_t{h2} << 16;
        break;
    case 0x3E: {  // F800 group
        d.op = V830Op::ILLEGAL;
        for (const PairOp& p : kF800Ops) {
            if ((h2 & 0xFC00) == p.value) {
                d.op = p.op;
                break;
            }
        }
        d.imm = h2 & 31;  // third register of the three-operand forms
        break;
    }
    default:
        break;
    }
    return d;
}

const char* v830Mnemonic(V830Op op) {
    const auto i = static_cast<size_t>(op);
    return i < static_cast<size_t>(V830Op::COUNT) ? kNames[i] : "????";
}

const char* v830BranchMnemonic(unsigned condition) { return kBranchNames[condition & 15]; }

bool v830Executes(V830Op op) {
    switch (op) {
    case V830Op::BDLD: case V830Op::BDST: case V830Op::BILD: case V830Op::BIST:
        return false;
    default:
        break;
    }
    return op < V830Op::LDCP_W || op == V830Op::ICINV || op == V830Op::DCINV ||
           op == V830Op::DCWB || op == V830Op::BRKPNT || op == V830Op::ILLEGAL;
}

}  // namespace zelsim
