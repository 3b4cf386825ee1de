// The call-stack walk over synthetic memory images: each prologue form, the
// first-instruction case, the return-address scan, the main check, the call
// chain and K, and the default tool-chain mode that walks nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/session.h"
#include "engine/session_state.h"
#include "program/expr/expr_target.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_store.h"
#include "support/headless_host.h"
#include "target/memory/memory_map.h"
#include "target/stack/stack_walk.h"
#include "tests/support/synthetic_stack.h"

namespace orv {
namespace {

// Each test writes instruction halfwords and stack words into a fake target, sets pc and lp, runs
// StackUnwindStep and checks what the step left in StackWalk(). One step undoes one frame, and a
// second step goes on from the pc and sp the first one found. The last test builds the whole chain
// instead and reads it as text, through CallChainLine and the K output.
constexpr uint16_t kStoreLp = 0xDC03 | 31 << 5;

// Code as halfwords, stack words.
class StackWalkTest : public testing_support::SyntheticStackTest {
protected:
    // WalkStop is cleared because a step that reaches main leaves it at 1. The snapshot comes last
    // so that it holds the pc (slot 32) and lp (slot 31) just set.
    void Start(uint32_t pc, uint32_t lp) {
        target.regs[32] = pc;
        target.regs[31] = lp;
        StackWalk().WalkStop = 0;
        SnapshotFrameRegisters();
    }
};

// The code is ADDI -16,sp,sp and a store of lp at 12[sp]. With sp at 0x8000 the saved lp is the
// word at 0x800C, and undoing the 16 bytes gives 0x8010; the 0x9999 in the lp register must not be
// taken.
TEST_F(StackWalkTest, AddiPrologueGivesTheCallerFromTheSavedLp) {
    target.Halves(0x1000, {0xA463, 0xFFF0, kStoreLp, 0x000C, 0, 0});
    target.PutWord(0x800C, 0x2008);
    Start(0x1010, 0x9999);
    EXPECT_EQ(StackUnwindStep(kUnwindSilent), 1);
    EXPECT_EQ(StackWalk().WalkPc, 0x2008u);
    EXPECT_EQ(StackWalk().WalkSp, 0x8010u);
    EXPECT_EQ(Symbols().ParamsOnly, 0);
    EXPECT_EQ(StackWalk().WalkStop, 0);
    // main undoes its add -8 and ends the walk.
    target.regs[31] = 0x2100;
    // The live lp and its copy in the snapshot are kept equal for the second step.
    StackWalk().FrameRegisters[31] = 0x2100;
    EXPECT_EQ(StackUnwindStep(kUnwindSilent), 1);
    EXPECT_EQ(StackWalk().WalkSp, 0x8018u);
    EXPECT_EQ(StackWalk().WalkStop, 1);
}

// The pc stands on the ADDI itself, so sp has not moved yet. The frame base is already the address
// sp will have after it, 0x7FF0.
TEST_F(StackWalkTest, FirstInstructionTakesLpAndKeepsTheStack) {
    target.Halves(0x1000, {0xA463, 0xFFF0, kStoreLp, 0x000C});
    Start(0x1000, 0x2008);
    EXPECT_EQ(StackUnwindStep(kUnwindSilent), 1);
    EXPECT_EQ(StackWalk().WalkPc, 0x2008u);
    EXPECT_EQ(StackWalk().WalkSp, 0x8000u);
    EXPECT_EQ(StackWalk().WalkFrameBase, 0x8000u - 16);
    EXPECT_EQ(Symbols().ParamsOnly, 1);
}

// Undoing the 4 bytes gives 0x8004. The word there is passed over, 0x200C at 0x8008 is taken, and
// sp ends just past it at 0x800C.
TEST_F(StackWalkTest, AddImm5AndScanForAReturnAddress) {
    // add -4, sp; lp not saved and not a code address: the stack is scanned.
    target.Halves(0x1000, {static_cast<uint16_t>(0x4460 | (-4 & 0x1F)), 0});
    target.PutWord(0x8004, 0x12345678);
    target.PutWord(0x8008, 0x200C);
    Start(0x1004, 0x99999999);
    StackUnwindStep(kUnwindSilent);
    EXPECT_EQ(StackWalk().WalkPc, 0x200Cu);
    EXPECT_EQ(StackWalk().WalkSp, 0x800Cu);
}

// BR +4 leads to 0x1004, where MOVEA puts 32 in r1 and SUB takes it from sp. The saved lp is then
// at 28[sp], and sp goes back to 0x8020.
TEST_F(StackWalkTest, ToolChainThreeFollowsBranchesAndUndoesMoveaSub) {
    S().options.ToolChainMode = 3;
    target.Halves(0x1000, {0x8A04, 0});
    target.Halves(0x1004, {0xA020, 0x0020, 0x0861, kStoreLp, 0x001C});
    target.PutWord(0x801C, 0x2010);
    Start(0x1100, 0x9999);
    StackUnwindStep(kUnwindSilent);
    EXPECT_EQ(StackWalk().WalkSp, 0x8020u);
    EXPECT_EQ(StackWalk().WalkPc, 0x2010u);
}

// r28 is saved at 8[sp] and then set to sp. The expected base is that save slot, -16 + 8 = -8 from
// the old sp.
TEST_F(StackWalkTest, ToolChainOneFrameSetupMovesTheFrameBase) {
    S().options.ToolChainMode = 1;
    target.Halves(0x1000, {0xA463, 0xFFF0, 0xDC03 | 28 << 5, 0x0008, 0x0383, 0});
    Start(0x1000, 0x2008);
    StackUnwindStep(kUnwindSilent);
    EXPECT_EQ(StackWalk().WalkFrameBase, 0x8000u - 8);
}

// The whole name has to match, in either case and with or without a leading underscore; a name
// that merely contains main does not end the walk.
TEST_F(StackWalkTest, MainNamesEndTheWalk) {
    const struct {
        const char* name;
        int stops;
    } rows[] = {{"main", 1}, {"_main", 1}, {"MAIN", 1}, {"mainloop", 0}, {"domain", 0}};
    uint32_t address = 0x1800;
    for (const auto& r : rows) {
        AddGlobalSymbol(r.name, address, 0);
        SymbolIndexUpdate();
        target.Halves(address, {0, 0});
        Start(address, 0x2008);
        StackUnwindStep(kUnwindSilent);
        EXPECT_EQ(StackWalk().WalkStop, r.stops) << r.name;
        address += 0x10;
    }
}

// Entry 0 is the innermost call, with its offset in hex: 0x1010 in f is f+10. An index equal to
// the count gives an empty line, and K prints the outermost call first.
TEST_F(StackWalkTest, CallChainAndKListDownToMain) {
    target.Halves(0x1000, {0xA463, 0xFFF0, kStoreLp, 0x000C, 0, 0});
    target.PutWord(0x800C, 0x2008);
    target.regs[32] = 0x1010;
    target.regs[31] = 0x9999;
    HeadlessHost host;
    std::string out;
    S().interp.ConsoleToWindow = 1;
    static std::string* sink;
    sink = &out;
    // The sink is a static pointer because a lambda that captures locals cannot become a plain
    // function pointer.
    S().interp.WindowCaptureSink = [](int c) { sink->push_back(static_cast<char>(c)); };
    int count = 0;
    ASSERT_TRUE(host.runInEngine([&] { count = CallChainBuild(); }));
    ASSERT_EQ(count, 2);
    char line[256];
    CallChainLine(line, 0);
    EXPECT_NE(std::string(line).find("f+10("), std::string::npos) << line;
    CallChainLine(line, 1);
    EXPECT_NE(std::string(line).find("main+8("), std::string::npos) << line;
    CallChainLine(line, 2);
    EXPECT_EQ(line[0], 0);
    ASSERT_TRUE(host.runInEngine([] { StackCommand(); }));
    EXPECT_LT(out.find("main+8("), out.find("f+10(")) << out;

    // The default tool-chain mode walks nothing.
    S().options.ToolChainMode = 16;
    out.clear();
    ASSERT_TRUE(host.runInEngine([&] { count = CallChainBuild(); }));
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(host.runInEngine([] { StackCommand(); }));
    EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace orv
