// The progress dialog over the frame during a window-side load of the demo
// with the real engine: its title and bar, Esc on the bar cancelling the
// load without a box, the debugger windows ignoring clicks meanwhile, and a
// completed load putting the host service hook on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <fstream>

#include "engine/console/progress.h"
#include "engine/host/trapped_request.h"
#include "engine/session_state.h"
#include "ui/app/owl_main.h"
#include "ui/bridge/core_engine_bridge.h"
#include "ui/dialogs/progress_dialog.h"
#include "ui/frame/mdi_client.h"
#include "ui/lists/memory_window.h"
#include "views/frame/window_kind.h"
#include "zelsim/flash_geometry.h"
#include "ui/support/demo_frame_test.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"

namespace orv::ui::testing {
namespace {

// The demo's window program, loading the demo again from the window side.
class ProgressDialogTest : public DemoFrameTest {};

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

// The demo's board with a flash device behind 400000-47FFFF.
class FlashMemoryWindowTest : public DemoFrameTest {
protected:
    void SetUp() override {
        DemoFrameTest::SetUp();
        std::ofstream("ZVQV831Q.CFG", std::ios::binary | std::ios::app)
            << "MAP 400000,47FFFF\r\nFLASH_MEM 400000,47FFFF,BOTTOM,16\r\n";
        zelsim::FlashDeviceLayout bottom;
        ASSERT_TRUE(zelsim::FindFlashDevice("BOTTOM", bottom));
        zelsim::Simulator::instance().setFlashDevice(0x400000, bottom);
    }
};

// A value entered in the Memory window over the flash area loads its
// sector from the device first, behind the "Flash ROM Read" dialog; a second
// value in the same sector reads nothing more.
TEST_F(FlashMemoryWindowTest, EnteringIntoTheFlashAreaOpensFlashRomReadOnce) {
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && S().syscalls.SystemCallEntry != 0; }, 300));
        auto* memory = dynamic_cast<TMemoryWindow*>(frame.WindowOf(kWindowMemory));
        ASSERT_NE(memory, nullptr);
        memory->showNormal();
        QApplication::processEvents();
        ASSERT_TRUE(memory->GoToAddress(0x400000, 0));
        EXPECT_NE(memory->Model().Row(0).text.find("00400000   FF FF FF FF"), std::string::npos)
            << memory->Model().Row(0).text;

        const ProgressDialogService lent = S().progressDialog;
        std::vector<std::string> titles;
        int percents = 0;
        S().progressDialog.open = [&](std::string_view title) {
            titles.emplace_back(title);
            return lent.open(title);
        };
        S().progressDialog.show = [&](int percent, std::string_view text) {
            lent.show(percent, text);
            if (percents++ == 1)
                if (ProgressDialog* dialog = OpenProgressDialog()) SaveArtifact(*dialog, "flash-rom-read.png");
        };
        ASSERT_TRUE(memory->WriteData(0x400000, "12"));
        EXPECT_EQ(titles, std::vector<std::string>{"Flash ROM Read"});
        EXPECT_GT(percents, 1);
        EXPECT_EQ(OpenProgressDialog(), nullptr) << "closed at the end of the read";
        EXPECT_NE(memory->Model().Row(0).text.find("00400000   12 FF FF FF"), std::string::npos)
            << memory->Model().Row(0).text;
        SaveArtifact(*memory, "memory-flash.png");

        ASSERT_TRUE(memory->WriteData(0x400001, "34"));
        EXPECT_EQ(titles.size(), 1u);
        EXPECT_NE(memory->Model().Row(0).text.find("00400000   12 34 FF FF"), std::string::npos)
            << memory->Model().Row(0).text;
        S().progressDialog = lent;
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace orv::ui::testing
