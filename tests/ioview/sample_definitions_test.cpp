// The definition file that ships next to the programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io_test_support.h"

namespace orv {
namespace {

using testing_support::IoDefinitionTest;

// Loads the definition file built next to the programs and checks the register tree that IODefLoad
// makes of it. One test reads it in place and goes from the collapsed rows to the node records,
// then to the fields of selected registers. The other copies it under different names into the
// scratch directory and varies CpuCode. Program directory and CpuCode are global state that
// IODefLoad reads, so both must be set before the call.
class SampleDefinitionsTest : public IoDefinitionTest {
protected:
    void SetUp() override {
        IoDefinitionTest::SetUp();
        // Set after the base SetUp so that this directory is in effect when a test body starts.
        SetProgramDirectory(ORV_BUILD_DIR "/bin");
    }
};

TEST_F(SampleDefinitionsTest, LoadsWithItsGroupsAndRegisters) {
    // The result is the number of visible rows: seven collapsed groups and the one top-level
    // register, BOARD.
    ASSERT_EQ(IODefLoad(), 8) << Error();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"+INTC", "+BUS", "+DMA", "+TIMER", "+SERIAL", "+PORT", "+SIM",
                                                " BOARD"}));
    ExpandAll();
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "-INTC",   "   TMIC0",  "   TMIC1",  "   SRIC0",  "   STIC0",  "   DMAIC0",  "   INTM0",
                          "   ISPR",  "-BUS",      "   BSC",    "   DWC",    "   BCC",    "-DMA",       "  -DMA0",
                          "     DSA0", "     DDA0", "     DBC0", "     DCHC0", "  -DMA1",  "     DSA1",   "     DDA1",
                          "     DBC1", "     DCHC1", "-TIMER",  "  -TM0",    "     TM0CTL", "     TM0CMP", "  -TM1",
                          "     TM1CTL", "     TM1CNT", "     TM1CMP", "-SERIAL", "   ASIM0", "   ASIS0",  "   RXB0",
                          "   TXS0",  "   BRGC0",  "-PORT",     "   P0",     "   PM0",    "   P1",      "   PM1",
                          "-SIM",     "   ECHO",   "   COUNTER", " BOARD"}));
    // Every register's fields read.
    for (uint16_t i = 1; i <= IONodeCount(); ++i) {
        // Groups hold nodes and have no fields of their own to load.
        if (IONodeRecord(i)->Flags & kIONodeGroup) continue;
        EXPECT_EQ(IODefSelectRegister(i, true), 0) << Text(IONodeRecord(i)->Name) << ": " << Error();
        EXPECT_GT(IOLoadedNode().FieldCount, 0) << Text(IONodeRecord(i)->Name);
    }

    const IONode& echo = *IONodeRecord(NodeNamed("ECHO"));
    EXPECT_EQ(echo.Address, 0x0F00u);
    EXPECT_EQ(echo.Size, 4);
    EXPECT_EQ(Text(echo.Title), "エコー ポート");
    EXPECT_EQ(Help(echo.HelpOffset), std::vector<std::string>{"エコー デバイス: 書いた値をそのまま読み返します"});
    const IONode& counter = *IONodeRecord(NodeNamed("COUNTER"));
    EXPECT_EQ(counter.Address, 0x0F10u);
    EXPECT_EQ(counter.Flags & kIONodeNoAutoRead, kIONodeNoAutoRead) << "reading it changes it";
    const IONode& cmp = *IONodeRecord(NodeNamed("TM0CMP"));
    EXPECT_EQ(cmp.Flags & kIONodeSecondAddress, kIONodeSecondAddress);
    EXPECT_EQ(cmp.SecondAddress, 0x0E14u);

    const std::vector<IOField> ctl = Select("TM0CTL");
    ASSERT_EQ(ctl.size(), 4u);
    EXPECT_EQ(Text(ctl[1].Name), "TM0CK");
    // Each title is stored behind a byte giving its CP932 length, not its character count: eight
    // two-byte kana and one space make 17, or 0x11, and the second title's 20 bytes give 0x14.
    EXPECT_EQ(IOStringText(ctl[1].Titles), "\x11" + Utf8ToCp932("カウント クロック") + "\x14" + Utf8ToCp932("(内部クロックの分周)"));
    EXPECT_EQ(Text(ctl[3].PutFormat), "%3ld");

    // The serial status register is cleared by reading it: never read by
    // selecting it.
    const IONode& status = *IONodeRecord(NodeNamed("ASIS0"));
    EXPECT_EQ(status.Flags & (kIONodeNoAutoRead | kIONodeNotRead), kIONodeNoAutoRead | kIONodeNotRead);
    EXPECT_EQ(status.ReadMask, 0x07u);
    EXPECT_EQ(status.WriteMask, 0u);
    EXPECT_EQ(Help(status.HelpOffset).size(), 2u);
    // Every register lies in the port map the board has.
    for (uint16_t i = 1; i <= IONodeCount(); ++i) {
        const IONode& n = *IONodeRecord(i);
        // Groups and text registers are left out of the address and size checks.
        if (n.Flags & (kIONodeGroup | kIONodeTextRegister)) continue;
        EXPECT_LT(n.Address, 0x1000u) << Text(n.Name);
        EXPECT_TRUE(n.Size == 1 || n.Size == 2 || n.Size == 4) << Text(n.Name);
    }
    const std::vector<IOField> mode = Select("ASIM0");
    ASSERT_EQ(mode.size(), 5u);
    EXPECT_EQ(mode[0].Kind, kIOFieldFlagS);
    EXPECT_EQ(mode[2].Kind, kIOFieldFlag);
    EXPECT_EQ(IOStringText(mode[2].Titles), "\x08" + Utf8ToCp932("パリティ"));
}

