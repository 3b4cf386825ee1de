// Find and find next in the code and command windows on the demo: the
// engine asks the window side to search (request 4), the window searches its
// lines with the find dialog's text, and the engine moves to the match and
// marks it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstring>

#include "engine/session_state.h"
#include "ui/dialogs/dialog_requests.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/status_bar.h"
#include "ui/support/demo_frame_test.h"
#include "ui/support/scripted_dialogs.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"

namespace orv::ui::testing {
namespace {

constexpr uint8_t kMarked = 32;
constexpr int kSourceMode = 2;

class FindRequestDemo : public DemoFrameTest {
protected:
    void SetUp() override {
        DemoFrameTest::SetUp();
        services_.dialogs = &answers_;
    }
    // The last screen row of the command region whose text holds text, -1.
    int LastCommandRowWith(TCMDWindow& command, const std::string& text) {
        for (int row = engine_.ScreenRows() - 1; row >= command.FirstScreenRow(); --row)
            if (engine_.RowText(row).find(text) != std::string::npos) return row;
        return -1;
    }
    TypedAnswers answers_;
};

TEST_F(FindRequestDemo, CodeAndCommandWindowsFindThroughTheirLines) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && S().syscalls.SystemCallEntry != 0; }, 300));
        TypeCommand(frame, QStringLiteral("BP .demo.c:26"));
        TCODEWindow& code = *frame.CurrentCodeWindow();
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && CodeRowOf("0026") >= 0; }));

        // Downwards from the cursor line: "scale" in main's loop, marked.
        answers_.answers = {QStringLiteral("scale")};
        code.CmFind();
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_EQ(answers_.asked, std::vector<int>{kDlgFind});
        const int row = CodeRowOf("0035");
        ASSERT_GE(row, 0);
        const int column = static_cast<int>(engine_.RowText(row).find("scale"));
        ASSERT_GT(column, 5);
        EXPECT_EQ(engine_.CellAttribute(row, column), kMarked);
        EXPECT_EQ(engine_.CellAttribute(row, column + 4), kMarked);
        EXPECT_NE(engine_.CellAttribute(row, column + 5), kMarked);
        SaveArtifact(frame, "find-request-code.png");

        // Find next: nothing further down; the status bar says so.
        code.CmFindNext();
        ASSERT_TRUE(BeatUntil(frame, [&] {
            return Idle() && frame.StatusBar()->StatusText() == kNotFoundText;
        }, 20)) << frame.StatusBar()->StatusText().toStdString();
        EXPECT_EQ(answers_.asked.size(), 1u);

        // The command window searches the output above its view, upwards;
        // the line found is brought into the view and marked.
        TypeCommand(frame, QStringLiteral("? ticks"));
        TCMDWindow& command = *frame.CommandWindow();
        for (int i = 0; i < 60 && LastCommandRowWith(command, "? ticks") >= 0; ++i)
            TypeCommand(frame, QStringLiteral("? mode"));
        ASSERT_EQ(LastCommandRowWith(command, "? ticks"), -1);
        answers_.answers = {QStringLiteral("ticks")};
        command.CmFind();
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        const int line = LastCommandRowWith(command, "? ticks");
        ASSERT_GE(line, 0);
        const int at = static_cast<int>(engine_.RowText(line).find("ticks"));
        EXPECT_EQ(engine_.CellAttribute(line, at), kMarked) << engine_.RowText(line);
        SaveArtifact(frame, "find-request-command.png");
    });
}

// Text the command window shows is found in both directions: upwards from
// the view's last line, downwards from its first.
TEST_F(FindRequestDemo, TheCommandWindowFindsTheTextItShows) {
    ScriptedDialogs scripted;
    services_.dialogs = &scripted;
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && S().syscalls.SystemCallEntry != 0; }, 300));
        TypeCommand(frame, QStringLiteral("? ticks"));
        TypeCommand(frame, QStringLiteral("? mode"));
        TCMDWindow& command = *frame.CommandWindow();
        const auto firstRowWith = [&](const std::string& text) {
            for (int row = command.FirstScreenRow(); row < engine_.ScreenRows(); ++row)
                if (engine_.RowText(row).find(text) != std::string::npos) return row;
            return -1;
        };
        // Each search a new one: a command typed first moves the view.
        const std::pair<const char*, bool> cases[] = {{"ticks", false}, {"mode", true}};
        for (const auto& [text, down] : cases) {
            TypeCommand(frame, QStringLiteral("? 1"));
            const int row = down ? firstRowWith(text) : LastCommandRowWith(command, text);
            ASSERT_GE(row, command.FirstScreenRow()) << text << " is on screen";
            scripted.Then(kDlgFind, [text = text, down = down](QDialog& d) {
                Type(d, "text", QString::fromLatin1(text));
                Click(d, down ? "103" : "102");
                Click(d, "1");
            });
            frame.Client()->setActiveSubWindow(&command);
            command.CmFind();
            ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
            EXPECT_TRUE(scripted.Done());
            const int at = static_cast<int>(engine_.RowText(row).find(text));
            EXPECT_EQ(engine_.CellAttribute(row, at), kMarked) << text << ": " << engine_.RowText(row);
        }
        SaveArtifact(frame, "find-request-command-view.png");
    });
}

// Find next moves the mark on: only the newest match stays marked, in the
// command window's output and in the code window's disassembly, whose view
// does not move for a match it shows already.
TEST_F(FindRequestDemo, OnlyTheNewestMatchStaysMarked) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && S().syscalls.SystemCallEntry != 0; }, 300));
        const auto markedCells = [&](int first, int end) {
            int n = 0;
            for (int row = first; row < end; ++row)
                for (int column = 0; column < engine_.ScreenColumns(); ++column)
                    if (engine_.CellAttribute(row, column) == kMarked) ++n;
            return n;
        };
        const auto findThrice = [&](TMainWindow& w, const char* text, int first, int end) {
            answers_.answers = {QString::fromLatin1(text)};
            w.CmFind();
            ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
            EXPECT_EQ(markedCells(first, end), static_cast<int>(std::strlen(text))) << text << ", found";
            for (int i = 1; i <= 2; ++i) {
                w.CmFindNext();
                ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
                EXPECT_EQ(markedCells(first, end), static_cast<int>(std::strlen(text)))
                    << text << ", found next " << i << " time(s)";
            }
        };
        // "demo" stands on three lines of the start-up output.
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        findThrice(command, "demo", command.FirstScreenRow(), engine_.ScreenRows());
        SaveArtifact(frame, "find-request-newest-command.png");
        // "mov" in the first three instructions of the start-up code.
        TCODEWindow& code = *frame.CurrentCodeWindow();
        frame.Client()->setActiveSubWindow(&code);
        code.CmDisplaySwitch();
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && engine_.CodeAreaMode() != kSourceMode; }));
        findThrice(code, "mov", code.FirstScreenRow(), command.FirstScreenRow());
        SaveArtifact(frame, "find-request-newest-code.png");
    });
}

}  // namespace
}  // namespace orv::ui::testing
