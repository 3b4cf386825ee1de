#include "ui/frame/mdi_client.h"

#include <QKeyEvent>
#include <QMdiSubWindow>

#include "ui/frame/vq_frame.h"
#include "ui/windows/key_codes.h"
#include "ui/windows/vq_window.h"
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
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier))
            return false;
    }
    return QMdiArea::eventFilter(watched, event);
}

void TMDICltNEW::keyPressEvent(QKeyEvent* event) {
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
        shown[k] = k != kWindowInspect && w != nullptr && !w->isMinimized();
    }
    const int wd = viewport()->width() - 2;
    const int ht = viewport()->height() - 2;
    SetRect(Project().Layouts[kLayoutClient], {0, 0, wd, ht});
    for (const TilePlacement& p : TileWindows(shown, wd, ht)) {
        LayoutRecord& r = Project().Layouts[p.kind];
        SetRect(r, p.rect);
        r.ShowState = kShowMoveToRecord;
        frame_.WindowOf(p.kind)->StoreLayout();
    }
}

void TMDICltNEW::CmCascade() {
    frame_.CloseNewestInspect();
    if (QMdiSubWindow* active = activeSubWindow(); active != nullptr && active->isMaximized()) active->showNormal();
    for (int k = 0; k < kWindowKindCount; ++k) {
        const TVQWindow* w = frame_.WindowOf(k);
        if (k != kWindowInspect && w != nullptr && !w->isMinimized()) Project().Layouts[k].MoveSize = 0;
    }
    cascadeSubWindows();
    SetRect(Project().Layouts[kLayoutClient], {0, 0, viewport()->width() - 2, viewport()->height() - 2});
}

void TMDICltNEW::CmArrangeIcons() {
    int x = 0;
    for (QMdiSubWindow* w : subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized() || w->isHidden()) continue;
        const QSize size = w->size();
        if (x > 0 && x + size.width() > viewport()->width()) x = 0;
        w->move(x, viewport()->height() - size.height());
        x += size.width();
    }
}

}  // namespace orv::ui
