// Each trace frame shows the instruction that ran at that moment, however
// the code changed after it ran: stored over by the program itself (a byte,
// a halfword, a word, a bit-string move), written, filled, loaded into flash
// or taken away by the probe between runs, or stored over by a later run
// that did not record; with the whole recording held, a stretch of it
// paused, or a trace memory too small for it.
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>

#include "target/v830/v830_predicates.h"
#include "zel_flash_requests.h"

namespace zelsim::test {
namespace {

// An instruction as it ran: where, and its halfwords as the record's data
// field holds them (the first in the low half).
struct Ran {
    uint32_t pc = 0;
    uint32_t halfwords = 0;
    bool wide = false;
};

// The lines assembled from `address` on, as the bytes of target memory.
std::vector<uint8_t> Code(const std::vector<std::string>& lines, uint32_t address) {
    std::vector<uint8_t> bytes;
    for (const std::string& line : lines) {
        orv::AsmResult r = orv::AssembleInstruction(line, address, orv::NumberEvaluator(16));
        EXPECT_TRUE(r.ok) << line << ": " << r.error;
        for (uint16_t h : r.halfwords) {
            bytes.push_back(static_cast<uint8_t>(h));
            bytes.push_back(static_cast<uint8_t>(h >> 8));
        }
        address += static_cast<uint32_t>(2 * r.halfwords.size());
    }
    return bytes;
}

uint32_t Little(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    uint32_t v = 0;
    for (size_t i = 0; i < count; ++i) v |= uint32_t{bytes[from + i]} << (8 * i);
    return v;
}

// The instruction at pc as the probe reads it now.
Ran CodeAt(Probe& p, uint32_t pc) {
    uint8_t b[4] = {};
    EXPECT_EQ(p.read(pc, 4, b, 1), ZEL_OK) << std::hex << pc;
    const uint16_t first = static_cast<uint16_t>(b[0] | b[1] << 8), second = static_cast<uint16_t>(b[2] | b[3] << 8);
    const bool wide = orv::InstructionLength(first, second) == 4;
    return {pc, wide ? uint32_t{first} | uint32_t{second} << 16 : first, wide};
}

// What ran, instruction by instruction up to the HALT: the target stepped
// with the trace off and its code read before each step.
std::vector<Ran> StepToHalt(Probe& p) {
    std::vector<Ran> ran;
    for (int i = 0; i < 10000; ++i) {
        ran.push_back(CodeAt(p, p.getReg(ZEL_REG_PC)));
        EXPECT_EQ(ZelStep(p.h), ZEL_OK);
        if (p.breakStatus() & CauseBit(ZEL_CAUSE_HALT)) break;
    }
    return ran;
}

// The first record of each frame, oldest first.
std::vector<Record> FrameHeads(Probe& p) {
    std::vector<Record> heads;
    if (Open(p, 1, ZEL_TS_ABSOLUTE) != ZEL_OK) return heads;
    for (const Record& r : ReadAll(p))
        if (heads.empty() || heads.back().frame != r.frame) heads.push_back(r);
    return heads;
}

// A frame shows the instruction that ran: its pc, its halfwords in the data
// field and the raw bytes, and its width.
void ExpectShows(const Record& r, const Ran& want, const std::string& where) {
    EXPECT_EQ(r.address, want.pc) << where;
    EXPECT_EQ(r.data, want.halfwords) << where;
    EXPECT_EQ(r.access, want.wide ? 2u : 1u) << where;
    EXPECT_EQ(Little(r.raw, 0, 4), want.halfwords) << where;
    EXPECT_EQ(r.addr_kind, 4u) << where;
}

// --- the program stores over its own code ------------------------------------

// A subroutine at kSub, called from a loop at 1000 that then writes the
// bytes held in r11 (or the buffer r11 points at) over part of it and swaps
// r11 with r13: the subroutine's first instruction runs as `before`, then as
// `after`, then as `before` again, and so on for kPasses passes.
constexpr uint32_t kSub = 0x1100;
constexpr uint32_t kPasses = 12;
constexpr uint32_t kNewBuffer = 0x2000, kOldBuffer = 0x2010;

struct SelfChange {
    const char* name;
    std::vector<std::string> before, after;  // the subroutine's first bytes, the same length
    uint32_t offset, size;                   // the bytes the program writes
    std::vector<std::string> write;          // the code that writes them
    bool bitstring;                          // r11 and r13 point at the bytes
    unsigned status_before = ZEL_TS_SEQ, status_after = ZEL_TS_SEQ;
};

const SelfChange kSelfChanges[] = {
    {"ST.H over a 16-bit instruction", {"ADD 1,r12"}, {"ADD 2,r12"}, 0, 2, {"ST.H r11,1100[r0]"}, false},
    {"ST.B over a 16-bit instruction's low byte", {"ADD 1,r12"}, {"ADD 3,r12"}, 0, 1, {"ST.B r11,1100[r0]"}, false},
    {"ST.W over a 32-bit instruction", {"MOVEA 1,r12,r12"}, {"ADDI 3,r12,r12"}, 0, 4, {"ST.W r11,1100[r0]"}, false},
    {"ST.H over a 32-bit instruction's second halfword", {"MOVEA 1,r12,r12"}, {"MOVEA 5,r12,r12"}, 2, 2,
     {"ST.H r11,1102[r0]"}, false},
    {"ST.W turning two 16-bit instructions into one 32-bit", {"ADD 1,r12", "ADD 1,r16"}, {"MOVEA 2,r12,r12"}, 0,
     4, {"ST.W r11,1100[r0]"}, false},
    {"ST.H turning a return through lp into a jump through r10", {"JMP [r31]"}, {"JMP [r10]"}, 0, 2,
     {"ST.H r11,1100[r0]"}, false, ZEL_TS_JREG2, ZEL_TS_JREG1},
    {"MOVBSU over a 32-bit instruction's second halfword", {"MOVEA 1,r12,r12"}, {"MOVEA 6,r12,r12"}, 2, 2,
     {"MOV r11,r30", "MOV 0,r27", "MOVEA 1100,r0,r29", "MOVEA 10,r0,r26", "MOVEA 10,r0,r28", "MOVBSU"}, true},
};

// Loads the program; gives the address of the write code.
uint32_t LoadSelfChange(Probe& p, const SelfChange& c) {
    const std::vector<uint8_t> before = Code(c.before, kSub), after = Code(c.after, kSub);
    p.sim.loadBytes(kSub, before);
    Assemble(p.sim, kSub + static_cast<uint32_t>(before.size()), {"JMP [r31]"});
    std::vector<uint32_t> at;
    uint32_t address = Assemble(p.sim, 0x1000, {"JAL 1100"}, &at);
    for (const std::string& line : c.write) address = Assemble(p.sim, address, {line.c_str()}, &at);
    Assemble(p.sim, address, {"MOV r11,r14", "MOV r13,r11", "MOV r14,r13", "ADD -1,r20", "BNZ 1000", "HALT"});
    const uint32_t now = Little(after, c.offset, c.size), was = Little(before, c.offset, c.size);
    if (c.bitstring) {
        p.sim.loadBytes(kNewBuffer, {uint8_t(now), uint8_t(now >> 8), uint8_t(now >> 16), uint8_t(now >> 24)});
        p.sim.loadBytes(kOldBuffer, {uint8_t(was), uint8_t(was >> 8), uint8_t(was >> 16), uint8_t(was >> 24)});
    }
    p.sim.setReg(11, c.bitstring ? kNewBuffer : now);
    p.sim.setReg(13, c.bitstring ? kOldBuffer : was);
    p.sim.setReg(10, at[1]);  // the return address, for the jump through r10
    p.sim.setReg(20, kPasses);
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    return at[1];
}

// How a run of the program is recorded.
enum class Recording { Whole, PausedAcrossAWrite, SmallMemory };

const char* Name(Recording r) {
    switch (r) {
    case Recording::Whole: return "recorded whole";
    case Recording::PausedAcrossAWrite: return "paused across a write";
    case Recording::SmallMemory: return "in a small trace memory";
    }
    return "";
}

// What ran, stepped, and where in it the first write and the second pass
// begin.
struct Steps {
    std::vector<Ran> ran;
    size_t first_write = 0, pass = 0;
};

// Records a run of the program and gives the frames it should show, from
// what ran (nullopt: the gap).
std::vector<std::optional<Ran>> RecordSelfChange(Probe& p, const SelfChange& c, Recording mode, const Steps& s) {
    const auto at = [&s](size_t i) { return s.ran.begin() + static_cast<ptrdiff_t>(i); };
    std::vector<std::optional<Ran>> want(s.ran.begin(), s.ran.end());
    if (mode == Recording::SmallMemory) {
        // Two passes' frames: the subroutine as it was and as changed.
        p.sim.setTraceCapacity(static_cast<uint32_t>(2 * s.pass));
        want.assign(s.ran.end() - static_cast<ptrdiff_t>(2 * s.pass), s.ran.end());
    }
    LoadSelfChange(p, c);
    EXPECT_EQ(ZelTrace(p.h, 1), ZEL_OK);
    if (mode == Recording::PausedAcrossAWrite) {
        // Recording stops just before the first write and goes on a pass
        // later, after the subroutine ran as changed.
        p.sim.setBudget(s.first_write, 0);
        EXPECT_EQ(ZelRun(p.h), ZEL_OK);
        p.runStatus();
        EXPECT_EQ(ZelTrace(p.h, 0), ZEL_OK);
        p.sim.setBudget(s.pass, 0);
        p.runStatus();
        EXPECT_EQ(ZelTrace(p.h, 1), ZEL_OK);
        want.assign(s.ran.begin(), at(s.first_write));
        want.push_back(std::nullopt);
        want.insert(want.end(), at(s.first_write + s.pass), s.ran.end());
    }
    EXPECT_EQ(p.sim.runUntilStop(100000), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT) << c.name;
    return want;
}

// Where the program's code lies: in pages the CPU reaches directly, or in a
// RAM region that ends inside the code's page, whose stores go through the
// board's bus.
enum class Layout { Mapped, PartPage };

void UseLayout(Probe& p, Layout layout) {
    if (layout == Layout::Mapped) return;
    p.sim.clearRam();
    p.sim.addRam(0x0000, kSub + 0x7F);
    p.sim.addRam(kNewBuffer, kNewBuffer + 0xFFF);
}

void ExpectSelfChangeRecorded(const SelfChange& c, Layout layout, std::initializer_list<Recording> modes) {
    const std::vector<uint8_t> before = Code(c.before, kSub), after = Code(c.after, kSub);
    ASSERT_EQ(before.size(), after.size()) << c.name;
    for (size_t i = 0; i < before.size(); ++i) {
        if (i < c.offset || i >= c.offset + c.size) {
            ASSERT_EQ(before[i], after[i]) << c.name << ": byte " << i << " is not written";
        }
    }

    Steps s;
    {
        Probe p;
        UseLayout(p, layout);
        const uint32_t write_pc = LoadSelfChange(p, c);
        s.ran = StepToHalt(p);
        while (s.first_write < s.ran.size() && s.ran[s.first_write].pc != write_pc) ++s.first_write;
        s.pass = s.first_write;
        while (s.pass < s.ran.size() && s.ran[s.pass].pc != 0x1000) ++s.pass;
    }
    // The subroutine's first instruction ran as it was and as the program
    // changed it, by turns.
    std::vector<uint32_t> starts;
    for (const Ran& r : s.ran)
        if (r.pc == kSub) starts.push_back(r.halfwords);
    ASSERT_EQ(starts.size(), kPasses) << c.name;
    const uint32_t first_before = starts[0], first_after = starts[1];
    ASSERT_NE(first_before, first_after) << c.name;
    for (size_t i = 0; i < starts.size(); ++i)
        ASSERT_EQ(starts[i], i % 2 ? first_after : first_before) << c.name << ", pass " << i;

    for (Recording mode : modes) {
        Probe p;
        UseLayout(p, layout);
        const std::vector<std::optional<Ran>> want = RecordSelfChange(p, c, mode, s);
        const std::vector<Record> frames = FrameHeads(p);
        ASSERT_EQ(frames.size(), want.size()) << c.name << ", " << Name(mode);
        unsigned starts_seen = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            const std::string where = std::string(c.name) + ", " + Name(mode) + ", frame " + std::to_string(i + 1);
            if (!want[i]) {
                EXPECT_EQ(frames[i].same, -1) << where;
                continue;
            }
            ExpectShows(frames[i], *want[i], where);
            if (want[i]->pc == kSub) {
                ++starts_seen;
                EXPECT_EQ(frames[i].status, want[i]->halfwords == first_before ? c.status_before : c.status_after)
                    << where;
            }
        }
        EXPECT_GE(starts_seen, 2u) << c.name << ", " << Name(mode) << ": the code as it was and as changed";
    }
}

TEST(ZelTraceCodeChange, FramesShowTheWordsThatRanAsTheProgramStoresOverThem) {
    for (const SelfChange& c : kSelfChanges)
        ExpectSelfChangeRecorded(c, Layout::Mapped,
                                 {Recording::Whole, Recording::PausedAcrossAWrite, Recording::SmallMemory});
}

// The same stores made through the board's bus, not the CPU's direct map.
TEST(ZelTraceCodeChange, StoresThroughTheBoardsBusKeepTheWordsThatRan) {
    for (const SelfChange& c : kSelfChanges) ExpectSelfChangeRecorded(c, Layout::PartPage, {Recording::Whole});
}

// A store over the instruction just before it or just after it, with no
// jump between them: each frame shows the instruction as it ran, wherever
// the store goes and whether or not the trace keeps the store's data
// record.
TEST(ZelTraceCodeChange, AStoreOverItsNeighbourKeepsEachFrameAsItRan) {
    const uint16_t add2 = static_cast<uint16_t>(Little(Code({"ADD 2,r12"}, kSub), 0, 2));
    struct Case {
        const char* name;
        std::initializer_list<const char*> code;
        uint32_t target;  // the instruction the store changes
        bool ran_changed;  // it runs after the store
    };
    const Case cases[] = {
        {"the instruction before", {"ADD 1,r12", "ST.H r11,1100[r0]", "HALT"}, kSub, false},
        {"the instruction after", {"ST.H r11,1104[r0]", "ADD 1,r12", "HALT"}, kSub + 4, true},
    };
    for (const Case& c : cases) {
        for (const auto& [layout, keep_data] :
             {std::pair{Layout::Mapped, true}, {Layout::PartPage, true}, {Layout::Mapped, false},
              {Layout::PartPage, false}}) {
            const std::string where = std::string(c.name) +
                                      (layout == Layout::Mapped ? ", mapped" : ", through the bus") +
                                      (keep_data ? "" : ", data records kept only for reads at 3000");
            Probe p;
            UseLayout(p, layout);
            if (!keep_data) {
                uint8_t trig[ZEL_TRIG_SIZE] = {};
                zel_put16(trig, ZEL_TRIG_ONE, 1);
                zel_put16(trig, ZEL_TRIG_KIND1, ZEL_DT_MR);
                zel_put32(trig, ZEL_TRIG_DATA1, 0x3000);
                ASSERT_EQ(ZelSetTrigPoint(p.h, trig), ZEL_OK);
            }
            std::vector<uint32_t> at;
            Assemble(p.sim, kSub, c.code, &at);
            std::vector<Ran> ran;
            for (uint32_t pc : at) ran.push_back(CodeAt(p, pc));
            for (Ran& r : ran)
                if (r.pc == c.target && c.ran_changed) r.halfwords = add2;
            p.sim.setReg(11, add2);
            p.sim.setReg(12, 0);
            p.sim.setReg(ZEL_REG_PC, kSub);
            ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
            ASSERT_EQ(p.sim.runUntilStop(1000), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT) << where;
            ASSERT_EQ(CodeAt(p, c.target).halfwords, add2) << where << ": the code changed";
            EXPECT_EQ(p.sim.reg(12), c.ran_changed ? 2u : 1u) << where;
            const std::vector<Record> frames = FrameHeads(p);
            ASSERT_EQ(frames.size(), ran.size()) << where;
            for (size_t i = 0; i < ran.size(); ++i)
                ExpectShows(frames[i], ran[i], where + ", frame " + std::to_string(i + 1));
        }
    }
}

// --- the probe or a later run changes the code ------------------------------

// A loop of a 16-bit and a 32-bit instruction, r11 rounds, at `base`.
std::vector<std::string> LoopCode(uint32_t base) {
    char loop[16];
    std::snprintf(loop, sizeof loop, "BNZ %X", base + 2);
    return {"MOV 0,r10", "ADD 1,r10", "MOVEA 1,r12,r12", "CMP r11,r10", loop, "ST.W r10,100[r0]", "HALT"};
}

constexpr uint32_t kRounds = 0x30;
constexpr uint32_t kRam = 0x1000, kRom = 0xFFF01000, kFlash = 0x400000;

void SetUpFlash(Probe& p) {
    FlashDeviceLayout device;
    ASSERT_TRUE(FindFlashDevice("NO", device));
    p.sim.setFlashDevice(kFlash, device);
    ASSERT_EQ(SendTable(p, {{device.type, kFlash, 0x20000, 1, 2}}), ZEL_OK);
}

struct Change {
    const char* name;
    uint32_t base;
    std::function<void(Probe&)> change;  // the target is stopped at the HALT
};

const Change kChanges[] = {
    {"the probe writes a halfword over a 16-bit instruction", kRam,
     [](Probe& p) { EXPECT_EQ(p.write(kRam + 2, Code({"ADD 2,r10"}, 0), 2), ZEL_OK); }},
    {"the probe writes bytes over a 32-bit instruction's second halfword", kRam,
     [](Probe& p) { EXPECT_EQ(p.write(kRam + 6, {0x07, 0x00}, 1), ZEL_OK); }},
    {"the probe fills the program", kRam,
     [](Probe& p) {
         uint8_t a[ZEL_ADDR_SIZE] = {};
         zel_put16(a, ZEL_ADDR_UNIT, 4);
         zel_put32(a, ZEL_ADDR_ADDRESS, kRam);
         uint32_t count = 0x20;
         const uint8_t pattern[2] = {0x12, 0x34};
         EXPECT_EQ(ZelFillMemory(p.h, a, &count, 2, pattern), ZEL_OK);
     }},
    {"a later run without the trace stores over the loop and runs it again", kRam,
     [](Probe& p) {
         ASSERT_EQ(ZelTrace(p.h, 0), ZEL_OK);
         Assemble(p.sim, 0x1800, {"MOVEA 7,r0,r15", "ST.H r15,1006[r0]", "JR 1000"});
         p.sim.setReg(ZEL_REG_PC, 0x1800);
         EXPECT_EQ(p.sim.runUntilStop(100000), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
         EXPECT_EQ(p.sim.reg(12), 8 * kRounds) << "the second run ran the changed loop";
     }},
    {"the program in flash is erased and another loaded", kFlash,
     [](Probe& p) {
         ASSERT_EQ(Erase(p, 0, kFlash), ZEL_OK);
         for (int i = 0; i < 10 && Status(p) != ZEL_FLASH_DONE; ++i) {
         }
         EXPECT_EQ(Program(p, kFlash, Code({"MOV 1,r10", "ADD 3,r10", "MOVEA 9,r13,r13"}, kFlash)), ZEL_OK);
     }},
    {"the emulation ROM that held the program is taken away", kRom,
     [](Probe& p) {
         uint8_t rom[ZEL_ROM_SIZE] = {};
         zel_put16(rom, ZEL_ROM_AREA, 1);
         EXPECT_EQ(ZelSetDataEx(p.h, ZEL_DATA_ROM_AREA, rom, ZEL_ROM_SIZE), ZEL_OK);
     }},
};

// Records the loop from the start to its HALT, with `capacity` frames.
void RecordLoop(Probe& p, const Change& c, uint32_t capacity) {
    p.sim.setTraceCapacity(capacity);
    if (c.base == kFlash) SetUpFlash(p);
    const std::vector<uint8_t> code = Code(LoopCode(c.base), c.base);
    ASSERT_TRUE(p.sim.loadBytes(c.base, code));
    p.sim.setReg(11, kRounds);
    p.sim.setReg(12, 0);
    p.sim.setReg(ZEL_REG_PC, c.base);
    ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
    ASSERT_EQ(p.sim.runUntilStop(100000), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
}

std::vector<Record> BothForms(Probe& p) {
    std::vector<Record> all;
    for (uint16_t mode : {ZEL_TS_ABSOLUTE, ZEL_TS_PLAIN}) {
        if (Open(p, 1, mode) != ZEL_OK) continue;
        const std::vector<Record> records = ReadAll(p);
        all.insert(all.end(), records.begin(), records.end());
    }
    return all;
}

TEST(ZelTraceCodeChange, CodeChangedAfterTheRecordingStillReadsAsItRan) {
    for (const Change& c : kChanges) {
        // A trace memory for all of it, and one that gave way many times.
        for (uint32_t capacity : {TraceStore::kDefaultCapacity, 8u}) {
            // The same recording left alone: its frames show the code as it
            // still stands.
            std::vector<Record> unchanged;
            {
                Probe p;
                RecordLoop(p, c, capacity);
                unchanged = BothForms(p);
                const std::vector<Record> heads = FrameHeads(p);
                ASSERT_EQ(heads.size(), std::min<size_t>(capacity, 4 * kRounds + 3)) << c.name;
                for (const Record& r : heads)
                    ExpectShows(r, CodeAt(p, r.address), std::string(c.name) + ", frame " + std::to_string(r.frame));
            }
            // The trace read for the first time after the change, and read
            // both before and after it.
            for (bool read_before : {false, true}) {
                Probe p;
                RecordLoop(p, c, capacity);
                const std::vector<uint8_t> code = p.sim.readBytes(c.base, 0x12);
                if (read_before) {
                    EXPECT_EQ(BothForms(p).size(), unchanged.size()) << c.name;
                }
                c.change(p);
                EXPECT_NE(p.sim.readBytes(c.base, 0x12), code) << c.name << ": the code changed";
                const std::vector<Record> now = BothForms(p);
                ASSERT_EQ(now.size(), unchanged.size()) << c.name << ", " << capacity << " frames";
                for (size_t i = 0; i < now.size(); ++i) {
                    const std::string where = std::string(c.name) + ", " + std::to_string(capacity) +
                                              " frames, read before " + std::to_string(read_before) +
                                              ", record " + std::to_string(i);
                    EXPECT_EQ(now[i].frame, unchanged[i].frame) << where;
                    ExpectSameRecord(now[i], unchanged[i], where);
                }
            }
        }
    }
}

// The words kept for the code as it was belong to that recording: the next
// one shows the code as it is now.
TEST(ZelTraceCodeChange, AFreshRecordingShowsTheChangedCode) {
    Probe p;
    RecordLoop(p, kChanges[0], TraceStore::kDefaultCapacity);
    kChanges[0].change(p);
    p.sim.setReg(ZEL_REG_PC, kRam);
    ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
    ASSERT_EQ(p.sim.runUntilStop(100000), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
    unsigned changed = 0;
    for (const Record& r : FrameHeads(p)) {
        ExpectShows(r, CodeAt(p, r.address), "frame " + std::to_string(r.frame));
        if (r.address == kRam + 2) ++changed;
    }
    EXPECT_EQ(changed, kRounds / 2) << "ADD 2 counts to the end in half the rounds";
}

}  // namespace
}  // namespace zelsim::test
