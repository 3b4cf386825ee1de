// The dialogs on the demo with the real engine and the simulated probe,
// driven by object name through a scripted dialog service: the history
// list, going to a line or an address, a breakpoint with a pass count, the
// options switch, the settings dialogs over the option engine, and the
// colour dialog with what the project file keeps.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <fstream>
#include <iterator>

#include "engine/errors.h"
#include "engine/host/api/host_api.h"
#include "engine/session.h"
#include "engine/session_state.h"
#include "target/registers/register_table.h"
#include "target/settings/probe_settings.h"
#include "target/settings/register_dialog.h"
#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/dialog_requests.h"
#include "ui/dialogs/opt_dialog.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/status_bar.h"
#include "ui/support/demo_frame_test.h"
#include "ui/support/scripted_dialogs.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"
#include "views/frame/project_state.h"
#include "views/frame/window_kind.h"
#include "zelsim/include/zel.h"
#include "zelsim/simulator.h"

namespace orv::ui::testing {
namespace {

// The tests run their bodies inside the live demo frame: Run registers the body, starts OwlMain
// and closes the frame when the body is done. A script for a dialog is queued with Then before the
// key, command or call that opens it, and it plays while that dialog is up. Steps within one body
// build on each other, since breakpoints, options and printed output stay in the same engine. What
// the program writes at its close can be read only after Run has returned.
QString Sjis(const char* utf8) { return QString::fromUtf8(utf8); }

class DemoDialogs : public DemoFrameTest {
protected:
    void SetUp() override {
        DemoFrameTest::SetUp();
        services_.dialogs = &scripted_;
    }
    // A failed ASSERT inside the body returns from the body alone, so ran is still set and the
    // frame still closes; the program ends rather than waiting for ever. Done() then reports
    // scripts left in the queue, which catches a dialog that was expected but never came up.
    int Run(const std::function<void(VQ_Frame&)>& body) {
        bool ran = false;
        WhenFrameReady([&](VQ_Frame& frame) {
            EXPECT_TRUE(Loaded(frame));
            body(frame);
            ran = true;
            frame.close();
        });
        const int code = OwlMain(Start(), services_, engine_);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(scripted_.Done()) << "a scripted dialog was never opened";
        return code;
    }
    // Beats the frame while it looks, because a message may reach the status bar only on a later
    // beat; 40 bounds the wait.
    bool StatusShows(VQ_Frame& frame, const QString& text) {
        return BeatUntil(frame, [&] { return frame.StatusBar()->StatusText().contains(text); }, 40);
    }
    // Lines of the command output that hold the text.
    int CountOutput(const std::string& text) {
        int n = 0;
        std::string line;
        // A line counts once however often it holds the text. The output keeps growing during a
        // test, so callers compare counts taken before and after a command.
        for (int i = 0; engine_.OutputLine(i, line, i == 0); ++i)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    static std::string ReadFile(const std::string& name) {
        // Binary mode keeps the CR LF pairs as they are on disk. A file that cannot be opened
        // gives an empty string, on which the searches fail.
        std::ifstream f(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    // The services keep a plain pointer to this member, so it has to outlive every OwlMain call.
    ScriptedDialogs scripted_;
};

TEST_F(DemoDialogs, HistoryListBreakpointAndOptions) {
    EXPECT_EQ(Run([&](VQ_Frame& frame) {
        TCMDWindow& command = *frame.CommandWindow();
        TCODEWindow& code = *frame.CurrentCodeWindow();

        // Shift+F2: the three commands typed, numbered from 3 down; the one
        // chosen comes back without its number. While the list is open the
        // heartbeat gives the engine nothing.
        TypeCommand(frame, "N 10");
        TypeCommand(frame, "PRINTF \"one\\n\"");
        TypeCommand(frame, "PRINTF \"two\\n\"");
        scripted_.Then(kDlgHistoryList, [&](QDialog& d) {
            SaveArtifact(d, "dialog-113-history.png");
            // Newest first, as the engine hands them over; the start-up
            // macro's lines follow.
            auto* list = Control<QListWidget>(d, "100");
            const int n = list->count();
            ASSERT_GE(n, 3);
            // Row i carries the number n - i, padded to three places: with n = 5 the top row reads
            // "  5: PRINTF..." and row 2 reads "  3: N 10".
            const QString top = QStringLiteral("%1: PRINTF \"two\\n\"").arg(n, 3);
            EXPECT_EQ(list->item(0)->text(), top);
            EXPECT_EQ(list->item(2)->text(), QStringLiteral("%1: N 10").arg(n - 2, 3));
            // The list opens on its last row, the oldest command, not on the newest at the top.
            EXPECT_EQ(list->currentRow(), n - 1);
            EXPECT_EQ(d.windowTitle(), Sjis("ｺﾏﾝﾄﾞ履歴"));
            // The counter is compared after five full rounds of idle pass, tick and Qt events, any
            // of which could otherwise have resumed the engine.
            const int before = engine_.resumes;
            for (int i = 0; i < 5; ++i) {
                frame.IdlePass();
                ticks_.Tick();
                QApplication::processEvents();
            }
            EXPECT_EQ(engine_.resumes, before);
            // Row 1 is the second newest command, the one that prints "one".
            list->setCurrentRow(1);
            Click(d, "1");
        });
        frame.Client()->setActiveSubWindow(&command);
        QTest::keyClick(command.Grid(), Qt::Key_F2, Qt::ShiftModifier);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        // The dialog only puts the chosen text on the command line; Return is what runs it.
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && OutputHas("one"); }));

        // A breakpoint on record with pass count 2 stops on its second call;
        // the address heads the combo box the next time.
        scripted_.Then(kDlgBreakpoint, [&](QDialog& d) {
            SaveArtifact(d, "dialog-116-breakpoint.png");
            // An untouched count means a stop at the first call.
            EXPECT_EQ(Control<QLineEdit>(d, "count")->text(), QStringLiteral("1"));
            Type(d, "address", "record");
            Type(d, "count", "2");
            Click(d, "1");
            // The result is already set inside the script, since the click on OK is handled before
            // it returns.
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        EXPECT_TRUE(AskBreakpoint(DialogHostOf(frame)));
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        // main adds one to ticks on its way to each call, so pass count 2 stops with ticks at 2; a
        // stop at the first call would show 1.
        TypeCommand(frame, "? ticks");
        EXPECT_TRUE(OutputHas("(int ) 2 (0x2)")) << "stopped at the second call";
        scripted_.Then(kDlgBreakpoint, [&](QDialog& d) {
            auto* address = Control<QComboBox>(d, "address");
            EXPECT_EQ(address->currentText(), QStringLiteral("record"));
            EXPECT_EQ(address->itemText(0), QStringLiteral("record"));
            // Control 2 cancels, and AskBreakpoint answers false, so no second breakpoint is set.
            Click(d, "2");
        });
        EXPECT_FALSE(AskBreakpoint(DialogHostOf(frame)));

        // Shift+F10: case-insensitive symbols, so TICKS finds ticks.
        TypeCommand(frame, "? TICKS");
        // The one match is the answer to the earlier "? ticks"; TICKS has added none.
        EXPECT_EQ(CountOutput("(int ) 2 (0x2)"), 1) << "case-sensitive at first";
        scripted_.Then(kDlgOptions, [&](QDialog& d) {
            SaveArtifact(d, "dialog-108-options.png");
            auto* check = Control<QCheckBox>(d, "105");
            // Checked stands for case-sensitive symbols, so the click below switches the
            // distinction off.
            EXPECT_TRUE(check->isChecked());
            check->click();
            Click(d, "1");
        });
        frame.Client()->setActiveSubWindow(&command);
        QTest::keyClick(command.Grid(), Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        // Counted afresh after the switch, so that exactly one new answer must come from the next
        // command.
        const int before = CountOutput("(int ) 2 (0x2)");
        TypeCommand(frame, "? TICKS");
        EXPECT_EQ(CountOutput("(int ) 2 (0x2)"), before + 1) << "TICKS is ticks";
    }), 0);
}


TEST_F(DemoDialogs, LineAndAddressDialogs) {
    EXPECT_EQ(Run([&](VQ_Frame& frame) {
        TCODEWindow& code = *frame.CurrentCodeWindow();
        // Stopped in demo.c, the line dialog (command 446) goes to line 25.
        TypeCommand(frame, "BP main");
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && CodeRowOf("0030") > 0; }));
        scripted_.Then(kDlgCodeLine, [&](QDialog& d) {
            SaveArtifact(d, "dialog-114-line.png");
            EXPECT_EQ(d.windowTitle(), Sjis("行番号指定"));
            Type(d, "text", "25");
            Click(d, "1");
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        frame.Client()->setActiveSubWindow(&code);
        // The command returns before the code area has moved, hence the wait for the engine that
        // follows.
        code.CmLineNumber();
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_EQ(scripted_.asked.back(), kDlgCodeLine);
        EXPECT_EQ(CodeRowOf("0025"), 1) << "line 25 heads the code area";

        // In disassembly a bad address keeps the dialog open with message 0.
        code.CmDisplaySwitch();
        // Mode 2 is the source display; any other value counts as disassembly here.
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && engine_.CodeAreaMode() != 2; }));
        // The same dialog id serves lines and addresses. The display mode at opening decides the
        // title and how the text is read.
        scripted_.Then(kDlgCodeLine, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), Sjis("ｱﾄﾞﾚｽ指定"));
            Type(d, "text", "zz");
            Click(d, "1");
            EXPECT_NE(d.result(), QDialog::Accepted) << "the dialog stays open";
            Click(d, "2");
        });
        code.CmLineNumber();
        // Looked for after the dialog has been cancelled: the message goes to the frame's status
        // bar, not into the dialog.
        EXPECT_TRUE(StatusShows(frame, Sjis("アドレス指定が誤りです")));
        code.CmDisplaySwitch();
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && engine_.CodeAreaMode() == 2; }));

    }), 0);
}

