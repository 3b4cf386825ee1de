// The TD command in a whole session over a recorded loop of 997 frames:
// its range line, every key, the two forms and ranges, the time toggle, its
// errors, and the listing continued line by line from the command window.
// The test host's command region has 5 rows, so a page holds 2 lines.
#include <string>
#include <vector>

#include "engine/console/input_poll.h"
#include "target/trace/trace_state.h"
#include "tests/target/trace/trace_test_support.h"

namespace orv {
namespace {

const std::string kListHeader =
    "\n  Cycle Address  Status EXT  Data/Code  Instruction\n" + std::string(60, '-');
const std::string kDumpHeader =
    "\n  Cycle Cnt 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n" + std::string(60, '-');
const std::string kPrompt = "\n*";

const std::string kFrame1 =
    "\n      1 00002000 TRCST  0000 4140       MOV     0,r10"
    "\n                 time = 000,000,000,000.0us";
const std::string kFrames2To3 =
    "\n      2 00002002        0000 A16000F8   MOVEA   F8,r0,r11"
    "\n      3 00002006        0000 4181       MOV     1,r12";
const std::string kFrame5Cut =
    "\n      5 0000200A        0000 DD400100   ST.W    r10,100[r0]"
    "\n        00000100 WR#1   0000 00000000 (32) MEM";

class TraceDisplay : public testing::TargetSession {
protected:
    std::string Msg(int n) { return MessageString(n); }
};

TEST_F(TraceDisplay, EmptyTraceEndsWithMessage65) {
    EXPECT_EQ(Out("TD"), Msg(msg::kNoTraceData) + "\n") << "no range line, no prompt of its own";
    EXPECT_EQ(Trace().TraceDisplayFlags, 0u);
}

TEST_F(TraceDisplay, RefusedWhileTheHistoryWindowHoldsTheTrace) {
    RecordStoreLoop(*sim_, 248);
    Trace().HistoryOptions |= kHistoryTraceUnavailable;
    EXPECT_EQ(Out("TD"), Msg(msg::kCommandError) + "\n");
}

TEST_F(TraceDisplay, Keys) {
    RecordStoreLoop(*sim_, 248);
    Trace().TraceFullState = kTraceRecording;
    struct Key {
        const char* line;
        std::string text;
    };
    const std::string badNumber = Msg(msg::kBadAddress);
    const std::vector<Key> keys = {
        {"TD", "\n Trace Data  = 1 to 997" + kPrompt},
        {"", kListHeader + kFrame1 + kPrompt},
        {"", kListHeader + kFrames2To3 + kPrompt},
        {"N 5", kListHeader + kFrame5Cut + kPrompt},
        // A frame outside the trace: the message, and the page from where it was.
        {"N 998", badNumber + kListHeader + kFrame5Cut + kPrompt},
        {"n", badNumber + kListHeader + kFrame5Cut + kPrompt},
        {"B", kListHeader + kFrame1 + kPrompt},
        {"P", kListHeader + kFrames2To3 + kPrompt},
        {"P 2", kListHeader +
                    "\n      9 0000200A        0000 DD400100   ST.W    r10,100[r0]"
                    "\n        00000100 WR#1   0000 00000000 (32) MEM" + kPrompt},
        {"-", kListHeader + kFrame1 + kPrompt},  // back past the oldest: from the oldest
        {"-X", kPrompt},
        {"-P x", badNumber + kPrompt},
        {"-B", kListHeader +
                   "\n    996 00002014        0000 95F6       BNZ     200A"
                   "\n    997 00002016        0000 6800       HALT" + kPrompt},
        {"D 10,12", kDumpHeader + "\n     10  08 80 E9 04 01 \n     11  04 7F 45 \n     12  04 F6 95 " + kPrompt},
        {"D", kPrompt},
        // Back from 13, behind the range: two pages of rows.
        {"-P 1", kDumpHeader + "\n      3  04 81 41 \n      4  04 A0 41 " + kPrompt},
        {"L 6,6", kListHeader +
                      "\n      6 0000200E        0000 E9800104   CAXI\t104[r0],r12"
                      "\n        00000104 RD#1   0000 00000000 (32) MEM"
                      "\n                 time = 000,000,000,000.3us"
                      "\n        00000104 WR#2   0000 00000000 (32) MEM"
                      "\n                 time = 000,000,000,000.3us" + kPrompt},
        {"T", kPrompt},
        {"U 6,6", kListHeader +
                      "\n      6 0000200E        0000 E9800104   CAXI\t104[r0],r12"
                      "\n        00000104 RD#1   0000 00000000 (32) MEM"
                      "\n                 time = 000,000,000,000.1us"
                      "\n        00000104 WR#2   0000 00000000 (32) MEM"
                      "\n                 time = 000,000,000,000.1us" + kPrompt},
        {"L 3", kListHeader + "\n      3 00002006        0000 4181       MOV     1,r12"
                              "\n      4 00002008        0000 41A0       MOV     0,r13" + kPrompt},
        {"L 5,4", badNumber + kPrompt},
        {"L 0,5", badNumber + kPrompt},
        {"L 990,998", badNumber + kPrompt},
        {"X", Msg(msg::kCommandError) + kPrompt},
        {"q", "\n"},
    };
    for (const Key& k : keys) EXPECT_EQ(Out(k.line), k.text) << "key \"" << k.line << "\"";
    EXPECT_EQ(Trace().TraceTimeRelative, 1u);
    EXPECT_EQ(Trace().TraceDisplayFlags, 0u);
    EXPECT_EQ(Trace().TraceListPending, 0u);
    EXPECT_EQ(Trace().TraceFullState, kTraceSwitchedOff) << "TD switched recording off";
}

// The last page ends with the newest frame however many lines the frames
// before it take: lines are counted, not frames. Here the exchange before
// the HALT takes five lines and the page two: the HALT shows, alone.
TEST_F(TraceDisplay, LastPageCountsLinesNotFrames) {
    Assemble(*sim_, 0x2000, {"MOV 0,r10", "MOV 1,r12", "ST.W r10,100[r0]", "CAXI 104[r0],r12", "HALT"});
    sim_->setReg(ZEL_REG_PC, 0x2000);
    const uint32_t h = Probe().ProbeHandle;
    ASSERT_EQ(ZelTrace(h, 1), ZEL_OK);
    sim_->runUntilStop(1000);
    ASSERT_EQ(ZelTrace(h, 0), ZEL_OK);
    Trace().TraceFullState = kTraceRecording;
    ASSERT_EQ(Out("TD"), "\n Trace Data  = 1 to 5" + kPrompt);
    const std::string page = Out("-B");
    EXPECT_NE(page.find("\n      5 0000200C        0000 6800       HALT"), std::string::npos) << page;
    EXPECT_EQ(page.find("CAXI"), std::string::npos) << "no frame cut at the page's top:" << page;
    Out("Q");
}

// Line down at the newest output line while a page ended inside a frame
// prints the frame's next line, then the next frame's first; Enter then
// goes on from there.
TEST_F(TraceDisplay, ListingContinuedFromTheCommandWindow) {
    RecordStoreLoop(*sim_, 248);
    Out("TD");
    ASSERT_EQ(Out("N 5"), kListHeader + kFrame5Cut + kPrompt);
    const std::string before = testing::RingText();
    host_.SendCommand(GuiCmdLineDown);
    host_.SendCommand(GuiCmdLineDown);
    const std::string after = testing::RingText();
    const std::string want = "\n        00000100 WR#1   0000 00000000 (32) MEM"
                             "\n                 time = 000,000,000,000.2us"
                             "\n      6 0000200E        0000 E9800104   CAXI    104[r0],r12\n";
    EXPECT_NE(after.find(want), std::string::npos) << after.substr(after.size() > 400 ? after.size() - 400 : 0);
    EXPECT_EQ(Out(""), kListHeader +
                           "\n        00000104 RD#1   0000 00000000 (32) MEM"
                           "\n                 time = 000,000,000,000.3us" + kPrompt);
    Out("Q");
    const std::string ended = testing::RingText();
    host_.SendCommand(GuiCmdLineDown);
    EXPECT_EQ(testing::RingText(), ended) << "nothing is pending after Q";
}

}  // namespace
}  // namespace orv
