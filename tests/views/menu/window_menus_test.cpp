// Every debugger window's own menu: its title carries an access key, and
// every item of the list windows' models has a text to show.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "engine/host/host_text.h"
#include "tests/target/memory_test_session.h"
#include "views/breaks/break_view.h"
#include "views/btrace/btrace_view.h"
#include "views/frame/window_kind.h"
#include "views/history/history_view.h"
#include "views/inspect/inspect_view.h"
#include "views/io/io_window_model.h"
#include "views/memory/memory_view.h"
#include "views/menu/window_menu_titles.h"
#include "views/registers/register_view.h"
#include "views/stack/stack_view.h"
#include "views/watch/watch_window_model.h"

namespace orv::views {
namespace {

TEST(WindowMenus, EveryKindsTitleHasItsAccessKey) {
    for (int kind = 0; kind < kWindowKindCount; ++kind) {
        const std::string title(WindowMenuTitle(kind));
        const size_t amp = title.find("(&");
        // With npos the sum amp + 3 below would wrap round to 2 and test the wrong part of the
        // title, so a missing key ends the test here.
        ASSERT_NE(amp, std::string::npos) << kind << " " << title;
        EXPECT_GT(amp, 0u) << title;
        // amp + 3 skips the bracket, the ampersand and a one-byte key, so just the closing bracket
        // may be left: in "I/O(&I)" amp is 3 and substr(6) is ")".
        EXPECT_EQ(title.substr(amp + 3), ")") << title;
    }
    EXPECT_EQ(WindowMenuTitle(kWindowRegister), "ﾚｼﾞｽﾀ(&R)");
    EXPECT_EQ(WindowMenuTitle(kWindowIO), "I/O(&I)");
    // The count is one past the last kind, and a kind out of range has to give an empty title.
    EXPECT_TRUE(WindowMenuTitle(kWindowKindCount).empty());
}

class WindowMenuModels : public orv::testing::SimulatedTarget {};

TEST_F(WindowMenuModels, EveryListWindowsItemsHaveTexts) {
    // Factories stand here instead of finished models because an initializer list copies its
    // elements, which a unique_ptr forbids.
    const std::vector<std::pair<int, std::function<std::unique_ptr<ListModel>()>>> models = {
        {kWindowWatch, [] { return std::make_unique<TreeWindowModel>(LineTreeKind::Watch); }},
        {kWindowMemory, [] { return std::make_unique<MemoryView>(); }},
        {kWindowRegister, [] { return std::make_unique<RegisterView>(); }},
        {kWindowStack, [] { return std::make_unique<StackView>(); }},
        {kWindowLocal, [] { return std::make_unique<TreeWindowModel>(LineTreeKind::Local); }},
        {kWindowBacktrace, [] { return std::make_unique<BtraceView>(); }},
        {kWindowBreak, [] { return std::make_unique<BreakView>(); }},
        {kWindowHistory, [] { return std::make_unique<HistoryView>(); }},
        {kWindowInspect, [] { return std::make_unique<InspectView>(InspectSource{}); }},
        {kWindowIO, [] { return std::make_unique<IOWindowModel>(); }},
    };
    for (const auto& [kind, make] : models) {
        const std::unique_ptr<ListModel> model = make();
        // Watch and Local share one class and differ just in the LineTreeKind, so this catches a
        // mixed-up kind.
        EXPECT_EQ(model->Kind(), kind);
        const std::vector<MenuCommand> commands = model->Commands();
        // An empty list would let the loop below pass without checking anything.
        EXPECT_FALSE(commands.empty()) << kind;
        for (const MenuCommand& c : commands) {
            if (c.action == 0) continue;   // a separator
            EXPECT_FALSE(c.text.empty()) << "kind " << kind << " item " << c.action;
        }
    }
}

TEST_F(WindowMenuModels, TheMemoryAndHistoryItemsReadAsTheirCommands) {
    MemoryView memory;
    std::map<uint16_t, std::string> texts;
    // Separators all land on key 0. An action missing from the menu reads back as an empty string
    // and fails the comparison.
    for (const MenuCommand& c : memory.Commands()) texts[c.action] = c.text;
    // The models give their texts in CP932, so the UTF-8 literals are converted first.
    EXPECT_EQ(texts[kCmdMemByte], Utf8ToCp932("ﾊﾞｲﾄ表示(&B)\tB"));
    EXPECT_EQ(texts[kCmdMemShortFloat], Utf8ToCp932("ｼｮｰﾄﾌﾛｰﾄ(&S)\tS , F"));
    EXPECT_EQ(texts[kCmdMemEnter], Utf8ToCp932("ﾃﾞｰﾀ変更(&E)..\tE , F6"));
    HistoryView history;
    // Old entries must go, or a memory text could answer for a history action with the same
    // number.
    texts.clear();
    for (const MenuCommand& c : history.Commands()) texts[c.action] = c.text;
    EXPECT_EQ(texts[kCmdHistoryTrigger], Utf8ToCp932("ﾄﾚｰｽｱﾄﾞﾚｽ(&T).."));
}

}  // namespace
}  // namespace orv::views