// Every control the item tables name exists with the widget its item needs.
void CheckControls(VQ_Frame& frame, const OptionDialogRequest& r) {
    // The dialog is built but not run, so its controls can be examined without a script. Each
    // widget's object name is its control number in decimal.
    TOptDialog d(DialogHostOf(frame), r);
    for (int i = 0; i < r.count; ++i) {
        const OptionItem& it = r.items[i];
        // Items without a control have nothing to find, and the OK entry is no option widget.
        if (it.controlId == 0 || it.controlId == kOptOkControl) continue;
        QWidget* w = d.findChild<QWidget*>(QString::number(it.controlId));
        // A missing widget ends the check for this dialog only; the caller goes on with the next
        // one.
        ASSERT_NE(w, nullptr) << "dialog " << r.dialogId << " control " << it.controlId;
        const uint16_t kind = it.Kind();
        const char* need = nullptr;
        // Starts as true, so a kind that matches no branch below needs only to exist.
        bool ok = true;
        if (IsValueKind(kind)) ok = qobject_cast<QLineEdit*>(w) != nullptr, need = "edit";
        else if (IsFlagKind(kind) || IsCheckOffKind(kind)) ok = qobject_cast<QCheckBox*>(w) != nullptr, need = "check";
        else if (IsRadioKind(kind)) ok = qobject_cast<QRadioButton*>(w) != nullptr, need = "radio";
        else if (IsListKind(kind) || kind == kOptListCallback) ok = qobject_cast<QComboBox*>(w) != nullptr, need = "combo";
        else if (kind == kOptFixedText) ok = qobject_cast<QLabel*>(w) != nullptr, need = "static";
        EXPECT_TRUE(ok) << "dialog " << r.dialogId << " control " << it.controlId << " is not a " << (need ? need : "");
    }
    // Radios that write one variable share one button group.
    for (int i = 0; i < r.count; ++i)
        for (int j = i + 1; j < r.count; ++j) {
            const OptionItem& a = r.items[i];
            const OptionItem& b = r.items[j];
            // Two radios belong together when they write the same target; each pair is compared
            // once because j starts after i.
            if (!IsRadioKind(a.Kind()) || !IsRadioKind(b.Kind()) || a.target != b.target) continue;
            auto* ra = d.findChild<QRadioButton*>(QString::number(a.controlId));
            auto* rb = d.findChild<QRadioButton*>(QString::number(b.controlId));
            // A missing or wrong widget has been reported by the loop above, so it is passed over
            // here.
            if (ra && rb) {
                // Qt keeps the buttons of one group exclusive, so choosing one clears the others
                // that write the same variable.
                EXPECT_EQ(ra->group(), rb->group()) << a.controlId << " " << b.controlId;
            }
        }
}