TEST_F(SampleDefinitionsTest, OtherCpuCodes) {
    // The file is the V831's; a copy loaded for the V832 leaves out what
    // the V831 alone has.
    std::filesystem::copy_file(ORV_BUILD_DIR "/bin/ZVQV831.IO", dir_ / "ZVQV832.IO");
    // Replaces the build directory chosen in SetUp; only the copies made here are to be found.
    SetProgramDirectory(dir_.string());
    S().config.CpuCode = 28;
    // Still 8, because what this CPU lacks lies inside groups, which stay.
    ASSERT_EQ(IODefLoad(), 8) << Error();
    EXPECT_NE(NodeNamed("TM0CTL"), 0);
    // Nodes are numbered from 1, so 0 means that no node has the name.
    EXPECT_EQ(NodeNamed("TM0CMP"), 0);
    EXPECT_EQ(NodeNamed("BHC"), 0);

    // The V831 variant with code 19 has a third port and the bus hold control.
    std::filesystem::remove(dir_ / "ZVQV832.IO");
    std::filesystem::copy_file(ORV_BUILD_DIR "/bin/ZVQV831.IO", dir_ / "ZVQV831.IO");
    S().config.CpuCode = 19;
    ASSERT_EQ(IODefLoad(), 8) << Error();
    EXPECT_NE(NodeNamed("BHC"), 0);
    EXPECT_NE(NodeNamed("P2"), 0);
    EXPECT_NE(NodeNamed("TM0CMP"), 0);
    S().config.CpuCode = 16;
    // Same file, only the code differs: the reload builds the tree afresh, and P2 from the
    // previous load is gone.
    ASSERT_EQ(IODefLoad(), 8) << Error();
    EXPECT_EQ(NodeNamed("P2"), 0);

    S().config.CpuCode = 29;
    // Removing a file that is already gone is no error. ZVQV831.IO is still in the directory, so
    // the failed load shows that code 29 does not fall back to it.
    std::filesystem::remove(dir_ / "ZVQV832.IO");
    EXPECT_EQ(IODefLoad(), 0);
    EXPECT_EQ(Error(), "I/O定義ファイルが見つかりません");
}

}  // namespace
}  // namespace orv
