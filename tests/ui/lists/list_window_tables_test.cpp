// The list-window tables: the frame makes every list window from its kind's
// entry, the window answers to the entry's class name, and the History
// window keeps to its row limit however tall it is made.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/lists/list_window_tables.h"
#include "ui/lists/sub_window.h"
#include "ui/support/scripted_frame.h"
#include "views/frame/window_kind.h"

namespace orv::ui::testing {
namespace {

class ListWindowTablesTest : public ScriptedFrameTest {};

TEST_F(ListWindowTablesTest, TheFrameMakesEveryListWindowFromItsTable) {
    const ListWindowTables& tables = frame_->ListTables();
    const std::vector<std::pair<int, const char*>> expected = {
        {kWindowWatch, "WatchWindow"},   {kWindowLocal, "LocalWindow"},
        {kWindowMemory, "MemoryWindow"}, {kWindowRegister, "RegWindow"},  {kWindowStack, "StackWindow"},
        {kWindowBacktrace, "BtraceWindow"}, {kWindowBreak, "BreakWindow"}, {kWindowHistory, "HistoryWindow"},
        {kWindowIO, "TSubWindow"},    {kWindowInspect, "InsWindow"},
    };
    for (const auto& [kind, name] : expected) {
        const ListWindowTable* table = tables.Of(kind);
        ASSERT_NE(table, nullptr) << kind;
        EXPECT_EQ(table->className.toStdString(), name);
        if (!table->make) continue;   // Inspect windows open on demand
        auto* window = qobject_cast<TSubWindow*>(frame_->WindowOf(kind));
        ASSERT_NE(window, nullptr) << name;
        EXPECT_EQ(window->GetClassName().toStdString(), name);
        EXPECT_EQ(window->Model().Kind(), kind);
    }
    EXPECT_EQ(tables.Of(kWindowCommand), nullptr);
    EXPECT_EQ(tables.Of(kWindowMemo), nullptr);

    // The History window formats every row it shows: 128 at most.
    auto* history = qobject_cast<TSubWindow*>(frame_->WindowOf(kWindowHistory));
    ASSERT_NE(history, nullptr);
    history->showNormal();
    history->resize(history->width(), 140 * history->CellHeight());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_GT(history->Rows(), 128);
    EXPECT_EQ(history->Position().VisibleRows, 128);
}

}  // namespace
}  // namespace orv::ui::testing
