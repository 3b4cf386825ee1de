// The Register, Stack, Back-trace, Break and Inspect windows on the demo with
// the real engine, stopped in record(): the lines they show, a register
// incremented through the window, R0 refusing, the system registers, the
// call chain taking the code window to main's call, the Break window's keys
// against the code rows, an Inspect chain opened from a member, a range and a
// value changed through the dialogs, Esc back to the opener, Inspect windows
// repainted in the middle of a long listing, a minimised window brought back
// up to date and the display options carried across a restart; grabs of each
// window are saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "engine/console/screen_state.h"
#include "engine/session.h"
#include "engine/session_state.h"
#include "support/headless_host.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/mdi_client.h"
#include "ui/lists/data_windows.h"
#include "ui/lists/ins_window.h"
#include "ui/support/demo_frame_test.h"
#include "ui/support/scripted_dialogs.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"
#include "views/breaks/break_view.h"
#include "views/btrace/btrace_view.h"
#include "views/frame/window_kind.h"
#include "views/inspect/inspect_state.h"
#include "views/registers/register_view.h"
#include "views/stack/stack_view.h"

namespace orv::ui::testing {
namespace {

class DemoDataWindows : public DemoFrameTest {
protected:
    void SetUp() override {
        DemoFrameTest::SetUp();
        services_.dialogs = &typed_;
    }
    // The demo started, then run to the breakpoint on record()'s first line.
    void StopInRecord(VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        TypeCommand(frame, QStringLiteral("BP .demo.c:25"));
        TCODEWindow& code = *frame.CurrentCodeWindow();
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && engine_.ProgramCounter() == 0x1058; }));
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
    // The window of a kind, shown and active (activating the active window
    // would minimise it).
    template <class W>
    W& Window(VQ_Frame& frame, int kind) {
        auto* w = qobject_cast<W*>(frame.WindowOf(kind));
        EXPECT_NE(w, nullptr) << "no window of kind " << kind;
        if (w->isMinimized() || frame.ActiveWindow() != w) frame.ActivateWindow(kind);
        return *w;
    }
    // The attribute of a code row's text (past the line number).
    uint8_t CodeAttribute(const char* number) { return engine_.CellAttribute(CodeRowOf(number), 8); }

    // Runs the body in the frame's loop and closes the frame whatever the
    // body's assertions left undone.
    void Run(const std::function<void(VQ_Frame&)>& body) { Run(body, services_, engine_); }
    void Run(const std::function<void(VQ_Frame&)>& body, UiServices& services, CoreEngineBridge& engine) {
        bool ran = false;
        WhenFrameReady([&](VQ_Frame& frame) {
            body(frame);
            ran = true;
            frame.close();
        });
        EXPECT_EQ(OwlMain(Start(), services, engine), 0);
        EXPECT_TRUE(ran);
    }

    TypedAnswers typed_;
};

