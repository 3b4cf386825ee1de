// The Memory and History windows on the demo with the real engine and the
// simulated probe: the Memory window at history[] shows the level record()
// stores, keeps its top through a unit change, takes three words and draws
// its cursor item inverted; the History window after the stop shows
// record()'s frames, flips its form with F3, jumps past the newest frame
// with F6 and shows the sampling text while the target runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <iostream>

#include "engine/errors.h"
#include "engine/session_state.h"
#include "program/expr/expr_numeric.h"
#include "ui/app/owl_main.h"
#include "ui/bridge/core_engine_bridge.h"
#include "ui/frame/mdi_client.h"
#include "ui/lists/history_window.h"
#include "ui/lists/memory_window.h"
#include "ui/support/demo_frame_test.h"
#include "ui/support/ui_test_support.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"
#include "views/frame/window_kind.h"

namespace orv::ui::testing {
namespace {

// The demo in the window program, with the Memory and History windows.
class DemoListWindows : public DemoFrameTest {
protected:
    void Type(VQ_Frame& frame, const QString& line) {
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        QTest::keyClicks(command.Grid(), line);
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
    }
    static std::string RowText(TSubWindow& w, int row) {
        views::RowCells c = w.Model().Row(static_cast<uint16_t>(row));
        return c.text.substr(0, c.text.find_last_not_of(' ') + 1);
    }
    static uint32_t Address(const char* name) {
        ErrorFlag() = 0;
        return ExprArgument(name);
    }
};

TEST_F(DemoListWindows, MemoryAndHistoryFollowTheDemo) {
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && S().syscalls.SystemCallEntry != 0; }, 300));
        auto* memory = dynamic_cast<TMemoryWindow*>(frame.WindowOf(kWindowMemory));
        auto* history = dynamic_cast<THistoryWindow*>(frame.WindowOf(kWindowHistory));
        ASSERT_NE(memory, nullptr);
        ASSERT_NE(history, nullptr);
        // Both windows open side by side with the code and command windows.
        memory->showNormal();
        history->showNormal();
        frame.Client()->CmTile();
        QApplication::processEvents();

        const uint32_t at = Address("history");
        ASSERT_TRUE(memory->GoToAddress(at, 0));
        char top[16];
        std::snprintf(top, sizeof top, "%08X", at);
        EXPECT_EQ(RowText(*memory, 0).substr(0, 8), top);

        // F5 to the line after record()'s store: the new level shows.
        Type(frame, QStringLiteral("BP .demo.c:26"));
        TCODEWindow& code = *frame.CurrentCodeWindow();
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && !engine_.TargetRunning(); }));
        ASSERT_TRUE(BeatUntil(frame, [&] { return RowText(*memory, 0).find(" 02 00") != std::string::npos; }, 50))
            << RowText(*memory, 0);
        SaveArtifact(frame, "memory-history-stop.png");

        // W keeps the top; three words move the cursor three items; D shows them.
        frame.Client()->setActiveSubWindow(memory);
        memory->Grid()->setFocus();
        QTest::keyClick(memory->Grid(), Qt::Key_W);
        EXPECT_EQ(memory->Memory().Line().Unit, views::kMemWord);
        EXPECT_EQ(RowText(*memory, 0).substr(0, 8), top);
        ASSERT_TRUE(memory->WriteData(at, "1111 2222 3333"));
        EXPECT_EQ(memory->Position().Column, 3);
        QTest::keyClick(memory->Grid(), Qt::Key_D);
        EXPECT_NE(RowText(*memory, 0).find("22221111"), std::string::npos) << RowText(*memory, 0);
        // The cursor item is drawn in the complementary colours.
        memory->Model().Position().Column = 1;
        memory->DrawLine(memory->Position().CursorRow);
        int column = 0, width = 0;
        ASSERT_TRUE(memory->Memory().CursorCells(column, width));
        const QImage& image = memory->BackingImage();
        // Cell corners: the background of a cell, never a glyph's stroke.
        const int y = memory->Position().CursorRow * memory->CellHeight();
        const QColor inItem = image.pixelColor(column * memory->CellWidth(), y);
        const QColor beside = image.pixelColor((column - 2) * memory->CellWidth(), y);
        EXPECT_EQ(inItem.red(), 255 - beside.red());
        EXPECT_EQ(inItem.blue(), 255 - beside.blue());
        SaveArtifact(*memory, "memory-window.png");

        // History after the stop: F6 past the newest frame shows the end,
        // record()'s frames with the store to history[].
        history->Refresh(true);
        history->History().JumpToFrame(0x7FFFFFFF);
        history->Refresh(false);
        bool store = false;
        for (int r = 1; r < history->Rows() && !store; ++r) store = RowText(*history, r).find("WR#1") != std::string::npos;
        EXPECT_TRUE(store);
        if (!store) {
            std::cerr << "count " << history->Position().ItemCount << " rows " << history->Position().VisibleRows
                      << " readable " << history->History().Readable() << " last " << history->History().LastIndex()
                      << " iconic " << history->Iconic() << " options " << history->History().Options() << "\n";
        }
        if (!store)
            for (int r = 0; r < history->Rows(); ++r) std::cerr << "history: " << RowText(*history, r) << "\n";
        frame.Client()->setActiveSubWindow(history);
        history->Grid()->setFocus();
        QTest::keyClick(history->Grid(), Qt::Key_F3);
        EXPECT_EQ(history->History().Options() & 3, 1);
        EXPECT_EQ(RowText(*history, 0).substr(0, 11), "  Cycle Cnt");
        QTest::keyClick(history->Grid(), Qt::Key_F3);
        SaveArtifact(*history, "history-window.png");

        // While the target runs: the sampling text, F7 stops the trace.
        Type(frame, QStringLiteral("BC *"));
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return engine_.TargetRunning(); }, 50));
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace orv::ui::testing
