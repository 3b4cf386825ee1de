// Flash through the data codes: the area table with its device geometry,
// programming with AND semantics, sector and area erase completed through
// status polls, abort, device errors, and the board file.
#include "zel_flash_requests.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zelsim::test {
namespace {

// Flattens the sector runs to pairs of size and count, in the order they are stored, so that a
// whole layout can be compared at once.
std::vector<std::pair<uint32_t, uint32_t>> Sectors(const FlashArea& a) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& r : a.sectors) out.push_back({r.size, r.count});
    return out;
}

TEST(ZelFlashTable, DeviceGeometryByBoardNameAndBusWidth) {
    // Sector sizes grow with the ratio of bus to chip width: BOTTOM starts with a 0x4000 sector on
    // a bus of 2 and with 0x8000 on a bus of 4, where two chips work side by side. The counts must
    // fill the area exactly, as in 0x4000 + 2 * 0x2000 + 0x8000 + 7 * 0x10000 = 0x80000. The last
    // case asks for one and a half 64 KB sectors and gets none.
    struct Case {
        const char* device;
        uint32_t size, chip, bus;
        std::vector<std::pair<uint32_t, uint32_t>> sectors;
    } cases[] = {
        {"BOTTOM", 0x80000, 2, 2, {{0x4000, 1}, {0x2000, 2}, {0x8000, 1}, {0x10000, 7}}},
        {"BOTTOM", 0x100000, 2, 4, {{0x8000, 1}, {0x4000, 2}, {0x10000, 1}, {0x20000, 7}}},
        {"TOP", 0x80000, 2, 2, {{0x10000, 7}, {0x8000, 1}, {0x2000, 2}, {0x4000, 1}}},
        {"I32_BOTTOM", 0x40000, 2, 2, {{0x2000, 8}, {0x10000, 3}}},
        {"I128_NO", 0x80000, 1, 1, {{0x40000, 2}}},
        {"NO", 0x20000, 1, 2, {{0x20000, 1}}},
        // An area that is not a whole number of the device's sectors is not
        // that device's: the board has none for it.
        {"NO", 0x18000, 1, 1, {}},
    };
    for (const auto& c : cases) {
        Probe p;
        FlashDeviceLayout device;
        ASSERT_TRUE(FindFlashDevice(c.device, device)) << c.device;
        // The layout comes from the board and the size and widths from the table. The two meet
        // through the start address, so it must be the same in both calls.
        p.sim.setFlashDevice(0x00400000, device);
        ASSERT_EQ(SendTable(p, {{device.type, 0x00400000, c.size, c.chip, c.bus}}), ZEL_OK) << c.device;
        // Checked before the area is indexed. The table is accepted even when the device does not
        // fit, as in the last case, which has an area with an empty sector list.
        ASSERT_EQ(p.sim.flashAreas().size(), 1u);
        EXPECT_EQ(Sectors(p.sim.flashAreas()[0]), c.sectors) << c.device << " bus " << c.bus;
    }
}

TEST(ZelFlashTable, InvalidTablesAreRefused) {
    Probe p;
    // The count alone is wrong here: nine areas are announced, and a table holds eight.
    EXPECT_EQ(SendTable(p, {}, 9), ZEL_E_FLASH_TABLE);
    // An area of size 0.
    EXPECT_EQ(SendTable(p, {{0, 0x400000, 0, 1, 1}}), ZEL_E_FLASH_TABLE);
    // The first area runs up to 0x420000 and so overlaps the second, which starts at 0x410000.
    EXPECT_EQ(SendTable(p, {{0, 0x400000, 0x20000, 1, 1}, {0, 0x410000, 0x10000, 1, 1}}), ZEL_E_FLASH_TABLE);
    EXPECT_EQ(SendTable(p, {{0, 0x400000, 0x10000, 4, 4}}), ZEL_E_FLASH_TABLE);
    // 0x10000000 + 0xF0000000 is 0x100000000, which no longer fits in 32 bits.
    EXPECT_EQ(SendTable(p, {{0, 0x10000000, 0xF0000000, 1, 1}}), ZEL_E_FLASH_TABLE);
    // None of the refused tables may leave an area behind.
    EXPECT_TRUE(p.sim.flashAreas().empty());
    // Neighbours are allowed: the first area ends at 0x40FFFF, just below the start of the second.
    EXPECT_EQ(SendTable(p, {{0, 0x400000, 0x10000, 1, 1}, {0, 0x410000, 0x10000, 1, 1}}), ZEL_OK);
}

