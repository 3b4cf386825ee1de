// The progress dialog over the frame during a window-side load of the demo
// with the real engine: its title and bar, Esc on the bar cancelling the
// load without a box, the debugger windows ignoring clicks meanwhile, and a
// completed load putting the host service hook on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <filesystem>

#include "engine/console/progress.h"
#include "engine/host/trapped_request.h"
#include "engine/session_state.h"
#include "ui/app/owl_main.h"
#include "ui/bridge/core_engine_bridge.h"
#include "ui/dialogs/progress_dialog.h"
#include "ui/frame/mdi_client.h"
#include "ui/support/ui_test_support.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"

namespace orv::ui::testing {
namespace {

namespace fs = std::filesystem;

void SaveArtifact(QWidget& widget, const std::string& name) {
    const fs::path dir = fs::path(ORV_BUILD_DIR) / "artifacts";
    fs::create_directories(dir);
    widget.grab().save(QString::fromStdString((dir / name).string()));
}

class ProgressDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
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
    bool Idle() { return engine_.InterpreterWait() == 1 && !engine_.FeedingTypeAhead() && !engine_.TargetRunning(); }
    CoreEngineBridge engine_;
};

TEST_F(ProgressDialogTest, WindowSideLoadShowsTheDialogAndEscCancelsIt) {
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && S().syscalls.SystemCallEntry != 0; }, 300));
        TCODEWindow& code = *frame.CurrentCodeWindow();
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&code);

        // The first percentage: the dialog is up, titled with the file name,
        // and the debugger windows take no clicks.
        const ProgressDialogService lent = S().progressDialog;
        int shown = 0;
        bool cancel = false;
        QString title;
        int barAtFirst = -1;
        QMdiSubWindow* activeDuring = nullptr;
        S().progressDialog.show = [&](int percent, std::string_view text) {
            lent.show(percent, text);
            ProgressDialog* dialog = OpenProgressDialog();
            if (dialog == nullptr || percent == 0 || shown++ != 0) return;
            title = dialog->windowTitle();
            barAtFirst = dialog->Bar()->value();
            SaveArtifact(*dialog, cancel ? "progress-cancel.png" : "progress-first.png");
            QTest::mouseClick(command.Grid(), Qt::LeftButton, {}, QPoint(5, 5));
            activeDuring = frame.Client()->activeSubWindow();
            if (cancel) QTest::keyClick(dialog->Bar(), Qt::Key_Escape);
        };

        EXPECT_EQ(RunTrappedRequest("L demo.elf", TrappedLoad), 0);
        EXPECT_EQ(title, QStringLiteral("demo.elf"));
        EXPECT_GT(barAtFirst, 0);
        EXPECT_EQ(activeDuring, &code) << "the command window ignored the click";
        EXPECT_EQ(OpenProgressDialog(), nullptr);
        EXPECT_FALSE(ProgressDialogShown());
        EXPECT_NE(S().syscalls.SystemCallEntry, 0u) << "the completed load put the hook on";

        // Esc on the bar: the load stops, no box, no hook.
        shown = 0;
        cancel = true;
        const size_t boxes = Boxes().size();
        EXPECT_EQ(RunTrappedRequest("L demo.elf", TrappedLoad), 0);
        EXPECT_EQ(Boxes().size(), boxes);
        EXPECT_EQ(S().syscalls.SystemCallEntry, 0u);
        EXPECT_FALSE(ProgressCancelled());
        EXPECT_EQ(OpenProgressDialog(), nullptr);
        S().progressDialog = lent;
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace orv::ui::testing
