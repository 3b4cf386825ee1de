// Setting up a large simulated board: 16 MB of RAM, 32 MB of emulation ROM
// and a 64 MB flash area, then loading a 64 KB program into the ROM. Printed
// with the resident memory it took and, as the reference, the time to clear
// the same number of bytes, which is what a board that zeroes its memory up
// front would spend.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "zel.h"
#include "zelsim/simulator.h"

namespace {

using Clock = std::chrono::steady_clock;

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

}  // namespace

int main() {
    constexpr uint64_t kBytes = (16u << 20) + (32u << 20) + (64u << 20);
    const long before = residentKb();
    const auto t0 = Clock::now();
    zelsim::Simulator& sim = zelsim::Simulator::fresh();
    std::string error;
    if (!sim.loadBoardText("ram 0 0xFFFFFF\nrom 1 0xFE000000 0xFFFFFFFF\n", "", error)) {
        std::printf("board: %s\n", error.c_str());
        return 1;
    }
    uint8_t table[ZEL_FLASH_TABLE_SIZE] = {};
    zel_put32(table, 0, 1);
    zel_put32(table, 4 + ZEL_FAREA_START, 0x10000000);
    zel_put32(table, 4 + ZEL_FAREA_SIZE_BYTES, 64u << 20);
    zel_put32(table, 4 + ZEL_FAREA_CHIP_WIDTH, 2);
    zel_put32(table, 4 + ZEL_FAREA_BUS_WIDTH, 2);
    uint8_t open[ZEL_OPEN_SIZE] = {};
    zel_put32(open, ZEL_OPEN_FIRST, 1);
    ZelSetIFNo(0);
    const uint32_t h = ZelOpen(open);
    ZelSetDataEx(h, ZEL_DATA_FLASH_TABLE, table, sizeof table);
    sim.loadBytes(0xFFF00000, std::vector<uint8_t>(64 * 1024, 0x5A));
    const double board = std::chrono::duration<double>(Clock::now() - t0).count();
    const long grown = residentKb() - before;

    std::vector<uint8_t> block(kBytes);
    const auto t1 = Clock::now();
    std::memset(block.data(), 0xFF, block.size());
    const double clear = std::chrono::duration<double>(Clock::now() - t1).count();
    std::printf("board of %llu MB set up and loaded in %.2f ms, resident memory +%ld KB; "
                "clearing as many bytes takes %.2f ms (%.1fx the set-up)\n",
                static_cast<unsigned long long>(kBytes >> 20), board * 1e3, grown, clear * 1e3,
                clear / board);
    return block[kBytes / 2] == 0xFF ? 0 : 1;
}