// Areas of uniform 64 KB sectors at 400000 and 410000.
void DescribeUniformFlash(Probe& p) {
    FlashDeviceLayout device;
    // In a helper, a failed ASSERT returns only from the helper, and the calling test goes on.
    ASSERT_TRUE(FindFlashDevice("NO", device));
    p.sim.setFlashDevice(0x400000, device);
    p.sim.setFlashDevice(0x410000, device);
}

TEST(ZelFlashProgram, ClearsBitsOnlyAndStaysInOneArea) {
    Probe p;
    DescribeUniformFlash(p);
    ASSERT_EQ(SendTable(p, {{0, 0x400000, 0x10000, 1, 1}, {0, 0x410000, 0x10000, 1, 1}}), ZEL_OK);
    EXPECT_EQ(p.sim.readBytes(0x400000, 2), (std::vector<uint8_t>{0xFF, 0xFF})) << "new flash is erased";
    EXPECT_EQ(Program(p, 0x400000, {0xF0, 0x3C}), ZEL_OK);
    // The first byte can be reached, since 0xF0 & 0x30 is 0x30. The second cannot: 0x3C & 0x0F is
    // 0x0C, because bits 0 and 1 are already 0 and programming does not set them. The request
    // reports the error, yet both bytes have changed.
    EXPECT_EQ(Program(p, 0x400000, {0x30, 0x0F}), ZEL_E_FLASH_PROGRAM);
    EXPECT_EQ(p.sim.readBytes(0x400000, 2), (std::vector<uint8_t>{0x30, 0x0C})) << "new = old AND data";
    // The second byte would fall on 0x410000. That is flash as well, but it belongs to the next
    // area, and one request may not span two.
    EXPECT_EQ(Program(p, 0x40FFFF, {0, 0}), ZEL_E_FLASH_ADDRESS);
    EXPECT_EQ(Program(p, 0x300000, {0}), ZEL_E_FLASH_ADDRESS);
    // Failed programming leaves nothing running, so the status is that of an idle device.
    EXPECT_EQ(Status(p), ZEL_FLASH_DONE);

    // The probe reads flash but does not write it.
    uint8_t b[2];
    EXPECT_EQ(p.read(0x400000, 2, b), ZEL_OK);
    EXPECT_EQ(b[0], 0x30);
    // The ordinary memory write is refused, even for a value that would only clear bits.
    EXPECT_EQ(p.write(0x400000, {0}), ZEL_E_WRITE);
}

TEST(ZelFlashErase, SectorAndAreaCompleteThroughStatusPolls) {
    Probe p;
    FlashDeviceLayout bottom;
    ASSERT_TRUE(FindFlashDevice("BOTTOM", bottom));
    p.sim.setFlashDevice(0x400000, bottom);
    // Two polls report that the erase is still working, and the third completes it.
    p.sim.setErasePolls(2);
    ASSERT_EQ(SendTable(p, {{0, 0x400000, 0x80000, 2, 2}}), ZEL_OK);
    // Zeros mark the last thing each check looks at: the sector below, both ends of the sector
    // from 0x404000 to 0x405FFF, and the start of the one above. New flash reads 0xFF, so without
    // these marks an erase could not be seen.
    for (uint32_t a : {0x400000u, 0x404000u, 0x405FFFu, 0x406000u}) ASSERT_EQ(Program(p, a, {0}), ZEL_OK);

    // The address lies in the middle of the sector on purpose: any address inside selects the
    // whole sector.
    ASSERT_EQ(Erase(p, 1, 0x405000), ZEL_OK);  // the first 8 KB sector
    // The address is in another sector, but a running erase blocks programming there too.
    EXPECT_EQ(Program(p, 0x400002, {0}), ZEL_E_FLASH_BUSY);
    EXPECT_EQ(Status(p), ZEL_FLASH_WORKING);
    EXPECT_EQ(Status(p), ZEL_FLASH_WORKING);
    EXPECT_EQ(p.sim.readBytes(0x404000, 1)[0], 0) << "not erased before completion";
    EXPECT_EQ(Status(p), ZEL_FLASH_DONE);
    EXPECT_EQ(p.sim.readBytes(0x404000, 1)[0], 0xFF);
    EXPECT_EQ(p.sim.readBytes(0x405FFF, 1)[0], 0xFF);
    EXPECT_EQ(p.sim.readBytes(0x400000, 1)[0], 0) << "the sector below keeps its data";
    EXPECT_EQ(p.sim.readBytes(0x406000, 1)[0], 0) << "the sector above keeps its data";

    // With no waiting polls, the first status request completes the erase.
    p.sim.setErasePolls(0);
    // Kind 0 takes any address of the area. This is its last byte, 0x400000 + 0x80000 - 1.
    ASSERT_EQ(Erase(p, 0, 0x47FFFF), ZEL_OK);
    EXPECT_EQ(Status(p), ZEL_FLASH_DONE);
    EXPECT_EQ(p.sim.readBytes(0x400000, 1)[0], 0xFF);
    EXPECT_EQ(p.sim.readBytes(0x406000, 1)[0], 0xFF);
    EXPECT_EQ(Erase(p, 1, 0x500000), ZEL_E_FLASH_ADDRESS);
}

