// The flash sector buffer over the simulated board: writes into flash areas
// collect in the buffer, reads of Dirty sectors come from it, flushes erase
// and program the sectors, and ZF shows, writes back, erases and clears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/console/progress.h"
#include "engine/host/api/progress_verbs.h"
#include "engine/console/input_poll.h"
#include "engine/errors.h"
#include "engine/session_state.h"
#include "target/flash/flash_buffer.h"
#include "target/memory/target_memory.h"
#include "target/run/run_state.h"
#include "tests/target/run_test_support.h"
#include "views/frame/window_side_state.h"
#include "zelsim/error_text.h"
#include "zelsim/flash_geometry.h"

namespace orv {
namespace {

// RAM 0-3FFFFF with a 64 KB area of 4 KB sectors at 200000 inside it, and
// a 512 KB BOTTOM device at 400000.
void PrepareFlashBoard(zelsim::Simulator& sim) {
    std::ofstream("ZVQV831Q.CFG", std::ios::binary)
        << "MAP 0,3FFFFF\r\nMAP 400000,47FFFF\r\nMAP 0FFF00000,0FFFFFFFF\r\n"
           "FLASH_MEM 400000,47FFFF,BOTTOM,16\r\nFLASH_MEM2 200000,1,1000:10,16\r\n";
    zelsim::FlashDeviceLayout bottom;
    ASSERT_TRUE(zelsim::FindFlashDevice("BOTTOM", bottom));
    sim.setFlashDevice(0x400000, bottom);
    zelsim::FlashDeviceLayout small;
    small.name = "SMALL";
    small.type = 1;
    small.largest = 0x1000;
    small.runs = {{0x1000, 16}};
    sim.setFlashDevice(0x200000, small);
    sim.setErasePolls(2);
}

std::string SectorState(uint32_t address) {
    const int area = FlashAreaOf(address);
    SectorSpan sector;
    if (area < 0 || !FlashSectorAt(area, address, sector)) return "none";
    switch (Flash().Buffers[area].States[sector.Index]) {
    case SectorValid: return "Valid";
    case SectorDirty: return "Dirty";
    default: return "Invalid";
    }
}

int Count(const std::vector<std::string>& log, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : log) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

class FlashSession : public RunSession {
protected:
    // The configuration file and the board's flash devices, before the
    // engine starts and reads the one.
    virtual void PrepareBoard() { PrepareFlashBoard(*sim_); }
    void SetUp() override {
        testing::SimulatedTarget::SetUp();
        PrepareBoard();
        Input().SharedTextBuffer = "";
        ASSERT_TRUE(host_.Start([] { InterpreterEntry(); }));
        Assemble(*sim_, 0x1000, {"mov 0,r10", "add 1,r10", "br 0x1002"});
        SetPc(0x1000);
    }
    uint8_t Device(uint32_t address) { return sim_->readBytes(address, 1)[0]; }
    // Long flash work shows many status texts, each waited for until the
    // host took it: give the engine time until it is back at the prompt.
    std::string Out(const std::string& line) {
        const std::string before = testing::RingText();
        RunSession::Out(line);
        for (int i = 0; i < 1000 && Runtime().InterpreterWait != kWaitInput; ++i) Heartbeat();
        return testing::RingText().substr(before.size());
    }
};

// The way the user sees it: E into flash shows at once, ZF S names the
// Dirty sector, a step writes it (one erase, the program requests), and the
// value survives INIT.
TEST_F(FlashSession, EnterShowsAtOnceAndTheRunWritesIt) {
    // Before the second area the listing pauses for a key.
    const std::string before = testing::RingText();
    Out("ZF S");
    host_.SendChar(' ');
    const std::string stat = testing::RingText().substr(before.size());
    EXPECT_NE(stat.find("=== Flash ROM status / Address:00400000 - 0047FFFF"), std::string::npos) << stat;
    EXPECT_NE(stat.find(" Sec.,      Address      , Status"), std::string::npos);
    EXPECT_NE(stat.find("   0 , 00400000-00403FFF , Invalid"), std::string::npos) << stat;
    EXPECT_NE(stat.find("  10 , 00470000-0047FFFF , Invalid"), std::string::npos) << stat;
    EXPECT_NE(stat.find("=== Flash ROM status / Address:00200000 - 0020FFFF"), std::string::npos) << stat;
    EXPECT_NE(stat.find("  15 , 0020F000-0020FFFF , Invalid"), std::string::npos) << stat;

    sim_->clearFlashLog();
    Out("E 400004,12");
    EXPECT_TRUE(sim_->flashLog().empty()) << "nothing reaches the device yet";
    EXPECT_EQ(Device(0x400004), 0xFF);
    EXPECT_NE(Out("D 400000,40000F").find("00400000  FF FF FF FF 12 FF"), std::string::npos);
    EXPECT_NE(Out("ZF S,400004").find("   0 , 00400000-00403FFF , Dirty"), std::string::npos);
    ASSERT_TRUE(WindowSide().Flash.BufferDirty);
    EXPECT_TRUE(WindowSide().Flash.BufferDirty()) << "the frame's close question warns";

    Out("T");
    const auto& log = sim_->flashLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "erase sector 00400000-00403FFF");
    EXPECT_EQ(Count(log, "erase"), 1);
    EXPECT_EQ(Count(log, "program 004"), 16) << "16 KB in requests of 1 KB";
    EXPECT_EQ(Pc(), 0x1002u) << "the step ran after the flush";
    EXPECT_EQ(Device(0x400004), 0x12);
    EXPECT_EQ(SectorState(0x400004), "Invalid") << "a run reads the device again afterwards";

