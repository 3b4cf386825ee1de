// Every debugger window's own menu as the user opens it from the menu bar
// or as the window's popup, on the demo: the title with its access key, and
// no item without a text. A shot of each menu is kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <vector>

#include "ui/support/demo_frame_test.h"
#include "ui/windows/vq_window.h"
#include "views/frame/window_kind.h"
#include "views/menu/window_menu_titles.h"

namespace orv::ui::testing {
namespace {

class WindowMenus : public DemoFrameTest {};

// The items without a text, with the path of submenus that leads to them.
void EmptyItems(QMenu& menu, const std::string& path, std::vector<std::string>& empty) {
    // The window fills in its texts and states when the menu opens.
    emit menu.aboutToShow();
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) continue;
        const std::string where = path + "/" + std::to_string(a->data().toInt());
        if (a->text().trimmed().isEmpty()) empty.push_back(where);
        if (a->menu() != nullptr) EmptyItems(*a->menu(), where + " " + a->text().toStdString(), empty);
    }
}

TEST_F(WindowMenus, EveryWindowsMenuHasItsTitleAndATextForEveryItem) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        ASSERT_NE(frame.OpenInspectWindow(QStringLiteral("(@00002000)")), nullptr);
        QApplication::processEvents();
        for (int kind = 0; kind < kWindowKindCount; ++kind) {
            TVQWindow* w = frame.WindowOf(kind);
            ASSERT_NE(w, nullptr) << kind;
            QMenu* menu = w->ObjectMenu();
            ASSERT_NE(menu, nullptr) << kind;
            const std::string_view title = views::WindowMenuTitle(kind);
            EXPECT_EQ(menu->title().toStdString(), title) << kind;
            // In the bar while the window is active, by that title.
            frame.SwapObjectMenu(w);
            bool inBar = false;
            for (QAction* a : frame.menuBar()->actions()) inBar = inBar || (a->menu() == menu && a->text() == menu->title());
            EXPECT_TRUE(inBar) << kind;
            std::vector<std::string> empty;
            EmptyItems(*menu, "", empty);
            EXPECT_EQ(empty, std::vector<std::string>{}) << "kind " << kind;
            // The popup as the user sees it.
            menu->popup(frame.mapToGlobal(QPoint(200, 150)));
            QApplication::processEvents();
            SaveArtifact(*menu, "window-menu-" + std::to_string(kind) + ".png");
            menu->hide();
        }
        frame.SwapObjectMenu(frame.ActiveWindow());
    });
}

}  // namespace
}  // namespace orv::ui::testing