TEST(ZelFlashErase, AbortLeavesHalfErasedAndDeviceErrorsReport2) {
    Probe p;
    DescribeUniformFlash(p);
    ASSERT_EQ(SendTable(p, {{0, 0x400000, 0x10000, 1, 1}}), ZEL_OK);
    std::vector<uint8_t> zeros(1024, 0);
    // 64 requests of 1024 bytes set the whole 64 KB sector to zero, so that both halves show
    // whether they were erased.
    for (uint32_t a = 0x400000; a < 0x410000; a += 1024) ASSERT_EQ(Program(p, a, zeros), ZEL_OK);
    ASSERT_EQ(Erase(p, 1, 0x400000), ZEL_OK);
    // The abort record is shorter than the erase request and has its address at byte 4, not at
    // byte 8.
    uint8_t abort[8] = {};
    zel_put32(abort, 4, 0x400000);
    ASSERT_EQ(ZelSetDataEx(p.h, ZEL_DATA_FLASH_ABORT, abort, sizeof abort), ZEL_OK);
    // The abort erases the lower half of the sector, 0x400000-0x407FFF, and leaves the upper half
    // from 0x408000 as it was.
    EXPECT_EQ(p.sim.readBytes(0x407FFF, 1)[0], 0xFF);
    EXPECT_EQ(p.sim.readBytes(0x408000, 1)[0], 0);
    EXPECT_EQ(Status(p), ZEL_FLASH_DONE) << "nothing runs after the abort";

    ASSERT_EQ(Erase(p, 1, 0x400000), ZEL_OK);
    // Given between the erase and the poll, so the error is reported by the poll that would
    // otherwise have followed the erase to its end.
    EXPECT_EQ(p.native("sim flasherr"), "OK\n");
    EXPECT_EQ(Status(p), ZEL_FLASH_DEVICE_ERROR);
    // The upper half still holds the zeros programmed at the start, so the failed erase did not
    // complete.
    EXPECT_EQ(p.sim.readBytes(0x408000, 1)[0], 0);
}

// The debugger may announce an area where the board has no flash device
// (no board file, or one that does not name it): the table is taken, but the
// probe neither erases nor programs there, rather than guess sectors the
// debugger may lay out otherwise. Reads give the erased state.
TEST(ZelFlashErase, AnAreaTheBoardDoesNotDescribeHasNoDevice) {
    Probe p;
    // The table is accepted although nothing was placed at this address. The refusal comes with
    // each request.
    ASSERT_EQ(SendTable(p, {{0, 0x400000, 0x80000, 2, 2}}), ZEL_OK);
    EXPECT_EQ(Erase(p, 1, 0x404000), ZEL_E_FLASH_NO_DEVICE);
    EXPECT_EQ(Erase(p, 0, 0x400000), ZEL_E_FLASH_NO_DEVICE);
    EXPECT_EQ(Program(p, 0x404000, {0}), ZEL_E_FLASH_NO_DEVICE);
    EXPECT_EQ(p.sim.readBytes(0x404000, 1)[0], 0xFF);
    // Refused requests are logged too, in the order they were sent, with the result code after the
    // arrow. Programming also lists the number of bytes.
    EXPECT_EQ(p.native("sim flashlog"), "erase sector 00404000 -> 154\nerase chip 00400000 -> 154\n"
                                        "program 00404000 1 -> 154\n");
    char text[100];
    ZelGetErrorString(p.h, ZEL_E_FLASH_NO_DEVICE, text, sizeof text);
    EXPECT_STREQ(text, "Flash: the board has no flash device for this area");
}

