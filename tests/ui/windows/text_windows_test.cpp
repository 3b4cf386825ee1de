// The command and code windows with a scripted engine: the requests they
// serve, the heartbeat's gate and status bar, the keys as mailbox words,
// the painting of the cells and the grid the engine is given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include "engine/errors.h"
#include "engine/string_table.h"
#include "ui/app/mdi_app.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/status_bar.h"
#include "ui/support/scripted_frame.h"
#include "ui/support/ui_test_support.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"
#include "views/view_action.h"
#include "views/frame/project_state.h"
#include "views/frame/window_side_state.h"

namespace orv::ui::testing {
namespace {

class TextWindows : public ScriptedFrameTest {
protected:
    // The first code window, made the current one.
    TCODEWindow& Code() {
        auto* code = static_cast<TCODEWindow*>(frame_->WindowOf(kWindowCode));
        code->MakeCurrent();
        return *code;
    }
    TCMDWindow& Command() { return *frame_->CommandWindow(); }
    void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
    }
};

TEST_F(TextWindows, ARequestPendingOnEntryIsServedBeforeTheEngineGoesOn) {
    engine_.LeaveRequest(GuiReqRefreshWindows);
    const int resumes = engine_.resumes;
    Command().ProcessInput();
    EXPECT_EQ(engine_.resumes, resumes);
    engine_.ClearRequest();
    Command().ProcessInput();
    EXPECT_EQ(engine_.resumes, resumes + 1);
}

TEST_F(TextWindows, RequestNineAnswersFromTheLockModes) {
    TCODEWindow& current = Code();
    ASSERT_NE(current.Other(), nullptr);
    const auto ask = [&](uint32_t fileDiffers, uint32_t step, uint32_t pc) {
        ScriptedEngine::Step s{GuiReqAskCodeWindow, "", 0, 1};
        AskCodeWindowRequest{static_cast<int>(fileDiffers), step, pc}.Put(s.args);
        engine_.script.push_back(s);
        current.ProcessInput();
        return AskCodeWindowRequest::Answer(engine_.Args());
    };
    EXPECT_FALSE(ask(1, 1, 0x2000));   // no lock
    engine_.rangeName = "_record";
    engine_.rangeStart = 0x1040;
    engine_.rangeSize = 0x30;
    current.CmFunctionLock();
    EXPECT_FALSE(ask(0, 0, 0x1050));
    EXPECT_TRUE(ask(0, 0, 0x2000));
    current.CmFunctionLock();
    current.CmFlip();
    EXPECT_TRUE(ask(1, 1, 0));
    EXPECT_FALSE(ask(1, 4096, 0));
    // The other window minimised: never.
    current.Other()->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(current.Other()->Iconic());
    ASSERT_EQ(frame_->CurrentCodeWindow(), &current);
    EXPECT_FALSE(ask(1, 1, 0));
}

TEST_F(TextWindows, TitleSuffixesOfTheLocks) {
    TCODEWindow& current = Code();
    TCODEWindow& other = *current.Other();
    engine_.GiveCodeTitle("DEMO.C");
    frame_->TakeCodeTitle();
    EXPECT_EQ(current.windowTitle(), QStringLiteral("DEMO.C"));
    engine_.rangeName = "_record";
    engine_.rangeStart = 0x1040;
    engine_.rangeSize = 0x30;
    current.CmFunctionLock();
    EXPECT_EQ(current.windowTitle(), QStringLiteral("DEMO.C[record()]"));
    current.CmFileLock();
    EXPECT_EQ(current.windowTitle(), QStringLiteral("DEMO.C[_record.c]"));
    current.CmFileLock();
    EXPECT_EQ(current.windowTitle(), QStringLiteral("DEMO.C"));
    current.CmFlip();
    EXPECT_EQ(current.windowTitle(), QStringLiteral("DEMO.C[Flip Mode]"));
    EXPECT_TRUE(other.windowTitle().endsWith(QStringLiteral("[Flip Mode]-1"))) << other.windowTitle().toStdString();
    // The engine's reset after a load clears both.
    engine_.script.push_back({GuiReqResetCodeWindows, "", 0, 1});
    current.ProcessInput();
    EXPECT_EQ(current.windowTitle(), QStringLiteral("DEMO.C"));
    EXPECT_TRUE(other.windowTitle().endsWith(QStringLiteral("-1")));
    EXPECT_FALSE(other.windowTitle().contains(QStringLiteral("Flip")));
}

TEST_F(TextWindows, MessageBoxRequestsAndTheirAnswers) {
    struct Case {
        uint16_t commandState;
        int quitState;
        int answer;
        uint16_t commandStateAfter;
        uint16_t quitStateAfter;
        const char* caption;
    };
    const Case cases[] = {
        {2, -1, MbAnswerYes, 3, 0, "ORVANTE"},
        {2, -1, MbAnswerNo, 4, 0, "ORVANTE"},
        {0, -1, MbAnswerOk, 0, 0, "ORVANTE ERROR"},
        {0, 2, MbAnswerCancel, 0, 0, "ORVANTE ERROR"},
    };
    for (const Case& c : cases) {
        engine_.SetCommandState(c.commandState);
        host_.services().boxAnswers.push_back(c.answer);
        engine_.script.push_back({GuiReqMessageBox, "\n  lost", 0, 1, c.quitState});
        Command().ProcessInput();
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back().caption, c.caption);
        EXPECT_EQ(engine_.CommandState(), c.commandStateAfter);
        EXPECT_EQ(engine_.QuitState(), c.quitStateAfter);
    }
    EXPECT_EQ(Boxes().back().text, "lost\n" + std::string(StringTableEntry(str::kQuitQuestion)));
    // OK on the quit question ends the program.
    engine_.SetCommandState(0);
    host_.services().boxAnswers.push_back(MbAnswerOk);
    engine_.script.push_back({GuiReqMessageBox, "lost", 0, 1, 2});
    Command().ProcessInput();
    EXPECT_EQ(engine_.QuitState(), 1);
    QApplication::processEvents();
    EXPECT_FALSE(frame_->isVisible());
}

