// The frame's debugger windows on the demo project with the real engine and
// the simulated probe: every kind with its caption, the window keys, Tile
// and the close that saves the project file; and, with a scripted engine,
// the Inspect limit, closing as minimising, Ctrl+Tab and a project file
// without layouts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <filesystem>

#include "engine/host/host_driver.h"
#include "engine/string_table.h"
#include "ui/app/mdi_app.h"
#include "ui/app/owl_main.h"
#include "ui/bridge/core_engine_bridge.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/mdi_client.h"
#include "ui/support/scripted_engine.h"
#include "ui/support/ui_test_support.h"
#include "ui/windows/vq_window.h"
#include "views/frame/project_state.h"
#include "views/frame/tile_layout.h"
#include "views/frame/window_side_state.h"

namespace orv::ui::testing {
namespace {

namespace fs = std::filesystem;

void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QApplication::processEvents();
}

WindowRect RectOfWindow(const TVQWindow& w) {
    const QRect g = w.geometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void SaveArtifact(QWidget& widget, const std::string& name) {
    const fs::path dir = fs::path(ORV_BUILD_DIR) / "artifacts";
    fs::create_directories(dir);
    widget.grab().save(QString::fromStdString((dir / name).string()));
}

class DemoFrame : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        const fs::path demo = fs::path(ORV_BUILD_DIR) / "examples/demo";
        for (const char* name : {"demo.elf", "demo.c", "crt0.s", "ZVQV831Q.CFG", "init.mcr"})
            fs::copy_file(demo / name, name);
        fs::copy_file(fs::path(ORV_SOURCE_DIR) / "examples/demo/ZVQV831Q.QPJ", "ZVQV831Q.QPJ");
    }
    ProgramStart Start() { return ProgramStart{"", "/opt/orv/bin/orvante", lockFolder_, ""}; }
    CoreEngineBridge engine_;
};

TEST_F(DemoFrame, EveryKindHasItsWindowTheKeysTileAndTheCloseSaves) {
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        for (int i = 0; i < 100; ++i) {
            frame.IdlePass();
            ticks_.Tick();
        }
        // Every kind but Inspect, with the caption of its string.
        for (int k = 0; k < kWindowKindCount; ++k) {
            TVQWindow* w = frame.WindowOf(k);
            if (k == kWindowInspect) {
                EXPECT_EQ(w, nullptr);
                continue;
            }
            ASSERT_NE(w, nullptr) << k;
            EXPECT_EQ(w->Kind(), k);
            const QString caption = FromCp932(StringTableEntry(950 + k));
            // The code windows show the engine's title instead.
            if (k != kWindowCode && k != kWindowCode1) {
                EXPECT_EQ(w->windowTitle(), caption) << k;
            }
            EXPECT_GT(w->Columns(), 1) << k;
        }
        EXPECT_EQ(frame.WindowOf(kWindowCommand)->windowTitle(), QStringLiteral("コマンド"));
        // The memo's icon is named; the second code window, which shows what
        // the first shows until it is used, bears its title with "-1".
        EXPECT_EQ(frame.WindowOf(kWindowMemo)->windowTitle(), QStringLiteral("メモ"));
        EXPECT_EQ(frame.WindowOf(kWindowCode)->windowTitle(), QStringLiteral("CRT0.S"));
        EXPECT_EQ(frame.WindowOf(kWindowCode1)->windowTitle(), QStringLiteral("CRT0.S-1"));
        // The project file's states and stacking: Code on top, Local minimised.
        EXPECT_EQ(frame.ActiveWindow(), frame.WindowOf(kWindowCode));
        EXPECT_TRUE(frame.WindowOf(kWindowLocal)->isMinimized());

        // Ctrl+Alt+C activates the command window; again, it is minimised.
        const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
        Key(frame.ActiveWindow()->Grid(), Qt::Key_C, ctrlAlt);
        EXPECT_EQ(frame.ActiveWindow(), frame.WindowOf(kWindowCommand));
        EXPECT_EQ(WindowSide().ActiveChildKind, kWindowCommand);
        EXPECT_EQ(Project().Layouts[kWindowCommand].StackingPosition, 13);
        Key(frame.WindowOf(kWindowCommand)->Grid(), Qt::Key_C, ctrlAlt);
        EXPECT_TRUE(frame.WindowOf(kWindowCommand)->isMinimized());
        Key(frame.WindowOf(kWindowCode)->Grid(), Qt::Key_C, ctrlAlt);
        EXPECT_FALSE(frame.WindowOf(kWindowCommand)->isMinimized());

        // Tile places the windows as the pure arrangement says, above the
        // row of minimised windows.
        const int iconRows = frame.Client()->IconRowsHeight();
        EXPECT_GT(iconRows, 0);
        frame.Client()->CmTile();
        std::array<bool, kWindowKindCount> shown{};
        for (int k = 0; k < kWindowKindCount; ++k)
            shown[k] = frame.WindowOf(k) != nullptr && !frame.WindowOf(k)->isMinimized();
        const QSize area = frame.Client()->viewport()->size();
        const auto placed = TileWindows(shown, area.width() - 2, area.height() - 2 - iconRows);
        ASSERT_FALSE(placed.empty());
        for (const TilePlacement& p : placed) EXPECT_EQ(RectOfWindow(*frame.WindowOf(p.kind)), p.rect) << p.kind;
        SaveArtifact(frame, "frame-windows.png");
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Exit ORVANTE");
    // The layout lines hold the tiled rectangles; %BRK and %OPT are there.
    const std::string saved = ReadFile("ZVQV831Q.QPJ");
    const LayoutRecord& code = Project().Layouts[kWindowCode];
    const std::string codeLine = "Code Window=[" + std::to_string(code.Left) + "," + std::to_string(code.Top) + "," +
                                 std::to_string(code.Right) + "," + std::to_string(code.Bottom) + "],0,";
    EXPECT_EQ(code.Left, 0);
    EXPECT_NE(saved.find(codeLine), std::string::npos) << saved;
    const auto local = saved.find("Local Window=[");
    ASSERT_NE(local, std::string::npos);
    EXPECT_EQ(saved.substr(saved.find("],", local) + 2, 2), "1,") << saved;   // still minimised
    EXPECT_NE(saved.find("%BRK\r\n"), std::string::npos);
    EXPECT_NE(saved.find("%OPT\r\n-XG\r\n"), std::string::npos);
    // The engine quit properly: it wrote its state file.
    EXPECT_TRUE(fs::exists("ZVQV831Q.DAT"));
}