// The request log is longer than one answer can hold: each answer ends with
// its last whole line and a line that names the command for the rest, so
// that following it lists every request once.
TEST(ZelFlashErase, ALongRequestLogIsListedInWholeLinesPageByPage) {
    Probe p;
    ASSERT_EQ(SendTable(p, {{0, 0x400000, 0x80000, 2, 2}}), ZEL_OK);
    constexpr int kRequests = 400;
    // Stepping the address by 2 makes every log line different, so a line that is lost, repeated
    // or out of order shows in the comparison at the end.
    for (int i = 0; i < kRequests; ++i) ASSERT_EQ(Program(p, 0x400000 + 2 * i, {0}), ZEL_E_FLASH_NO_DEVICE);
    std::vector<std::string> seen;
    std::string command = "sim flashlog";
    // Ends when an answer names no further command. The limit of 20 pages stops a log that keeps
    // pointing to another page.
    for (int page = 0; page < 20 && !command.empty(); ++page) {
        const std::string answer = p.native(command);
        ASSERT_LE(answer.size(), static_cast<size_t>(ZEL_COMMAND_SIZE - 2));
        ASSERT_FALSE(answer.empty());
        ASSERT_EQ(answer.back(), '\n') << "a line cut in the middle:\n" << answer;
        command.clear();
        std::istringstream lines(answer);
        for (std::string line; std::getline(lines, line);) {
            const size_t more = line.find(" more: ");
            if (line.front() == '(' && more != std::string::npos) {
                // " more: " has 7 characters, so the command starts at more + 7, and the length
                // leaves out the closing parenthesis. In "(5 more: X)" more is 2 and the size 11,
                // which gives one character from position 9.
                command = line.substr(more + 7, line.size() - more - 8);
                continue;
            }
            EXPECT_EQ(line.substr(0, 8), "program ") << line;
            seen.push_back(line);
        }
    }
    // Stops the test on a wrong count, before the loop below indexes seen.
    ASSERT_EQ(seen.size(), static_cast<size_t>(kRequests));
    for (int i = 0; i < kRequests; ++i) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "program %08X 1 -> 154", 0x400000 + 2 * i);
        EXPECT_EQ(seen[static_cast<size_t>(i)], expected);
    }
}