TEST_F(DemoDataWindows, StoppedInRecord) {
    Run([&](VQ_Frame& frame) {
        StopInRecord(frame);

        // Registers: R10 incremented through the window reaches the board.
        auto& reg = Window<TRegWindow>(frame, kWindowRegister);
        zelsim::Simulator& sim = zelsim::Simulator::instance();
        const uint32_t r10 = sim.reg(10);
        Cursor(reg, 10);
        reg.RunCommand(views::kRegCmdIncrement);
        EXPECT_EQ(sim.reg(10), r10 + 1);
        const int beeps = host_.services().beeps;
        Cursor(reg, 0);
        QTest::keyClick(reg.Grid(), Qt::Key_Return);
        EXPECT_EQ(host_.services().beeps, beeps + 1);
        reg.RunCommand(views::kRegCmdSystem);
        EXPECT_EQ(reg.Position().ItemCount, 45u);
        SaveArtifact(reg, "register-window.png");
        reg.RunCommand(views::kRegCmdSystem);

        // The stack.
        auto& stack = Window<TStackWindow>(frame, kWindowStack);
        EXPECT_EQ(stack.Position().ItemCount, 128u);
        EXPECT_EQ(RowText(stack, 0).substr(0, 3), " SP");
        SaveArtifact(stack, "stack-window.png");

        // The call chain: each call with its file and line, whatever the
        // window shows of them.
        auto& btrace = Window<TBtraceWindow>(frame, kWindowBacktrace);
        auto& chain = static_cast<views::BtraceView&>(btrace.Model());
        ASSERT_TRUE(BeatUntil(frame, [&] { return btrace.Position().ItemCount >= 2; }, 50));
        EXPECT_EQ(chain.FullLine(0).rfind(" DEMO.C      :  25 : 00001058 record", 0), 0u) << chain.FullLine(0);
        EXPECT_EQ(chain.FullLine(1).rfind(" DEMO.C      :  36 : ", 0), 0u) << chain.FullLine(1);
        EXPECT_NE(RowText(btrace, 0).find("record"), std::string::npos) << RowText(btrace, 0);
        EXPECT_NE(RowText(btrace, 1).find("main"), std::string::npos) << RowText(btrace, 1);
        btrace.RunCommand(views::kBtraceCmdSource);
        EXPECT_EQ(RowText(btrace, 1).rfind(" DEMO.C      :  36 : main", 0), 0u) << RowText(btrace, 1);
        SaveArtifact(btrace, "backtrace-window.png");
        btrace.RunCommand(views::kBtraceCmdSource);
        // Enter on main: the code window shows main's call, and the
        // Back-trace window is the active one again.
        Cursor(btrace, 1);
        QTest::keyClick(btrace.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] {
            return Idle() && CodeRowOf("0036") > 0 && frame.ActiveWindow() == &btrace;
        }, 200));
        EXPECT_EQ(CodeAttribute("0036"), kAttrMarkedRow);
        EXPECT_NE(engine_.RowText(CodeRowOf("0036")).find("record(level);"), std::string::npos);
        SaveArtifact(frame, "backtrace-show.png");

        // INS probe: its members; I on name opens a second window below.
        TypeCommand(frame, QStringLiteral("INS probe"));
        TInsWindow* first = NewestInspect(frame);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->Position().ItemCount, 4u);
        EXPECT_NE(RowText(*first, 3).find("name"), std::string::npos) << RowText(*first, 3);
        Cursor(*first, 3);
        QTest::keyClick(first->Grid(), Qt::Key_I);
        TInsWindow* second = NewestInspect(frame);
        ASSERT_NE(second, first);
        EXPECT_EQ(second->View().Expression(), "probe.name");
        // Its top edge lies on the bottom of the cursor row.
        const QPoint below = first->Grid()->mapTo(frame.Client()->viewport(), QPoint(0, 4 * first->CellHeight()));
        EXPECT_EQ(second->geometry().top(), below.y());
        SaveArtifact(frame, "inspect-chain.png");
        // Esc goes back to the first window, which closes the second.
        QTest::keyClick(second->Grid(), Qt::Key_Escape);
        ASSERT_TRUE(BeatUntil(frame, [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return views::InspectWindows().Chain.size() == 1;
        }, 50));
        EXPECT_EQ(frame.ActiveWindow(), first);
        // Minimising does the same and leaves nothing minimised.
        QTest::keyClick(first->Grid(), Qt::Key_I);
        second = NewestInspect(frame);
        ASSERT_NE(second, first);
        second->showMinimized();
        ASSERT_TRUE(BeatUntil(frame, [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return views::InspectWindows().Chain.size() == 1;
        }, 50));
        EXPECT_EQ(frame.ActiveWindow(), first);
        EXPECT_FALSE(first->isMinimized());

        // C on level with "5" writes 5.
        Cursor(*first, 2);
        typed_.answers = {QStringLiteral("5")};
        QTest::keyClick(first->Grid(), Qt::Key_C);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_NE(RowText(*first, 2).find("level = 5"), std::string::npos) << RowText(*first, 2);

        // R "1,2" on history shows three lines.
        TypeCommand(frame, QStringLiteral("INS history"));
        TInsWindow* history = NewestInspect(frame);
        ASSERT_NE(history, nullptr);
        typed_.answers = {QStringLiteral("9,3"), QStringLiteral("1,2")};
        QTest::keyClick(history->Grid(), Qt::Key_R);
        EXPECT_EQ(history->Position().ItemCount, 3u);
        EXPECT_EQ(RowText(*history, 1).rfind("  [1] = ", 0), 0u) << RowText(*history, 1);
        SaveArtifact(*history, "inspect-range.png");
    });
}