// --- with a scripted engine ---------------------------------------------------------------

const char kLayouts[] =
    "%SYS\r\n"
    "Watch Window=[0,0,200,100],0,1,[16777215,0,8421504],0,[-14,0,400,0,3,2,1,49,128],NoSuchFace\r\n"
    "History Window=[0,100,200,200],0,9,[16777215,0,8421504],0,[-14,0,400,0,3,2,1,49,128],\r\n"
    "I/O Window=[0,100,200,200],1,10,[16777215,0,8421504],0,[-14,0,400,0,3,2,1,49,128],\r\n"
    "Client Window=[0,0,600,400],0,0,[0,0,0],0,[0,0,0,0,0,0,0,0,0],\r\n"
    "%BRK\r\n%OPT\r\n%DIR\r\n%PRJ\r\n%END\r\n\x1a";

class ScriptedFrame : public WindowTest {
protected:
    VQ_Frame& Build(const std::string& project) {
        WriteFile("ZVQV831Q.QPJ", project);
        app_ = std::make_unique<TMDIApp>("VQ_WIN", services_, engine_);
        app_->InitMainWindow();
        VQ_Frame& frame = *app_->Frame();
        frame.StartInterpreter();
        frame.ShowAsPlaced();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return frame;
    }
    void TearDown() override {
        app_.reset();
        WindowTest::TearDown();
    }
    ScriptedEngine engine_;
    std::unique_ptr<TMDIApp> app_;
};

TEST_F(ScriptedFrame, AFreshProjectFileStillGivesEveryWindowTiled) {
    VQ_Frame& frame = Build("%SYS\r\n%BRK\r\n%OPT\r\n%DIR\r\n%PRJ\r\n%END\r\n\x1a");
    ASSERT_TRUE(frame.GuiReady());
    for (int k = 0; k < kWindowKindCount; ++k) {
        if (k == kWindowInspect) continue;
        TVQWindow* w = frame.WindowOf(k);
        ASSERT_NE(w, nullptr) << k;
        EXPECT_FALSE(w->geometry().isEmpty()) << k;
    }
    // The main column: the Code window at the top left.
    EXPECT_EQ(frame.WindowOf(kWindowCode)->geometry().topLeft(), QPoint(0, 0));
    // A key reaches a window without harm.
    Key(frame.ActiveWindow()->Grid(), Qt::Key_A, Qt::NoModifier);
}