TEST(ZelBoardFile, SettingsApplyAndBadLinesNameTheirNumber) {
    std::string dir = ::testing::TempDir();
    {
        // The inner block closes both streams at its end, so the files are complete on disk before
        // the board text loads them.
        std::ofstream img(dir + "/zelsim_flash.bin", std::ios::binary);
        img << "FLASHIMG";
        std::ofstream code(dir + "/zelsim_code.bin", std::ios::binary);
        // 0x9A does not fit a signed char, and without the cast the braces would reject it as a
        // narrowing conversion.
        const char bytes[4] = {0x00, static_cast<char>(0x9A), 0x00, 0x68};
        code.write(bytes, 4);
    }
    Simulator& sim = Simulator::fresh();
    std::string error;
    // The file names have no folder. They are looked up in dir, the second argument of
    // loadBoardText.
    const std::string text =
        "# test board\n"
        "cpu 29\n"
        "unit 1\n"
        "ram 0x100000 0x1FFFFF\n"
        "rom 2 0xFFFE0000 0xFFFFFFFF we\n"
        "flash 0x00400000 TOP zelsim_flash.bin\n"
        "load 0x100000 zelsim_code.bin\n"
        "port 0x80 echo\n"
        "emem 1:0x80\n"
        "trace-frames 16\n"
        "clock 10000000\n";
    ASSERT_TRUE(sim.loadBoardText(text, dir, error)) << error;
    EXPECT_EQ(sim.cpuCode(), 29);
    EXPECT_EQ(sim.env()[ZEL_ENV_UNIT_BITS], 0x80);
    EXPECT_FALSE(sim.backed(0)) << "the first ram line replaces the default RAM";
    EXPECT_TRUE(sim.backed(0x1FFFFF));
    EXPECT_FALSE(sim.backed(0xFFF00000)) << "the first rom line replaces the default ROM";
    EXPECT_TRUE(sim.backed(0xFFFE0000));
    EXPECT_EQ(sim.readBytes(0x100000, 4), (std::vector<uint8_t>{0x00, 0x9A, 0x00, 0x68}));
    EXPECT_EQ(sim.trace().Capacity(), 16u);

    Probe p;  // the board above is gone: Probe starts a fresh one
    ASSERT_TRUE(p.sim.loadBoardText("flash 0x00400000 TOP zelsim_flash.bin\n", dir, error)) << error;
    ASSERT_EQ(SendTable(p, {{0, 0x400000, 0x80000, 2, 2}}), ZEL_OK);
    // TOP begins with its 64 KB sectors, where BOTTOM would begin with 0x4000. The type in the
    // table is 0, so the layout can only have come from the board line.
    EXPECT_EQ(p.sim.flashAreas()[0].sectors.front().size, 0x10000u);
    // The image is placed at the start of the flash area.
    EXPECT_EQ(p.sim.readBytes(0x400000, 8), (std::vector<uint8_t>{'F', 'L', 'A', 'S', 'H', 'I', 'M', 'G'}));

    struct Bad {
        const char* text;
        const char* error;
    } bad[] = {
        {"cpu 16\nram 10 5\n", "line 2"},
        {"flash 0x400000 MIDDLE\n", "unknown flash device MIDDLE"},
        {"load 0 no_such_file.bin\n", "cannot read no_such_file.bin"},
        {"\n\nspeed 9\n", "line 3"},
        {"ram 0 0xFFFFFFFF\n", "larger than 512 MB"},
    };
    for (const auto& b : bad) {
        // Without this, a text left by the case before could satisfy the search.
        error.clear();
        EXPECT_FALSE(Simulator::fresh().loadBoardText(b.text, dir, error)) << b.text;
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
}

// The folder this test program started in, as the library took it.
const std::filesystem::path kStartFolder = std::filesystem::current_path();

// A relative board name means the folder the program started in, whatever
// folder it has moved to since; a named board that cannot be read makes the
// open fail with a text that names it.
TEST(ZelBoardFile, ANamedBoardIsFoundFromTheStartFolderOrTheOpenFails) {
    const std::filesystem::path here = std::filesystem::current_path();
    const std::filesystem::path board = std::filesystem::path(ORV_FIXTURES_DIR) / "zelsim" / "example.board";
    const std::string relative = std::filesystem::relative(board, kStartFolder).string();
    ASSERT_FALSE(relative.empty());
    // An absolute name would be found from any folder, and the test would then prove nothing.
    ASSERT_NE(relative[0], '/');
    // From here on the test uses only EXPECT, which does not return early, so the folder is always
    // restored at the end.
    std::filesystem::current_path(::testing::TempDir());

    struct Case {
        std::string named;
        const char* text;  // empty: the open works
    } cases[] = {
        {relative, ""},
        {"no_such.board", "Board file no_such.board: cannot open the file"},
        {std::string(120, 'd') + "/x.board", "cannot open the file"},
    };
    for (const Case& c : cases) {
        Simulator& sim = Simulator::fresh();
        sim.useBoardFile(c.named);
        uint8_t rec[ZEL_OPEN_SIZE] = {};
        zel_put32(rec, ZEL_OPEN_FIRST, 1);
        ZelSetIFNo(0);
        const uint32_t h = ZelOpen(rec);
        if (*c.text == 0) {
            EXPECT_NE(h, 0u) << c.named << ": " << sim.boardError();
            EXPECT_EQ(sim.flashLog().size(), 0u);
            EXPECT_TRUE(sim.backed(0xFFFFFFF0)) << "the example board's ROM";
            ZelClose(h);
            continue;
        }
        EXPECT_EQ(h, 0u) << c.named;
        EXPECT_EQ(zel_get16(rec, ZEL_OPEN_ERROR), ZEL_E_BOARD_FILE);
        char text[100];
        // The open returned no handle, so the text is asked for with handle 0. It must still name
        // this board.
        ZelGetErrorString(0, ZEL_E_BOARD_FILE, text, sizeof text);
        EXPECT_NE(std::string(text).find(c.text), std::string::npos) << text;
        // The text has to fit the buffer together with its terminating zero.
        EXPECT_LT(std::strlen(text), sizeof text);
    }
    // Drops the simulator that still has the unreadable board name, so that later opens do not
    // fail on it.
    Simulator::fresh();
    std::filesystem::current_path(here);
}

TEST(ZelBoardFile, TheExampleBoardReads) {
    Simulator& sim = Simulator::fresh();
    std::string error;
    ASSERT_TRUE(sim.loadBoardFile(ORV_FIXTURES_DIR "/zelsim/example.board", error)) << error;
    EXPECT_TRUE(sim.backed(0x003FFFFF));
    EXPECT_TRUE(sim.backed(0xFFFFFFF0));
    std::string missing;
    // The loader gives the bare reason. The name of the board is put in front of it when an open
    // fails, as the test above expects.
    EXPECT_FALSE(sim.loadBoardFile(ORV_FIXTURES_DIR "/zelsim/no_such.board", missing));
    EXPECT_EQ(missing, "cannot open the file");
}

}  // namespace
}  // namespace zelsim::test