    Out("INIT");
    EXPECT_EQ(ReadTargetByte(0x400004), 0x12);
    EXPECT_EQ(SectorState(0x400004), "Invalid");
}

// INIT forgets the buffer: Dirty sectors are written to the device first.
// When they cannot be written INIT stops with the flash message and they
// stay Dirty, their bytes still there for the next flush.
TEST_F(FlashSession, InitWritesDirtySectorsBackOrKeepsThem) {
    Out("EW 404000,4444");
    sim_->clearFlashLog();
    Out("INIT");
    EXPECT_EQ(Count(sim_->flashLog(), "erase sector 00404000-00405FFF"), 1);
    EXPECT_EQ(Device(0x404000), 0x44);
    EXPECT_EQ(Device(0x404001), 0x44);
    EXPECT_EQ(SectorState(0x404000), "Invalid");

    Out("E 406000,12");
    sim_->injectFlashDeviceError();
    Out("INIT");
    EXPECT_EQ(Status(), "Flash ROM Device Error!");
    EXPECT_EQ(SectorState(0x406000), "Dirty");
    EXPECT_EQ(ReadTargetByte(0x406000), 0x12);
    Out("ZF F");
    EXPECT_EQ(Device(0x406000), 0x12);
}

// Writes into flash while the target runs pause it once for the whole
// halfword or value list: the resume writes the sector back, once.
TEST_F(FlashSession, WritesWhileRunningReachTheDeviceOnce) {
    Out("G");
    ASSERT_EQ(orv::Run().RunState & kRunRunning, kRunRunning);
    for (const char* line : {"EW 404000,1234", "E 406000,1,2,3"}) {
        sim_->clearFlashLog();
        Out(line);
        EXPECT_EQ(Count(sim_->flashLog(), "erase"), 1) << line;
    }
    EXPECT_EQ(orv::Run().RunState & kRunRunning, kRunRunning) << "the target runs on";
    Out("ESC");
    EXPECT_EQ(sim_->readBytes(0x404000, 2), (std::vector<uint8_t>{0x34, 0x12}));
    EXPECT_EQ(sim_->readBytes(0x406000, 3), (std::vector<uint8_t>{1, 2, 3}));
}

// A script answers no pause: with piped input the status listing runs on
// into the second area, and the line after it arrives whole (a pause would
// take its first byte as the key and run "ER").
TEST_F(FlashSession, ZfStatDoesNotPauseForPipedInput) {
    Input().PipedInput = true;
    const std::string stat = Out("ZF S");
    EXPECT_NE(stat.find("=== Flash ROM status / Address:00200000 - 0020FFFF"), std::string::npos) << stat;
    EXPECT_EQ(stat.find(MessageString(msg::kBreakOrContinue)), std::string::npos) << stat;
    const std::string ver = Out("VER");
    EXPECT_EQ(ver.find(MessageString(msg::kCommandError)), std::string::npos) << ver;
    EXPECT_NE(ver.find("ORVANTE"), std::string::npos) << ver;
    Input().PipedInput = false;
}

// A write into a sector that cannot be read is dropped, and the command
// says why: the read's failure (the probe's own text), not a verify error
// of a write that never took place.
TEST_F(FlashSession, FailedSectorReadIsNoVerifyError) {
    sim_->injectFailure(zelsim::ZelFn::ReadMemory, ZEL_E_READ);
    const std::string out = Out("E 400004,12");
    EXPECT_EQ(out.find(MessageString(msg::kVerifyError)), std::string::npos) << out;
    EXPECT_EQ(DecodeErrorCode(ErrorCode()).text, zelsim::ErrorText(ZEL_E_READ)) << out;
    EXPECT_EQ(SectorState(0x400004), "Invalid");
    EXPECT_EQ(Device(0x400004), 0xFF);

    // The line assembler's write the same way.
    sim_->injectFailure(zelsim::ZelFn::ReadMemory, ZEL_E_READ);
    Out("A 400100");
    const std::string assembled = Out("NOP");
    EXPECT_EQ(assembled.find(MessageString(msg::kVerifyError)), std::string::npos) << assembled;
    EXPECT_EQ(DecodeErrorCode(ErrorCode()).text, zelsim::ErrorText(ZEL_E_READ)) << assembled;
    EXPECT_EQ(SectorState(0x400100), "Invalid");
}

// Reads: a Dirty sector from the buffer, Valid and Invalid ones from the
// device; a read never loads a sector.
TEST_F(FlashSession, ReadRoutingBySectorState) {
    Out("E 403FFF,12");                   // sector 0 Dirty
    Out("E 404000,0FF");                  // sector 1 loaded, unchanged: Valid
    ASSERT_EQ(SectorState(0x400000), "Dirty");
    ASSERT_EQ(SectorState(0x404000), "Valid");
    ASSERT_EQ(SectorState(0x406000), "Invalid");
    // What the program would do behind the buffer's back.
    sim_->loadBytes(0x403FFE, {0x77, 0x77, 0x66, 0x66});
    sim_->loadBytes(0x406000, {0x55});

    EXPECT_EQ(ReadTargetByte(0x403FFF), 0x12) << "Dirty: the buffer";
    EXPECT_EQ(ReadTargetByte(0x403FFE), 0xFF) << "Dirty: the buffer, not the device";
    EXPECT_EQ(ReadTargetByte(0x404000), 0x66) << "Valid: the device";
    EXPECT_EQ(ReadTargetByte(0x406000), 0x55) << "Invalid: the device";
    EXPECT_EQ(SectorState(0x406000), "Invalid");
    uint8_t block[4] = {};
    ReadTargetBlock(block, 0x403FFE, 4);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 4), (std::vector<uint8_t>{0xFF, 0x12, 0x66, 0x66}))
        << "a block across sectors takes each part from where it lies";
}

