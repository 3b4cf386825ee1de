// Target memory access: the memory map, the read cache of a running target,
// verified writes and the fill pattern, over the simulated board.
#include <gtest/gtest.h>

#include <vector>

#include "engine/errors.h"
#include "engine/session_state.h"
#include "target/memory/memory_commands.h"
#include "target/memory/memory_map.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_state.h"
#include "tests/target/memory_test_session.h"

namespace orv::testing {
namespace {

// Checks the memory map, the sized reads and writes and the fill by the values returned, the
// MapStatus left behind and the number of probe calls made. The map tests need only a session,
// while the fixture adds a simulated target with a known map and eight known bytes. Code passed to
// runInEngine runs on the engine side, where a miss in the map is recorded and a running target
// may be paused. Code outside it acts as the window side, which does neither. Map, MapStatus and
// error flag are shared state, so tests set them before they check them.
void SetMap(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
    ResetMemoryMap();
    for (auto [s, e] : ranges) ASSERT_TRUE(AppendMapRange(s, e));
}

TEST(MemoryMap, Table) {
    SessionScope session;
    struct Case {
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
        uint32_t address;
        // The result of IsMapped is more than a yes or no: it is the index in the map array of the
        // matching range's end. The first range gives 1, the second 3, and a miss 0.
        int mapped;
    } cases[] = {
        {{}, 0, 1},
        {{}, 0xFFFFFFFF, 1},
        {{{0, 0x3FFFFF}, {0xFFF00000, 0xFFFFFFFF}}, 0x3FFFFF, 1},
        {{{0, 0x3FFFFF}, {0xFFF00000, 0xFFFFFFFF}}, 0x400000, 0},
        {{{0, 0x3FFFFF}, {0xFFF00000, 0xFFFFFFFF}}, 0xFFF00000, 3},
        {{{0, 0}}, 0x12345678, 1},                        // a first pair 0,0 holds everything
        {{{0x100, 0x1FF}, {0, 0}, {0x200, 0x2FF}}, 0x250, 0},  // ranges behind 0,0 are ignored
        {{{0x200, 0x100}}, 0x180, 0},                     // start above end holds nothing
    };
    for (const Case& c : cases) {
        ResetMemoryMap();
        for (auto [s, e] : c.ranges) AppendMapRange(s, e);
        // Cleared for each row, so that the value checked below comes from this lookup alone.
        Memory().MapStatus = 0;
        EXPECT_EQ(IsMapped(c.address), c.mapped) << std::hex << c.address;
        EXPECT_EQ(Memory().MapStatus, c.mapped ? 0 : 3) << std::hex << c.address;
    }

    ResetMemoryMap();
    // Twenty ranges fill the map. Each covers 100 bytes (hex) at the start of a 1000 block, which
    // leaves gaps to miss.
    for (uint32_t i = 0; i < 20; ++i) ASSERT_TRUE(AppendMapRange(i * 0x1000, i * 0x1000 + 0xFF));
    EXPECT_FALSE(AppendMapRange(0x100000, 0x100FFF)) << "a 21st range";
    // The twentieth range has index 19, and its end sits at 2 * 19 + 1 = 39. Ends are inclusive,
    // so offset FF would still hit and offset 100 does not.
    EXPECT_EQ(IsMapped(19 * 0x1000 + 5), 39);
    EXPECT_EQ(IsMapped(19 * 0x1000 + 0x100), 0);
}

TEST(MemoryMap, FindMappedRange) {
    SessionScope session;
    SetMap({{0, 0xFFF}, {0x8000, 0x8FFF}});
    auto r = FindMappedRange(0x8123);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->start, 0x8000u);
    EXPECT_EQ(r->end, 0x8FFFu);
    EXPECT_FALSE(FindMappedRange(0x2000));
    // FFFFFFFF lies in neither range, yet it yields the first one: this address asks for a default
    // range instead of a lookup.
    r = FindMappedRange(0xFFFFFFFF);
    EXPECT_EQ(r->start, 0u);
    EXPECT_EQ(r->end, 0xFFFu);