TEST_F(TextWindows, ScrollBarRequestMovesTheNamedWindowsBar) {
    TCODEWindow& window = Code();
    ScriptedEngine::Step command{GuiReqScrollBar, "", 0, 1};
    ScrollBarRequest{1, 500}.Put(command.args);
    ScriptedEngine::Step code{GuiReqScrollBar, "", 0, 1};
    ScrollBarRequest{0, 250}.Put(code.args);
    engine_.script.push_back(command);
    engine_.script.push_back(code);
    Command().ProcessInput();
    EXPECT_EQ(Command().VerticalScrollBar()->value(), 500);
    Command().ProcessInput();
    EXPECT_EQ(window.VerticalScrollBar()->value(), 250);
    EXPECT_EQ(Command().VerticalScrollBar()->value(), 500);
}

TEST_F(TextWindows, TheHeartbeatWaitsForAnIdleLoopAndFillsTheStatusBar) {
    TVQStatusBar* bar = frame_->StatusBar();
    ASSERT_NE(bar, nullptr);
    const int resumes = engine_.resumes;
    engine_.pc = 0x1058;
    engine_.errorCode = 0x801A;
    // No idle pass since the busy state changed: nothing but the tick count.
    WindowSide().IdlePass = false;
    ticks_.Tick();
    EXPECT_EQ(engine_.resumes, resumes);
    EXPECT_TRUE(bar->StatusText().isEmpty());
    Beat();
    EXPECT_GT(engine_.resumes, resumes);
    EXPECT_EQ(bar->StatusText(), FromCp932(StringTableEntry(726)));
    EXPECT_EQ(bar->DisplayStyle(), 1);
    EXPECT_EQ(engine_.errorCode, 0);
    EXPECT_EQ(bar->ProgramCounterText(), QStringLiteral("00001058"));
    EXPECT_EQ(bar->RunStateText(), QStringLiteral("STOP"));
    engine_.running = true;
    Beat();
    EXPECT_EQ(bar->RunStateText(), QStringLiteral("RUN"));
    // A message text of the engine: blue on yellow.
    engine_.script.push_back({0, ToCp932(QStringLiteral("ﾌﾞﾚｰｸ No.= 1")), 0, 1});
    engine_.errorCode = 0x4000;
    Beat();
    EXPECT_EQ(bar->StatusText(), QStringLiteral("ﾌﾞﾚｰｸ No.= 1"));
    EXPECT_EQ(bar->DisplayStyle(), 2);
}

TEST_F(TextWindows, APendingMessageShowsTheSystemErrorBoxes) {
    // 808: OK only.
    engine_.script.push_back({0, "", 808, 1});
    Beat();
    Beat();
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().caption, "System Error");
    EXPECT_EQ(Boxes().back().style & 0x0F, MbOk);
    EXPECT_EQ(engine_.PendingMessage(), 0);
    // Any other: the re-initialise question; Yes re-initialises.
    host_.services().boxAnswers.push_back(MbAnswerYes);
    engine_.script.push_back({0, "", 800, 1});
    Beat();
    Beat();
    EXPECT_EQ(Boxes().back().style & 0x0F, MbYesNo);
    EXPECT_NE(Boxes().back().text.find(StringTableEntry(802)), std::string::npos);
    EXPECT_EQ(engine_.reinitialisations, 1);
}