// Writes go in pieces that cross neither an 8 KB boundary nor a sector:
// each piece loads and marks its own sector.
TEST_F(FlashSession, PiecesSplitAtEightKilobytesAndSectors) {
    struct Case {
        uint32_t address;               // a 4-byte write there
        std::vector<uint32_t> dirty;    // sectors (by address) Dirty afterwards
        std::vector<uint32_t> invalid;  // and still Invalid
    } cases[] = {
        // An 8 KB boundary inside the 16 KB sector: one sector.
        {0x401FFE, {0x400000}, {0x404000}},
        // The boundary between sectors 0 and 1.
        {0x403FFE, {0x400000, 0x404000}, {0x406000}},
        // 4 KB sectors: a boundary between sectors that is no 8 KB boundary.
        {0x200FFE, {0x200000, 0x201000}, {0x202000}},
    };
    for (const Case& c : cases) {
        Out("ZF C");
        WriteTargetWord(c.address, 0x44332211);
        for (uint32_t a : c.dirty) EXPECT_EQ(SectorState(a), "Dirty") << std::hex << c.address << " " << a;
        for (uint32_t a : c.invalid) EXPECT_EQ(SectorState(a), "Invalid") << std::hex << c.address << " " << a;
        EXPECT_EQ(ReadTargetWord(c.address), 0x44332211u) << std::hex << c.address;
    }
    Out("ZF C");
    // The same value as the device holds: loaded (Valid), not Dirty, and a
    // flush then writes nothing.
    WriteTargetByte(0x410000, 0xFF);
    EXPECT_EQ(SectorState(0x410000), "Valid");
    sim_->clearFlashLog();
    Out("ZF F");
    EXPECT_TRUE(sim_->flashLog().empty());
}

