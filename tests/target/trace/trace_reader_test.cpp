// The trace reader over a recorded trace of about 1000 frames: every frame
// and every record of it read back through the 400-record cache in any
// order, frames of several records across the cache's edges, the clamp to the
// oldest frame, the end of the data and the probe's failures.
#include <algorithm>
#include <random>

#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "target/trace/history_text.h"
#include "target/trace/trace_format.h"
#include "target/trace/trace_reader.h"
#include "target/trace/trace_state.h"
#include "tests/target/trace/trace_test_support.h"

namespace orv {
namespace {

class TraceReader : public testing::SimulatedTarget {
protected:
    void SetUp() override {
        SimulatedTarget::SetUp();
        ProbeInitState(0);  // the trace cache
        RecordStoreLoop(*sim_, 248);
        expected_ = ProbeFrames(ZEL_TS_ABSOLUTE);
        Trace().TraceViewMode = 2;  // list form with absolute time
        TraceFrameRange(Trace().TraceOldestFrame, Trace().TraceNewestFrame);
    }

    // Reads every record of the frame and compares it with the probe's.
    void ExpectFrame(int32_t frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::vector<TraceFrame>& want = expected_.at(frame);
        TraceFrame got;
        ASSERT_EQ(TraceFrameRead(frame, 0, got), 0);
        EXPECT_EQ(got.frame, frame);
        EXPECT_EQ(got.sameCount, static_cast<int32_t>(want.size()) - 1) << "records of the frame counted in its first";
        for (size_t i = 0; i < want.size(); ++i) {
            ASSERT_EQ(TraceFrameRead(frame, static_cast<int>(i), got), 0) << "record " << i;
            EXPECT_EQ(got.frame, frame);
            EXPECT_EQ(got.status, want[i].status) << "record " << i;
            EXPECT_EQ(got.address, want[i].address) << "record " << i;
            EXPECT_EQ(got.data, want[i].data) << "record " << i;
            EXPECT_EQ(got.Time(), want[i].Time()) << "record " << i;
        }
    }

    int32_t Newest() const { return expected_.rbegin()->first; }

