// The History window on a short trace of the demo (BP scale,3 and G), with
// the real engine and the simulated probe: ^Q^C, the scroll bar's bottom,
// PgDn and Down all reach the newest frame, whatever the estimate of the
// window's line count said, and stay there; and the window's labels are
// plain text, also while a TD listing (which colours its labels) waits for
// its next command in the command window.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <vector>

#include "ui/dialogs/dialog_requests.h"
#include "ui/frame/mdi_client.h"
#include "ui/lists/history_window.h"
#include "ui/support/demo_frame_test.h"
#include "ui/support/scripted_dialogs.h"
#include "views/frame/window_kind.h"

namespace orv::ui::testing {
namespace {

class HistoryScroll : public DemoFrameTest {
protected:
    static std::vector<std::string> Rows(THistoryWindow& w) {
        std::vector<std::string> rows;
        for (int r = 1; r < w.Position().VisibleRows; ++r) {
            views::RowCells c = w.Model().Row(static_cast<uint16_t>(r));
            rows.push_back(c.text.substr(0, c.text.find_last_not_of(' ') + 1));
        }
        return rows;
    }
    static std::string Dump(const std::vector<std::string>& rows) {
        std::string all;
        for (const std::string& r : rows) all += r + "\n";
        return all;
    }
    void Key(THistoryWindow& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(w.Grid(), key, modifiers);
        QApplication::processEvents();
    }
    // ^Q and a letter, as the WordStar keys are typed.
    void Quoted(THistoryWindow& w, Qt::Key key) {
        Key(w, Qt::Key_Q, Qt::ControlModifier);
        Key(w, key, Qt::ControlModifier);
    }
    // A run of the demo that stops on the third call of scale().
    THistoryWindow* ShortTrace(VQ_Frame& frame) {
        EXPECT_TRUE(Loaded(frame));
        auto* history = dynamic_cast<THistoryWindow*>(frame.WindowOf(kWindowHistory));
        EXPECT_NE(history, nullptr);
        if (history == nullptr) return nullptr;
        history->showNormal();
        frame.Client()->CmTile();
        QApplication::processEvents();
        TypeCommand(frame, QStringLiteral("BP scale,3"));
        TypeCommand(frame, QStringLiteral("G"));
        EXPECT_TRUE(BeatUntil(frame, [&] { return Idle() && !engine_.TargetRunning(); }));
        EXPECT_TRUE(BeatUntil(frame, [&] { return history->History().Readable(); }, 50));
        frame.Client()->setActiveSubWindow(history);
        history->Grid()->setFocus();
        return history;
    }
    ScriptedDialogs scripted_;
};

TEST_F(HistoryScroll, EveryWayDownReachesTheNewestFrame) {
    services_.dialogs = &scripted_;
    RunProgram([&](VQ_Frame& frame) {
        THistoryWindow* history = ShortTrace(frame);
        ASSERT_NE(history, nullptr);
        // The end of the trace as a jump past the newest frame shows it.
        scripted_.Then(kDlgHistoryFrame, [](QDialog& d) {
            testing::Type(d, "text", QStringLiteral("99999999"));
            Click(d, "1");
        });
        Key(*history, Qt::Key_F6);
        const std::vector<std::string> end = Rows(*history);
        ASSERT_FALSE(end.back().empty()) << Dump(end);
        SaveArtifact(*history, "history-scroll-end.png");

        Quoted(*history, Qt::Key_R);
        ASSERT_NE(Rows(*history), end) << "the trace is longer than the window";
        Quoted(*history, Qt::Key_C);
        EXPECT_EQ(Rows(*history), end) << "^Q^C:\n" << Dump(Rows(*history)) << "the end:\n" << Dump(end);

        Quoted(*history, Qt::Key_R);
        history->VerticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        EXPECT_EQ(Rows(*history), end) << "the scroll bar's bottom:\n" << Dump(Rows(*history));

        // PgDn from the top, until the rows stay as they are.
        Quoted(*history, Qt::Key_R);
        std::vector<std::string> shown;
        for (int i = 0; i < 200 && Rows(*history) != shown; ++i) {
            shown = Rows(*history);
            Key(*history, Qt::Key_PageDown);
        }
        EXPECT_EQ(Rows(*history), end) << "PgDn:\n" << Dump(Rows(*history));

        // Down from the top, one line at a time.
        Quoted(*history, Qt::Key_R);
        shown.clear();
        for (int i = 0; i < 3000 && Rows(*history) != shown; ++i) {
            shown = Rows(*history);
            for (int k = 0; k < history->Position().VisibleRows; ++k) Key(*history, Qt::Key_Down);
        }
        EXPECT_EQ(Rows(*history), end) << "Down:\n" << Dump(Rows(*history));
    });
}

TEST_F(HistoryScroll, LabelsStayWhileATraceListingWaits) {
    services_.dialogs = &scripted_;
    RunProgram([&](VQ_Frame& frame) {
        THistoryWindow* history = ShortTrace(frame);
        ASSERT_NE(history, nullptr);
        // The labels of the window's rows, with nothing else going on.
        auto labels = [&] {
            std::vector<std::string> found;
            history->Refresh(true);
            for (const std::string& row : Rows(*history))
                if (!row.empty() && row.back() == ':') found.push_back(row);
            return found;
        };
        const std::vector<std::string> quiet = labels();
        ASSERT_FALSE(quiet.empty()) << Dump(Rows(*history));
        for (const std::string& label : quiet) EXPECT_EQ(label.find_first_of("\xFE\xFF"), std::string::npos) << label;
        // TD lists the trace and waits at its "*" prompt for the next page.
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        QTest::keyClicks(command.Grid(), QStringLiteral("TD"));
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] { return engine_.InterpreterWait() == 1 && OutputHas("*"); }, 300));
        frame.Client()->setActiveSubWindow(history);
        EXPECT_EQ(labels(), quiet) << Dump(Rows(*history));
        SaveArtifact(*history, "history-labels-during-td.png");
    });
}

}  // namespace
}  // namespace orv::ui::testing
