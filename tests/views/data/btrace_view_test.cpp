// The Back-trace window's model over a synthetic call (f called from main):
// the chain walked at every refresh and activation, the line forms by the
// options, Show handing the engine the full line whatever the window shows,
// nothing to show in tool-chain mode 16, and everything refused while the
// target runs.
#include <gtest/gtest.h>

#include <string>

#include "engine/session.h"
#include "engine/session_state.h"
#include "program/expr/expr_target.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_store.h"
#include "resources/string_names.h"
#include "support/headless_host.h"
#include "target/memory/memory_map.h"
#include "target/run/run_state.h"
#include "tests/support/fake_target.h"
#include "views/btrace/btrace_view.h"
#include "views/frame/window_kind.h"

namespace orv::views {
namespace {

class FakeTarget : public testing_support::FakeTargetMemory {
public:
    void Halves(uint32_t a, const std::vector<uint16_t>& hs) { PutHalves(a, hs); }
    void PutWord(uint32_t a, uint32_t v) { Put(a, v, 4); }
};

class BtraceViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        SymbolStoreCreate(4);
        ResetMemoryMap();
        S().expr.TargetAccess = &target;
        S().options.ToolChainMode = 4;
        S().options.FramePointerRegister = 3;
        Symbols().CodeStart = 0x1000;
        Symbols().CodeSize = 0x2000;
        AddGlobalSymbol("f", 0x1000, 0);
        AddGlobalSymbol("main", 0x2000, 0);
        AddGlobalSymbol("end", 0x2800, 0);
        SymbolIndexUpdate();
        // main: add -8, sp; f: addi -16, sp, sp; st.w lp, 12[sp]; stopped at f+10.
        target.Halves(0x2000, {static_cast<uint16_t>(0x4460 | (-8 & 0x1F)), 0, 0, 0, 0, 0});
        target.Halves(0x1000, {0xA463, 0xFFF0, static_cast<uint16_t>(0xDC03 | 31 << 5), 0x000C, 0, 0});
        target.PutWord(0x800C, 0x2008);
        target.regs[3] = 0x8000;
        target.regs[32] = 0x1010;
        target.regs[31] = 0x9999;
    }
    void TearDown() override { S().expr.TargetAccess = nullptr; }
    static std::string Line(BtraceView& v, uint16_t row) {
        const RowCells cells = v.Row(row);
        return cells.text.substr(0, static_cast<size_t>(cells.textLength));
    }
    SessionScope session;
    FakeTarget target;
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
