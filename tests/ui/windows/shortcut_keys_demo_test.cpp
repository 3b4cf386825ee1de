// The window shortcuts on the demo with the real engine: keys used as
// shortcuts type nothing into the command line, a new watch shows the Watch
// window without taking the keyboard, Home and Ctrl+Alt+0 make the code
// window the active one, and Ctrl or Shift held alone change the key hint
// line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "engine/host/api/host_api.h"
#include "engine/string_table.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/status_bar.h"
#include "ui/support/demo_frame_test.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"

namespace orv::ui::testing {
namespace {

class ShortcutKeys : public DemoFrameTest {
protected:
    void FocusCommandWindow(VQ_Frame& frame) {
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        Beats(frame, 3);
    }
    static std::string Hint(int n) { return FromCp932(StringTableEntry(711 + n)).toStdString(); }
};

TEST_F(ShortcutKeys, KeysUsedAsWindowShortcutsTypeNothing) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        struct Case {
            Qt::Key key;
            const char* what;
        };
        for (const Case& c : {Case{Qt::Key_1, "Ctrl+1"}, Case{Qt::Key_2, "Ctrl+2"}, Case{Qt::Key_3, "Ctrl+3"},
                              Case{Qt::Key_0, "Ctrl+0"}, Case{Qt::Key_Tab, "Ctrl+Tab"}}) {
            FocusCommandWindow(frame);
            engine_.SetErrorCode(0);
            QTest::keyClick(frame.CommandWindow()->Grid(), c.key, Qt::ControlModifier);
            Beats(frame, 3);
            EXPECT_EQ(EditedLineText(), "") << c.what;
            EXPECT_EQ(engine_.ErrorCode(), 0) << c.what << " reached the engine as a key";
        }
    });
}

// A watch added in the command window shows the Watch window on top while
// the command window keeps the keyboard, and brings the command window to
// the top again a little later, unless the user has gone to another window
// meanwhile: Home, or Ctrl+Alt+0, must leave the code window active.
TEST_F(ShortcutKeys, AWatchShownOnTopLeavesTheKeyboardAndHomeOrCtrlAltZeroActivateTheCodeWindow) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        TVQWindow* code = frame.CurrentCodeWindow();
        TVQWindow* command = frame.CommandWindow();
        TVQWindow* watch = frame.WindowOf(kWindowWatch);
        ASSERT_NE(watch, nullptr);
        const auto topWindow = [&] { return frame.Client()->subWindowList(QMdiArea::StackingOrder).last(); };
        struct Case {
            const char* watchCommand;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* what;
        };
        for (const Case& c : {Case{"W ?probe", Qt::Key_unknown, Qt::NoModifier, "no key"},
                              Case{"W ?ticks", Qt::Key_Home, Qt::NoModifier, "Home"},
                              Case{"W ?mode", Qt::Key_0, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+0"}}) {
            FocusCommandWindow(frame);
            QTest::keyClicks(command->Grid(), QString::fromLatin1(c.watchCommand));
            QTest::keyClick(command->Grid(), Qt::Key_Return);
            Beats(frame, 2);
            ASSERT_EQ(topWindow(), watch) << c.what << ": the new watch shows";
            ASSERT_EQ(frame.ActiveWindow(), command) << c.what << ": the keyboard stays";
            if (c.key == Qt::Key_unknown) {
                Beats(frame, 30);
                EXPECT_EQ(topWindow(), command) << "the command window on top again";
                EXPECT_EQ(frame.ActiveWindow(), command);
                continue;
            }
            QTest::keyClick(command->Grid(), c.key, c.modifiers);
            Beats(frame, 30);
            EXPECT_EQ(frame.ActiveWindow(), code) << c.what;
            EXPECT_TRUE(engine_.InputInCodeWindow()) << c.what;
        }
    });
}

TEST_F(ShortcutKeys, CtrlOrShiftHeldAloneChangesTheHintLine) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        FocusCommandWindow(frame);
        QWidget* grid = frame.CommandWindow()->Grid();
        TVQStatusBar& bar = *frame.StatusBar();
        // Whatever the start-up left in the status bar has gone.
        Beats(frame, 60);
        ASSERT_EQ(bar.StatusText().toStdString(), Hint(0));

        // The events as X11 gives them: a modifier key's own event carries
        // the modifiers held before it.
        struct Step {
            QEvent::Type type;
            Qt::Key key;
            Qt::KeyboardModifiers before;
            int hint;
            const char* what;
        };
        for (const Step& s : {Step{QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 1, "Ctrl held"},
                              // With Shift as well the line stays.
                              Step{QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier, 1, "Ctrl and Shift held"},
                              Step{QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier, 2,
                                   "Shift held"},
                              Step{QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, 0, "nothing held"}}) {
            QKeyEvent event(s.type, s.key, s.before);
            QApplication::sendEvent(grid, &event);
            Beats(frame, 5);
            EXPECT_EQ(bar.StatusText().toStdString(), Hint(s.hint)) << s.what;
        }
    });
}

}  // namespace
}  // namespace orv::ui::testing