// F9 disables the breakpoint under the cursor, Ins adds one with the cursor
// on it, and F4, F3, F6 (save, delete all, load) bring both back as they were.
TEST_F(DemoDataWindows, BreakWindowKeys) {
    Run([&](VQ_Frame& frame) {
        StopInRecord(frame);
        TypeCommand(frame, QStringLiteral("BP .demo.c:26"));
        ASSERT_EQ(CodeAttribute("0026"), kAttrBreakpoint);

        auto& brk = Window<TBreakWindow>(frame, kWindowBreak);
        ASSERT_EQ(brk.Position().ItemCount, 4u) << "header, two breakpoints, the access-break section";
        EXPECT_EQ(RowText(brk, 2).substr(0, 6), "  2  E") << RowText(brk, 2);
        Cursor(brk, 2);
        QTest::keyClick(brk.Grid(), Qt::Key_F9);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && RowText(brk, 2).substr(0, 6) == "  2  D"; }, 100))
            << RowText(brk, 2);
        EXPECT_EQ(CodeAttribute("0026"), 7);
        EXPECT_EQ(FromCp932(brk.Model().Commands()[1].text), QStringLiteral("許可(&E)\tF9,Enter"));

        // Ins: a name that is no address is refused and the dialog stays;
        // scale is taken, and the cursor goes to the list's last line.
        typed_.answers = {QStringLiteral("nowhere"), QStringLiteral("scale")};
        QTest::keyClick(brk.Grid(), Qt::Key_Insert);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_EQ(RowText(brk, 3).substr(0, 6), "  3  E") << RowText(brk, 3);
        EXPECT_NE(RowText(brk, 3).find("scale"), std::string::npos) << RowText(brk, 3);
        EXPECT_EQ(brk.Position().CursorItem(), brk.Position().ItemCount - 1);
        SaveArtifact(brk, "break-window.png");

        // Save, delete all, load.
        QTest::keyClick(brk.Grid(), Qt::Key_F4);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        QTest::keyClick(brk.Grid(), Qt::Key_F3);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && brk.Position().ItemCount == 2; }, 100));
        EXPECT_EQ(CodeAttribute("0026"), 7);
        QTest::keyClick(brk.Grid(), Qt::Key_F6);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && brk.Position().ItemCount == 5; }, 100));
        EXPECT_EQ(RowText(brk, 1).substr(0, 6), "  1  E") << RowText(brk, 1);
        EXPECT_EQ(RowText(brk, 2).substr(0, 6), "  2  D") << RowText(brk, 2);
        EXPECT_EQ(RowText(brk, 3).substr(0, 6), "  3  E") << RowText(brk, 3);
        EXPECT_NE(RowText(brk, 3).find("scale"), std::string::npos) << RowText(brk, 3);
        EXPECT_EQ(brk.Position().CursorItem(), brk.Position().ItemCount - 1);
        EXPECT_EQ(CodeAttribute("0026"), 7) << "the disabled breakpoint came back disabled";
        // The enabled one on scale stops the next run there.
        TCODEWindow& code = *frame.CurrentCodeWindow();
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && CodeRowOf("0017") > 0; }));
        SaveArtifact(frame, "break-window-loaded.png");
    });
}

// F7 in the Break window opens the access-break settings; OK shows the new
// event in the window at once, with no other command run.
TEST_F(DemoDataWindows, AnAccessBreakShowsAsSoonAsItsDialogCloses) {
    ScriptedDialogs scripted;
    services_.dialogs = &scripted;
    Run([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        auto& brk = Window<TBreakWindow>(frame, kWindowBreak);
        const uint64_t lines = brk.Position().ItemCount;
        scripted.Then(130, [](QDialog& d) {
            Type(d, "111", "ticks");
            Click(d, "127");
            Click(d, "10");
        });
        QTest::keyClick(brk.Grid(), Qt::Key_F7);
        EXPECT_TRUE(scripted.Done());
        ASSERT_EQ(brk.Position().ItemCount, lines + 1);
        std::string added;
        brk.Model().LineText(lines, added);
        EXPECT_EQ(added.substr(0, 8), " BH1   E") << added;
        EXPECT_NE(added.find("MEM"), std::string::npos) << added;
        SaveArtifact(brk, "break-window-access-break.png");
    });
}

