// What the command and code windows draw on the demo, as a user sees it:
// the first screen's lines as the engine printed them, a breakpoint row
// that stays marked next to the program-counter row, and heartbeats that
// change nothing on screen draw nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QTest>
#include <map>
#include <sstream>
#include <string>

#include "ui/frame/mdi_client.h"
#include "ui/support/demo_frame_test.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"

namespace orv::ui::testing {
namespace {

// Counts the paint events of every widget.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
            ++byObject[object];
        }
        return false;
    }
    // Which widgets painted, each with its window's title.
    std::string Painted() const {
        std::ostringstream out;
        for (const auto& [object, n] : byObject) {
            const QObject* window = object;
            while (window != nullptr && qobject_cast<const QMdiSubWindow*>(window) == nullptr) window = window->parent();
            out << object->metaObject()->className() << " in '"
                << (window != nullptr ? static_cast<const QWidget*>(window)->windowTitle().toStdString() : "") << "' "
                << n << "; ";
        }
        return out.str();
    }
    int count = 0;
    std::map<const QObject*, int> byObject;
};

class DemoScreenDrawing : public DemoFrameTest {
protected:
    std::string CommandRows(TCMDWindow& command) {
        std::string rows;
        for (int row = command.FirstScreenRow(); row < engine_.ScreenRows(); ++row) {
            std::string text = engine_.RowText(row);
            text.erase(text.find_last_not_of(' ') + 1);
            rows += text + "\n";
        }
        return rows;
    }
    // The window shows its cells: its image is what drawing it afresh gives.
    static bool ShowsItsCells(TMainWindow& window) {
        const QImage shown = window.BackingImage().copy();
        window.InvalidateWindow();
        return shown == window.BackingImage();
    }
};

TEST_F(DemoScreenDrawing, TheFirstScreenShowsTheLinesAsTheEnginePrintedThem) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        TCMDWindow& command = *frame.CommandWindow();
        // The project file's options, the prompt and the start-up macro's
        // name, as the scroll-back and the text-mode program hold them.
        const std::string rows = CommandRows(command);
        EXPECT_NE(rows.find("\nZVQV831Q.QPJ %OPT : -XG><init.mcr\n"), std::string::npos) << rows;
        EXPECT_TRUE(ShowsItsCells(command));
        SaveArtifact(frame, "demo-first-screen.png");
    });
}

TEST_F(DemoScreenDrawing, ABreakpointRowStaysMarkedNextToTheProgramCounterRow) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        TypeCommand(frame, QStringLiteral("BP .demo.c:35"));
        TypeCommand(frame, QStringLiteral("G"));
        TCODEWindow& code = *frame.CurrentCodeWindow();
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F10);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && CodeRowOf("0036") > 0; }));
        // The stop on line 36 lies right below the breakpoint on 35.
        const int breakRow = CodeRowOf("0035") - code.FirstScreenRow();
        ASSERT_EQ(CodeRowOf("0036") - code.FirstScreenRow(), breakRow + 1);
        ASSERT_EQ(engine_.CellAttribute(breakRow + code.FirstScreenRow(), 5), 15);
        ASSERT_EQ(engine_.CellAttribute(breakRow + 1 + code.FirstScreenRow(), 5), 96);
        const QImage& image = code.BackingImage();
        const LayoutRecord& layout = *code.Layout();
        const int h = code.CellHeight();
        const int x = (code.Columns() - 2) * code.CellWidth();
        const int top = breakRow * h;
        // A line in the text colour across the breakpoint row, beyond its
        // text...
        int line = -1;
        for (int y = top; y < top + h; ++y)
            if (image.pixelColor(x, y) == RecordColour(layout.Text)) line = y;
        EXPECT_GE(line, top);
        // ...set apart from the program-counter row's band by the row's own
        // background, so that it does not run into the band.
        EXPECT_EQ(image.pixelColor(x, top + h - 1), RecordColour(layout.Background));
        EXPECT_EQ(image.pixelColor(x, top + h), InverseColour(layout.Background));
        EXPECT_TRUE(ShowsItsCells(code));
        SaveArtifact(frame, "demo-breakpoint-next-to-pc.png");
    });
}

TEST_F(DemoScreenDrawing, HeartbeatsThatChangeNothingDrawNothing) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        const auto idleBeats = [&](const char* when) {
            // Past the time a status text stays.
            Beats(frame, 60);
            PaintCounter paints;
            Beats(frame, 40);
            EXPECT_EQ(paints.count, 0) << when << ": " << paints.Painted();
        };
        idleBeats("loaded");
        // After a run that stopped at a breakpoint.
        TypeCommand(frame, QStringLiteral("BP .demo.c:35"));
        TypeCommand(frame, QStringLiteral("G"));
        idleBeats("stopped");
        // What changes is still drawn.
        PaintCounter paints;
        TypeCommand(frame, QStringLiteral("? 1"));
        Beats(frame, 2);
        EXPECT_GT(paints.byObject[frame.CommandWindow()->Grid()], 0) << paints.Painted();
    });
}

}  // namespace
}  // namespace orv::ui::testing
