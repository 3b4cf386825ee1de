// The Memory and History windows on the demo with the real engine and the
// simulated probe: the Memory window at history[] shows the level record()
// stores, keeps its top through a unit change, takes three words in its data
// dialog (which then shows the next item) and draws its cursor item
// inverted; the History window refreshes itself at the stop and shows
// record()'s frames, flips its form with F3, jumps past the newest frame
// with F6, shows the sampling text while the target runs and the trace
// once F7 stops it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <iostream>

#include "engine/errors.h"
#include "engine/session_state.h"
#include "program/expr/expr_numeric.h"
#include "ui/app/owl_main.h"
#include "ui/bridge/core_engine_bridge.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/status_bar.h"
#include "ui/lists/history_window.h"
#include "ui/lists/memory_window.h"
#include "engine/string_table.h"
#include "resources/string_names.h"
#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/dialog_requests.h"
#include "ui/support/demo_frame_test.h"
#include "ui/support/scripted_dialogs.h"
#include "ui/support/ui_test_support.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"
#include "views/frame/window_kind.h"
#include "zelsim/simulator.h"

namespace orv::ui::testing {
namespace {

// The demo in the window program, with the Memory and History windows.
class DemoListWindows : public DemoFrameTest {
protected:
    static std::string RowText(TSubWindow& w, int row) {
        views::RowCells c = w.Model().Row(static_cast<uint16_t>(row));
        return c.text.substr(0, c.text.find_last_not_of(' ') + 1);
    }
    static uint32_t Address(const char* name) {
        ErrorFlag() = 0;
        return ExprArgument(name);
    }
    static std::string Sampling() {
        return std::string(StringTableEntry(status::kFirstEntry + status::kHistorySampling));
    }
    // A command's text in the window's menu as it opens.
    static QString MenuText(TSubWindow& w, int id) {
        emit w.ObjectMenu()->aboutToShow();
        for (QAction* a : w.ObjectMenu()->actions())
            if (a->data().toInt() == id) return a->text();
        return {};
    }
    void Press(VQ_Frame& frame, TSubWindow& w, Qt::Key key) {
        frame.Client()->setActiveSubWindow(&w);
        w.Grid()->setFocus();
        QTest::keyClick(w.Grid(), key);
    }
    ScriptedDialogs scripted_;
};

TEST_F(DemoListWindows, MemoryAndHistoryFollowTheDemo) {
    services_.dialogs = &scripted_;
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

        // F5 to the line after record()'s store: the new level shows, and
        // the History window, which showed the sampling text while the
        // target ran, reads the trace by itself at the stop.
        TypeCommand(frame, QStringLiteral("BP .demo.c:26"));
        TCODEWindow& code = *frame.CurrentCodeWindow();
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && !engine_.TargetRunning(); }));
        ASSERT_TRUE(BeatUntil(frame, [&] { return RowText(*memory, 0).find(" 02 00") != std::string::npos; }, 50))
            << RowText(*memory, 0);
        ASSERT_TRUE(BeatUntil(frame, [&] { return history->History().Readable(); }, 50));
        EXPECT_NE(RowText(*history, 0), Sampling());
        EXPECT_GT(history->Position().ItemCount, 1u) << "request 27 refreshed the window at the stop";
        SaveArtifact(frame, "memory-history-stop.png");

        // W keeps the top.
        Press(frame, *memory, Qt::Key_W);
        EXPECT_EQ(memory->Memory().Line().Unit, views::kMemWord);
        EXPECT_EQ(RowText(*memory, 0).substr(0, 8), top);
        // E opens the data dialog on the cursor item; three words move the
        // cursor three items and the dialog shows the fourth, ready for it.
        char fourth[16];
        std::snprintf(fourth, sizeof fourth, "%08X", at + 6);
        QString opened, after, afterData;
        scripted_.Then(kDlgMemoryEnter, [&](QDialog& d) {
            opened = Control<QComboBox>(d, "address")->currentText();
            testing::Type(d, "data", QStringLiteral("1111 2222 3333"));
            Click(d, "1");
            after = Control<QComboBox>(d, "address")->currentText();
            afterData = Control<QComboBox>(d, "data")->currentText();
            SaveArtifact(d, "memory-enter-dialog.png");
            Click(d, "2");
        });
        Press(frame, *memory, Qt::Key_E);
        EXPECT_TRUE(scripted_.Done());
        EXPECT_EQ(opened.toStdString(), top);
        EXPECT_EQ(after.toStdString(), fourth);
        EXPECT_EQ(memory->Position().Column, 3);
        EXPECT_EQ(afterData.toStdString(), memory->Memory().CursorItemText());
        EXPECT_FALSE(afterData.isEmpty());
        Press(frame, *memory, Qt::Key_D);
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

        // A: the address dialog. 33 items are more than a line holds: the
        // window refuses, the dialog stays open with the message, and the
        // address is typed once.
        const uint32_t items = memory->Memory().Line().Items;
        bool stayed = false;
        QString message;
        scripted_.Then(kDlgMemoryAddress, [&](QDialog& d) {
            testing::Type(d, "address", QString::fromLatin1(top));
            testing::Type(d, "size", QStringLiteral("33"));
            Click(d, "1");
            stayed = d.result() != QDialog::Accepted;
            BeatUntil(frame, [&] { return frame.StatusBar()->StatusText() == QStringLiteral("データ指定が誤りです"); }, 20);
            message = frame.StatusBar()->StatusText();
            testing::Type(d, "size", QString());
            Click(d, "1");
        });
        Press(frame, *memory, Qt::Key_A);
        EXPECT_TRUE(scripted_.Done());
        EXPECT_TRUE(stayed);
        EXPECT_EQ(message, QStringLiteral("データ指定が誤りです"));
        EXPECT_EQ(memory->Memory().Line().Items, items);
        EXPECT_EQ(RowText(*memory, 0).substr(0, 8), top);

        // History after the stop: F6 past the newest frame shows the end,
        // record()'s frames with the store to history[].
        scripted_.Then(kDlgHistoryFrame, [](QDialog& d) {
            testing::Type(d, "text", QStringLiteral("99999999"));
            Click(d, "1");
        });
        Press(frame, *history, Qt::Key_F6);
        EXPECT_TRUE(scripted_.Done());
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
        EXPECT_EQ(MenuText(*history, views::kCmdHistoryForm), FromCp932(StringTableEntry(str::kMenuDump)));
        Press(frame, *history, Qt::Key_F3);
        EXPECT_EQ(history->History().Options() & 3, 1);
        EXPECT_EQ(RowText(*history, 0).substr(0, 11), "  Cycle Cnt");
        EXPECT_EQ(MenuText(*history, views::kCmdHistoryForm), FromCp932(StringTableEntry(str::kMenuDisassembly)));
        Press(frame, *history, Qt::Key_F3);
        EXPECT_EQ(history->History().Options() & 3, 2);
        SaveArtifact(*history, "history-window.png");

        // While the target runs: the sampling text. In the dump form F7
        // stops the trace and the window shows it; F7 again records again.
        // The History window is made active before the run: activating a
        // window stops a running target.
        TypeCommand(frame, QStringLiteral("BC *"));
        // A few instructions a poll: the trace memory does not fill meanwhile.
        zelsim::Simulator::instance().setBudget(50, 0);
        frame.Client()->setActiveSubWindow(history);
        history->Grid()->setFocus();
        auto key = [&](Qt::Key k) { QTest::keyClick(history->Grid(), k); };
        key(Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return engine_.TargetRunning(); }, 50));
        ASSERT_TRUE(BeatUntil(frame, [&] { return RowText(*history, 0) == Sampling(); }, 50)) << RowText(*history, 0);
        SaveArtifact(*history, "history-sampling.png");
        EXPECT_EQ(MenuText(*history, views::kCmdHistoryToggleTrace), FromCp932(StringTableEntry(str::kMenuHistoryStop)));
        const size_t asked = scripted_.asked.size();
        key(Qt::Key_F6);
        EXPECT_EQ(scripted_.asked.size(), asked) << "nothing to jump to in the sampling text";
        key(Qt::Key_F3);
        EXPECT_EQ(RowText(*history, 0), Sampling());
        key(Qt::Key_F7);
        ASSERT_TRUE(engine_.TargetRunning());
        EXPECT_TRUE(history->History().Readable());
        EXPECT_EQ(RowText(*history, 0).substr(0, 11), "  Cycle Cnt");
        EXPECT_GT(history->Position().ItemCount, 1u);
        EXPECT_EQ(MenuText(*history, views::kCmdHistoryToggleTrace), FromCp932(StringTableEntry(str::kMenuHistoryRun)));
        SaveArtifact(*history, "history-stopped-while-running.png");
        key(Qt::Key_F7);
        EXPECT_EQ(RowText(*history, 0), Sampling());
        key(Qt::Key_F3);
        EXPECT_TRUE(engine_.TargetRunning());
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace orv::ui::testing
