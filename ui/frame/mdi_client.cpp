/*
 * Lays out the debugger's child windows and passes on the keys that reach the area itself. A key
 * press goes to the window whose kind the shared window-side state names as active. Tile and
 * Cascade first close the newest inspect window and bring a maximised active window back to normal
 * size. They then compute rectangles from the viewport less the icons' rows, write each into the
 * project's layout table and call StoreLayout on its window. CmArrangeIcons ends both by filling
 * the strip left free at the bottom.
 */
#include "ui/frame/mdi_client.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

#include "ui/frame/vq_frame.h"
#include "ui/windows/key_codes.h"
#include "ui/windows/vq_window.h"
#include "views/frame/cascade_layout.h"
#include "views/frame/project_state.h"
#include "views/frame/tile_layout.h"
#include "views/frame/window_rect.h"
#include "views/frame/window_side_state.h"

namespace orv::ui {

TMDICltNEW::TMDICltNEW(VQ_Frame& frame) : QMdiArea(&frame), frame_(frame) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

bool TMDICltNEW::eventFilter(QObject* watched, QEvent* event) {
    // The area's own window switching on Ctrl+Tab would take the key from
    // the debugger's windows.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // False lets the event go on to the watched object without the base class seeing it.
        // Backtab is tested too, since Qt reports Shift+Tab under that key.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier))
            return false;
    }
    return QMdiArea::eventFilter(watched, event);
}

void TMDICltNEW::keyPressEvent(QKeyEvent* event) {
    // Until GuiReady is set keys are dropped, and later too when the active kind has no window.
    if (!WindowSide().GuiReady) return;
    if (TVQWindow* w = frame_.WindowOf(WindowSide().ActiveChildKind))
        w->EvKeyDown(VirtualKeyOf(event->key()), ModifierWordOf(*event));
}

void TMDICltNEW::resizeEvent(QResizeEvent* event) {
    QMdiArea::resizeEvent(event);
    frame_.EvSize();
}

void TMDICltNEW::CmTile() {
    frame_.CloseNewestInspect();
    if (QMdiSubWindow* active = activeSubWindow(); active != nullptr && active->isMaximized()) active->showNormal();
    std::array<bool, kWindowKindCount> shown{};
    for (int k = 0; k < kWindowKindCount; ++k) {
        const TVQWindow* w = frame_.WindowOf(k);
        // Inspect windows get no tile, and a minimised window stays an icon instead of taking a
        // share of the area.
        shown[k] = k != kWindowInspect && w != nullptr && !w->isMinimized();
    }
    const int wd = viewport()->width() - 2;
    const int ht = viewport()->height() - 2;
    SetRect(Project().Layouts[kLayoutClient], {0, 0, wd, ht});
    // A viewport of 802 by 602 with icon rows 30 high gives the windows 800 by 570, while the
    // client's own record keeps the full 800 by 600. WindowOf is used unchecked below, which
    // relies on TileWindows placing just the kinds marked in shown.
    for (const TilePlacement& p : TileWindows(shown, wd, ht - IconRowsHeight())) {
        LayoutRecord& r = Project().Layouts[p.kind];
        SetRect(r, p.rect);
        r.ShowState = kShowMoveToRecord;
        frame_.WindowOf(p.kind)->StoreLayout();
    }
    CmArrangeIcons();
}

void TMDICltNEW::CmCascade() {
    frame_.CloseNewestInspect();
    if (QMdiSubWindow* active = activeSubWindow(); active != nullptr && active->isMaximized()) active->showNormal();
    // Back to front as the windows are stacked now: the active one ends in
    // front.
    std::vector<int> kinds;
    const LayoutTable& layouts = Project().Layouts;
    // One pass per stacking position, from 0 upwards. Windows with equal positions fall in the
    // order of their kinds, and one whose position lies outside the range is not cascaded.
    for (int place = 0; place <= kTopStackingPosition; ++place)
        for (int k = 0; k < kWindowKindCount; ++k) {
            const TVQWindow* w = frame_.WindowOf(k);
            if (k != kWindowInspect && w != nullptr && !w->isMinimized() && layouts[k].StackingPosition == place)
                kinds.push_back(k);
        }
    // One window to the next: a title bar's height.
    int step = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    if (!kinds.empty()) {
        const TVQWindow* first = frame_.WindowOf(kinds.front());
        // The inner widget's y is the height really taken above it, so it replaces the style's
        // figure when it is more than 0.
        if (first->widget() != nullptr && first->widget()->y() > 0) step = first->widget()->y();
    }
    const int wd = viewport()->width() - 2;
    const int ht = viewport()->height() - 2;
    for (const TilePlacement& p : CascadeWindows(kinds, wd, ht - IconRowsHeight(), step)) {
        LayoutRecord& r = Project().Layouts[p.kind];
        r.MoveSize = 0;
        SetRect(r, p.rect);
        r.ShowState = kShowMoveToRecord;
        TVQWindow* w = frame_.WindowOf(p.kind);
        w->StoreLayout();
        w->raise();
    }
    CmArrangeIcons();
    SetRect(Project().Layouts[kLayoutClient], {0, 0, wd, ht});
}

QList<QMdiSubWindow*> TMDICltNEW::Icons() const {
    QList<QMdiSubWindow*> icons;
    for (QMdiSubWindow* w : subWindowList(QMdiArea::CreationOrder))
        if (w->isMinimized() && !w->isHidden()) icons.append(w);
    return icons;
}

// The list must not be empty, as its front is read; both callers return earlier in that case.
QSize TMDICltNEW::IconSize(const QList<QMdiSubWindow*>& icons) const {
    // All are as large as the first, as the area makes them.
    const QSize size = icons.front()->size();
    // At least 1 each way, because IconColumns divides by the width.
    return {std::max(size.width(), 1), std::max(size.height(), 1)};
}

int TMDICltNEW::IconColumns(QSize icon) const { return std::max(1, viewport()->width() / icon.width()); }

int TMDICltNEW::IconRowsHeight() const {
    const QList<QMdiSubWindow*> icons = Icons();
    if (icons.isEmpty()) return 0;
    const QSize icon = IconSize(icons);
    const int columns = IconColumns(icon);
    // Rounded up: 7 icons in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (static_cast<int>(icons.size()) + columns - 1) / columns;
    return rows * icon.height();
}

void TMDICltNEW::CmArrangeIcons() {
    const QList<QMdiSubWindow*> icons = Icons();
    if (icons.isEmpty()) return;
    const QSize icon = IconSize(icons);
    const int columns = IconColumns(icon);
    for (int i = 0; i < icons.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        // Row 0 is the lowest. In a viewport 600 high with 3 columns of icons 160 by 30, icon 4
        // has row 1 and column 1 and goes to x 160, y 540.
        icons[i]->move(column * icon.width(), viewport()->height() - icon.height() - row * icon.height());
        // A title bar lying over a window would hide its lines (the command
        // window's input line at the bottom).
        icons[i]->lower();
    }
}

}  // namespace orv::ui
