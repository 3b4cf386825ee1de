#include "ui/windows/cell_grid.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

#include "ui/windows/vq_window.h"

namespace orv::ui {

CellGrid::CellGrid(TVQWindow& owner) : QWidget(&owner), owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
}

void CellGrid::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.drawImage(event->rect(), owner_.BackingImage(), event->rect());
}

void CellGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    owner_.GridResized(event->size());
}

void CellGrid::keyPressEvent(QKeyEvent* event) { owner_.KeyPressed(event); }

void CellGrid::mousePressEvent(QMouseEvent* event) { owner_.MousePressed(event); }

void CellGrid::contextMenuEvent(QContextMenuEvent* event) {
    // The right press opens the popup; the keyboard's menu key counts as
    // the keyboard form.
    if (event->reason() == QContextMenuEvent::Keyboard) owner_.EvRButtonDown(event->pos(), true);
    event->accept();
}

}  // namespace orv::ui
