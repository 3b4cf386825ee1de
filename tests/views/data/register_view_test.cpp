// The Register window's model on the simulated target: the line count with
// and without the system registers, edits of the cursor register reaching
// the simulator, the R0 line refusing them, the display options, and every
// command and function key refused while the target runs.
#include <gtest/gtest.h>

#include "engine/session_state.h"
#include "program/load_test_support.h"
#include "resources/string_names.h"
#include "target/registers/register_table.h"
#include "target/run/run_state.h"
#include "views/registers/register_view.h"

namespace orv::views {
namespace {

using testing_support::LoadTest;

// Drives a RegisterView through commands and keys, then compares the debugger's register copy
// (RegisterValue), the simulator's registers (sim_->reg) and the view's rows. The run flag and the
// display options live outside the view, so the tests set them to a known state themselves.
// PutCursor writes the scroll position straight into the view; with TopItem 0 the cursor row is
// also the item number.
class RegisterViewTest : public LoadTest {
protected:
    void PutCursor(RegisterView& v, int64_t top, uint16_t row) {
        v.Position().TopItem = top;
        v.Position().CursorRow = row;
    }
};

TEST_F(RegisterViewTest, EditsReachTheTargetAndR0Refuses) {
    RegisterView v;
    v.Resize(40, 80);
    ASSERT_EQ(v.Position().ItemCount, 33u);
    ASSERT_EQ(RegisterTransferRead(-1), 0);
    const uint32_t before = RegisterValue(10);
    PutCursor(v, 0, 10);
    EXPECT_TRUE(v.RunCommand(kRegCmdIncrement).empty());
    EXPECT_EQ(RegisterValue(10), before + 1);
    EXPECT_EQ(sim_->reg(10), before + 1);
    // Only the debugger's copy is set here. The increment works from that copy and sends the
    // result on, so FFFFFFFF wraps to 0 in the simulator as well.
    RegisterValue(11) = 0xFFFFFFFF;
    PutCursor(v, 0, 11);
    EXPECT_TRUE(v.RunCommand(kRegCmdIncrement).empty());
    EXPECT_EQ(sim_->reg(11), 0u);
    EXPECT_NE(v.Row(11).text.find("00000000"), std::string::npos) << v.Row(11).text;
    EXPECT_TRUE(v.Key(ListKey::F3).empty());   // initialise
    // The 5 is stored after F3, so nothing the initialisation does to the registers can enter the
    // result: 5 - 1 = 4.
    PutCursor(v, 0, 12);
    RegisterValue(12) = 5;
    EXPECT_TRUE(v.RunCommand(kRegCmdDecrement).empty());
    EXPECT_EQ(sim_->reg(12), 4u);

    sim_->setReg(1, 0x1234);
    ASSERT_EQ(RegisterTransferRead(-1), 0);
    PutCursor(v, 0, 0);
    const ViewActions beep{ViewAction::BeepAction()};
    EXPECT_EQ(v.Key(ListKey::Enter), beep);
    EXPECT_EQ(v.RunCommand(kRegCmdIncrement), beep);
    EXPECT_EQ(RegisterValue(0), 0u);
}

TEST_F(RegisterViewTest, SystemRegistersAndTheDisplayOptions) {
    Registers().RegisterViewOptions = 0;
    RegisterView v;
    v.Resize(50, 80);
    // Twelve more lines follow the 33 general ones, 33 + 12 = 45. The window is 50 rows high, so
    // row numbers still equal item numbers.
    EXPECT_TRUE(v.RunCommand(kRegCmdSystem).empty());
    EXPECT_EQ(v.Position().ItemCount, 45u);
    EXPECT_EQ(v.Row(33).textLength, 0);   // the first of the twelve is empty
    EXPECT_NE(v.Row(34).text.find("EIPC"), std::string::npos) << v.Row(34).text;
    // Item 40 disappears with the system registers, so the cursor has to fall back to the last
    // remaining item, 33 - 1 = 32.
    PutCursor(v, 0, 40);
    EXPECT_TRUE(v.RunCommand(kRegCmdSystem).empty());
    EXPECT_EQ(v.Position().ItemCount, 33u);
    EXPECT_EQ(v.Position().CursorItem(), 32u);

    RegisterValue(5) = 100;
    EXPECT_TRUE(v.Key(ListKey::F9).empty());
    EXPECT_NE(v.Row(5).text.find("(        100)"), std::string::npos) << v.Row(5).text;
    const auto checked = [&](uint16_t id) {
        for (const MenuCommand& c : v.Commands())
            if (c.action == id) return c.checked;
        // An id that is not in the menu counts as unchecked.
        return false;
    };
    EXPECT_TRUE(checked(kRegCmdDecimal));
    EXPECT_FALSE(checked(kRegCmdMemory));
    v.Key(ListKey::F7);
    v.Key(ListKey::F6);
    // Each key adds its own bit and keeps the others, and the project's copy has to follow the
    // live options.
    EXPECT_EQ(Registers().RegisterViewOptions, kRegViewDecimal | kRegViewMemory | kRegViewSymbol);
    EXPECT_EQ(Project().RegisterViewOptions, kRegViewDecimal | kRegViewMemory | kRegViewSymbol);
    EXPECT_TRUE(checked(kRegCmdMemory) && checked(kRegCmdSymbol));
}

TEST_F(RegisterViewTest, EverythingIsRefusedWhileTheTargetRuns) {
    Registers().RegisterViewOptions = 0;
    RegisterView v;
    v.Resize(40, 80);
    // Row 10 would accept an edit, unlike R0, so a refusal here comes from the run flag alone.
    PutCursor(v, 0, 10);
    RegisterValue(10) = 77;
    orv::Run().RunState |= kRunRunning;
    const ViewActions refused{ViewAction::Status(status::kCommandUnavailable)};
    for (uint16_t id : {454, 455, 456, 457, 458, 459, 460, 489}) EXPECT_EQ(v.RunCommand(id), refused) << id;
    for (ListKey k : {ListKey::F3, ListKey::F6, ListKey::F7, ListKey::F9, ListKey::Enter})
        EXPECT_EQ(v.Key(k), refused) << static_cast<int>(k);
    for (const MenuCommand& c : v.Commands()) EXPECT_FALSE(c.enabled) << c.action;
    orv::Run().RunState &= ~kRunRunning;
    // A refusal must also leave no trace: value, options and line count are as they were before
    // the commands.
    EXPECT_EQ(RegisterValue(10), 77u);
    EXPECT_EQ(Registers().RegisterViewOptions, 0);
    EXPECT_EQ(v.Position().ItemCount, 33u);
}

}  // namespace
}  // namespace orv::views