TEST_F(TextWindows, KeysBecomeMailboxWords) {
    TCODEWindow& code = Code();
    frame_->Client()->setActiveSubWindow(&code);
    engine_.mailbox.clear();
    Key(code.Grid(), Qt::Key_F5);
    Key(code.Grid(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    Key(code.Grid(), Qt::Key_A, Qt::ControlModifier);
    Key(code.Grid(), Qt::Key_Up, Qt::ShiftModifier);
    Key(code.Grid(), Qt::Key_A, Qt::NoModifier, QStringLiteral("ｱ"));
    ASSERT_EQ(engine_.mailbox.size(), 5u);
    EXPECT_EQ(engine_.mailbox[0].key, 102);
    EXPECT_EQ(engine_.mailbox[1].character, 27);   // once, not again as a character
    EXPECT_EQ(engine_.mailbox[2].character, 1);
    EXPECT_EQ(engine_.mailbox[2].modifiers, 16);
    EXPECT_EQ(engine_.mailbox[3].key, 58);
    EXPECT_EQ(engine_.mailbox[3].modifiers, 1);
    EXPECT_EQ(engine_.mailbox[4].character, 0xB1);   // half-width katakana: one cp932 byte
    // Minimised, only the run keys and the ends get through.
    code.showMinimized();
    QApplication::processEvents();
    engine_.mailbox.clear();
    Key(code.Grid(), Qt::Key_F5);
    Key(code.Grid(), Qt::Key_Down);
    ASSERT_EQ(engine_.mailbox.size(), 1u);
    EXPECT_EQ(engine_.mailbox[0].key, 102);
}

TEST_F(TextWindows, ShiftClicksAreTraceAndStepAndPlainClicksGoToTheEngine) {
    TCODEWindow& code = Code();
    engine_.mailbox.clear();
    code.EvLButtonDown(QPoint(3, 3), 1);
    code.EvRButtonDownFirst(QPoint(3, 3), 1);
    ASSERT_EQ(engine_.mailbox.size(), 2u);
    EXPECT_EQ(engine_.mailbox[0].key, 105);
    EXPECT_EQ(engine_.mailbox[1].key, 107);
    code.EvLButtonUp(QPoint(code.CellWidth() * 5 + 1, code.CellHeight() * 2 + 1), 0);
    ASSERT_EQ(engine_.clicks.size(), 1u);
    EXPECT_EQ(engine_.clicks[0], std::make_pair(5, 3));
}

TEST_F(TextWindows, CellsArePaintedWithTheirAttributesColours) {
    TCODEWindow& code = Code();
    const LayoutRecord& layout = *code.Layout();
    // Code rows start at screen row 1.
    engine_.SetRow(1, "  10|plain", std::vector<uint8_t>(10, 7));
    engine_.SetRow(2, "=>11|pc row", std::vector<uint8_t>(12, 96));
    std::vector<uint8_t> bp(12, 7);
    bp[5] = 15;
    engine_.SetRow(3, "* 12|break", bp);
    // A two-byte character whose second byte carries another attribute.
    const std::vector<uint8_t> kana = {112, 112, 112, 7, 7, 7};
    engine_.SetRow(4, "  \x83\x41  ", kana);
    code.InvalidateWindow();
    const QImage& image = code.BackingImage();
    const int w = code.CellWidth();
    const int h = code.CellHeight();
    const auto centre = [&](int column, int row) { return image.pixelColor(column * w + w / 2, row * h + h / 2); };
    EXPECT_EQ(centre(1, 0), RecordColour(layout.Background));
    EXPECT_EQ(centre(11, 1), InverseColour(layout.Background));
    // Attribute 112: the text colour is the background.
    EXPECT_EQ(centre(0, 3), RecordColour(layout.Text));
    // Both halves of the two-byte character take its first byte's colours.
    EXPECT_EQ(image.pixelColor(3 * w + w - 1, 3 * h), RecordColour(layout.Text));
    EXPECT_EQ(centre(4, 3), RecordColour(layout.Background));
    // The breakpoint row is underlined in the text colour, above its last
    // pixel row; the others not.
    EXPECT_EQ(image.pixelColor(40 * w + 1, 3 * h - 2), RecordColour(layout.Text));
    EXPECT_EQ(image.pixelColor(40 * w + 1, 3 * h - 1), RecordColour(layout.Background));
    EXPECT_EQ(image.pixelColor(40 * w + 1, 1 * h - 2), RecordColour(layout.Background));
}

TEST_F(TextWindows, ResizingToThreeHundredColumnsGivesTheEngineTwoHundred) {
    TCMDWindow& command = Command();
    command.showNormal();
    command.resize(command.CellWidth() * 300 + 60, command.CellHeight() * 12);
    QApplication::processEvents();
    EXPECT_EQ(engine_.commandColumns, 200);
    EXPECT_EQ(command.Columns(), 200);
    EXPECT_EQ(engine_.commandRows, command.Rows());
}

TEST_F(TextWindows, PasteIsTypedInputAndGoesOnceTheEngineHasReadIt) {
    host_.services().clipboard = "VER\r\nN\r\n";
    engine_.feeding = true;
    Command().CmPaste();
    EXPECT_EQ(engine_.typedAhead, "VER\r\nN\r\n");
    EXPECT_TRUE(frame_->HasPastedText());
    Beat();
    EXPECT_TRUE(frame_->HasPastedText());
    engine_.feeding = false;
    Beat();
    EXPECT_FALSE(frame_->HasPastedText());
    // History and symbol completion are Shift+F2 and Shift+F6.
    engine_.mailbox.clear();
    Command().CmHistory();
    Command().CmSymbolExtension();
    ASSERT_EQ(engine_.mailbox.size(), 2u);
    EXPECT_EQ(engine_.mailbox[0].key, 99);
    EXPECT_EQ(engine_.mailbox[1].key, 103);
    EXPECT_EQ(engine_.mailbox[1].modifiers, 1);
}

// Request 4 on the command window: the engine's flags, start line and
// previous match become the window's search; the answer is the match's
// line, its columns and the direction.
TEST_F(TextWindows, RequestFourSearchesTheCommandOutputThroughTheWindow) {
    engine_.output = {"alpha", "probe one", "beta", "probe two probe", "gamma"};
    frame_->Client()->setActiveSubWindow(&Command());
    QApplication::processEvents();
    ASSERT_EQ(WindowSide().ActiveChildKind, kWindowCommand);
    std::vector<std::string> typed{"probe"};
    int asked = 0;
    frame_->TextRequests().findText = [&](bool& backward) {
        ++asked;
        EXPECT_TRUE(backward);   // the command window searches upwards
        return typed.empty() ? std::string() : typed.front();
    };
    struct Answer {
        uint32_t found, line, start, end, direction;
    };
    const auto request = [&](uint32_t flags, uint32_t start, uint32_t column, uint32_t previousLine) {
        ScriptedEngine::Step s{GuiReqFind, "", 0, 1};
        s.args.SetWord(0, 1);
        s.args.SetWord(1, flags);
        s.args.SetWord(2, start);
        s.args.SetWord(3, column);
        s.args.SetWord(4, previousLine);
        engine_.script.push_back(s);
        Command().ProcessInput();
        const GuiRequestArgs& a = engine_.Args();
        return Answer{a.Word(12), a.Word(13), a.Word(14), a.Word(15), a.Word(1)};
    };
    // From the dialog, upwards from the last line: line 3, its first probe.
    Answer r = request(2, 4, 0xFFFFFFFF, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.found, 1u);
    EXPECT_EQ(r.line, 3u);
    EXPECT_EQ(r.start, 0u);
    EXPECT_EQ(r.end, 5u);
    EXPECT_EQ(r.direction, 2u);
    EXPECT_EQ(engine_.foundLine, "probe two probe");
    // Repeated from that match: the same line after its first character,
    // then the lines above it.
    r = request(3, 3, 0, 4);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.line, 3u);
    EXPECT_EQ(r.start, 10u);
    r = request(3, 3, 10, 4);
    EXPECT_EQ(r.line, 1u);
    EXPECT_EQ(r.start, 0u);
    // Nothing above line 1 is searched: a miss, reported in the status bar.
    engine_.windowActions.clear();
    r = request(3, 1, 0, 2);
    EXPECT_EQ(r.found, 0u);
    ASSERT_EQ(engine_.windowActions.size(), 1u);
    EXPECT_EQ(engine_.windowActions[0], views::ViewAction::Status(1));
    // Downwards with bit 15 kept, as the disassembly asks: the direction
    // answered follows bit 0 of the window's direction, not the kept bit.
    r = request(0x8001, 0, 0xFFFFFFFF, 0);
    EXPECT_EQ(r.found, 1u);
    EXPECT_EQ(r.line, 1u);
    EXPECT_EQ(r.direction, 0u);
    r = request(0x8003, 3, 0xFFFFFFFF, 0);
    EXPECT_EQ(r.line, 3u);
    EXPECT_EQ(r.direction, 2u);
    // A cancelled dialog answers not found and reports nothing.
    typed.clear();
    engine_.windowActions.clear();
    r = request(2, 4, 0xFFFFFFFF, 0);
    EXPECT_EQ(r.found, 0u);
    EXPECT_TRUE(engine_.windowActions.empty());
}

}  // namespace
}  // namespace orv::ui::testing
