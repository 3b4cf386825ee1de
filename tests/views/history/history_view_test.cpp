// The History window's model over a scripted trace: rows per frame, the
// estimate that becomes exact, scrolling through frames of several lines,
// gaps, jumps, read errors and the sampling text; and the capture sink that
// turns a frame's console output into lines.
#include <gtest/gtest.h>

#include <map>

#include "engine/session.h"
#include "engine/session_state.h"
#include "engine/string_table.h"
#include "resources/string_names.h"
#include "target/trace/history_text.h"
#include "target/trace/trace_state.h"
#include "views/history/history_view.h"

namespace orv::views {
namespace {

// Frames by number; a number without an entry is a gap.
struct ScriptedTrace : HistorySource {
    std::map<int32_t, std::vector<std::string>> frames;
    int32_t oldest = 0, newest = 0;
    bool readable = true, runs = false;
    int32_t failAt = -1;
    int32_t printInstead = -1;   // a probe that prints a frame far outside its range
    int reads = 0;

    bool Unavailable() override { return false; }
    bool TargetRuns() override { return runs; }
    bool Readable() override { return readable; }
    void StopTrace() override {}
    bool Range(int32_t& o, int32_t& n) override {
        o = oldest, n = newest;
        return !frames.empty();
    }
    HistoryFrameText Read(int32_t frame, uint16_t options) override {
        ++reads;
        HistoryFrameText t;
        if (frame == failAt) return t;
        t.ok = true;
        const bool back = (options & 0x10) != 0;
        auto it = back ? frames.upper_bound(frame) : frames.lower_bound(frame);
        if (back) {
            if (it == frames.begin()) it = frames.end();
            else --it;
        }
        if (it == frames.end()) {
            t.end = true;
            return t;
        }
        t.frame = printInstead >= 0 ? printInstead : it->first;
        t.lines = it->second;
        return t;
    }
    std::string Header(uint16_t) override { return "  Cycle Address"; }
};

class HistoryViewTest : public ::testing::Test {
protected:
    ScriptedTrace& Script() { return *script_; }
    void Make(int rows) {
        auto s = std::make_unique<ScriptedTrace>();
        script_ = s.get();
        view_ = std::make_unique<HistoryView>(std::move(s));
        view_->Resize(static_cast<uint16_t>(rows), 60);
    }
    void OneLineFrames(int32_t from, int32_t to) {
        for (int32_t f = from; f <= to; ++f) Script().frames[f] = {"f" + std::to_string(f)};
        Script().oldest = Script().frames.begin()->first;
        Script().newest = Script().frames.rbegin()->first;
    }
    std::string Text(uint16_t row) {
        RowCells c = view_->Row(row);
        if (c.attribute == kLineHidden) return "<hidden>";
        return c.text.substr(0, c.text.find_last_not_of(' ') + 1);
    }
    SessionScope session_;
    ScriptedTrace* script_ = nullptr;
    std::unique_ptr<HistoryView> view_;
};

TEST_F(HistoryViewTest, TenOneLineFramesFitExactly) {
    Make(15);
    OneLineFrames(100, 109);
    view_->RefreshHistory(kHistoryNewStop);
    EXPECT_TRUE(view_->CountExact());
    EXPECT_EQ(view_->Position().ItemCount, 11u);
    EXPECT_FALSE(view_->Position().ScrollBarShown);
    EXPECT_EQ(Text(0), "  Cycle Address");
    for (uint16_t r = 1; r <= 10; ++r) EXPECT_EQ(Text(r), "f" + std::to_string(99 + r));
    EXPECT_EQ(view_->Position().CursorRow, 1);
}

TEST_F(HistoryViewTest, AFrameOfThreeLinesScrollsLineByLine) {
    Make(5);   // four item rows
    OneLineFrames(0, 40);
    Script().frames[1] = {"b0", " b1", "-b2"};
    view_->RefreshHistory(kHistoryNewStop);
    EXPECT_FALSE(view_->CountExact()) << "an estimate until the lines are known";
    EXPECT_EQ(view_->Position().ItemCount, 40u + 64u);
    const std::vector<std::string> tops = {"f0", "b0", " b1", "-b2", "f2", "f3"};
    for (size_t t = 0; t < tops.size(); ++t) {
        view_->Position().TopItem = static_cast<int64_t>(t);
        EXPECT_EQ(Text(1), tops[t]) << "down " << t;
        EXPECT_EQ(Text(0), "  Cycle Address") << "the header stays";
    }
    for (size_t t = tops.size(); t-- > 0;) {
        view_->Position().TopItem = static_cast<int64_t>(t);
        EXPECT_EQ(Text(1), tops[t]) << "up " << t;
    }
    // Continuation lines in the normal colour, frame lines in the other.
    view_->Position().TopItem = 0;
    EXPECT_EQ(view_->Row(2).attribute, 3);
    EXPECT_EQ(view_->Row(3).attribute, 7);
    EXPECT_EQ(view_->Row(4).attribute, 7);
}

TEST_F(HistoryViewTest, GapsTakeNoRows) {
    Make(10);
    Script().frames = {{0, {"a"}}, {5, {"b"}}, {9, {"c"}}};
    Script().oldest = 0;
    Script().newest = 9;
    view_->RefreshHistory(kHistoryNewStop);
    EXPECT_EQ(view_->Position().ItemCount, 4u);
    EXPECT_EQ(Text(1), "a");
    EXPECT_EQ(Text(2), "b");
    EXPECT_EQ(Text(3), "c");
    EXPECT_EQ(view_->FrameLines(3), 0);
    EXPECT_EQ(view_->FrameLines(5), 1);
}

TEST_F(HistoryViewTest, JumpsAndTheEnd) {
    Make(10);
    OneLineFrames(0, 99);
    view_->RefreshHistory(kHistoryNewStop);
    EXPECT_EQ(view_->RunCommand(kCmdHistoryJump), (ViewActions{ViewAction::Dialog(kHistoryJumpDialog, 4)}));
    view_->JumpToFrame(50);
    EXPECT_EQ(Text(1), "f50");
    // Past the newest frame: the newest ends on the last row.
    view_->JumpToFrame(1000);
    EXPECT_EQ(Text(9), "f99");
    EXPECT_EQ(Text(1), "f91");
    // Paging down an estimated count: rows past the newest frame make the
    // count exact and are not drawn.
    view_->RefreshHistory(kHistoryClear);
    EXPECT_FALSE(view_->CountExact());
    view_->Position().TopItem = 95;
    EXPECT_EQ(Text(1), "f95");
    EXPECT_EQ(Text(5), "f99");
    EXPECT_EQ(Text(6), "<hidden>");
    EXPECT_TRUE(view_->CountExact());
    EXPECT_EQ(view_->Position().ItemCount, 101u);
}

TEST_F(HistoryViewTest, ReadErrorsAndTheSamplingText) {
    Make(10);
    OneLineFrames(0, 5);
    Script().failAt = 3;
    view_->RefreshHistory(kHistoryNewStop);
    EXPECT_EQ(view_->Position().ItemCount, 1u);
    EXPECT_EQ(Text(0), "History Error");

    Script().failAt = -1;
    Script().readable = false;
    Script().runs = true;
    view_->RefreshHistory(kHistoryNewStop);
    EXPECT_EQ(view_->Position().ItemCount, 1u);
    EXPECT_EQ(Text(0), StringTableEntry(status::kFirstEntry + status::kHistorySampling));
    EXPECT_TRUE(Trace().HistoryAwaitsStop) << "the engine refreshes it when the run ends";

    // F7 while running toggles the trace through the engine; F3 flips the
    // form and the menu text with it.
    EXPECT_EQ(view_->Key(ListKey::F7), (ViewActions{ViewAction::Trapped(13, "")}));
    auto formText = [&] {
        for (const MenuCommand& c : view_->Commands())
            if (c.action == kCmdHistoryForm) return c.text;
        return std::string();
    };
    EXPECT_EQ(formText(), StringTableEntry(str::kMenuDump));
    view_->Key(ListKey::F3);
    EXPECT_EQ(view_->Options() & 3, 1);
    EXPECT_EQ(formText(), StringTableEntry(str::kMenuDisassembly));
}

TEST_F(HistoryViewTest, ASpanLargerThanTheTableIsCut) {
    Make(10);
    Script().frames = {{0, {"a"}}, {0x50000, {"z"}}};
    Script().oldest = 0;
    Script().newest = 0x50000;
    Script().printInstead = 0x60000;
    view_->RefreshHistory(kHistoryNewStop);
    EXPECT_EQ(view_->LastIndex(), kHistoryFrameTable - 1);
    for (uint16_t r = 0; r < 10; ++r) Text(r);
    EXPECT_EQ(view_->FrameLines(kHistoryFrameTable - 1), 1);
}

TEST(HistoryCapture, OutputBecomesLines) {
    SessionScope session;
    struct Case {
        std::string output;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"ab\tc\n", {"ab      c"}},
        {"\n\nx\r\n\ry\n", {"x", "y"}},
        {"1234567\t8\tz", {"1234567 8       z"}},
        // A highlighted label (0xFF before its first letter, 0xFE after
        // it) and an escape with a selector take no column.
        {"\xFFrecord\xFE:\tx", {"\xFFrecord\xFE: x"}},
        {"\xFF\x03" "ab\xFE\tc", {"\xFF\x03" "ab\xFE      c"}},
    };
    for (const Case& c : cases) {
        HistoryTextReset();
        for (unsigned char ch : c.output) CaptureOutputChar(ch);
        CaptureOutputChar('\n');
        std::vector<std::string> got;
        for (std::string_view l : HistoryTextLines()) got.emplace_back(l);
        EXPECT_EQ(got, c.lines) << c.output;
    }
    // The History window draws a row in one colour: the escapes go.
    EXPECT_EQ(WithoutAttributes("\xFFrecord\xFE: x"), "record: x");
    EXPECT_EQ(WithoutAttributes("\xFF\x03" "ab\xFE c"), "ab c");
}

}  // namespace
}  // namespace orv::views
