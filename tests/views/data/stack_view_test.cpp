// The Stack window's model: always 128 words, the address and symbol
// options switched by the menu and F6/F7, the words read as FFFFFFFF while
// the target runs, and the options refused meanwhile.
#include <gtest/gtest.h>

#include "engine/session_state.h"
#include "program/load_test_support.h"
#include "resources/string_names.h"
#include "target/probe/probe_layer.h"
#include "target/registers/register_table.h"
#include "target/run/run_state.h"
#include "views/stack/stack_view.h"

namespace orv::views {
namespace {

using testing_support::LoadTest;

class StackViewTest : public LoadTest {};

TEST_F(StackViewTest, WordsAboveTheStackPointerWithTheOptions) {
    ASSERT_EQ(RegisterTransferRead(-1), 0);
    RegisterValue(3) = 0x20000;   // sp
    const uint32_t word = 0xCAFE0123;
    ASSERT_EQ(ProbeWriteWord(0x20004, word), 0);
    StackWalk().StackViewOptions = 2;
    StackView v;
    v.Resize(10, 80);
    EXPECT_EQ(v.Position().ItemCount, 128u);
    EXPECT_EQ(v.Row(1).text.substr(0, 26), " SP+  4[00020004] : CAFE01");
    EXPECT_TRUE(v.Key(ListKey::F7).empty());
    EXPECT_EQ(StackWalk().StackViewOptions, 0);
    EXPECT_EQ(v.Row(1).text.substr(0, 18), " SP+  4 : CAFE0123");
    EXPECT_TRUE(v.RunCommand(kStackCmdSymbol).empty());
    EXPECT_TRUE(v.Commands()[0].checked);
    EXPECT_FALSE(v.Commands()[1].checked);

    orv::Run().RunState |= kRunRunning;
    EXPECT_NE(v.Row(1).text.find("FFFFFFFF"), std::string::npos) << v.Row(1).text;
    const ViewActions refused{ViewAction::Status(status::kCommandUnavailable)};
    EXPECT_EQ(v.Key(ListKey::F6), refused);
    EXPECT_EQ(v.Key(ListKey::F7), refused);
    EXPECT_EQ(v.RunCommand(kStackCmdAddress), refused);
    EXPECT_FALSE(v.Commands()[0].enabled);
    orv::Run().RunState &= ~kRunRunning;
    EXPECT_EQ(StackWalk().StackViewOptions, 1);
    EXPECT_EQ(v.Position().ItemCount, 128u);
}

}  // namespace
}  // namespace orv::views