// Inspect windows repainted (header evaluated again, lines built in their
// own radix) while a listing waits in the middle of its output: the listing
// goes on where it was, in the command radix.
TEST_F(DemoDataWindows, InspectRepaintsDuringALongListing) {
    Run([&](VQ_Frame& frame) {
        StopInRecord(frame);
        TypeCommand(frame, QStringLiteral("INS history"));
        TypeCommand(frame, QStringLiteral("INS probe"));
        TInsWindow* probe = NewestInspect(frame);
        ASSERT_NE(probe, nullptr);
        // Decimal in the Inspect windows, hexadecimal in the commands.
        probe->RunCommand(views::kInsCmdRadix);
        ASSERT_EQ(views::InspectWindows().Radix, 10);
        ASSERT_EQ(engine_.Radix(), 16);

        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        QTest::keyClicks(command.Grid(), QStringLiteral("D 0,FFFF"));
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        int repaints = 0;
        ASSERT_TRUE(BeatUntil(frame, [&] {
            if (Idle()) return true;
            for (TInsWindow* w : frame.findChildren<TInsWindow*>()) {
                w->Redraw();
                w->grab();
            }
            ++repaints;
            return false;
        }, 20000));
        EXPECT_GT(repaints, 3) << "the listing ended before the windows were repainted";
        EXPECT_EQ(engine_.Radix(), 16);
        EXPECT_EQ(views::InspectWindows().Radix, 10);
        // Every line of the dump, in order, with nothing of the Inspect
        // windows' lines among them.
        // The dump's lines the output keeps, each 16 bytes on from the one
        // before, up to the end, with nothing of the Inspect windows' lines
        // among them.
        std::string line;
        uint32_t next = 0;
        int dumped = 0;
        for (int n = 0; engine_.OutputLine(n, line, n == 0); ++n) {
            EXPECT_EQ(line.find("level ="), std::string::npos) << line;
            char address[9] = {};
            if (line.size() > 9 && line[8] == ' ' && std::sscanf(line.c_str(), "%8[0-9A-F]", address) == 1 &&
                std::strlen(address) == 8) {
                const uint32_t a = static_cast<uint32_t>(std::strtoul(address, nullptr, 16));
                if (dumped++ > 0) {
                    EXPECT_EQ(a, next) << line;
                }
                next = a + 16;
            }
        }
        EXPECT_GT(dumped, 100);
        EXPECT_EQ(next, 0x10000u) << "the dump did not reach its end";
        EXPECT_NE(RowText(*probe, 2).find("level = 100"), std::string::npos) << RowText(*probe, 2);
        SaveArtifact(frame, "inspect-during-listing.png");
    });
}

// A minimised window misses the refreshes after the stops. The Back-trace
// window minimised while active stays the active window, so bringing it back
// activates nothing: the restore itself walks the chain again.
TEST_F(DemoDataWindows, RestoredWindowIsReadAgain) {
    Run([&](VQ_Frame& frame) {
        StopInRecord(frame);
        auto& btrace = Window<TBtraceWindow>(frame, kWindowBacktrace);
        ASSERT_TRUE(BeatUntil(frame, [&] { return btrace.Position().ItemCount == 2; }, 50));
        ASSERT_NE(RowText(btrace, 0).find("record"), std::string::npos) << RowText(btrace, 0);
        btrace.showMinimized();
        ASSERT_TRUE(BeatUntil(frame, [&] { return btrace.Iconic(); }, 20));
        // Typed ahead, as a macro or the menu's Go would: no window changes.
        engine_.TypeAhead("G scale\r");
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && CodeRowOf("0017") > 0; }));
        ASSERT_EQ(frame.ActiveWindow(), &btrace);

        btrace.showNormal();
        ASSERT_TRUE(BeatUntil(frame, [&] { return !btrace.Iconic(); }, 20));
        EXPECT_NE(RowText(btrace, 0).find("scale"), std::string::npos) << RowText(btrace, 0);
        EXPECT_NE(RowText(btrace, 1).find("main"), std::string::npos) << RowText(btrace, 1);
        SaveArtifact(btrace, "backtrace-restored.png");

        // Shown, it follows the next stop by itself, with the same lines.
        engine_.TypeAhead("G\r");
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && engine_.ProgramCounter() == 0x1058; }));
        const std::string full = static_cast<views::BtraceView&>(btrace.Model()).FullLine(0);
        EXPECT_EQ(full.rfind(" DEMO.C      :  25 : 00001058 record+C(level=", 0), 0u) << full;
    });
}

