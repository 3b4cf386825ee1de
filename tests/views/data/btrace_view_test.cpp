// The Back-trace window's model over a synthetic call (f called from main):
// the chain walked at every refresh and activation, the line forms by the
// options, Show handing the engine the full line whatever the window shows,
// nothing to show in tool-chain mode 16, and everything refused while the
// target runs.
#include <gtest/gtest.h>

#include <string>

#include "engine/session_state.h"
#include "resources/string_names.h"
#include "target/run/run_state.h"
#include "tests/support/synthetic_stack.h"
#include "views/btrace/btrace_view.h"
#include "views/frame/window_kind.h"

namespace orv::views {
namespace {

class BtraceViewTest : public testing_support::SyntheticStackTest {
protected:
    void SetUp() override {
        SyntheticStackTest::SetUp();
        // f: addi -16, sp, sp; st.w lp, 12[sp]; stopped at f+10, called from main+8.
        target.Halves(0x1000, {0xA463, 0xFFF0, static_cast<uint16_t>(0xDC03 | 31 << 5), 0x000C, 0, 0});
        target.PutWord(0x800C, 0x2008);
        target.regs[32] = 0x1010;
        target.regs[31] = 0x9999;
    }
    static std::string Line(BtraceView& v, uint16_t row) {
        const RowCells cells = v.Row(row);
        return cells.text.substr(0, static_cast<size_t>(cells.textLength));
    }
};

TEST_F(BtraceViewTest, CallLinesByOptionAndShowWithTheFullLine) {
    StackWalk().BacktraceViewOptions = 3;
    BtraceView v;
    v.Resize(10, 200);
    ASSERT_EQ(v.Position().ItemCount, 2u);
    const std::string full = v.FullLine(0);
    // Without a line record the position field is blank.
    EXPECT_EQ(full.substr(0, 30), std::string(19, ' ') + ": 00001010 ") << full;
    EXPECT_NE(full.find("f+10("), std::string::npos) << full;
    EXPECT_EQ(Line(v, 0), full);
    EXPECT_TRUE(v.Key(ListKey::F7).empty());   // the address goes
    EXPECT_EQ(Line(v, 0), std::string(19, ' ') + ": " + full.substr(30));
    v.Key(ListKey::F9);                        // and the position
    EXPECT_EQ(Line(v, 0), " " + full.substr(30));
    EXPECT_EQ(StackWalk().BacktraceViewOptions, 0);
    EXPECT_EQ(Project().BacktraceViewOptions, 0);

    v.Key(ListKey::Down);
    const ViewActions show{ViewAction::Frame(kFrameActivateCode), ViewAction::Command(kCmdJump, v.FullLine(1))};
    WindowSide().ReactivateKind = 0;
    EXPECT_EQ(v.Key(ListKey::Enter), show);
    EXPECT_EQ(WindowSide().ReactivateKind, kWindowBacktrace + 1);
    EXPECT_EQ(v.Char(9), show);
    EXPECT_EQ(v.Key(ListKey::F6), show);
    EXPECT_EQ(v.RunCommand(kBtraceCmdShow), show);
    EXPECT_NE(v.FullLine(1).find("main+8("), std::string::npos) << v.FullLine(1);
}

TEST_F(BtraceViewTest, NothingToWalkInModeSixteenNorWhileRunning) {
    S().options.ToolChainMode = 16;
    BtraceView v;
    v.Resize(10, 80);
    EXPECT_EQ(v.Position().ItemCount, 0u);
    EXPECT_FALSE(v.Commands()[0].enabled);
    EXPECT_TRUE(v.Key(ListKey::Enter).empty());
    S().options.ToolChainMode = 4;
    v.Activated();
    EXPECT_EQ(v.Position().ItemCount, 2u);

    orv::Run().RunState |= kRunRunning;
    const ViewActions refused{ViewAction::Status(status::kCommandUnavailable)};
    for (ListKey k : {ListKey::Enter, ListKey::F6, ListKey::F7, ListKey::F9}) EXPECT_EQ(v.Key(k), refused);
    EXPECT_EQ(v.Char(9), refused);
    for (uint16_t id : {423, 468, 469}) EXPECT_EQ(v.RunCommand(id), refused) << id;
    v.Refresh(true);
    EXPECT_EQ(v.Position().ItemCount, 0u);
    orv::Run().RunState &= ~kRunRunning;
    EXPECT_EQ(StackWalk().BacktraceViewOptions, 3);
}

}  // namespace
}  // namespace orv::views
