// Board memory taken from the host as it is used: erased ROM reads 0xFF
// until written, code written into a fresh page runs, and a large board does
// not cost its size up front.
#include <fstream>

#include "zelsim_test_util.h"

namespace zelsim::test {
namespace {

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

TEST(ZelBoardMemory, ErasedPagesReadAsErasedAndCodeWrittenLaterRuns) {
    Probe p;
    uint8_t out[8] = {};
    ASSERT_EQ(p.read(0xFFF80000, 8, out), ZEL_OK);
    for (uint8_t b : out) EXPECT_EQ(b, 0xFF);

    // A first run maps what exists; then code goes into a page of the ROM
    // nothing has touched yet, and the next run executes it.
    Assemble(p.sim, 0x1000, {"HALT"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    ASSERT_EQ(p.sim.runUntilStop(10), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
    const uint16_t code[] = {0x4145, 0x6800};  // MOV 5,r10 / HALT
    ASSERT_EQ(p.write(0xFFF81000, {uint8_t(code[0]), uint8_t(code[0] >> 8), uint8_t(code[1]), uint8_t(code[1] >> 8)}),
              ZEL_OK);
    ASSERT_EQ(p.read(0xFFF80FFC, 8, out), ZEL_OK);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x45, 0x41, 0x00, 0x68}));
    p.sim.setReg(ZEL_REG_PC, 0xFFF81000);
    ASSERT_EQ(p.sim.runUntilStop(10), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
    EXPECT_EQ(p.sim.reg(10), 5u);
}

TEST(ZelBoardMemory, ALargeBoardCostsOnlyWhatIsWritten) {
    const long before = ResidentKb();
    Simulator& sim = Simulator::fresh();
    std::string error;
    ASSERT_TRUE(sim.loadBoardText("ram 0 0x1FFFFFFF\nrom 1 0xFE000000 0xFFFFFFFF\n", "", error)) << error;
    EXPECT_LT(ResidentKb() - before, 16 * 1024) << "544 MB of board memory are not written up front";
    for (uint32_t page = 0; page < 16; ++page) sim.loadBytes(0x10000000 + page * 0x100000, {1});
    EXPECT_LT(ResidentKb() - before, 17 * 1024);
    EXPECT_EQ(sim.readBytes(0x10000000, 2), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(sim.readBytes(0xFE000000, 1), (std::vector<uint8_t>{0xFF}));
}

// A write and a read across regions take each byte where it belongs: the
// ROM area that lies over the RAM holds its part and reads it back, the RAM
// under it keeps what it held, and bytes past the RAM are reported, skipped
// and read as 0xFF.
TEST(ZelBoardMemory, AWriteAcrossRegionsLandsWhereEachByteBelongs) {
    Simulator& sim = Simulator::fresh();
    sim.clearRam();
    sim.addRam(0x00000, 0x2FFFF);
    BoardMemory& m = sim.memory();
    std::vector<uint8_t> under(16);
    m.ProbeRead(0x10000, 16, under.data());
    sim.setRomArea(1, 0x10000, 0x10000, false);
    // From 0x0FFF0 to 0x3000F: RAM, the ROM area, RAM, 16 unbacked bytes.
    std::vector<uint8_t> data(0x20020);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251 + 1);
    EXPECT_FALSE(m.ProbeWrite(0x0FFF0, static_cast<uint32_t>(data.size()), data.data()));
    std::vector<uint8_t> back(data.size());
    m.ProbeRead(0x0FFF0, static_cast<uint32_t>(back.size()), back.data());
    std::vector<uint8_t> expected(data.begin(), data.end() - 16);
    expected.resize(data.size(), 0xFF);
    EXPECT_EQ(back, expected);
    sim.setRomArea(1, 0x10000, 0, false);
    std::vector<uint8_t> shown(16);
    m.ProbeRead(0x10000, 16, shown.data());
    EXPECT_EQ(shown, under);
}

}  // namespace
}  // namespace zelsim::test
