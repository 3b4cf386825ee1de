// Decoding of V830 instruction words into a compact form the interpreter
// executes. Decoding is kept apart from execution so that each address is
// decoded once (see the decode cache in v830_internals.h) and so that tests
// can compare the decoder with the disassembler.
#pragma once

#include <cstdint>

namespace zelsim {

// One operation per mnemonic (conditional branches share BCOND, with the
// condition in the decoded form). The order follows the instruction table.
enum class V830Op : uint8_t {
    // 16-bit register forms
    MOV_R, ADD_R, SUB_R, CMP_R, SHL_R, SHR_R, JMP, SAR_R, MUL, DIV, MULU, DIVU, OR, AND, XOR, NOT,
    // 16-bit immediate forms and system instructions
    MOV_I, ADD_I, SETF, CMP_I, SHL_I, SHR_I, SAR_I, TRAP, RETI, HALT, LDSR, STSR,
    SCH0BSU, SCH0BSD, SCH1BSU, SCH1BSD, ORBSU, ANDBSU, XORBSU, MOVBSU, ORNBSU, ANDNBSU, XORNBSU,
    NOTBSU,
    BCOND, BR, NOP,
    // 32-bit forms
    MOVEA, ADDI, ORI, ANDI, XORI, MOVHI, JR, JAL,
    LD_B, LD_H, LD_W, ST_B, ST_H, ST_W, IN_B, IN_H, CAXI, IN_W, OUT_B, OUT_H, OUT_W,
    CMPF_S, CVT_WS, CVT_SW, ADDF_S, SUBF_S, MULF_S, DIVF_S, TRNC_SW,
    BRKRET, DI, EI, STBY,
    BDLD, BDST, BILD, BIST,
    MAC3, MACT3, MAX3, MIN3, MUL3, MULT3, SATADD3, SATSUB3, SHLD3, SHRD3,
    MACI, MULI,
    LDCP_W, LDCP_D, STCP_W, STCP_D, MTCP_D, MFCPH_W, MFCPL_W,
    VSATADD_B, VSATSUB_B, VADD_H, VSATADD_H, VSUB_H, VSATSUB_H, VMUL_H, VMULT_H, VMAC_H,
    VMACR_H, VMIN_H, VMAX_H, VSHL_H, VSHR_H, VSAR_H, VADD_W, VSUB_W, VSHL_W, VSHR_W, VSAR_W,
    VSHL_D, VSHR_D, XVMACH_HW, XVMACL_HW, VPAD_BH, VSFTADD_HW, VSFTADD_W,
    SADD_H, SSUB_H, SMUL_H, SMULT_H, SMAC_H, SMACR_H, SMACIR_H, SMIN_H, SMAX_H,
    MOVCP_D, NOTCP_D, ORCP_D, ANDCP_D, XORCP_D, CVTPK_HB, CVTPK_WH,
    ITLVH_W, ITLVH_H, ITLVH_B, ITLVL_W, ITLVL_H, ITLVL_B,
    ICINV, DCINV, DCWB,
    BRKPNT,
    ILLEGAL,  // an F800 word whose second halfword names no instruction
    COUNT
};

// The decoded form of one instruction, tagged with its address and the raw
// word it was decoded from. In the interpreter's cache an entry also knows
// where its bytes lie on the host, so that reuse is one compare of the
// bytes as they are now with `raw`.
struct V830Decoded {
    uint32_t pc = 1;   // odd = never a valid tag
    uint32_t raw = 0;  // halfword 1 in bits 0-15, the following halfword in bits 16-31
    uint32_t imm = 0;  // immediate, displacement, absolute branch target or third register
    V830Op op = V830Op::ILLEGAL;
    uint8_t r1 = 0;    // reg1 field (SETF: the condition)
    uint8_t r2 = 0;    // reg2 field (Bcond: the condition)
    uint8_t length = 2;
    uint8_t watched = 0;           // a breakpoint or watched address may be here
    const uint8_t* host = nullptr; // the instruction's four bytes on the host (cache only)
};

// Decodes the instruction at pc. h2 is the halfword after h1 (give 0 when it
// cannot be read: the 6C00 group then decodes as BRKPNT).
V830Decoded v830Decode(uint32_t pc, uint16_t h1, uint16_t h2);

// True when h1 starts an instruction whose length depends on (or is 32 bits
// by) its second halfword, i.e. the fetch needs h2 to decode.
bool v830NeedsSecondHalfword(uint16_t h1);

// The listing mnemonic of an operation ("MOV", "LD.W", ...). For BCOND use
// v830BranchMnemonic.
const char* v830Mnemonic(V830Op op);
const char* v830BranchMnemonic(unsigned condition);

// Whether this simulator executes the operation (the others stop the CPU
// with V830Stop::Unimplemented).
bool v830Executes(V830Op op);

}  // namespace zelsim