// A load puts the program counter on the entry, which nothing called: the
// Back-trace window shows that one frame without arguments, none of the run
// before it, whose return address lp and the stack still hold.
TEST_F(DemoDataWindows, AfterALoadTheBackTraceHasOnlyTheEntry) {
    Run([&](VQ_Frame& frame) {
        StopInRecord(frame);
        auto& btrace = Window<TBtraceWindow>(frame, kWindowBacktrace);
        ASSERT_TRUE(BeatUntil(frame, [&] { return btrace.Position().ItemCount == 2; }, 50));
        engine_.TypeAhead("L demo.elf\r");
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && engine_.ProgramCounter() == 0x1000; }));
        ASSERT_TRUE(BeatUntil(frame, [&] { return btrace.Position().ItemCount == 1; }, 50))
            << btrace.Position().ItemCount << " " << RowText(btrace, 1);
        EXPECT_NE(RowText(btrace, 0).find("_start()"), std::string::npos) << RowText(btrace, 0);
        SaveArtifact(btrace, "backtrace-after-load.png");
    });
}

// The display options are written to the project file at the end and read
// back by the next start: the windows come up as they were left.
TEST_F(DemoDataWindows, OptionsSurviveARestart) {
    Run([&](VQ_Frame& frame) {
        StopInRecord(frame);
        auto& reg = Window<TRegWindow>(frame, kWindowRegister);
        reg.RunCommand(views::kRegCmdDecimal);
        reg.RunCommand(views::kRegCmdSystem);
        auto& stack = Window<TStackWindow>(frame, kWindowStack);
        stack.RunCommand(views::kStackCmdAddress);
        auto& btrace = Window<TBtraceWindow>(frame, kWindowBacktrace);
        btrace.RunCommand(views::kBtraceCmdSource);
    });
    const std::string project = ReadFile("ZVQV831Q.QPJ");
    EXPECT_NE(project.find("OptWin Status=[257,1,2,"), std::string::npos) << project;

    // A new program: a fresh session, engine and board.
    SessionScope fresh;
    HeadlessHost host;
    host.services().tickStep = 1;
    UiServices services = services_;
    services.host = &host.services();
    CountingBridge engine;
    zelsim::Simulator::fresh();
    Run([&](VQ_Frame& frame) {
        ASSERT_TRUE(BeatUntil(frame, [&] {
            return engine.InterpreterWait() == 1 && !engine.FeedingTypeAhead() && !engine.TargetRunning();
        }, 300));
        auto& reg = Window<TRegWindow>(frame, kWindowRegister);
        auto& stack = Window<TStackWindow>(frame, kWindowStack);
        auto& btrace = Window<TBtraceWindow>(frame, kWindowBacktrace);
        EXPECT_EQ(reg.Position().ItemCount, 45u);
        for (const views::MenuCommand& c : reg.Model().Commands()) {
            if (c.action == views::kRegCmdDecimal || c.action == views::kRegCmdSystem) {
                EXPECT_TRUE(c.checked) << c.action;
            }
            if (c.action == views::kRegCmdMemory || c.action == views::kRegCmdSymbol) {
                EXPECT_FALSE(c.checked) << c.action;
            }
        }
        EXPECT_EQ(RowText(stack, 0).substr(0, 9), " SP    [0") << RowText(stack, 0);
        for (const views::MenuCommand& c : btrace.Model().Commands()) {
            if (c.action == views::kBtraceCmdSource) {
                EXPECT_TRUE(c.checked);
            }
        }
        SaveArtifact(frame, "options-after-restart.png");
    }, services, engine);
}

}  // namespace
}  // namespace orv::ui::testing