// Fills and block writes that run from ordinary memory into an area or out
// of one: every byte inside the area goes through the buffer, every other
// to the probe.
TEST_F(FlashSession, FillAndMoveAcrossAreaEdges) {
    Out("F 1FFFF0,21000F,5A");
    EXPECT_EQ(sim_->readBytes(0x1FFFF0, 16), std::vector<uint8_t>(16, 0x5A)) << "RAM below";
    EXPECT_EQ(sim_->readBytes(0x200000, 0x10000), std::vector<uint8_t>(0x10000, 0x5A)) << "flash, flushed by F";
    EXPECT_EQ(sim_->readBytes(0x210000, 16), std::vector<uint8_t>(16, 0x5A)) << "RAM above";
    EXPECT_EQ(SectorState(0x200000), "Valid");

    // A pattern keeps its phase across the edges.
    Out("F 20FFFD,210002,1,2,3");
    EXPECT_EQ(sim_->readBytes(0x20FFFD, 6), (std::vector<uint8_t>{1, 2, 3, 1, 2, 3}));

    // A move out of RAM that ends past the area's end.
    std::vector<uint8_t> bytes(0x100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    sim_->loadBytes(0x3000, bytes);
    Out("F 20FF80,20FFFF,0FF");  // erased again where the move lands
    Out("M 3000,30FF,20FF80");
    EXPECT_EQ(sim_->readBytes(0x20FF80, 0x100), bytes);
}

// A sector read for the window side (outside the engine) reports its
// progress to the "Flash ROM Read" dialog and closes it at the end.
TEST_F(FlashSession, SectorReadForTheWindowSideShowsItsProgress) {
    static std::vector<std::pair<int, bool>> calls;
    calls.clear();
    S().flashProgress.sectorRead = [](int percent, std::string_view, bool done) { calls.emplace_back(percent, done); };
    uint8_t bytes[4] = {};
    FlashBufferRead(0x410000, bytes, 4);  // a 64 KB sector: 16 pieces
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), std::make_pair(0, false));
    EXPECT_EQ(calls[1], std::make_pair(6, false));
    EXPECT_EQ(calls.back(), std::make_pair(100, true));
    EXPECT_EQ(SectorState(0x410000), "Valid");
}

// The same through the progress display: the "Flash ROM Read" dialog opens
// once per sector read and closes at its end; its Esc stops the read and
// the sector stays unread.
TEST_F(FlashSession, SectorReadOpensTheFlashRomReadDialog) {
    static std::vector<std::string> events;
    static bool cancelAtFirst = false;
    events.clear();
    ProgressDialogService dialog;
    dialog.open = [](std::string_view title) {
        events.push_back("open " + std::string(title));
        return true;
    };
    dialog.show = [](int percent, std::string_view) {
        events.push_back(std::to_string(percent));
        if (cancelAtFirst) CancelProgress();
    };
    dialog.pump = [] {};
    dialog.close = [] { events.push_back("close"); };
    SetProgressDialogService(dialog);

    uint8_t bytes[4] = {};
    FlashBufferRead(0x410000, bytes, 4);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "open Flash ROM Read"), 1);
    EXPECT_EQ(events.front(), "open Flash ROM Read");
    EXPECT_EQ(events[events.size() - 2], "100");
    EXPECT_EQ(events.back(), "close");
    EXPECT_EQ(SectorState(0x410000), "Valid");
    EXPECT_FALSE(ProgressDialogShown());

    events.clear();
    cancelAtFirst = true;
    FlashBufferRead(0x420000, bytes, 4);
    cancelAtFirst = false;
    EXPECT_EQ(events.front(), "open Flash ROM Read");
    EXPECT_EQ(events.back(), "close");
    EXPECT_EQ(SectorState(0x420000), "Invalid");
    EXPECT_FALSE(ProgressCancelled());
}

