// A trace memory too small for a recording shows the newest frames of it
// exactly as a memory large enough for all of it does: the same addresses,
// statuses, data records and time tags, however the older part gave way
// (inside a long stretch of sequential instructions, between a data record
// and its frame, before a pause, before the CPU was moved between runs, or
// before the trigger's delay ended the recording).
#include <functional>

#include "zelsim_test_util.h"

namespace zelsim::test {
namespace {

constexpr uint32_t kHandler = 0xFFFFFE00;

struct Scenario {
    const char* name;
    std::function<void(Probe&)> record;  // loads the program and records with the trace on
};

std::vector<const char*> Repeat(const char* line, int times) { return std::vector<const char*>(times, line); }

// A stretch of `adds` sequential ADDs, then `last`.
std::vector<const char*> Straight(int adds, const char* last) {
    std::vector<const char*> code = Repeat("ADD 1,r10", adds);
    code.push_back(last);
    return code;
}

void Load(Probe& p, const std::vector<const char*>& lines) {
    uint32_t address = 0x1000;
    for (const char* line : lines) address = Assemble(p.sim, address, {line});
    Assemble(p.sim, kHandler, {"ADD 1,r12", "RETI"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    p.sim.setReg(ZEL_REG_PSW, 0);
}

void RunToHalt(Probe& p) { EXPECT_EQ(p.sim.runUntilStop(100000), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT); }

const Scenario kScenarios[] = {
    {"a stretch of sequential instructions longer than the memory",
     [](Probe& p) {
         Load(p, Straight(150, "HALT"));
         ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
         RunToHalt(p);
     }},
    {"stores, loads, CAXI, bit-string moves and interrupts, run in slices",
     [](Probe& p) {
         Load(p, {"EI", "MOVEA 2000,r0,r6", "MOV 0,r7", "MOVEA 12,r0,r11",
                  // loop at 100C
                  "ST.W r7,0[r6]", "LD.H 2[r6],r8", "CAXI 4[r6],r9", "MOVEA 2000,r0,r30", "MOV 0,r27",
                  "MOVEA 2100,r0,r29", "MOV 0,r26", "MOVEA 40,r0,r28", "MOVBSU", "ADD 1,r7", "CMP r11,r7",
                  "BNZ 100C", "HALT"});
         p.sim.setBudget(7, 0);
         ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
         ASSERT_EQ(ZelRun(p.h), ZEL_OK);
         for (int i = 0; i < 30; ++i) {
             if (i % 4 == 1) p.sim.raiseInterrupt(0);
             p.runStatus();
         }
         for (int i = 0; i < 1000 && (p.runStatus() & ZEL_RS_RUNNING); ++i) {
         }
     }},
    {"the CPU moved between runs that go on recording",
     [](Probe& p) {
         Load(p, Straight(30, "HALT"));
         ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
         RunToHalt(p);
         p.sim.setReg(ZEL_REG_PC, 0x1000 + 2 * 20);
         RunToHalt(p);
         p.sim.cpu().setCycles(p.sim.cpu().cycles() + 1000);
         p.sim.setReg(ZEL_REG_PC, 0x1000 + 2 * 25);
         RunToHalt(p);
     }},
    {"recording paused and resumed while running",
     [](Probe& p) {
         Load(p, Straight(40, "BR 1000"));
         p.sim.setBudget(13, 0);
         ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
         ASSERT_EQ(ZelRun(p.h), ZEL_OK);
         for (int round = 0; round < 3; ++round) {
             p.runStatus();
             p.runStatus();
             ASSERT_EQ(ZelTrace(p.h, 0), ZEL_OK);
             p.runStatus();
             ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
         }
         p.runStatus();
         ASSERT_EQ(ZelBreak(p.h), ZEL_OK);
     }},
    {"a bit-string move of several passes, interrupted between them",
     [](Probe& p) {
         std::vector<const char*> code = {"EI", "MOVEA 2000,r0,r30", "MOVEA 7000,r0,r29", "MOVHI 3,r0,r28",
                                          "MOV 0,r27", "MOV 0,r26", "MOVBSU"};
         for (const char* line : Repeat("ADD 1,r10", 40)) code.push_back(line);
         code.push_back("HALT");
         Load(p, code);
         p.sim.setBudget(8, 0);
         ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
         ASSERT_EQ(ZelRun(p.h), ZEL_OK);
         p.runStatus();
         p.sim.raiseInterrupt(0);
         for (int i = 0; i < 1000 && (p.runStatus() & ZEL_RS_RUNNING); ++i) {
         }
         EXPECT_EQ(p.breakStatus() & CauseBit(ZEL_CAUSE_HALT), CauseBit(ZEL_CAUSE_HALT));
     }},
    {"the trigger's delay ends the recording inside a sequential stretch",
     [](Probe& p) {
         Load(p, Straight(80, "HALT"));
         SetTraceMode(p, {.delay = 1, .delay_count = 30});
         uint8_t trig[ZEL_TRIG_SIZE] = {};
         zel_put16(trig, ZEL_TRIG_ONE, 1);
         zel_put16(trig, ZEL_TRIG_ADDR_ENABLE, 1);
         zel_put32(trig, ZEL_TRIG_ADDRESS, 0x1000 + 2 * 40);
         ASSERT_EQ(ZelSetTrigPoint(p.h, trig), ZEL_OK);
         ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
         EXPECT_EQ(p.sim.runUntilStop(100000), ZEL_E_CAUSE_BASE + ZEL_CAUSE_TRIGGER);
     }},
};

// The records of each frame, oldest frame first.
std::vector<std::vector<Record>> Frames(Probe& p, uint32_t capacity, const Scenario& s) {
    std::string error;
    EXPECT_TRUE(p.sim.loadBoardText("unit 2\nclock 10000000\n", "", error));  // a cycle a time unit
    p.sim.setTraceCapacity(capacity);
    s.record(p);
    std::vector<std::vector<Record>> frames;
    if (Open(p, 1, ZEL_TS_ABSOLUTE) != ZEL_OK) return frames;
    for (const Record& r : ReadAll(p)) {
        if (frames.empty() || frames.back().front().frame != r.frame) frames.emplace_back();
        frames.back().push_back(r);
    }
    return frames;
}

TEST(ZelTraceTail, ASmallMemoryShowsTheNewestFramesOfTheWholeRecording) {
    for (const Scenario& s : kScenarios) {
        std::vector<std::vector<Record>> whole;
        {
            Probe p;
            whole = Frames(p, 100000, s);
        }
        ASSERT_GT(whole.size(), 40u) << s.name;
        for (uint32_t capacity : {5u, 8u, 13u, 21u, 40u}) {
            Probe p;
            const auto tail = Frames(p, capacity, s);
            ASSERT_FALSE(tail.empty()) << s.name << ", " << capacity << " frames";
            EXPECT_LE(tail.size(), capacity) << s.name;
            // Where the frame count is the limit, the memory holds all of them.
            if (s.name != kScenarios[1].name) {
                EXPECT_EQ(tail.size(), capacity) << s.name;
            }
            const size_t offset = whole.size() - tail.size();
            // The oldest frame held may have lost data records to the ring.
            for (size_t i = 1; i < tail.size(); ++i) {
                const auto& want = whole[offset + i];
                const auto& got = tail[i];
                ASSERT_EQ(got.size(), want.size()) << s.name << ", " << capacity << " frames, frame " << i;
                for (size_t k = 0; k < got.size(); ++k) {
                    ExpectSameRecord(got[k], want[k],
                                     std::string(s.name) + ", " + std::to_string(capacity) + " frames, frame " +
                                         std::to_string(i) + " record " + std::to_string(k));
                }
            }
        }
    }
}

// The whole recordings themselves: each frame's address and time follow
// from the program, across runs from elsewhere and across a pause.
TEST(ZelTraceTail, FramesFollowTheCpuAcrossMovesAndPauses) {
    {
        Probe p;
        const auto frames = Frames(p, 100000, kScenarios[2]);
        std::vector<uint32_t> addresses;
        std::vector<uint64_t> times;
        for (const auto& f : frames) {
            addresses.push_back(f.front().address);
            times.push_back(f.front().time);
        }
        ASSERT_EQ(addresses.size(), 31u + 11u + 6u);
        EXPECT_EQ(addresses[30], 0x1000u + 2 * 30) << "the first run's HALT";
        EXPECT_EQ(addresses[31], 0x1000u + 2 * 20) << "the second run starts where the PC was set";
        EXPECT_EQ(times[31], times[30] + 1);
        EXPECT_EQ(addresses[42], 0x1000u + 2 * 25);
        EXPECT_EQ(times[42], times[41] + 1001) << "the cycle count moved on by 1000 between the runs";
        EXPECT_EQ(frames.back().front().time, p.sim.cpu().cycles());
    }
    {
        Probe p;
        const auto frames = Frames(p, 100000, kScenarios[3]);
        size_t gaps = 0;
        for (size_t i = 1; i < frames.size(); ++i) {
            const Record& r = frames[i].front();
            if (r.same == -1) {
                ++gaps;
                continue;
            }
            const Record& before = frames[i - 1].front();
            if (before.same == -1) continue;
            const uint32_t after = before.address == 0x1000 + 2 * 40 ? 0x1000u : before.address + 2;
            EXPECT_EQ(r.address, after) << "frame " << i;
            EXPECT_EQ(r.time, before.time + 1) << "frame " << i;
        }
        EXPECT_EQ(gaps, 3u);
    }
}

// Instructions that go on in sequence leave nothing in the trace memory of
// their own, yet each is a frame as soon as it ran: a step shows at once,
// and a loop that ran far longer than the memory holds shows exactly its
// newest frames, with their true time tags.
TEST(ZelTraceTail, EveryInstructionThatRanIsAFrameAtOnce) {
    {
        Probe p;
        std::string error;
        ASSERT_TRUE(p.sim.loadBoardText("unit 2\nclock 10000000\n", "", error));
        Load(p, Straight(6, "HALT"));
        ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
        for (uint32_t step = 1; step <= 4; ++step) {
            ASSERT_EQ(ZelStep(p.h), ZEL_OK);
            ASSERT_EQ(Open(p, 1, ZEL_TS_ABSOLUTE), ZEL_OK);
            const auto records = ReadAll(p);
            ASSERT_EQ(records.size(), step) << "after step " << step;
            EXPECT_EQ(records.back().address, 0x1000u + 2 * (step - 1));
            EXPECT_EQ(records.back().time, p.sim.cpu().cycles());
        }
    }
    {
        Probe p;
        const Scenario loop{"a counting loop", [](Probe& q) {
                                Load(q, {"MOVEA 300,r0,r11", "MOV 0,r10",
                                         // loop at 1006
                                         "ADD 1,r10", "ADD 0,r12", "ADD 0,r13", "CMP r11,r10", "BNZ 1006", "HALT"});
                                ASSERT_EQ(ZelTrace(q.h, 1), ZEL_OK);
                                RunToHalt(q);
                            }};
        const auto frames = Frames(p, 1000, loop);
        ASSERT_EQ(frames.size(), 1000u);
        EXPECT_EQ(frames.back().front().address, 0x1010u) << "the HALT";
        EXPECT_EQ(frames.back().front().time, p.sim.cpu().cycles());
        for (size_t i = 1; i < frames.size(); ++i) {
            const Record& before = frames[i - 1].front();
            const Record& r = frames[i].front();
            const bool loopsBack = before.address == 0x100E && i + 1 < frames.size();
            EXPECT_EQ(r.address, loopsBack ? 0x1006u : before.address + 2) << "frame " << i;
            EXPECT_EQ(r.time, before.time + 1) << "frame " << i;
        }
    }
}

}  // namespace
}  // namespace zelsim::test
