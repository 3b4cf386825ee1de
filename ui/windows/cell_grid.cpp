/*
 * Passes Qt's events for the grid on to the owning window and paints that window's backing image.
 * Keys and modifiers are put into the window's terms here, while the owner decides what they do. A
 * paint first brings the image up to date, then copies the part asked for and lays the overlay on
 * top.
 */
#include "ui/windows/cell_grid.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

#include "ui/windows/key_codes.h"
#include "ui/windows/vq_window.h"

namespace orv::ui {

CellGrid::CellGrid(TVQWindow& owner, QWidget* parent) : QWidget(parent), owner_(&owner) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background before a paint, so paintEvent has to cover the whole area
    // asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
}

void CellGrid::paintEvent(QPaintEvent* event) {
    if (!owner_) return;
    // Both calls can change the image, so they come before it is copied; SettleImage answers with
    // the area concerned, which the end of the paint needs.
    owner_->RedrawIfStale();
    const QRect drawn = owner_->SettleImage();
    QPainter p(this);
    p.drawImage(event->rect(), owner_->image_, event->rect());
    owner_->PaintOverlay(p);
    // Rows that changed outside the area asked for are shown by one more
    // paint.
    if (const QRegion rest = QRegion(drawn) - event->region(); !rest.isEmpty()) update(rest);
}

void CellGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (owner_) owner_->GridResized(event->size());
}

void CellGrid::keyPressEvent(QKeyEvent* event) {
    owner_->KeyPressed(event);
}

void CellGrid::keyReleaseEvent(QKeyEvent* event) {
    // A held key arrives as repeated release and press pairs; the owner hears only of the real
    // release.
    if (event->isAutoRepeat()) return;
    owner_->EvKeyUp(VirtualKeyOf(event->key()), ModifierWordOf(*event));
}

void CellGrid::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is passed on; text still being composed in the input method is not shown
    // here.
    if (!event->commitString().isEmpty()) owner_->EvChar(event->commitString());
    event->accept();
}

QVariant CellGrid::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImCursorRectangle && owner_) return owner_->CaretRectangle();
    if (query == Qt::ImEnabled) return true;
    return QWidget::inputMethodQuery(query);
}

void CellGrid::mousePressEvent(QMouseEvent* event) { owner_->MousePressed(event); }

void CellGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (owner_ && event->button() == Qt::LeftButton) owner_->MouseReleased(event);
}

void CellGrid::mouseMoveEvent(QMouseEvent* event) {
    if (owner_) owner_->MouseMoved(event);
}

void CellGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a quick pair here in place of mousePressEvent.
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) owner_->EvLButtonDblClk(at, ModifierWord(event->modifiers()));
    else if (event->button() == Qt::RightButton) owner_->EvRButtonDblClk(at, ModifierWord(event->modifiers()));
}

void CellGrid::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (owner_) owner_->EvSetFocus();
}

void CellGrid::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (owner_) owner_->EvKillFocus();
}

void CellGrid::contextMenuEvent(QContextMenuEvent* event) {
    // The right press opens the popup; the keyboard's menu key counts as
    // the keyboard form.
    if (event->reason() == QContextMenuEvent::Keyboard) owner_->EvRButtonDown(event->pos(), true);
    event->accept();
}

}  // namespace orv::ui