// Rectangles saved wholly outside the client (a larger frame at the last
// exit): the window on top is shown in the client's top-left quarter rather
// than off-screen, and a minimised one is restored there.
TEST_F(ScriptedFrame, WindowsSavedOffTheClientComeBackInItsTopLeftQuarter) {
    const char layouts[] =
        "%SYS\r\n"
        "Watch Window=[0,0,200,100],0,1,[16777215,0,8421504],0,[-14,0,400,0,3,2,1,49,128],\r\n"
        "Memory Window=[3000,2000,3200,2100],1,12,[16777215,0,8421504],0,[-14,0,400,0,3,2,1,49,128],\r\n"
        "I/O Window=[3000,2000,3300,2200],0,13,[16777215,0,8421504],0,[-14,0,400,0,3,2,1,49,128],\r\n"
        "Client Window=[0,0,600,400],0,0,[0,0,0],0,[0,0,0,0,0,0,0,0,0],\r\n"
        "%BRK\r\n%OPT\r\n%DIR\r\n%PRJ\r\n%END\r\n\x1a";
    VQ_Frame& frame = Build(layouts);
    const QSize client = frame.Client()->viewport()->size();
    const QRect quarter(0, 0, client.width() / 2, client.height() / 2);
    TVQWindow* io = frame.WindowOf(kWindowIO);
    ASSERT_NE(io, nullptr);
    EXPECT_FALSE(io->isMinimized());
    EXPECT_EQ(io->geometry(), quarter);
    EXPECT_EQ(RectOf(Project().Layouts[kWindowIO]), RectOfWindow(*io));

    TVQWindow* memory = frame.WindowOf(kWindowMemory);
    ASSERT_NE(memory, nullptr);
    ASSERT_TRUE(memory->isMinimized());
    frame.ActivateWindow(kWindowMemory);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_FALSE(memory->isMinimized());
    EXPECT_EQ(memory->geometry(), quarter);
    EXPECT_EQ(RectOf(Project().Layouts[kWindowMemory]), RectOfWindow(*memory));
    // Its button again: the active window is minimised, and comes back to
    // the same place.
    frame.ActivateWindow(kWindowMemory);
    QApplication::processEvents();
    EXPECT_TRUE(memory->isMinimized());
    frame.ActivateWindow(kWindowMemory);
    QApplication::processEvents();
    EXPECT_EQ(memory->geometry(), quarter);
}

TEST_F(ScriptedFrame, ClosingMinimisesCtrlTabSkipsMinimisedAndTheInspectLimit) {
    VQ_Frame& frame = Build(kLayouts);
    TVQWindow* watch = frame.WindowOf(kWindowWatch);
    ASSERT_NE(watch, nullptr);
    // A face that is not installed draws with a monospace face; the record
    // keeps the saved name.
    EXPECT_NE(watch->WindowFont().family(), QStringLiteral("NoSuchFace"));
    EXPECT_EQ(Project().Layouts[kWindowWatch].Face(), "NoSuchFace");
    EXPECT_TRUE(watch->WindowFont().fixedPitch());

    watch->close();
    QApplication::processEvents();
    EXPECT_EQ(frame.WindowOf(kWindowWatch), watch);
    EXPECT_TRUE(watch->isMinimized());

    // Ctrl+Tab from History with I/O minimised and no Inspect: the command window.
    frame.ActivateWindow(kWindowHistory);
    ASSERT_EQ(frame.ActiveWindow(), frame.WindowOf(kWindowHistory));
    Key(frame.ActiveWindow()->Grid(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(frame.ActiveWindow(), frame.WindowOf(kWindowCommand));

    // Up to 21 Inspect windows; the 22nd beeps.
    for (int i = 0; i < kMaxInspectWindows; ++i) ASSERT_NE(frame.OpenInspectWindow(QString("(@%1)").arg(i)), nullptr);
    EXPECT_EQ(frame.InspectWindowCount(), 21);
    const int beeps = host_.services().beeps;
    EXPECT_EQ(frame.OpenInspectWindow("(@x)"), nullptr);
    EXPECT_EQ(host_.services().beeps, beeps + 1);
    EXPECT_EQ(frame.WindowOf(kWindowInspect)->windowTitle(), QStringLiteral("ｲﾝｽﾍﾟｸﾄ(@20)"));
    // Ctrl+Tab does nothing while an Inspect window is active.
    Key(frame.ActiveWindow()->Grid(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(frame.ActiveWindow()->Kind(), kWindowInspect);
    // An Inspect window really closes; the table names the next newest.
    frame.WindowOf(kWindowInspect)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame.InspectWindowCount(), 20);
    EXPECT_EQ(frame.WindowOf(kWindowInspect)->windowTitle(), QStringLiteral("ｲﾝｽﾍﾟｸﾄ(@19)"));
}

TEST_F(ScriptedFrame, AQuitSkippingTheQuestionStillWarnsAboutUnwrittenFlash) {
    VQ_Frame& frame = Build(kLayouts);
    bool released = false;
    WindowSide().Flash.BufferDirty = [] { return true; };
    WindowSide().Flash.ReleaseBuffers = [&] { released = true; };
    engine_.SetQuitState(1);
    host_.services().boxAnswers.push_back(MbAnswerCancel);
    frame.close();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, UnwrittenFlashQuestion());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(engine_.QuitState(), 0);
    EXPECT_FALSE(released);
    // The ordinary question names the flash buffer too; OK releases it.
    frame.close();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, UnwrittenFlashQuestion());
    EXPECT_TRUE(released);
    WindowSide().Flash = FlashCloseHooks{};
}

}  // namespace
}  // namespace orv::ui::testing