TEST_F(FlashSession, RdOfSRecordsProgramsFlash) {
    std::vector<uint8_t> image(0x3000);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
    WriteFile("fw.bin", std::string(image.begin(), image.end()));
    ASSERT_EQ(std::system("srec_cat fw.bin -binary -offset 0x401000 -execution-start-address=0 -o fw.s -motorola > /dev/null 2>&1"), 0);
    sim_->clearFlashLog();
    const std::string out = Out("RD fw.s");
    EXPECT_NE(out.find("Complete: 00401000-00403FFF"), std::string::npos) << out;
    EXPECT_EQ(sim_->readBytes(0x401000, 0x3000), image);
    EXPECT_EQ(Count(sim_->flashLog(), "erase"), 1);
    EXPECT_EQ(sim_->readBytes(0x400000, 0x1000), std::vector<uint8_t>(0x1000, 0xFF)) << "the rest of the sector kept";
    EXPECT_EQ(SectorState(0x401000), "Valid");
}

// A device error while flushing before a run: the error is shown, the
// target does not start and the sector keeps its changes.
TEST_F(FlashSession, DeviceErrorKeepsTheTargetFromRunning) {
    Out("E 410000,1");
    sim_->injectFlashDeviceError();
    Out("T");
    EXPECT_EQ(Pc(), 0x1000u) << "not started";
    EXPECT_EQ(Status(), "Flash ROM Device Error!");
    EXPECT_EQ(SectorState(0x410000), "Dirty");
    EXPECT_NE(Count(sim_->flashLog(), "abort 00410000"), 0) << "the operation was aborted at the probe";
    // The next try goes through.
    Out("T");
    EXPECT_EQ(Pc(), 0x1002u);
    EXPECT_EQ(Device(0x410000), 1);
}

TEST_F(FlashSession, ZfCommandTexts) {
    const std::string help = Out("ZF");
    EXPECT_NE(help.find("ZF command  (Flash ROM command)  *** Flash Rev. 1.30 ***\n"
                        "ZF Erase,adr\t... Erase Chip\n"
                        "ZF Flush\t... buffer flush(Write Flash ROM)\n"
                        "ZF Clear\t... buffer Clear\n"
                        "ZF Stat[,adr]\t... Flash ROM Staus display"),
              std::string::npos)
        << help;
    EXPECT_NE(Out("ZF Q").find(MessageString(msg::kBadFormat)), std::string::npos);
    EXPECT_NE(Out("ZX").find(MessageString(msg::kCommandError)), std::string::npos);
    EXPECT_NE(Out("ZF E").find(MessageString(msg::kBadAddress)), std::string::npos);
    EXPECT_NE(Out("ZF S,100").find("Flash ROM Address Error!"), std::string::npos);
    EXPECT_NE(Out("ZF Erase,100").find("Flash ROM Address Error!"), std::string::npos);
    EXPECT_NE(Out("ZF C,100").find("Flash ROM Address Error!"), std::string::npos);

    Out("E 20A000,1");
    EXPECT_NE(Out("zf stat,20A123").find("  10 , 0020A000-0020AFFF , Dirty"), std::string::npos);
    EXPECT_NE(Out("ZF Clear,20A000").find("Flash ROM [0020A000-0020AFFF] Buffer clear Complete."), std::string::npos);
    EXPECT_EQ(SectorState(0x20A000), "Invalid");
    Out("E 20A000,1");
    EXPECT_NE(Out("ZF C").find("Flash ROM buffer all clear!"), std::string::npos);
    EXPECT_EQ(SectorState(0x20A000), "Invalid");
    EXPECT_EQ(FlashBufferDirty(), 0);

    Out("E 20B000,1");
    const std::string flush = Out("ZF F");
    EXPECT_NE(flush.find("Flash ROM [0020B000-0020BFFF] Sect.Write. Complete."), std::string::npos) << flush;
    EXPECT_EQ(SectorState(0x20B000), "Valid") << "mode 2 keeps the sector loaded";
    EXPECT_EQ(Device(0x20B000), 1);

    // Erase: sector by sector for a device of type 1, one chip erase for
    // type 0; every sector Invalid afterwards.
    sim_->clearFlashLog();
    const std::string erase = Out("ZF E,20B000");
    EXPECT_NE(erase.find("Flash ROM [00200000-0020FFFF] CHIP-Erase. Complete."), std::string::npos) << erase;
    EXPECT_EQ(Count(sim_->flashLog(), "erase sector"), 16);
    EXPECT_EQ(Device(0x20B000), 0xFF);
    sim_->clearFlashLog();
    Out("ZF E,400000");
    EXPECT_EQ(sim_->flashLog(), std::vector<std::string>{"erase chip 00400000-0047FFFF"});
}

