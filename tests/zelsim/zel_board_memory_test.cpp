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

}  // namespace
}  // namespace zelsim::test
