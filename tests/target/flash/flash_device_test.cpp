// Flash devices: the built-in layouts, the device-file reader and the
// sectors of an area as the debugger and the simulated board both see them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "target/flashdev/device_file.h"
#include "target/flashdev/flash_device.h"
#include "target/flashdev/sector_map.h"

namespace orv {
namespace {

using Runs = std::vector<std::pair<uint32_t, uint32_t>>;

Runs RunsOf(const SectorRunList& runs) {
    Runs out;
    for (int i = 0; i < kMaxSectorRuns && runs[i].Size != 0; ++i) out.emplace_back(runs[i].Size, runs[i].Count);
    return out;
}

// The sectors of an area in the address space: (size, count) runs.
Runs AreaSectors(const FlashSectorMap& map, uint32_t devices) {
    Runs out;
    for (const auto& [size, count] : RunsOf(map.Runs))
        if (count != 0) out.emplace_back(size * devices, count);
    return out;
}

const char* kFormat = "FORMAT = FROM Data File Format 1.00\r\n";

TEST(FlashDevice, BuiltinLookupIgnoresCase) {
    FlashDevice d;
    ASSERT_EQ(FindBuiltinFlashDevice("i32_bottom", d), 0);
    EXPECT_EQ(d.Type, 1u);
    EXPECT_EQ(d.Largest, 0x10000u);
    EXPECT_EQ(d.CompleteCounts, 1u);
    EXPECT_EQ(RunsOf(d.Runs), (Runs{{0x2000, 8}, {0x10000, 0}}));
    ASSERT_EQ(FindBuiltinFlashDevice("IW32_TOP", d), 0);
    EXPECT_EQ(d.Type, 4097u);
    ASSERT_EQ(FindBuiltinFlashDevice("I128_NO", d), 0);
    EXPECT_EQ(d.Largest, 0x40000u);
    EXPECT_EQ(FindBuiltinFlashDevice("BOTTOMX", d), 1);
    EXPECT_EQ(FindBuiltinFlashDevice("", d), 1);
}

// The open run completed from the area size, sizes scaled by the devices
// side by side, and areas that are no whole number of sectors refused.
TEST(FlashDevice, CompletionTable) {
    struct Case {
        const char* device;
        uint32_t areaSize, bus, chip;
        Runs sectors;  // empty: refused
    } cases[] = {
        // One 16-bit device: 16 KB, 8 KB, 8 KB, 32 KB and seven 64 KB sectors.
        {"BOTTOM", 0x80000, 2, 2, {{0x4000, 1}, {0x2000, 2}, {0x8000, 1}, {0x10000, 7}}},
        {"TOP", 0x80000, 2, 2, {{0x10000, 7}, {0x8000, 1}, {0x2000, 2}, {0x4000, 1}}},
        {"NO", 0x80000, 2, 2, {{0x10000, 8}}},
        // Two 16-bit devices on a 32-bit bus double every sector.
        {"BOTTOM", 0x100000, 4, 2, {{0x8000, 1}, {0x4000, 2}, {0x10000, 1}, {0x20000, 7}}},
        {"TOP", 0x100000, 4, 2, {{0x20000, 7}, {0x10000, 1}, {0x4000, 2}, {0x8000, 1}}},
        // Four 8-bit devices on a 32-bit bus, two on a 16-bit bus.
        {"I32_BOTTOM", 0x200000, 4, 1, {{0x8000, 8}, {0x40000, 7}}},
        {"I32_TOP", 0x100000, 2, 1, {{0x20000, 7}, {0x4000, 8}}},
        {"IW32_BOTTOM", 0x20000, 2, 2, {{0x2000, 8}, {0x10000, 1}}},
        {"I32_NO", 0x40000, 4, 4, {{0x10000, 4}}},
        {"I64_NO", 0x100000, 2, 2, {{0x20000, 8}}},
        {"I128_NO", 0x100000, 4, 2, {{0x80000, 2}}},
        // Just the boot block: no 64 KB sector is left.
        {"BOTTOM", 0x10000, 2, 2, {{0x4000, 1}, {0x2000, 2}, {0x8000, 1}}},
        // Not a whole number of sectors: the last sector would lie past the
        // area's end (and past its host copy).
        {"NO", 0x18000, 2, 2, {}},
        {"I64_NO", 0x10000, 2, 2, {}},
        // Smaller than the boot block: the sectors end with the area.
        {"BOTTOM", 0x8000, 2, 2, {{0x4000, 1}, {0x2000, 2}}},
        {"BOTTOM", 0x5000, 2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.areaSize));
        FlashDevice d;
        ASSERT_EQ(FindBuiltinFlashDevice(c.device, d), 0);
        const uint32_t devices = DevicesSideBySide(c.bus, c.chip);
        FlashSectorMap map = SectorMapOf(d);
        EXPECT_EQ(map.WholeChipErase, d.Type == 0 ? 1 : 0);
        CompleteOpenRun(map, c.areaSize, devices);
        const bool fits = FitSectorMapToArea(map, c.areaSize, devices);
        if (c.sectors.empty()) {
            EXPECT_FALSE(fits);
            continue;
        }
        ASSERT_TRUE(fits);
        EXPECT_EQ(AreaSectors(map, devices), c.sectors);
        EXPECT_EQ(SectorBytesOf(map, devices), c.areaSize);
    }
}

TEST(FlashDevice, SectorLookupBothWays) {
    FlashDevice d;
    FindBuiltinFlashDevice("BOTTOM", d);
    FlashSectorMap map = SectorMapOf(d);
    CompleteOpenRun(map, 0x80000, 1);
    ASSERT_TRUE(FitSectorMapToArea(map, 0x80000, 1));
    EXPECT_EQ(SectorCountOf(map), 11u);
    struct Case {
        uint32_t offset, index, start, size;
    } cases[] = {
        {0, 0, 0, 0x4000},           {0x3FFF, 0, 0, 0x4000},          {0x4000, 1, 0x4000, 0x2000},
        {0x7FFF, 2, 0x6000, 0x2000}, {0x8000, 3, 0x8000, 0x8000},     {0x10000, 4, 0x10000, 0x10000},
        {0x7FFFF, 10, 0x70000, 0x10000},
    };
    for (const Case& c : cases) {
        SectorSpan at, byIndex;
        ASSERT_TRUE(SectorAtOffset(map, 1, c.offset, at)) << c.offset;
        EXPECT_EQ(at.Index, c.index) << c.offset;
        EXPECT_EQ(at.Offset, c.start) << c.offset;
        EXPECT_EQ(at.Size, c.size) << c.offset;
        ASSERT_TRUE(SectorByIndex(map, 1, c.index, byIndex));
        EXPECT_EQ(byIndex.Offset, c.start);
    }
    SectorSpan past;
    EXPECT_FALSE(SectorAtOffset(map, 1, 0x80000, past));
    EXPECT_FALSE(SectorByIndex(map, 1, 11, past));
}

// The reader's state machine over whole files: which entry is found, with
// which type and runs, and where reading stops.
TEST(FlashDevice, DeviceFileStateMachine) {
    const std::string japaneseComment = "# \x83\x74\x83\x89\x83\x62\x83\x56\x83\x85 device\r\n";  // フラッシュ
    struct Case {
        const char* what;
        std::string text;
        const char* name;
        int result;
        int finalState;
        uint32_t type;
        Runs runs;
        uint32_t complete;
    } cases[] = {
        {"one entry", std::string(kFormat) + "NAME = a, MX29F\r\nATYPE = 2\r\nSECTOR = 0x10000, 8\r\n", "mx29f", 0, 4,
         2, {{0x10000, 8}}, 0},
        {"second entry, ended by the next NAME",
         std::string(kFormat) + "NAME = a, ONE\r\nATYPE = 1\r\nSECTOR = 0x2000,4\r\n"
                                "NAME = b, TWO\r\nATYPE = 3\r\nSECTOR = 0x4000 2 // comment\r\nSECTOR=0X1000,-0\r\n"
                                "NAME = c, THREE\r\nATYPE = 4\r\nSECTOR = 0x8000,1\r\n",
         "TWO", 0, 4, 3, {{0x4000, 2}, {0x1000, 0}}, 0},
        {"alias before the layout", std::string(kFormat) + "ALIAS = x, OTHER\r\nATYPE = 5\r\nSECTOR = 0x1000, 16\r\n",
         "other", 0, 4, 5, {{0x1000, 16}}, 0},
        {"hidden entry is completed like a built-in one",
         std::string(kFormat) + "NAME = MORVAHIDDEN, HID\r\nATYPE = 1\r\nSECTOR = 0x20000, 0\r\n", "HID", 0, 4, 1,
         {{0x20000, 0}}, 1},
        {"Japanese comment read whole",
         std::string(kFormat) + japaneseComment + "NAME = a, JP  " + japaneseComment + "ATYPE = 1\r\nSECTOR = 4096,2\r\n",
         "JP", 0, 4, 1, {{4096, 2}}, 0},
        {"no FORMAT line: not searched further", "NAME = a, DEV\r\nATYPE = 1\r\nSECTOR = 0x1000, 1\r\n", "DEV", 1, 0,
         0, {}, 0},
        {"FORMAT with another value", "FORMAT = FROM Data File Format 2.00\r\nNAME = a, DEV\r\n", "DEV", 1, 0, 0, {}, 0},
        {"SECTOR before ATYPE", std::string(kFormat) + "NAME = a, DEV\r\nSECTOR = 0x1000, 1\r\nATYPE = 1\r\n", "DEV",
         1, 1, 0, {}, 0},
        {"type without sectors", std::string(kFormat) + "NAME = a, DEV\r\nATYPE = 1\r\nINFO = nothing\r\n", "DEV", 1, 3,
         0, {}, 0},
        {"a key without '=' is skipped",
         std::string(kFormat) + "NAME a, DEV\r\nNAME = a, DEV\r\nATYPE 9\r\nATYPE = 1\r\nSECTOR = 0x1000, 1\r\n", "DEV",
         0, 4, 1, {{0x1000, 1}}, 0},
        {"a control byte opening a line ends the file",
         std::string(kFormat) + "NAME = a, DEV\r\nATYPE = 1\r\n\x01SECTOR = 0x1000, 1\r\n", "DEV", 1, 3, 0, {}, 0},
        {"more than 32768 sectors stop the entry", std::string(kFormat) + "NAME = a, DEV\r\nATYPE = 1\r\nSECTOR = 0x1000, 32768\r\nSECTOR = 0x1000, 1\r\n",
         "DEV", 0, 4, 1, {{0x1000, 32768}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlashDevice d;
        int state = -1;
        EXPECT_EQ(FindDeviceInLines(DeviceFileLines(c.text), c.name, d, &state), c.result);
        EXPECT_EQ(state, c.finalState);
        // The file reader on the same bytes agrees.
        std::ofstream("probe.fdt", std::ios::binary) << c.text;
        FlashDevice fromFile;
        EXPECT_EQ(ReadFlashDeviceFile("probe.fdt", c.name, fromFile), c.result);
        if (c.result != 0) continue;
        EXPECT_EQ(d.Type, c.type);
        EXPECT_EQ(RunsOf(d.Runs), c.runs);
        EXPECT_EQ(d.CompleteCounts, c.complete);
        EXPECT_EQ(RunsOf(fromFile.Runs), c.runs);
    }
    std::filesystem::remove("probe.fdt");
}

TEST(FlashDevice, LinesKeepTwoByteCharactersAndCutLongOnes) {
    const auto lines = DeviceFileLines("a\tb\r\n\x83\x74x\n" + std::string(1500, 'z') + "\rend");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "a\tb");
    EXPECT_EQ(lines[1], "\x83\x74x");
    EXPECT_EQ(lines[2].size(), kDeviceFileLineMax);
    EXPECT_EQ(lines[3], "end");
}

// The folder "FROM" beside the program's folder: the first file holding the
// device wins; unreadable and foreign files are passed over.
// The device file of the fixtures (also the fuzz target's seed): an alias,
// a hidden entry completed from the area, a Japanese comment read whole.
TEST(FlashDevice, TheFixtureFileReads) {
    const std::string path = std::string(ORV_FIXTURES_DIR) + "/flash/devices.FDT";
    struct Case {
        const char* name;
        uint32_t type;
        int complete;
        Runs runs;
    } cases[] = {
        {"LAB_BOOT2", 1, 0, {{0x2000, 8}, {0x10000, 7}}},
        {"lab_open", 4097, 1, {{0x20000, 0}}},
        {"LAB_SMALL", 0, 0, {{0x1000, 16}}},
    };
    for (const Case& c : cases) {
        FlashDevice d;
        ASSERT_EQ(ReadFlashDeviceFile(path, c.name, d), 0) << c.name;
        EXPECT_EQ(d.Type, c.type) << c.name;
        EXPECT_EQ(d.CompleteCounts, c.complete) << c.name;
        EXPECT_EQ(RunsOf(d.Runs), c.runs) << c.name;
    }
    FlashDevice open;
    ASSERT_EQ(ReadFlashDeviceFile(path, "LAB_OPEN", open), 0);
    FlashSectorMap map;
    ASSERT_TRUE(AreaSectorMap(open, 0x100000, 2, map));
    EXPECT_EQ(AreaSectors(map, 2), (Runs{{0x40000, 4}}));
}

TEST(FlashDevice, FolderSearch) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("orv-fdt-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    fs::create_directories(root / "FROM");
    std::ofstream(root / "FROM" / "a.FDT") << kFormat << "NAME = a, DEVA\r\nATYPE = 1\r\nSECTOR = 0x2000, 4\r\n";
    std::ofstream(root / "FROM" / "b.fdt") << kFormat << "NAME = b, DEVB\r\nATYPE = 2\r\nSECTOR = 0x4000, 4\r\n";
    std::ofstream(root / "FROM" / "c.txt") << kFormat << "NAME = c, DEVC\r\nATYPE = 3\r\nSECTOR = 0x4000, 4\r\n";
    fs::create_directory(root / "FROM" / "d.FDT");  // a folder with the name of a file
    ASSERT_EQ(::mkfifo((root / "FROM" / "e.FDT").c_str(), 0600), 0);  // a pipe with no writer

    const std::string folder = FlashDeviceFolder((root / "bin").string());
    EXPECT_EQ(folder, (root / "FROM").string());
    FlashDevice d;
    ASSERT_EQ(FindFlashDeviceInFolder(folder, "devb", d), 0);
    EXPECT_EQ(d.Type, 2u);
    EXPECT_EQ(FindFlashDeviceInFolder(folder, "DEVA", d), 0);
    EXPECT_EQ(d.Type, 1u);
    EXPECT_EQ(FindFlashDeviceInFolder(folder, "DEVC", d), 1) << "only *.FDT files are searched";
    EXPECT_EQ(FindFlashDeviceInFolder(folder, "NONE", d), 1) << "every file read, the pipe passed over";
    EXPECT_EQ(FindFlashDeviceInFolder((root / "none").string(), "DEVA", d), 1);
    fs::remove_all(root);
}

}  // namespace
}  // namespace orv
