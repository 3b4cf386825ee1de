// The frame with a scripted engine: the start-up's error question, the
// first paint, the bars the project file asks for, the frame's placement,
// the requests served so far and the close.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QToolBar>

#include "engine/errors.h"
#include "engine/string_table.h"
#include "ui/app/mdi_app.h"
#include "ui/frame/status_bar.h"
#include "ui/support/scripted_engine.h"
#include "ui/support/ui_test_support.h"
#include "views/frame/help_contexts.h"

namespace orv::ui::testing {
namespace {

const char kProject[] =
    "%SYS\r\nFrame Window=[40,30,440,330],0,0,[0,0,0],0,[0,0,0,0,0,0,0,0,0],\r\n"
    "Tool Bar=3,406,-1,411\r\nStatus Bar=0\r\nReSize Status=[1,1]\r\n%BRK\r\n%OPT\r\n%DIR\r\n%PRJ\r\n%END\r\n\x1a";

class FrameStart : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        WriteFile("ZVQV831Q.QPJ", kProject);
    }
    VQ_Frame& Build() {
        app_ = std::make_unique<TMDIApp>("VQ_WIN", services_, engine_);
        app_->InitMainWindow();
        return *app_->Frame();
    }
    // Shows the frame and lets its first paint run.
    void ShowAndPaint(VQ_Frame& frame) {
        frame.ShowAsPlaced();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    ScriptedEngine engine_;
    std::unique_ptr<TMDIApp> app_;
};

TEST_F(FrameStart, AStartErrorAsksWhetherToQuitAndCancelGoesOn) {
    engine_.script.push_back({GuiReqMessageBox, "\n  probe lost", 0, 0});
    engine_.script.push_back({0, "", 0, 1});
    host_.services().boxAnswers.push_back(MbAnswerCancel);
    VQ_Frame& frame = Build();
    frame.StartInterpreter();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "probe lost\n" + std::string(StringTableEntry(str::kQuitQuestion)));
    EXPECT_EQ(Boxes()[0].caption, "ORVANTE ERROR");
    EXPECT_EQ(Boxes()[0].style & 0x10F, MbOkCancel | MbDefaultButton2);
    EXPECT_EQ(Boxes()[0].style & 0xF0, MbIconStop);
    EXPECT_EQ(engine_.resumes, 2);
    EXPECT_FALSE(frame.StartFailed());
    ShowAndPaint(frame);
    EXPECT_TRUE(frame.GuiReady());
    EXPECT_TRUE(engine_.windowsReady);
    EXPECT_EQ(engine_.probeOpens, 1);
}

TEST_F(FrameStart, OkEndsTheProgramAtTheFirstPaintWithoutSaving) {
    // The engine had asked to quit already: the box offers OK alone.
    engine_.script.push_back({0, "", 7, 0, 1});
    VQ_Frame& frame = Build();
    frame.StartInterpreter();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].style & 0x0F, MbOk);
    EXPECT_TRUE(frame.StartFailed());
    EXPECT_TRUE(frame.RunSetupFlag());
    ShowAndPaint(frame);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_FALSE(frame.GuiReady());
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(ReadFile("ZVQV831Q.QPJ"), kProject);
    EXPECT_EQ(engine_.quits, 1);
}

TEST_F(FrameStart, BarsStatusBarAndPlacementFollowTheProjectFile) {
    VQ_Frame& frame = Build();
    frame.StartInterpreter();
    ShowAndPaint(frame);
    // Tool bar shown and vertical; window bar and status bar hidden.
    ASSERT_NE(app_->ToolBar, nullptr);
    EXPECT_FALSE(app_->ToolBar->isHidden());
    EXPECT_EQ(frame.toolBarArea(app_->ToolBar), Qt::LeftToolBarArea);
    const QList<QAction*> actions = app_->ToolBar->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->data().toInt(), 406);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("ﾛｰﾄﾞ"));
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(app_->WindowBar->isHidden());
    EXPECT_EQ(app_->WindowBar->actions().size(), 16);
    EXPECT_TRUE(app_->StatusBar->isHidden());
    EXPECT_EQ(frame.pos(), QPoint(40, 30));
    EXPECT_EQ(frame.size(), QSize(400, 300));
    EXPECT_EQ(app_->fileData.flags, 0x1016u);
    EXPECT_EQ(app_->HintMode, 1);
    EXPECT_EQ(plugin_.loads, 1);

    // Moved, hidden bar: the close writes what is there now.
    frame.move(60, 50);
    app_->ToolBar->hide();
    frame.close();
    const std::string saved = ReadFile("ZVQV831Q.QPJ");
    EXPECT_NE(saved.find("Frame Window=[60,50,460,350],0,"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Tool Bar=0,406,-1,411\r\nStatus Bar=0\r\nReSize Status=[1,1]\r\n"), std::string::npos)
        << saved;
    EXPECT_EQ(engine_.probeCloses, 2);   // the save and the destroy; the second does nothing
}

TEST_F(FrameStart, CancelInTheCloseQuestionKeepsTheFrameAndTheCommandState) {
    VQ_Frame& frame = Build();
    frame.StartInterpreter();
    ShowAndPaint(frame);
    engine_.SetCommandState(2);
    host_.services().boxAnswers.push_back(MbAnswerCancel);
    frame.close();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(engine_.CommandState(), 2);
    EXPECT_EQ(ReadFile("ZVQV831Q.QPJ"), kProject);
    frame.close();
    EXPECT_FALSE(frame.isVisible());
}

TEST_F(FrameStart, HelpAndCloseRequestsOfTheEngine) {
    VQ_Frame& frame = Build();
    frame.StartInterpreter();
    ShowAndPaint(frame);
    ScriptedEngine::Step help{GuiReqHelp, "", 0, 0};
    help.args.SetWord(0, 2);   // WHILE{
    engine_.script.push_back(help);
    help.args.SetWord(0, 0x23);  // D: each command has a page of its own
    engine_.script.push_back(help);
    engine_.script.push_back({GuiReqHelp, "", 0, 0});
    engine_.script.push_back({GuiReqCloseFrame, "", 0, 1});
    frame.IdlePass();
    ticks_.Tick();
    const std::vector<int> expected{1277, 2035, kHelpGeneral};
    EXPECT_EQ(help_.contexts, expected);
    // The close comes after the service, through the close question.
    EXPECT_TRUE(frame.isVisible());
    QApplication::processEvents();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(Boxes().back().caption, "Exit ORVANTE");
    EXPECT_EQ(engine_.quits, 1);
}

}  // namespace
}  // namespace orv::ui::testing