TEST_F(DemoDialogs, SettingsDialogsOverTheOptionEngineAndTheColourDialog) {
    EXPECT_EQ(Run([&](VQ_Frame& frame) {
        // The tables' controls, dialog by dialog.
        std::vector<int> seen;
        // Kept so that the real dialogs can be put back for the scripted part below.
        auto real = S().optionDialog.run;
        S().optionDialog.run = [&](const OptionDialogRequest& r) {
            seen.push_back(r.dialogId);
            CheckControls(frame, r);
            // The answer of a cancelled dialog, so the six commands leave the settings as they
            // were.
            return 0;
        };
        AccessBreakCommand(nullptr, 0, kOptDialog, 0);
        TraceAddressCommand(nullptr, 0, kOptDialog, 0);
        TraceModeCommand(nullptr, 0, kOptDialog, 0);
        CpuEnvironmentCommand(nullptr, 0, kOptDialog, 0);
        EmulationRomCommand(nullptr, 0, kOptDialog, 0);
        RunRegisterDialog("PC", 32);
        // The ids come in the order of the calls above, with 110 for the register dialog.
        EXPECT_EQ(seen, (std::vector<int>{130, 131, 132, 134, 137, 110}));
        S().optionDialog.run = real;

        // An access break on ticks in memory stops the run at its first
        // access; a bad address keeps the dialog open with message 1 and
        // plants nothing.
        scripted_.Then(130, [&](QDialog& d) {
            SaveArtifact(d, "dialog-130-access-break.png");
            Type(d, "111", "ticks");
            Click(d, "127");
            // The option dialogs use 10 for OK and 11 for Cancel, where the other dialogs have 1
            // and 2.
            Click(d, "10");
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        EXPECT_EQ(AccessBreakCommand(nullptr, 0, kOptDialog, 0), 1);
        EXPECT_EQ(Settings().EventCount, 1);
        TCODEWindow& code = *frame.CurrentCodeWindow();
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }, 500)) << "the access break stops the run";
        EXPECT_TRUE(OutputHas("main+1C()")) << "stopped in main, at ticks = ticks + 1";
        TypeCommand(frame, "? ticks");
        // The run stops before the sum is stored, so ticks still reads 0.
        EXPECT_TRUE(OutputHas("(int ) 0 (0x0)")) << "stopped at the first access";
        scripted_.Then(130, [&](QDialog& d) {
            Type(d, "111", "zz");
            Click(d, "10");
            EXPECT_NE(d.result(), QDialog::Accepted) << "stays open";
            // The engine prepares its messages in cp932, so the text is converted before the
            // comparison. It is read while the dialog is still open.
            EXPECT_EQ(FromCp932(engine_.PreparedText()).trimmed(), Sjis("データ指定が誤りです"));
            Click(d, "11");
        });
        EXPECT_EQ(AccessBreakCommand(nullptr, 0, kOptDialog, 0), 0);
        EXPECT_EQ(Settings().EventCount, 1) << "nothing planted";

        // Trace mode with a PC status bit cleared asks message 807; No sends
        // nothing to the probe.
        const auto before = zelsim::Simulator::instance().traceMode();
        // Must be queued before the script clicks OK, because the question is put and answered
        // within that click.
        host_.services().boxAnswers.push_back(MbAnswerNo);
        // The box list covers the whole run, so only the growth by one is meaningful.
        const size_t boxes = Boxes().size();
        scripted_.Then(132, [&](QDialog& d) {
            SaveArtifact(d, "dialog-132-trace-mode.png");
            auto* exp = Control<QCheckBox>(d, "201");
            ASSERT_TRUE(exp->isChecked());
            exp->click();
            Click(d, "10");
            // After No the dialog stays open for another try, and the script has to leave it with
            // Cancel.
            EXPECT_NE(d.result(), QDialog::Accepted);
            Click(d, "11");
        });
        EXPECT_EQ(TraceModeCommand(nullptr, 0, kOptDialog, 0), 0);
        ASSERT_EQ(Boxes().size(), boxes + 1);
        EXPECT_NE(Boxes().back().text.find(ToCp932(Sjis("ＰＣステータスが全て選択されていません"))), std::string::npos);
        EXPECT_EQ(zelsim::Simulator::instance().traceMode(), before);

        // The emulation ROM dialog stays open after OK.
        scripted_.Then(137, [&](QDialog& d) {
            SaveArtifact(d, "dialog-137-rom.png");
            // OK is handled without ending the dialog, so Cancel is the only way out in this
            // script.
            Click(d, "10");
            EXPECT_NE(d.result(), QDialog::Accepted);
            Click(d, "11");
        });
        EmulationRomCommand(nullptr, 0, kOptDialog, 0);
        // Queued in the order in which the two commands below open them. The id is captured by
        // value because the scripts run after the loop has ended.
        for (int id : {131, 134}) scripted_.Then(id, [id](QDialog& d) {
            SaveArtifact(d, "dialog-" + std::to_string(id) + ".png");
            Click(d, "11");
        });
        TraceAddressCommand(nullptr, 0, kOptDialog, 0);
        CpuEnvironmentCommand(nullptr, 0, kOptDialog, 0);

        // Code Line No. changed while Watch is chosen at OK: the second code
        // window, History and Command take it, and the project file keeps it.
        scripted_.Then(kDlgColours, [&](QDialog& d) {
            auto* list = Control<QListWidget>(d, "103");
            EXPECT_EQ(list->count(), 27);
            // The entry selected at opening lies at twice the window's kind number. Row 26, the
            // last, is the line number colour, which belongs to no single window.
            EXPECT_EQ(list->currentRow(), 2 * kWindowWatch);
            list->setCurrentRow(26);
            auto* red = Control<QScrollBar>(d, "100");
            red->triggerAction(QAbstractSlider::SliderToMaximum);
            EXPECT_EQ(red->value(), 255);
            // A further step at the maximum must stay at 255; a carry would spill into the next
            // colour byte.
            red->triggerAction(QAbstractSlider::SliderPageStepAdd);
            EXPECT_EQ(red->value(), 255);
            // Moving to another row before OK shows that the edit is kept for row 26, not applied
            // to the row selected at the end.
            list->setCurrentRow(0);
            SaveArtifact(d, "dialog-106-colours.png");
            Click(d, "1");
        });
        const uint32_t code0 = Project().Layouts[kWindowCode].AltText;
        EXPECT_TRUE(AskColours(frame, kWindowWatch));
        const uint32_t alt = Project().Layouts[kWindowCode].AltText;
        // Red is the lowest byte of the colour, so the full slider sets those eight bits and
        // leaves green and blue alone.
        EXPECT_EQ(alt, code0 | 0xFF);
        for (int k : {kWindowCode1, kWindowHistory, kWindowCommand})
            EXPECT_EQ(Project().Layouts[static_cast<size_t>(k)].AltText, alt) << k;
    }), 0);
    // Read only now, since the project file is written when the frame closes.
    const std::string project = ReadFile("ZVQV831Q.QPJ");
    // 32768 | 255 is 33023, so each of the four lines must hold ",0,33023]".
    const std::string colours = ",0," + std::to_string(32768 | 0xFF) + "]";
    for (const char* key : {"Code Window=", "Code1 Window=", "History Window=", "Command Window="}) {
        const size_t at = project.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        // Cut at the line's end so that a colour in another window's line cannot satisfy the
        // check. The CR stays on, which is why the ending is searched for and not compared.
        const std::string line = project.substr(at, project.find('\n', at) - at);
        EXPECT_NE(line.find(colours), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace orv::ui::testing
