/*
 * A constant table ties each register's name, kind and probe number to the word of RegisterBlock
 * with its working value, and short accessors turn a table index into a reference into the
 * session's state. Working values are reached through blockWord, probe images by the table index
 * itself, so the two arrays must not be indexed alike. The transfer helpers hand over to
 * RegisterCommand in mode 7.
 */
#include "target/registers/register_table.h"

#include "engine/session_state.h"

namespace orv {

namespace {

constexpr RegisterBitField kPswFields[] = {
    {"IL", 0x000F0000}, {"NP", 0x8000}, {"EP", 0x4000}, {"ID", 0x1000}, {"DP", 0x0800},
    {"SAT", 0x0400},    {"C", 0x8},     {"O", 0x4},     {"S", 0x2},     {"Z", 0x1},
    {nullptr, 0},
};

constexpr RegisterEntry General(const char* name, const char* alias, uint16_t kind, uint16_t n) {
    return {name, alias, kind, n, n, nullptr};
}
// System registers live one word above their probe number.
constexpr RegisterEntry System(const char* name, const char* alias, uint16_t kind, uint16_t n) {
    const bool fields = kind == kRegBitFields || kind == kRegReadOnlyBitFields;
    // PSW has probe number 38 and so lives in word 39; HCCW, number 64, takes word 65, the last of
    // the 66.
    return {name, alias, kind, static_cast<uint16_t>(n + 1), n, fields ? kPswFields : nullptr};
}

// Up to PC the index, block word and probe number agree. After it they part: DPC is index 41,
// probe number 49, word 50. Its alias "16" is the probe number less 33.
constexpr std::array<RegisterEntry, kRegisterCount> kTable = {
    General("R0", "", kRegReadOnly, 0),   General("R1", "", 0, 1),     General("R2", "hp", 0, 2),
    General("R3", "sp", 0, 3),            General("R4", "gp", 0, 4),   General("R5", "tp", 0, 5),
    General("R6", "", 0, 6),              General("R7", "", 0, 7),     General("R8", "", 0, 8),
    General("R9", "", 0, 9),              General("R10", "", 0, 10),   General("R11", "", 0, 11),
    General("R12", "", 0, 12),            General("R13", "", 0, 13),   General("R14", "", 0, 14),
    General("R15", "", 0, 15),            General("R16", "", 0, 16),   General("R17", "", 0, 17),
    General("R18", "", 0, 18),            General("R19", "", 0, 19),   General("R20", "", 0, 20),
    General("R21", "", 0, 21),            General("R22", "", 0, 22),   General("R23", "", 0, 23),
    General("R24", "", 0, 24),            General("R25", "", 0, 25),   General("R26", "", 0, 26),
    General("R27", "", 0, 27),            General("R28", "", 0, 28),   General("R29", "", 0, 29),
    General("R30", "", 0, 30),            General("R31", "lp", 0, 31), General("PC", "", 0, 32),
    System("EIPC", "0", kRegReadWrite, 33),
    System("EIPSW", "1", kRegBitFields, 34),
    System("FEPC", "2", kRegReadWrite, 35),
    System("FEPSW", "3", kRegBitFields, 36),
    System("ECR", "4", kRegReadOnly, 37),
    System("PSW", "5", kRegBitFields, 38),
    System("PIR", "6", kRegReadOnly, 39),
    System("TKCW", "7", kRegReadOnly, 40),
    System("DPC", "16", kRegReadWrite, 49),
    System("DPSW", "17", kRegBitFields, 50),
    System("HCCW", "31", kRegReadWrite, 64),
};

}  // namespace

RegisterState& Registers() { return S().registers; }

const std::array<RegisterEntry, kRegisterCount>& RegisterTable() { return kTable; }
const RegisterBitField* PswBitFields() { return kPswFields; }

// The index is not checked and must be 0 to 43; the -1 for all registers is valid only for
// transfers. Writing through the reference changes the working value and leaves the probe image as
// it was.
uint32_t& RegisterValue(int index) { return Registers().RegisterBlock[kTable[index].blockWord]; }
uint32_t& RegisterImage(int index) { return Registers().ProbeRegisterImage[index]; }
uint32_t& ProgramCounter() { return Registers().RegisterBlock[kPcIndex]; }
uint32_t CurrentPc() { return ProgramCounter(); }

int RegisterTransferRead(int index) { return RegisterCommand(nullptr, kRegRead, kRegModeTransfer, index); }
int RegisterTransferWrite(int index) { return RegisterCommand(nullptr, kRegWrite, kRegModeTransfer, index); }

}  // namespace orv