    std::map<int32_t, std::vector<TraceFrame>> expected_;
};

TEST_F(TraceReader, TheRecordedLoopPutsAFrameAcrossTheCacheEnd) {
    ASSERT_EQ(Newest(), 997);
    EXPECT_EQ(Trace().TraceOldestFrame, 1);
    EXPECT_EQ(Trace().TraceNewestFrame, 997);
    EXPECT_EQ(expected_.at(5).size(), 2u);
    EXPECT_EQ(expected_.at(6).size(), 3u);
    // Record positions counted from the oldest frame: a cache filled from
    // frame 1 ends inside the frame of records 398 to 400.
    std::vector<int32_t> byRecord;
    for (const auto& [frame, records] : expected_) byRecord.insert(byRecord.end(), records.size(), frame);
    EXPECT_EQ(byRecord[398], byRecord[400]);
    EXPECT_NE(byRecord[397], byRecord[398]);
}

TEST_F(TraceReader, EveryFrameForwardsBackwardsAndScattered) {
    for (int32_t f = 1; f <= Newest(); ++f) ExpectFrame(f);
    for (int32_t f = Newest(); f >= 1; --f) ExpectFrame(f);
    Trace().CacheStart = 1 << 20;  // the next read fills from frame 1 again
    std::vector<int32_t> order;
    for (int32_t f = 1; f <= Newest(); ++f) order.push_back(f);
    std::shuffle(order.begin(), order.end(), std::mt19937(30));
    for (int32_t f : order) ExpectFrame(f);
}

TEST_F(TraceReader, FramesAtTheCacheEdgesAfterEachKindOfRefill) {
    // A read far away refills from 200 frames before the wanted frame, so
    // these frames land on slots 0, 199, 200, 399 and 400 of some fill.
    for (int32_t start : {1, 150, 300, 600, 790}) {
        for (int32_t edge : {0, 199, 200, 399, 400}) {
            TraceFrame far;
            ASSERT_EQ(TraceFrameRead(start + 200 > Newest() ? 1 : start + 200, 0, far), 0);
            if (start + edge <= Newest()) ExpectFrame(start + edge);
        }
    }
}

TEST_F(TraceReader, FramesBeforeTheOldestReadTheOldestAndPastTheNewestNothing) {
    TraceState& t = Trace();
    t.TraceOldestFrame = 0;
    for (int32_t frame : {0, -1, -5000, -0x3FFFF}) {
        TraceFrame got;
        ASSERT_EQ(TraceFrameRead(frame, 0, got), 0) << frame;
        EXPECT_EQ(got.frame, 1) << frame;
        EXPECT_EQ(t.TraceOldestFrame, 1);
    }
    TraceFrame got;
    EXPECT_EQ(TraceFrameRead(Newest() + 1, 0, got), kTraceEmptyFrame);
    EXPECT_EQ(TraceFrameRead(0x3FFFF, 0, got), kTraceEmptyFrame);
    EXPECT_EQ(t.TraceNewestFrame, Newest()) << "the end of the data names the newest frame";
    EXPECT_EQ(t.TraceLastIndex, Newest() - 1);
}

TEST_F(TraceReader, ProbeFailures) {
    TraceFrame got;
    // A refill whose open fails empties the cache: the frame cannot be read.
    sim_->injectFailure(zelsim::ZelFn::OpenTraceEx2, ZEL_E_LOST);
    EXPECT_EQ(TraceFrameRead(700, 0, got), -1);
    EXPECT_EQ(TraceFrameRead(701, 0, got), kTraceEmptyFrame) << "the emptied cache is kept until the next refill";
    // A read error other than the end of the data: nothing, and the cache
    // is read again next time.
    ASSERT_EQ(TraceFrameRead(100, 0, got), 0);
    sim_->injectFailure(zelsim::ZelFn::ReadTraceEx2, ZEL_E_LOST);
    EXPECT_EQ(TraceFrameRead(900, 0, got), kTraceEmptyFrame);
    EXPECT_FALSE(Trace().CacheValid);
    ExpectFrame(900);
    // No data at all.
    ASSERT_EQ(ZelTrace(Probe().ProbeHandle, 1), ZEL_OK);  // a fresh, empty recording
    int32_t oldest = -1, newest = -1;
    TraceFrameRange(oldest, newest);
    EXPECT_EQ(oldest, 0);
    EXPECT_EQ(newest, 0);
    EXPECT_EQ(TraceFrameRead(1, 0, got), kTraceEmptyFrame);
}

// The History window's way in: one frame formatted into HistoryText.
TEST_F(TraceReader, FrameTextForTheHistoryWindow) {
    TraceState& t = Trace();
    S().config.ProbeUnitType = 2;
    auto lines = [] {
        std::vector<std::string> out;
        for (auto l : HistoryTextLines()) out.emplace_back(l);
        return out;
    };
    t.TraceCurrentFrame = 6;
    ASSERT_EQ(FormatFrameToHistory(kTracePrintWindow), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "      6 0000200E        0000 E9800104   CAXI    104[r0],r12",
                           "        00000104 RD#1   0000 00000000 (32) MEM",
                           "                 time = 000,000,000,000.3us",
                           "        00000104 WR#2   0000 00000000 (32) MEM",
                           "                 time = 000,000,000,000.3us",
                       }));
    EXPECT_EQ(t.TraceCurrentFrame, 7);
    EXPECT_EQ(Interp().ConsoleToWindow, 0);

    t.TraceCurrentFrame = 6;
    ASSERT_EQ(FormatFrameToHistory(kTracePrintDump), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"      6  08 80 E9 04 01 "}));

    // Walking back from beyond the newest frame finds the newest.
    t.TraceCurrentFrame = 1500;
    ASSERT_EQ(FormatFrameToHistory(kTracePrintList | kTracePrintWalkBack), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"    997 00002016        0000 6800       HALT"}));
    t.TraceCurrentFrame = 1500;
    ASSERT_EQ(FormatFrameToHistory(kTracePrintList), 0);
    EXPECT_EQ(t.TraceCurrentFrame, kTraceEmptyFrame) << "forwards: the end of the data";
    EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace orv