TEST_F(FlashSession, ZfRefusedWhileRunning) {
    Out("G");
    ASSERT_EQ(orv::Run().RunState & kRunRunning, kRunRunning);
    EXPECT_NE(Out("ZF S").find(MessageString(msg::kNotWhileTargetRuns)), std::string::npos);
    Out("ESC");
}

// Every built-in device, named alike in the configuration file and on the
// board, has the same sectors on both sides of the probe: each sector
// written on its own is erased and programmed as the debugger lays it out,
// and every sector keeps what it was given while its neighbours are
// written. Widths vary so that devices side by side are covered too.
struct BoardDevice {
    const char* name;
    int bus, chip;  // bits
    uint32_t size;
};

// Test listings show the device by its name, not the parameter's bytes.
[[maybe_unused]] void PrintTo(const BoardDevice& d, std::ostream* os) { *os << d.name; }

class EveryBuiltinDevice : public FlashSession, public ::testing::WithParamInterface<BoardDevice> {
protected:
    void PrepareBoard() override {
        const BoardDevice& d = GetParam();
        char line[96];
        std::snprintf(line, sizeof line, "FLASH_MEM 400000,%X,%s,%d,%d\r\n", 0x400000 + d.size - 1, d.name, d.bus,
                      d.chip);
        std::ofstream("ZVQV831Q.CFG", std::ios::binary)
            << "MAP 0,3FFFFF\r\nMAP 400000,4FFFFF\r\nMAP 0FFF00000,0FFFFFFFF\r\n" << line;
        zelsim::FlashDeviceLayout device;
        ASSERT_TRUE(zelsim::FindFlashDevice(d.name, device));
        sim_->setFlashDevice(0x400000, device);
        sim_->setErasePolls(0);
    }
};

TEST_P(EveryBuiltinDevice, EachSectorIsErasedAloneAndKeepsItsBytes) {
    ASSERT_EQ(Flash().AreaCount, 1) << "the configuration line was taken";
    const uint32_t sectors = FlashSectorCount(0);
    ASSERT_GE(sectors, 2u);
    std::vector<SectorSpan> spans(sectors);
    for (uint32_t k = 0; k < sectors; ++k) {
        ASSERT_TRUE(FlashSectorByIndex(0, k, spans[k]));
        const uint32_t start = 0x400000 + spans[k].Offset, last = start + spans[k].Size - 1;
        char fill[64], erase[64];
        std::snprintf(fill, sizeof fill, "F %X,%X,%X", start, last, 0x10 + k);
        std::snprintf(erase, sizeof erase, "erase sector %08X-%08X", start, last);
        sim_->clearFlashLog();
        Out(fill);
        const auto& log = sim_->flashLog();
        EXPECT_EQ(Count(log, "erase"), 1) << fill;
        EXPECT_EQ(Count(log, erase), 1) << fill << ": the board erased another range";
        EXPECT_EQ(Count(log, "program") * 1024u, spans[k].Size) << fill;
        for (const std::string& l : log) EXPECT_EQ(l.find("->"), std::string::npos) << fill << ": " << l;
    }
    for (uint32_t k = 0; k < sectors; ++k) {
        const std::vector<uint8_t> bytes = sim_->readBytes(0x400000 + spans[k].Offset, spans[k].Size);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), static_cast<uint8_t>(0x10 + k)),
                  static_cast<std::ptrdiff_t>(spans[k].Size))
            << GetParam().name << " sector " << k << " lost bytes when its neighbours were written";
    }
}

