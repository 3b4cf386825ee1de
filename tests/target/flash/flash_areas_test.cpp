// Flash areas from the configuration file's FLASH_MEM and FLASH_MEM2 lines,
// and the area table sent to the probe.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/errors.h"
#include "engine/session_state.h"
#include "target/flash/flash_areas.h"
#include "target/flash/flash_buffer.h"
#include "target/flash/flash_module.h"
#include "target/target_config.h"
#include "tests/target/memory_test_session.h"

namespace orv::testing {
namespace {

using Sectors = std::vector<std::pair<uint32_t, uint32_t>>;

class FlashAreas : public SimulatedTarget {
protected:
    static void Forget() {
        S().flashState = FlashState{};
        TargetConfig().FlashTableSent = 0;
    }
    static int Apply(int key, const std::string& value) {
        ErrorFlag() = 0;
        const int r = ApplyConfigValue(key, value.c_str());
        ErrorFlag() = 0;
        return r;
    }
    // The area's sectors in the address space as (size, count) runs.
    static Sectors SectorsOf(int area) {
        const FlashState& f = Flash();
        const uint32_t devices = DevicesSideBySide(f.Areas[area].BusWidth, f.Areas[area].ChipWidth);
        Sectors out;
        for (int i = 0; i < kMaxSectorRuns && f.Maps[area].Runs[i].Size != 0; ++i)
            out.emplace_back(f.Maps[area].Runs[i].Size * devices, f.Maps[area].Runs[i].Count);
        return out;
    }
};

TEST_F(FlashAreas, FlashMemValidation) {
    struct Case {
        const char* value;
        bool good;
    } cases[] = {
        {"400000,47FFFF,BOTTOM,16", true},
        {"400000,47FFFF,bottom,16,8", true},   // two 8-bit devices on a 16-bit bus
        {"400000,4FFFFF,TOP,32,16", true},
        {"0,7FFFF,NO,8", true},
        {"400000,47FFFF,NOSUCH,16", false},    // unknown device
        {"400000,47FFFF,BOTTOM,12", false},    // no width: bus width 0
        {"400000,47FFFF,BOTTOM,8,16", false},  // chip wider than the bus
        {"400000,47FFFF,I32_NO,32,32", false}, // 32-bit chips
        {"400000,47FFFF,BOTTOM,16,4", false},  // a chip width that is no width
        {"480000,47FFFF,BOTTOM,16", false},    // start not below end
        {"408000,47FFFF,BOTTOM,16", false},    // start inside the largest sector
        {"400000,400FFF,NO,16", false},        // not a whole 64 KB sector
        {"400000,4007FF,BOTTOM,16", false},    // not a multiple of 4 KB
        {"440000,4BFFFF,NO,16", false},        // start not aligned to the size
        {"400000,417FFF,NO,16", false},        // 96 KB: a sector would pass the end
        {"400000", false},
        {"400000,47FFFF", false},
    };
    for (const Case& c : cases) {
        Forget();
        EXPECT_EQ(Apply(ConfigKeyFlashMem, c.value), c.good ? 0 : 1) << c.value;
        EXPECT_EQ(Flash().AreaCount, c.good ? 1 : 0) << c.value;
    }
}

TEST_F(FlashAreas, AreasStoredWithTheirSectors) {
    Forget();
    ASSERT_EQ(Apply(ConfigKeyFlashMem, "0,7FFFF,BOTTOM,16"), 0);
    const FlashArea& a = Flash().Areas[0];
    EXPECT_EQ(a.Type, 0u);
    EXPECT_EQ(a.Start, 0u);
    EXPECT_EQ(a.Size, 0x80000u);
    EXPECT_EQ(a.ChipWidth, 2u);
    EXPECT_EQ(a.BusWidth, 2u);
    EXPECT_EQ(Flash().Maps[0].WholeChipErase, 1);
    EXPECT_EQ(SectorsOf(0), (Sectors{{0x4000, 1}, {0x2000, 2}, {0x8000, 1}, {0x10000, 7}}));

    ASSERT_EQ(Apply(ConfigKeyFlashMem, "1000000,10FFFFF,I32_TOP,32,16"), 0);
    EXPECT_EQ(Flash().Areas[1].Type, 1u);
    EXPECT_EQ(Flash().Maps[1].WholeChipErase, 0);
    EXPECT_EQ(SectorsOf(1), (Sectors{{0x20000, 7}, {0x4000, 8}}));
}

TEST_F(FlashAreas, OverlapsAndTheLimitOfEight) {
    Forget();
    ASSERT_EQ(Apply(ConfigKeyFlashMem, "400000,47FFFF,NO,16"), 0);
    EXPECT_EQ(Apply(ConfigKeyFlashMem, "380000,3FFFFF,NO,16"), 0) << "touching is not overlapping";
    EXPECT_EQ(Apply(ConfigKeyFlashMem, "470000,47FFFF,NO,16"), 1) << "start inside";
    EXPECT_EQ(Apply(ConfigKeyFlashMem2, "3F0000,0,10000:2,16"), 1) << "end inside";
    EXPECT_EQ(Apply(ConfigKeyFlashMem, "0,0FFFFFF,NO,16"), 1) << "around both";
    EXPECT_EQ(Flash().AreaCount, 2);
    for (uint32_t i = 2; i < 8; ++i)
        EXPECT_EQ(Apply(ConfigKeyFlashMem, std::to_string(i) + "000000," + std::to_string(i) + "00FFFF,NO,8"), 0);
    EXPECT_EQ(Flash().AreaCount, 8);
    EXPECT_EQ(Apply(ConfigKeyFlashMem, "9000000,900FFFF,NO,8"), 1);
    EXPECT_EQ(Apply(ConfigKeyFlashMem2, "9000000,1,10000:1,8"), 1);
}

TEST_F(FlashAreas, FlashMem2Table) {
    struct Case {
        const char* value;
        bool good;
        uint32_t size;
        Sectors sectors;
    } cases[] = {
        {"400000,1,2000:8,10000:7,16", true, 0x80000, {{0x2000, 8}, {0x10000, 7}}},
        {"400000,1,2000:8,10000:7,32,16", true, 0x100000, {{0x4000, 8}, {0x20000, 7}}},
        {"400000,0,1000:1,8", true, 0x1000, {{0x1000, 1}}},
        {"400000,1,16", false, 0, {}},                   // no run
        {"400000,1,0:8,16", false, 0, {}},               // size 0
        {"400000,1,2000:0,16", false, 0, {}},            // count 0
        {"400000,1,1000:8000,1000:1,16", false, 0, {}},  // more than 32768 sectors
        {"400000,1,10000000:20,32", false, 0, {}},       // past the 4 GB
        {"0FFFF0000,1,10000:1,16", true, 0x10000, {{0x10000, 1}}},
        {"0FFFF0000,1,10000:2,16", false, 0, {}},        // one byte past the top
        {"400000,1,2000:8,12", false, 0, {}},            // no bus width
        {"400000,1,2000:8,8,16", false, 0, {}},          // chip wider than the bus
        {"400000,1,2000:8", false, 0, {}},
    };
    for (const Case& c : cases) {
        Forget();
        EXPECT_EQ(Apply(ConfigKeyFlashMem2, c.value), c.good ? 0 : 1) << c.value;
        ASSERT_EQ(Flash().AreaCount, c.good ? 1 : 0) << c.value;
        if (!c.good) continue;
        EXPECT_EQ(Flash().Areas[0].Size, c.size) << c.value;
        EXPECT_EQ(SectorsOf(0), c.sectors) << c.value;
    }
}

// Once the table went to the probe, FLASH_MEM lines are accepted and ignored.
TEST_F(FlashAreas, IgnoredAfterTheTableWasSent) {
    Forget();
    ASSERT_EQ(Apply(ConfigKeyFlashMem, "400000,47FFFF,BOTTOM,16"), 0);
    EXPECT_EQ(FlashAreaTableSend(), 0);
    EXPECT_EQ(TargetConfig().FlashTableSent, 1);
    EXPECT_EQ(Apply(ConfigKeyFlashMem, "500000,57FFFF,BOTTOM,16"), 0);
    EXPECT_EQ(Apply(ConfigKeyFlashMem, "nonsense"), 0);
    EXPECT_EQ(Flash().AreaCount, 1);
}

TEST_F(FlashAreas, TableGoldenBytes) {
    Forget();
    ASSERT_EQ(Apply(ConfigKeyFlashMem, "400000,47FFFF,BOTTOM,16"), 0);
    ASSERT_EQ(Apply(ConfigKeyFlashMem2, "1000000,1001,2000:8,10000:7,32,8"), 0);
    const auto table = EncodeFlashAreaTable();
    ASSERT_EQ(table.size(), 1028u);
    std::vector<uint8_t> expected(1028, 0);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) expected[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(0, 2);
    put(4 + 0, 0);          // ATYPE
    put(4 + 4, 0x400000);   // start
    put(4 + 8, 0x80000);    // size
    put(4 + 16, 2);         // chip width
    put(4 + 20, 2);         // bus width
    put(68 + 0, 0x1001);
    put(68 + 4, 0x1000000);
    put(68 + 8, 0x200000);  // four 8-bit devices: every sector four times
    put(68 + 16, 1);
    put(68 + 20, 4);
    EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.end()), expected);

    // The simulated probe takes it and knows the areas.
    EXPECT_EQ(FlashAreaTableSend(), 0);
    ASSERT_EQ(sim_->flashAreas().size(), 2u);
    EXPECT_EQ(sim_->flashAreas()[1].start, 0x1000000u);
    EXPECT_EQ(sim_->flashAreas()[1].size, 0x200000u);
}

// A table the probe refuses: no area is left, and target memory knows none.
TEST_F(FlashAreas, RefusedTableDropsTheAreas) {
    Forget();
    ASSERT_EQ(Apply(ConfigKeyFlashMem, "400000,47FFFF,BOTTOM,16"), 0);
    S().flash.startBuffers(0);
    ASSERT_NE(S().flash.accessHook(0x400000), 0);
    sim_->injectFailure(zelsim::ZelFn::SetDataEx, ZEL_E_FLASH_TABLE);
    EXPECT_EQ(S().flash.sendAreaTable(), 9);
    EXPECT_EQ(Flash().AreaCount, 0);
    EXPECT_EQ(S().flash.accessHook(0x400000), 0);
    EXPECT_TRUE(sim_->flashAreas().empty());
}

}  // namespace
}  // namespace orv::testing
