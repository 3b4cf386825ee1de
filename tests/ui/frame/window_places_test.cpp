// Where the frame puts the debugger windows on the demo project at the
// default 1000x700 frame: every shown list window wide enough for its lines
// in the project's layout and after Tile, the icons of the minimised
// windows beneath every shown window and in rows that Tile and Cascade
// leave free, and Cascade's readable sizes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <string>
#include <vector>

#include "ui/frame/mdi_client.h"
#include "ui/lists/sub_window.h"
#include "ui/support/demo_frame_test.h"
#include "views/frame/window_kind.h"

namespace orv::ui::testing {
namespace {

class WindowPlaces : public DemoFrameTest {
protected:
    // The demo loaded by init.mcr, at the frame's default size (the
    // offscreen screen is smaller than the frame the project file names).
    void WaitReady(VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        frame.resize(1000, 700);
        QApplication::processEvents();
        Beats(frame, 5);
    }
};

// The lines of the shown list windows that the window cuts: "kind: text".
std::vector<std::string> CutLines(VQ_Frame& frame) {
    std::vector<std::string> cut;
    for (int k = 0; k <= kWindowIO; ++k) {
        auto* w = qobject_cast<TSubWindow*>(frame.WindowOf(k));
        if (w == nullptr || w->isMinimized() || w->isHidden()) continue;
        // Columns shown whole: the last one may be cut by the edge.
        const int whole = w->Grid()->width() / w->CellWidth();
        const views::ListPosition& p = w->Position();
        for (int row = 0; row < w->Rows(); ++row) {
            const uint64_t item = static_cast<uint64_t>(p.TopItem) + static_cast<uint64_t>(row);
            if (item >= p.ItemCount) break;
            std::string text;
            if (w->Model().LineText(item, text) == views::kLineHidden) continue;
            text.erase(text.find_last_not_of(' ') + 1);
            if (static_cast<int>(text.size()) > whole || text.ends_with(">>>"))
                cut.push_back(std::to_string(k) + ": " + text);
        }
    }
    return cut;
}

// The shown windows and the icons, each with its place among its siblings
// (higher lies over lower).
struct Stacked {
    std::vector<std::pair<QMdiSubWindow*, int>> shown, icons;
};

Stacked StackOf(VQ_Frame& frame) {
    Stacked s;
    const QList<QMdiSubWindow*> order = frame.Client()->subWindowList(QMdiArea::StackingOrder);
    for (int i = 0; i < order.size(); ++i) {
        QMdiSubWindow* w = order[i];
        if (w->isHidden()) continue;
        (w->isMinimized() ? s.icons : s.shown).emplace_back(w, i);
    }
    return s;
}

// Icons that cross a shown window, by caption: lying over it (a title bar
// over its lines), or with covered, any that the window hides.
std::vector<std::string> IconsCrossing(VQ_Frame& frame, bool covered) {
    std::vector<std::string> crossing;
    const Stacked s = StackOf(frame);
    for (const auto& [icon, iconPlace] : s.icons)
        for (const auto& [window, place] : s.shown)
            if ((covered || iconPlace > place) && icon->geometry().intersects(window->geometry()))
                crossing.push_back(icon->windowTitle().toStdString() + (covered ? " under " : " over ") +
                                   window->windowTitle().toStdString());
    return crossing;
}

TEST_F(WindowPlaces, TheDemoLayoutAndTileShowEveryLineWholeAndTheIcons) {
    RunProgram([&](VQ_Frame& frame) {
        WaitReady(frame);
        ASSERT_FALSE(StackOf(frame).icons.empty());
        EXPECT_EQ(CutLines(frame), std::vector<std::string>{});
        EXPECT_EQ(IconsCrossing(frame, true), std::vector<std::string>{});
        SaveArtifact(frame, "places-demo-layout.png");

        frame.Client()->CmTile();
        QApplication::processEvents();
        EXPECT_EQ(CutLines(frame), std::vector<std::string>{});
        EXPECT_EQ(IconsCrossing(frame, true), std::vector<std::string>{});
        SaveArtifact(frame, "places-tile.png");

        // A window minimised now goes beneath the shown ones too.
        frame.WindowOf(kWindowStack)->showMinimized();
        QApplication::processEvents();
        EXPECT_EQ(IconsCrossing(frame, false), std::vector<std::string>{});
    });
}

TEST_F(WindowPlaces, CascadeKeepsReadableSizesWithTheActiveWindowInFront) {
    RunProgram([&](VQ_Frame& frame) {
        WaitReady(frame);
        TVQWindow* active = frame.ActiveWindow();
        ASSERT_NE(active, nullptr);
        frame.Client()->CmCascade();
        QApplication::processEvents();
        const QSize area = frame.Client()->viewport()->size();
        const Stacked s = StackOf(frame);
        ASSERT_GE(s.shown.size(), 2u);
        int previousTop = -1;
        for (const auto& [w, place] : s.shown) {
            const QRect g = w->geometry();
            EXPECT_GE(g.width(), area.width() / 2) << w->windowTitle().toStdString();
            EXPECT_GE(g.height(), area.height() / 3) << w->windowTitle().toStdString();
            EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(g)) << w->windowTitle().toStdString();
            // Back to front, each a step lower than the one behind it.
            EXPECT_GT(g.top(), previousTop) << w->windowTitle().toStdString();
            previousTop = g.top();
        }
        EXPECT_EQ(s.shown.back().first, active);
        EXPECT_EQ(frame.ActiveWindow(), active);
        EXPECT_EQ(IconsCrossing(frame, true), std::vector<std::string>{});
        SaveArtifact(frame, "places-cascade.png");
    });
}

}  // namespace
}  // namespace orv::ui::testing
