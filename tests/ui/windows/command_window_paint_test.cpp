// What the command window shows after commands whose output scrolls it is
// what its cells hold: the pixels a scroll moves and the row it uncovers
// agree with the window drawn afresh.
#include <gtest/gtest.h>

#include <QImage>

#include "ui/support/demo_frame_test.h"
#include "ui/windows/cmd_window.h"

namespace orv::ui::testing {
namespace {

class CommandWindowPaint : public DemoFrameTest {};

TEST_F(CommandWindowPaint, ScrolledOutputIsShownAsTheCellsHoldIt) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        TCMDWindow& command = *frame.CommandWindow();
        // Each line ends at the screen's last row, so its output scrolls.
        for (const char* line : {"? 6", "PI 600", "? 7", "? 8", "PO 600,41", "? 9", "PO 600,41"}) {
            TypeCommand(frame, QString::fromLatin1(line));
            Beats(frame, 2);
            const QImage shown = command.BackingImage().copy();
            command.InvalidateWindow();
            EXPECT_TRUE(shown == command.BackingImage()) << "after " << line;
            if (shown != command.BackingImage()) {
                shown.save(QString::fromStdString(std::string(ORV_BUILD_DIR) + "/artifacts/paint-shown.png"));
                command.BackingImage().save(QString::fromStdString(std::string(ORV_BUILD_DIR) + "/artifacts/paint-cells.png"));
            }
        }
        EXPECT_TRUE(OutputHas("(int ) 7 (0x7)"));
    });
}

}  // namespace
}  // namespace orv::ui::testing
