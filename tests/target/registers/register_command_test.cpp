// The register table and the register commands over the simulated board:
// display texts, changes, the transfer rule and the register window; the
// I/O ports.
#include <gtest/gtest.h>

#include "engine/errors.h"
#include "engine/session_state.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/user_symbols.h"
#include "target/registers/register_table.h"
#include "tests/target/memory_test_session.h"

namespace orv::testing {
namespace {

using zelsim::ZelFn;

// Counts the register writes that reach the probe. WriteAll passes -1 as the register, which
// transfers the whole table instead of one entry.
class Registers_ : public TargetSession {
protected:
    unsigned SetRegCalls() { return sim_->callCount(ZelFn::SetReg); }
    int WriteAll() { return RegisterCommand(nullptr, kRegWrite, kRegModeTransfer, -1); }
};

// A row's index, its probe number and its word in the block of all registers are three separate
// numbers: row 41 has probe number 49 and block word 50. None of them can stand in for another.
// Row 38 is the PSW and has bit fields; its neighbour 37 has none.
TEST_F(Registers_, TableShape) {
    const auto& t = RegisterTable();
    EXPECT_STREQ(t[3].alias, "sp");
    EXPECT_STREQ(t[43].name, "HCCW");
    EXPECT_EQ(t[41].probeNumber, 49);
    EXPECT_EQ(t[41].blockWord, 50);
    EXPECT_EQ(t[43].blockWord, 65);
    EXPECT_EQ(t[33].blockWord, 34);
    EXPECT_EQ(t[38].bitFields, PswBitFields());
    EXPECT_EQ(t[37].bitFields, nullptr);

    // The register dialog's edit control: shown as eight hex digits, parsed
    // as an expression; read-only registers get no dialog.
    RegisterControlText control;
    // The reference from RegisterValue changes the table alone and sends nothing to the probe,
    // which is enough for the control to show the value.
    RegisterValue(6) = 0xAB;
    RegisterCommand(&control, 135, kRegModeControlSet, 6);
    EXPECT_EQ(control.text, "000000AB");
    // Numbers in the control are hexadecimal, so the sum is 120 hex. The unfinished expression "("
    // is then refused with a non-zero result, and the register keeps 120.
    control.text = "100+20";
    EXPECT_EQ(RegisterCommand(&control, 135, kRegModeControlParse, 6), 0);
    EXPECT_EQ(RegisterValue(6), 0x120u);
    control.text = "(";
    EXPECT_NE(RegisterCommand(&control, 135, kRegModeControlParse, 6), 0);
    EXPECT_EQ(RegisterValue(6), 0x120u);
    EXPECT_EQ(RegisterCommand(nullptr, 256, kRegModeDialog, 4), 0) << "ECR";
    EXPECT_EQ(RegisterCommand(nullptr, 0, kRegModeTransfer, -1), 12);
}

// The comparison is exact, down to the blank after the last value of each row. SP and PC are the
// two registers that do not start at 0; at this point their values stand in the table and have not
// yet been sent to the probe.
TEST_F(Registers_, CompactFormShowsTheStartValues) {
    EXPECT_EQ(Out("R"),
              "\n       R0 / R8  R1 / R9  R2 /R10  R3 /R11  R4 /R12  R5 /R13  R6 /R14  R7 /R15"
              "\n       R16/R24  R17/R25  R18/R26  R19/R27  R20/R28  R21/R29  R22/R30  R23/R31"
              "\nR 0- 7:00000000 00000000 00000000 003FFFF0 00000000 00000000 00000000 00000000 "
              "\nR 8-15:00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
              "\nR16-23:00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
              "\nR24-31:00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
              "\n    PC:FFF00000\n");
}

// A transfer sends the registers whose table value differs from the image of what the probe holds.
// The call count goes from 2 for SP and PC, through a repeated transfer and a repeated assignment
// that add nothing, to 3 once R7 has changed.
TEST_F(Registers_, OnlyChangedRegistersAreWritten) {
    Type("_R5=1234");
    EXPECT_NE(Out("R").find("\nR 0- 7:00000000 00000000 00000000 003FFFF0 00000000 00001234 "), std::string::npos);
    // Must come after the assignment, which makes a probe call of its own that would otherwise be
    // counted.
    sim_->resetCallCounts();
    EXPECT_EQ(WriteAll(), 0);
    // R5 was sent by the assignment itself (and read back); the start values
    // of SP and PC are still to go.
    EXPECT_EQ(SetRegCalls(), 2u);
    EXPECT_EQ(sim_->reg(5), 0x1234u);
    EXPECT_EQ(sim_->reg(3), 0x3FFFF0u);
    EXPECT_EQ(sim_->reg(ZEL_REG_PC), 0xFFF00000u);
    EXPECT_EQ(WriteAll(), 0);
    EXPECT_EQ(SetRegCalls(), 2u) << "nothing differs any more";

    // Changing a register to its current value sends nothing.
    Type("_R5=1234");
    EXPECT_EQ(SetRegCalls(), 2u);
    RegisterValue(7) = 9;
    WriteAll();
    EXPECT_EQ(SetRegCalls(), 3u);
}

// The image follows the table only after a successful write. R9 therefore still differs after the
// failure, 99 against 0, and the next transfer sends it again without the caller having to
// remember it.
TEST_F(Registers_, AFailedWriteIsSentAgain) {
    RegisterValue(9) = 0x99;
    sim_->injectFailure(ZelFn::SetReg, ZEL_E_BAD_PARAMETER, 3);
    EXPECT_NE(WriteAll(), 0);
    EXPECT_EQ(RegisterImage(9), 0u) << "the probe never took the value";
    sim_->clearInjections();
    EXPECT_EQ(WriteAll(), 0);
    EXPECT_EQ(sim_->reg(9), 0x99u);
}

// The underscore selects a register: _PC changes the program counter, while PC= defines a symbol
// of that name and leaves the register at FFF00010. R0 and ECR are refused alike, being read-only.
TEST_F(Registers_, AssignmentLines) {
    Type("_PC=FFF00010");
    EXPECT_EQ(ProgramCounter(), 0xFFF00010u);
    EXPECT_EQ(sim_->reg(ZEL_REG_PC), 0xFFF00010u) << "written at once and read back";
    // Without the underscore the line is a user symbol, not a register.
    InstallUserSymbolHooks();
    const std::string out = Out("PC=FFF00020");
    EXPECT_EQ(ProgramCounter(), 0xFFF00010u) << out;
    uint32_t address = 0;
    EXPECT_EQ(SymbolValue("PC", address), 1) << out;
    EXPECT_EQ(address, 0xFFF00020u);
    // A read-only register is refused with message 1.
    EXPECT_NE(Out("_ECR=1").find(MessageString(1)), std::string::npos);
    EXPECT_NE(Out("_R0=1").find(MessageString(1)), std::string::npos);
}

TEST_F(Registers_, StatShowsThePswBits) {
    // 30005 splits into 3 in the four IL bits from bit 16 (0011) and 5 at the bottom, where bit 2
    // is O and bit 0 is Z. The number in brackets is the system register number: PSW is 5 and
    // stands in row 33 + 5 = 38.
    RegisterValue(38) = 0x30005;
    const std::string out = Out("STAT");
    EXPECT_NE(out.find("\nPSW(5)          = 00030005   IL:0011 NP:0 EP:0 ID:0 DP:0 SAT:0 C:0 O:1 S:0 Z:1"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nEIPC(0)         = 00000000  "), std::string::npos) << out;
    EXPECT_NE(out.find("\nHCCW(31)        = "), std::string::npos) << out;
}

// "R sp" shows R3 and waits, so the next line typed is its new value and not a command. It is read
// as hexadecimal although the decimal value is shown first. The prompt then moves on to R4, where
// an empty line ends the change and leaves R4 as it was.
TEST_F(Registers_, InteractiveChange) {
    std::string out = Out("R sp");
    EXPECT_NE(out.find("\nR3  =(dec)    4194288   (hex)003FFFF0   "), std::string::npos) << out;
    out = Out("100");
    EXPECT_EQ(RegisterValue(3), 0x100u);
    EXPECT_NE(out.find("\nR4  =(dec)          0   (hex)00000000   "), std::string::npos) << out;
    EXPECT_EQ(Out(""), "\n");
    EXPECT_EQ(RegisterValue(4), 0u);

    EXPECT_NE(Out("R ECR").find(MessageString(1)), std::string::npos);
    // A bare number names a system register, so this is the PSW and not R5.
    out = Out("R 5");
    EXPECT_NE(out.find("\nPSW     = 00008000    "), std::string::npos) << out;
    Type("20");
    EXPECT_EQ(RegisterValue(38), 0x20u);
    EXPECT_NE(Out("R nosuch").find(MessageString(1)), std::string::npos);
}

TEST_F(Registers_, LongFormAndWindowLines) {
    Registers().RegisterViewOptions = 0x1000;
    const std::string out = Out("R");
    EXPECT_NE(out.find("\n R0      =         00000000   R1      =         00000000  "), std::string::npos) << out;
    EXPECT_NE(out.find("\n PC      = FFF00000"), std::string::npos) << out;

    Registers().RegisterViewOptions = 0;
    EXPECT_EQ(RegisterWindowLayout(), 33);
    Registers().RegisterViewOptions = 0x100;
    EXPECT_EQ(RegisterWindowLayout(), 45);
    EXPECT_EQ(RegisterLineText(33), "");
    // Outside the engine the label is padded to 16 without " = ".
    EXPECT_EQ(RegisterLineText(3), " R3(sp)          003FFFF0  ");
    EXPECT_EQ(RegisterLineText(34), " EIPC(0)         00000000  ");
    // These options add the decimal value and the memory word the register points to. R6 holds
    // 100, and the bytes 78 56 34 12 there read as 12345678, or 305419896 in decimal.
    Registers().RegisterViewOptions = 0x100 | 1 | 2;
    sim_->loadBytes(0x100, {0x78, 0x56, 0x34, 0x12});
    RegisterValue(6) = 0x100;
    EXPECT_EQ(RegisterLineText(6), " R6              00000100  (        256) *[12345678](  305419896)");
    Registers().RegisterViewOptions = 0x100 | 0x400 | 0x200;
    EXPECT_EQ(RegisterWindowLayout(), 47);
    EXPECT_EQ(Registers().FurtherSetFirstLine, 45);
    EXPECT_EQ(Registers().FloatSetFirstLine, 46);

    // Window edits: clear and increment go to the probe at once.
    RegisterValue(7) = 5;
    EXPECT_EQ(RegisterWindowEdit(false, kRegIncrement, 7), 0);
    EXPECT_EQ(sim_->reg(7), 6u);
    EXPECT_EQ(RegisterWindowEdit(false, kRegClear, 7), 0);
    EXPECT_EQ(sim_->reg(7), 0u);
    // The first argument marks the window as busy. R7 was just cleared, so an increment that got
    // through would leave 1 in the probe.
    RegisterWindowEdit(true, kRegIncrement, 7);
    EXPECT_EQ(sim_->reg(7), 0u) << "nothing while busy";
}

TEST_F(Registers_, NdpAndCpr) {
    EXPECT_EQ(Out("NDP"), "\n");
    EXPECT_NE(Out("CPR").find(MessageString(34)), std::string::npos);
}

// POW stores 1234 with the low byte first, so PIB finds 34 at port 100 and 12 at 101. Halfword
// ports need an even address and word ports a multiple of 4: 1001 and 202 are refused with message
// 0, and so is PIL, whose address would be in order.
TEST_F(Registers_, PortsRoundTrip) {
    Type("POW 100,1234");
    const std::string out = Out("PIW 100");
    EXPECT_EQ(out, "\naddress  : data     : bit data\n00000100   1234       0001 0010 0011 0100\n");
    EXPECT_EQ(PortRead16(0x100), 0x1234);
    EXPECT_EQ(Out("PIB 100,101"),
              "\naddress  : data     : bit data\n00000100    34        0011 0100\n00000101    12        0001 0010\n");
    Type("POD 200,89ABCDEF");
    EXPECT_EQ(Out("PID 200"), "\naddress  : data     : bit data\n00000200   89ABCDEF   1000 1001 1010 1011 1100 1101 1110 1111\n");
    EXPECT_NE(Out("PIW 1001").find(MessageString(0)), std::string::npos);
    EXPECT_NE(Out("POD 202,1").find(MessageString(0)), std::string::npos);
    EXPECT_NE(Out("PIL 200").find(MessageString(0)), std::string::npos);

    // ",/C" reads until a key comes; with ",/S" each reading on a line.
    const std::string polled = Type("PIB 100,/C,/S");
    EXPECT_NE(polled.find("\naddress  : data     : bit data\n00000100    34        0011 0100"), std::string::npos)
        << polled;
    host_.SendChar(27);
    EXPECT_EQ(Out("PIB 101"), "\naddress  : data     : bit data\n00000101    12        0001 0010\n");
    Type("POB 102,7,/C,5");
    host_.SendChar(27);
    EXPECT_EQ(PortRead8(0x102), 7);

    // A big-endian target would get its values turned round.
    uint8_t bytes[] = {0x12, 0x34};
    // In big-endian mode the bytes 12 34 read as 1234, where a little-endian read gives 3412. The
    // word 11223344 is written in that mode and read back after the flag is cleared, so it appears
    // reversed; read with the flag still set, it would look unchanged and prove nothing.
    ASSERT_TRUE(host_.runInEngine([&] {
        PortWrite8(0x300, bytes[0]);
        PortWrite8(0x301, bytes[1]);
        Memory().TargetBigEndian = 1;
        EXPECT_EQ(PortRead16(0x300), 0x1234);
        PortWrite32(0x310, 0x11223344);
        Memory().TargetBigEndian = 0;
        EXPECT_EQ(PortRead32(0x310), 0x44332211u);
    }));
}

}  // namespace
}  // namespace orv::testing