    // An empty map gets the whole space as its first range, and keeps it.
    Memory().MemoryMap.fill(0);
    r = FindMappedRange(0xFFFFFFFF);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->end, 0xFFFFFFFFu);
    EXPECT_EQ(Memory().MemoryMap[1], 0xFFFFFFFFu);
    // The limit is 1 MB: FFFFF is the last low address.
    EXPECT_EQ(IsLowAddress(0xFFFFF), 1);
    EXPECT_EQ(IsLowAddress(0x100000), 0);
}

class MemoryAccess : public SimulatedTarget {
protected:
    void SetUp() override {
        SimulatedTarget::SetUp();
        // Replaces the map with one that has a hole from 400000 to FFEFFFFF. The tests use 500000
        // as their unmapped address.
        SetMap({{0, 0x3FFFFF}, {0xFFF00000, 0xFFFFFFFF}});
        sim_->loadBytes(0x1000, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
    }
    // The count keeps running within a test, so callers compare it with an earlier value.
    unsigned Reads() { return sim_->callCount(zelsim::ZelFn::ReadMemory); }
};

TEST_F(MemoryAccess, SizedAccessesAndTheMap) {
    ASSERT_TRUE(host_.runInEngine([] {
        EXPECT_EQ(ReadTargetByte(0x1001), 0x22);
        // The target is little-endian: bytes 33 44 at 1002 read as 4433.
        EXPECT_EQ(ReadTargetHalf(0x1002), 0x4433);
        EXPECT_EQ(ReadTargetWord(0x1004), 0x88776655u);
        EXPECT_EQ(Memory().MapStatus, 0);

        // An unmapped read returns all ones in the width of the access and leaves 3 in MapStatus.
        EXPECT_EQ(ReadTargetWord(0x500000), 0xFFFFFFFFu);
        EXPECT_EQ(ReadTargetHalf(0x500000), 0xFFFF);
        EXPECT_EQ(Memory().MapStatus, 3);
        // Without this the 3 left by the reads would hide whether the write sets it too.
        Memory().MapStatus = 0;
        WriteTargetWord(0x500000, 1);
        EXPECT_EQ(Memory().MapStatus, 3);

        // Only the first byte is checked: the last byte of this word is
        // outside the map, and all four come from the target.
        SetMap({{0, 0x1005}});
        Memory().MapStatus = 0;
        EXPECT_EQ(ReadTargetWord(0x1004), 0x88776655u);
        EXPECT_EQ(Memory().MapStatus, 0);
    }));

    // Read for the window side, an unmapped address leaves no map error.
    Memory().MapStatus = 0;
    EXPECT_EQ(ReadTargetByte(0x500000), 0xFF);
    EXPECT_EQ(Memory().MapStatus, 0);
}

TEST_F(MemoryAccess, VerifiedWritesCompareTheReadBack) {
    ErrorFlag() = 0;
    WriteTargetHalfVerified(0x2000, 0xBEEF);
    EXPECT_EQ(ErrorFlag(), 0);
    // Looks at the board directly, not through the functions under test.
    EXPECT_EQ(sim_->readWord(0x2000) & 0xFFFF, 0xBEEFu);
    sim_->injectFailure(zelsim::ZelFn::WriteMemory, ZEL_E_WRITE);
    WriteTargetByteVerified(0x2000, 0x12);
    EXPECT_EQ(ErrorFlag(), 1);
    // With verify off nothing is read back.
    ErrorFlag() = 0;
    Memory().VerifySetting = 0;
    // The same failure set the error flag above and leaves it at 0 here, so the flag comes from
    // comparing the read-back, not from the write call.
    sim_->injectFailure(zelsim::ZelFn::WriteMemory, ZEL_E_WRITE);
    const unsigned before = Reads();
    WriteTargetByteVerified(0x2000, 0x34);
    EXPECT_EQ(Reads(), before);
    EXPECT_EQ(ErrorFlag(), 0);
}

// The callbacks below capture nothing and so need static state. It outlives a test, which is why
// the test resets it before use.
struct FakeRun {
    static inline bool running = true;
    static inline int pauses = 0;
    static inline int resumes = 0;
};

TEST_F(MemoryAccess, RunningTargetCacheRules) {
    FakeRun::running = true;
    FakeRun::pauses = FakeRun::resumes = 0;
    Memory().RunControl = {[] { return FakeRun::running; }, [] { ++FakeRun::pauses; }, [] { ++FakeRun::resumes; }};

    ASSERT_TRUE(host_.runInEngine([this] {
        const unsigned start = Reads();
        EXPECT_EQ(ReadTargetByte(0x1001), 0x22);
        EXPECT_EQ(ReadTargetWord(0x1004), 0x88776655u);
        // The byte at 1001 loads the block 1000 to 100F under one pause and one resume. The word
        // at 1004 then comes from the cache.
        EXPECT_EQ(Reads() - start, 1u) << "two reads in one 16-byte block, one transfer";
        EXPECT_EQ(FakeRun::pauses, 1);
        EXPECT_EQ(FakeRun::resumes, 1);

        WriteTargetByte(0x1001, 0x99);
        // Checked before the next read, which has to go to the target again and can pause it as
        // well.
        EXPECT_EQ(FakeRun::pauses, 2) << "a write pauses the target";
        EXPECT_EQ(ReadTargetByte(0x1001), 0x99);
        EXPECT_EQ(Reads() - start, 2u) << "the write dropped the cache";

        // The live-read window is read without a pause.
        const int pauses = FakeRun::pauses;
        ReadTargetByte(0x3F0);
        uint8_t block[16];
        ReadTargetBlock(block, 0x300, 16);
        EXPECT_EQ(FakeRun::pauses, pauses);

        // The engine drops the cache after every command.
        AfterTargetCommand();
        ReadTargetByte(0x1002);
        // Two transfers up to the write, one for each of the two live reads, and one more because
        // 1002 had to be loaded again.
        EXPECT_EQ(Reads() - start, 5u);
    }));

    // The window side never pauses the target: it gets 0xFF bytes.
    const int pauses = FakeRun::pauses;
    const unsigned reads = Reads();
    // Otherwise the block loaded by the last engine read could still answer the window side.
    InvalidateReadCache();
    EXPECT_EQ(ReadTargetByte(0x1001), 0xFF);
    EXPECT_EQ(FakeRun::pauses, pauses);
    EXPECT_EQ(Reads(), reads);
}

TEST_F(MemoryAccess, WindowSideReadsLeaveNoMapError) {
    Memory().MapStatus = 0;
    const std::string line = DumpLineText(0x500000, kDumpHex, 'B', 4, kDumpWindow);
    EXPECT_NE(line.find("????"), std::string::npos) << line;
    EXPECT_EQ(Memory().MapStatus, 0);
}

TEST_F(MemoryAccess, FillPatternsAndCalls) {
    sim_->resetCallCounts();
    const uint32_t one[] = {0xA5};
    // The last argument selects the unit as a power of two: 0 for bytes, 1 for halfwords, 2 for
    // words. The length is in bytes, and 20000 (hex) is exactly two pieces of 65536.
    EXPECT_EQ(TargetFill(0x10000, 0x20000, 1, one, 0), 0);
    EXPECT_EQ(sim_->callCount(zelsim::ZelFn::FillMemory), 2u) << "pieces of at most 65536 bytes";
    // 2FFFF is the last byte filled, and 30000 must stay untouched.
    EXPECT_EQ(sim_->readBytes(0x2FFFF, 2), (std::vector<uint8_t>{0xA5, 0x00}));

    const uint32_t pair[] = {0x1234, 0xABCD};
    EXPECT_EQ(TargetFill(0x40000, 10, 2, pair, 1), 0);
    // Ten bytes of a four-byte pattern go out as writes of 4, 4 and 2 bytes. The single-value fill
    // above used no WriteMemory call, so the count starts at zero here.
    EXPECT_EQ(sim_->callCount(zelsim::ZelFn::WriteMemory), 3u) << "one pattern after another, the last cut";
    EXPECT_EQ(sim_->readBytes(0x40000, 11),
              (std::vector<uint8_t>{0x34, 0x12, 0xCD, 0xAB, 0x34, 0x12, 0xCD, 0xAB, 0x34, 0x12, 0x00}));

    const uint32_t word[] = {0x11223344};
    // The range runs 16 bytes past the end of the RAM at 3FFFFF.
    EXPECT_EQ(TargetFill(0x3FFFF0, 0x20, 1, word, 2), 1) << "a probe error ends the fill";
}

}  // namespace
}  // namespace orv::testing
