// The Register, Stack, Back-trace, Break and Inspect windows on the demo with
// the real engine, stopped in record(): the lines they show, a register
// incremented through the window, R0 refusing, the system registers, an
// Inspect chain opened from a member, a range and a value changed through
// the dialogs, Esc back to the opener; grabs of each window are saved.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <deque>
#include <filesystem>

#include "ui/app/owl_main.h"
#include "ui/bridge/core_engine_bridge.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/mdi_client.h"
#include "ui/lists/data_windows.h"
#include "ui/lists/ins_window.h"
#include "ui/support/ui_test_support.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"
#include "views/frame/window_kind.h"
#include "views/inspect/inspect_state.h"
#include "views/registers/register_view.h"
#include "zelsim/simulator.h"

namespace orv::ui::testing {
namespace {

namespace fs = std::filesystem;

void SaveArtifact(QWidget& widget, const std::string& name) {
    const fs::path dir = fs::path(ORV_BUILD_DIR) / "artifacts";
    fs::create_directories(dir);
    widget.grab().save(QString::fromStdString((dir / name).string()));
}

// Answers the text dialogs from a script: the text goes into the field
// named "text" (or "address"), then OK; a refused text leaves the dialog
// open, and the next answer is typed into it.
class TypedDialogs : public DialogService {
public:
    int Exec(QDialog& d, int dialogId) override {
        asked.push_back(dialogId);
        while (!answers.empty()) {
            const QString text = answers.front();
            answers.pop_front();
            for (const char* name : {"text", "address"}) {
                if (auto* combo = d.findChild<QComboBox*>(name)) combo->setEditText(text);
                if (auto* edit = d.findChild<QLineEdit*>(name)) edit->setText(text);
            }
            if (auto* ok = d.findChild<QAbstractButton*>("1")) ok->click();
            if (d.result() == QDialog::Accepted) return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
    std::vector<int> asked;
    std::deque<QString> answers;
};

class DemoDataWindows : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        services_.dialogs = &typed_;
        const fs::path demo = fs::path(ORV_BUILD_DIR) / "examples/demo";
        for (const char* name : {"demo.elf", "demo.c", "crt0.s", "ZVQV831Q.CFG", "init.mcr"})
            fs::copy_file(demo / name, name);
        fs::copy_file(fs::path(ORV_SOURCE_DIR) / "examples/demo/ZVQV831Q.QPJ", "ZVQV831Q.QPJ");
        host_.services().tickStep = 1;
    }
    ProgramStart Start() { return ProgramStart{"", "/opt/orv/bin/orvante", lockFolder_}; }
    bool BeatUntil(VQ_Frame& frame, const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            QApplication::processEvents();
            frame.IdlePass();
            ticks_.Tick();
        }
        return done();
    }
    bool OutputHas(const std::string& text) {
        for (int row = 0; row < engine_.ScreenRows(); ++row)
            if (engine_.RowText(row).find(text) != std::string::npos) return true;
        std::string line;
        for (int n = 0; engine_.OutputLine(n, line, n == 0); ++n)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    bool Idle() {
        return engine_.InterpreterWait() == 1 && !engine_.FeedingTypeAhead() && !engine_.TargetRunning();
    }
    void Command(VQ_Frame& frame, const QString& line) {
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        QTest::keyClicks(command.Grid(), line);
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
    }
    static std::string RowText(TSubWindow& w, int row) {
        const views::RowCells cells = w.Model().Row(static_cast<uint16_t>(row));
        return cells.text.substr(0, static_cast<size_t>(cells.textLength));
    }
    static void Cursor(TSubWindow& w, int row) {
        w.Model().Position().TopItem = 0;
        w.Model().Position().CursorRow = static_cast<uint16_t>(row);
    }
    TInsWindow* NewestInspect(VQ_Frame& frame) { return qobject_cast<TInsWindow*>(frame.WindowOf(kWindowInspect)); }

    TypedDialogs typed_;
    CoreEngineBridge engine_;
};

TEST_F(DemoDataWindows, StoppedInRecord) {
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        ASSERT_TRUE(BeatUntil(frame, [&] { return OutputHas("SYSC") && Idle(); }, 300));
        Command(frame, QStringLiteral("BP .demo.c:25"));
        TCODEWindow& code = *frame.CurrentCodeWindow();
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && engine_.ProgramCounter() == 0x1058; }));

        // Registers: R10 incremented through the window reaches the board.
        auto* reg = qobject_cast<TRegWindow*>(frame.WindowOf(kWindowRegister));
        ASSERT_NE(reg, nullptr);
        frame.ActivateWindow(kWindowRegister);
        zelsim::Simulator& sim = zelsim::Simulator::instance();
        const uint32_t r10 = sim.reg(10);
        Cursor(*reg, 10);
        reg->RunCommand(views::kRegCmdIncrement);
        EXPECT_EQ(sim.reg(10), r10 + 1);
        const int beeps = host_.services().beeps;
        Cursor(*reg, 0);
        QTest::keyClick(reg->Grid(), Qt::Key_Return);
        EXPECT_EQ(host_.services().beeps, beeps + 1);
        reg->RunCommand(views::kRegCmdSystem);
        EXPECT_EQ(reg->Position().ItemCount, 45u);
        SaveArtifact(*reg, "register-window.png");
        reg->RunCommand(views::kRegCmdSystem);

        // The stack and the call chain.
        auto* stack = qobject_cast<TStackWindow*>(frame.WindowOf(kWindowStack));
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->Position().ItemCount, 128u);
        EXPECT_EQ(RowText(*stack, 0).substr(0, 3), " SP");
        SaveArtifact(*stack, "stack-window.png");
        auto* btrace = qobject_cast<TBtraceWindow*>(frame.WindowOf(kWindowBacktrace));
        ASSERT_NE(btrace, nullptr);
        frame.ActivateWindow(kWindowBacktrace);
        ASSERT_TRUE(BeatUntil(frame, [&] { return btrace->Position().ItemCount >= 2; }, 50));
        EXPECT_NE(RowText(*btrace, 0).find("record"), std::string::npos) << RowText(*btrace, 0);
        EXPECT_NE(RowText(*btrace, 1).find("main"), std::string::npos) << RowText(*btrace, 1);
        SaveArtifact(*btrace, "backtrace-window.png");

        // The breakpoint in the Break window.
        auto* brk = qobject_cast<TBreakWindow*>(frame.WindowOf(kWindowBreak));
        ASSERT_NE(brk, nullptr);
        if (brk->Iconic()) frame.ActivateWindow(kWindowBreak);
        brk->Refresh(true);
        EXPECT_EQ(RowText(*brk, 1).substr(0, 6), "  1  E");
        // Ins: a breakpoint on scale, the cursor on the last line.
        typed_.answers = {QStringLiteral("nowhere"), QStringLiteral("scale")};
        QTest::keyClick(brk->Grid(), Qt::Key_Insert);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_EQ(RowText(*brk, 2).substr(0, 6), "  2  E") << RowText(*brk, 2);
        EXPECT_NE(RowText(*brk, 2).find("scale"), std::string::npos) << RowText(*brk, 2);
        EXPECT_EQ(brk->Position().CursorItem(), brk->Position().ItemCount - 1);
        SaveArtifact(*brk, "break-window.png");

        // INS probe: its members; I on name opens a second window below.
        Command(frame, QStringLiteral("INS probe"));
        TInsWindow* first = NewestInspect(frame);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->Position().ItemCount, 4u);
        EXPECT_NE(RowText(*first, 3).find("name"), std::string::npos) << RowText(*first, 3);
        Cursor(*first, 3);
        QTest::keyClick(first->Grid(), Qt::Key_I);
        TInsWindow* second = NewestInspect(frame);
        ASSERT_NE(second, first);
        EXPECT_EQ(second->View().Expression(), "probe.name");
        EXPECT_GE(second->geometry().top(), first->geometry().top());
        SaveArtifact(frame, "inspect-chain.png");
        // Esc goes back to the first window, which closes the second.
        QTest::keyClick(second->Grid(), Qt::Key_Escape);
        ASSERT_TRUE(BeatUntil(frame, [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return views::InspectWindows().Chain.size() == 1;
        }, 50));
        EXPECT_EQ(frame.ActiveWindow(), first);

        // C on level with "5" writes 5.
        Cursor(*first, 2);
        typed_.answers = {QStringLiteral("5")};
        QTest::keyClick(first->Grid(), Qt::Key_C);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_NE(RowText(*first, 2).find("level = 5"), std::string::npos) << RowText(*first, 2);

        // R "1,2" on history shows three lines.
        Command(frame, QStringLiteral("INS history"));
        TInsWindow* history = NewestInspect(frame);
        ASSERT_NE(history, nullptr);
        typed_.answers = {QStringLiteral("9,3"), QStringLiteral("1,2")};
        QTest::keyClick(history->Grid(), Qt::Key_R);
        EXPECT_EQ(history->Position().ItemCount, 3u);
        EXPECT_EQ(RowText(*history, 1).rfind("  [1] = ", 0), 0u) << RowText(*history, 1);
        SaveArtifact(*history, "inspect-range.png");
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace orv::ui::testing