INSTANTIATE_TEST_SUITE_P(FlashBoard, EveryBuiltinDevice,
                         ::testing::Values(BoardDevice{"BOTTOM", 16, 16, 0x80000}, BoardDevice{"TOP", 32, 16, 0x100000},
                                           BoardDevice{"NO", 8, 8, 0x40000},
                                           BoardDevice{"I32_BOTTOM", 32, 8, 0x100000},
                                           BoardDevice{"I32_TOP", 16, 16, 0x80000},
                                           BoardDevice{"I32_NO", 16, 8, 0x40000},
                                           BoardDevice{"IW32_BOTTOM", 16, 16, 0x80000},
                                           BoardDevice{"IW32_TOP", 16, 16, 0x80000},
                                           BoardDevice{"IW32_NO", 32, 16, 0x80000},
                                           BoardDevice{"I64_NO", 16, 16, 0x80000},
                                           BoardDevice{"I128_NO", 16, 16, 0x100000}),
                         [](const ::testing::TestParamInfo<BoardDevice>& info) { return std::string(info.param.name); });

// Esc (or Space) typed while a sector is programmed or read: the operation
// stops with its message; a programmed sector stays Dirty, a read one
// Invalid.
class EscDuringFlash : public testing::SimulatedTarget {
protected:
    class Host : public HeadlessHost {
    public:
        std::function<bool()> escWhen;
        int stopKey = 27;

    protected:
        // Time passes with every turn the engine gives the host, so that the
        // key poll looks again.
        void FlushScreen() override {
            services().tick += 200;
            // Only while a command is busy: not into the line being typed.
            if (escWhen && Runtime().InterpreterWait == kPollBusy && escWhen()) {
                escWhen = nullptr;
                TypeKey(stopKey, 0, 0);
            }
        }
    };
    void SetUp() override {
        SimulatedTarget::SetUp();
        PrepareFlashBoard(*sim_);
        Input().SharedTextBuffer = "";
        ASSERT_TRUE(host.Start([] { InterpreterEntry(); }));
    }
    void TearDown() override {
        host.Shutdown();
        SimulatedTarget::TearDown();
    }
    // Types a line and gives the engine time until it is back at the
    // prompt, taking the status texts it waits on.
    std::string Type(const std::string& line) {
        const std::string before = testing::RingText();
        testing::TypeLine(host, line);
        for (int i = 0; i < 10000 && Runtime().InterpreterWait != kWaitInput; ++i) {
            if ((ErrorCode() & 0xC000) == 0x4000) {
                statuses.push_back(DecodeErrorCode(ErrorCode()).text);
                ErrorCode() = 0x2000;
            }
            host.ProcessInput();
        }
        return testing::RingText().substr(before.size());
    }
    std::vector<std::string> statuses;
    Host host;
};

TEST_F(EscDuringFlash, EscOrSpaceWhileProgrammingKeepsTheSectorDirty) {
    for (const int key : {27, int{' '}}) {
        const uint8_t value = key == 27 ? 1 : 2;
        Type("E 410000," + std::to_string(value));
        sim_->clearFlashLog();
        host.stopKey = key;
        host.escWhen = [this] { return Count(sim_->flashLog(), "program") >= 4; };
        const std::string out = Type("ZF F");
        EXPECT_NE(out.find("Flash ROM Operation abort!"), std::string::npos) << key << "\n" << out;
        EXPECT_EQ(SectorState(0x410000), "Dirty") << key;
        EXPECT_LT(Count(sim_->flashLog(), "program"), 64) << key << ": stopped before the sector's end";
        EXPECT_EQ(Count(sim_->flashLog(), "abort"), 1) << key;
        // The next flush writes the sector whole.
        Type("ZF F");
        EXPECT_EQ(SectorState(0x410000), "Valid") << key;
        EXPECT_EQ(sim_->readBytes(0x410000, 1)[0], value) << key;
    }
}

TEST_F(EscDuringFlash, EscWhileReadingASectorDropsTheWrite) {
    host.escWhen = [] { return true; };
    Type("E 420000,1");
    EXPECT_EQ(SectorState(0x420000), "Invalid");
    EXPECT_EQ(FlashBufferDirty(), 0);
    EXPECT_EQ(Flash().FlashResult, FlashAborted);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Flash ROM Operation abort!"), statuses.end());
    EXPECT_EQ(ReadTargetByte(0x420000), 0xFF);
}

}  // namespace
}  // namespace orv
