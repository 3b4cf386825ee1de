/*
 * Turns Qt events into calls on the pane model and keeps an image in step with the model's cells.
 * An input event goes to an IOPane function and then, through AfterEvent, to PaintChanges, which
 * moves the image by the model's scroll shift, draws the changed runs and sets the scroll bars.
 * paintEvent only copies from that image. The model is created in the constructor and destroyed in
 * the destructor, so the calls on it belong between the two.
 */
#include "ui/io/io_info.h"

#include <QKeyEvent>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "engine/cp932.h"
#include "ui/bridge/cp932_text.h"
#include "ui/windows/window_font.h"

namespace orv::ui {

namespace {

// Keys without a case become Other, which keyPressEvent then splits into characters and the rest.
IOKey PaneKeyOf(int key) {
    switch (key) {
    case Qt::Key_Up: return IOKey::Up;
    case Qt::Key_Down: return IOKey::Down;
    case Qt::Key_Left: return IOKey::Left;
    case Qt::Key_Right: return IOKey::Right;
    case Qt::Key_Return:
    case Qt::Key_Enter: return IOKey::Enter;
    case Qt::Key_Escape: return IOKey::Escape;
    case Qt::Key_Backspace: return IOKey::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return IOKey::Tab;
    default: return IOKey::Other;
    }
}

uint16_t PaneModifiers(Qt::KeyboardModifiers m) {
    uint16_t bits = 0;
    if (m & Qt::ShiftModifier) bits |= kIOModShift;
    if (m & Qt::ControlModifier) bits |= kIOModCtrl;
    return bits;
}

// A function key has no text, and Ctrl with a letter usually gives a control character, so both
// fail this test and reach the model as key presses.
bool IsCharacterKey(const QKeyEvent& event) {
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

TIOInfo::TIOInfo(QWidget* parent) : QAbstractScrollArea(parent), host_(*this) {
    setObjectName("TIOInfo");
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    host_.CellToGlobal = [this](IOCell cell) { return CellToGlobal(cell); };
    host_.CellSize = [this] { return CellSize(); };
    host_.PaneFont = [this] { return font_; };
    // Without its planes the pane shows the memory error and nothing else.
    IOPaneCreate();
    QFont font("Monospace");
    font.setStyleHint(QFont::TypeWriter);
    // Must follow IOPaneCreate, because SetFont ends in resizeEvent, which can call IOPaneResize
    // and paint.
    SetFont(font);
}

// The callbacks are emptied before the model goes, so the tests in keyPressEvent and AfterEvent
// skip them from here on.
TIOInfo::~TIOInfo() {
    ForwardKey = nullptr;
    OnPaneFocusChanged = nullptr;
    IOPaneDestroy();
}

void TIOInfo::SetFont(const QFont& font) {
    font_ = font;
    font_.setFixedPitch(true);
    const CellMetrics cells = MeasureCells(font_);
    // At least 1, because CellAt, SyncScrollBars and resizeEvent divide by the cell size.
    cellWidth_ = std::max(1, cells.width);
    cellHeight_ = std::max(1, cells.height);
    baseline_ = cells.baseline;
    // A new cell size changes how many cells fit. The null event runs the same rebuild as a real
    // resize but skips the base class handler, which needs an event.
    resizeEvent(nullptr);
}

void TIOInfo::SetColors(const QColor& text, const QColor& background) {
    text_ = text;
    background_ = background;
    image_.fill(background_);
    Redraw(true);
}

void TIOInfo::Redraw(bool full) {
    IOPaneCompose();
    if (full) {
        IOPaneRepaintAll();
        image_.fill(background_);
    }
    PaintChanges();
}

void TIOInfo::PaintChanges() {
    // There is no image until the viewport first has a size; returning here leaves the shift and
    // the runs unread.
    if (image_.isNull()) return;
    const std::string error = IOPaneErrorText();
    if (!error.empty()) {
        DrawError(error);
        SyncScrollBars();
        return;
    }
    // The error text has replaced the cells in the image, so all of them must be drawn again, not
    // just the latest changes.
    if (showingError_) {
        showingError_ = false;
        image_.fill(background_);
        IOPaneRepaintAll();
    }
    const IOPaneShift shift = IOPaneTakeScrollShift();
    // Shifting comes before the runs, whose positions already count from the scrolled corner. With
    // 2 rows of 16 pixels the old picture is drawn at y -32, and the strip it leaves stays
    // background until runs fill it. The copy is needed because the fill wipes the source.
    if (shift.Columns != 0 || shift.Rows != 0) {
        const QImage old = image_.copy();
        image_.fill(background_);
        QPainter p(&image_);
        p.drawImage(-shift.Columns * cellWidth_, -shift.Rows * cellHeight_, old);
    }
    {
        QPainter p(&image_);
        p.setFont(font_);
        for (const IOPaneRun& run : IOPaneChangedRuns()) DrawRun(p, run);
    }
    SyncScrollBars();
    viewport()->update();
}

void TIOInfo::DrawRun(QPainter& painter, const IOPaneRun& run) {
    // Attribute 0 is text on the background; 1 (highlighted) and 2 (a
    // button held down) are drawn inverted.
    const bool inverted = run.Attr != kIOAttrNormal;
    const QColor back = inverted ? text_ : background_;
    const QColor fore = inverted ? background_ : text_;
    const int x = run.Column * cellWidth_;
    const int y = run.Row * cellHeight_;
    painter.fillRect(x, y, static_cast<int>(run.Text.size()) * cellWidth_, cellHeight_, back);
    painter.setPen(fore);
    // Each character at its own cell, so that the columns stay where the
    // grid has them whatever the font's widths of two-byte characters.
    size_t i = 0;
    // i counts bytes and each byte takes one cell: with 8-pixel cells, a two-byte character at
    // byte 3 is drawn at x + 24 and the next one at x + 40.
    while (i < run.Text.size()) {
        const size_t n = Cp932CharLength(run.Text, i);
        if (run.Text[i] != ' ')
            painter.drawText(x + static_cast<int>(i) * cellWidth_, y + baseline_, FromCp932(run.Text.substr(i, n)));
        i += n;
    }
}

void TIOInfo::DrawError(const std::string& text) {
    showingError_ = true;
    image_.fill(background_);
    QPainter p(&image_);
    p.setFont(font_);
    p.setPen(text_);
    p.drawText(0, baseline_, FromCp932(Cp932Prefix(text, 128)));
    viewport()->update();
}

void TIOInfo::SyncScrollBars() {
    const IOPaneScrollState s = IOPaneScrollInfo();
    // Changing a range or value makes Qt call scrollContentsBy; the flag keeps these changes from
    // going back to the model as user scrolling. Each range is set before its value, since a
    // scroll bar clamps the value to its range.
    syncing_ = true;
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    const bool plain = !IOPaneErrorText().empty();
    v->setRange(0, plain ? 0 : s.RowRange);
    v->setPageStep(std::max(1, viewport()->height() / cellHeight_));
    v->setValue(s.Row);
    h->setRange(0, plain ? 0 : s.ColumnRange);
    h->setPageStep(std::max(1, viewport()->width() / cellWidth_));
    h->setValue(s.Column);
    syncing_ = false;
}

IOCell TIOInfo::CellAt(QPoint point) const {
    const IOPaneScrollState s = IOPaneScrollInfo();
    // With 8-pixel cells and the pane scrolled to column 10, x 50 gives 6 + 10, column 16.
    return {point.x() / cellWidth_ + s.Column, point.y() / cellHeight_ + s.Row};
}

// The inverse of CellAt for a cell's corner; a cell scrolled out of view gives a point outside the
// viewport.
QPoint TIOInfo::CellToGlobal(IOCell cell) const {
    const IOPaneScrollState s = IOPaneScrollInfo();
    return viewport()->mapToGlobal(QPoint((cell.Column - s.Column) * cellWidth_, (cell.Row - s.Row) * cellHeight_));
}

bool TIOInfo::event(QEvent* event) {
    // Tab (without Ctrl) toggles the pane's keyboard: taken before Qt's
    // focus chain would move the focus with it.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Tab arrives as Key_Backtab, so both codes are tested.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(key->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TIOInfo::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QRect r = event->rect();
    // The viewport is marked opaque, so Qt does not clear it; this fill covers whatever the image
    // does not.
    p.fillRect(r, background_);
    p.drawImage(r.topLeft(), image_, r);
}

// The image is replaced, not scaled, so the model must learn the new grid size before PaintChanges
// asks it for runs. Cell counts round up: 100 pixels at 8 per cell give 13 columns, the last one
// partly visible.
void TIOInfo::resizeEvent(QResizeEvent* event) {
    if (event) QAbstractScrollArea::resizeEvent(event);
    const QSize size = viewport()->size();
    if (size.isEmpty()) return;
    image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(background_);
    // Partly visible cells at the right and bottom edges are drawn too.
    IOPaneResize((size.width() + cellWidth_ - 1) / cellWidth_, (size.height() + cellHeight_ - 1) / cellHeight_);
    PaintChanges();
}

void TIOInfo::keyPressEvent(QKeyEvent* event) {
    // Read before the model handles the key, since AfterEvent can only notice a change against the
    // earlier state.
    const bool focusBefore = IOPaneHasFocus();
    const IOKey key = PaneKeyOf(event->key());
    bool handled = false;
    if (key == IOKey::Other && IsCharacterKey(*event)) {
        // Characters are dropped while the pane has the keyboard.
        handled = IOPaneChar();
    } else {
        handled = IOPaneKeyDown(host_, key, PaneModifiers(event->modifiers()));
    }
    if (!handled && ForwardKey) ForwardKey(event);
    AfterEvent(focusBefore);
}

void TIOInfo::mousePressEvent(QMouseEvent* event) {
    const bool focusBefore = IOPaneHasFocus();
    const IOCell cell = CellAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) IOPaneLButtonDown(host_, cell);
    else if (event->button() == Qt::RightButton) IOPaneRButtonDown(host_, cell);
    AfterEvent(focusBefore);
}

void TIOInfo::mouseReleaseEvent(QMouseEvent* event) {
    // RD and WR keep the mouse from their press (Qt's implicit grab), so
    // a release outside the button reaches the pane and reads nothing.
    if (event->button() != Qt::LeftButton) return;
    const bool focusBefore = IOPaneHasFocus();
    IOPaneLButtonUp(host_, CellAt(event->position().toPoint()));
    AfterEvent(focusBefore);
}

// Qt sends this event in place of the second press, so the model gets down, up, double click, up.
void TIOInfo::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const bool focusBefore = IOPaneHasFocus();
    IOPaneLButtonDblClk(host_, CellAt(event->position().toPoint()));
    AfterEvent(focusBefore);
}

// dx and dy only tell which bar moved; the model gets the bar's absolute row or column.
// PaintChanges then sets the bars from the model's position, and syncing_ stops that from coming
// back here.
void TIOInfo::scrollContentsBy(int dx, int dy) {
    if (syncing_) return;
    if (dy != 0) IOPaneScroll(true, IOScrollAction::Thumb, verticalScrollBar()->value());
    if (dx != 0) IOPaneScroll(false, IOScrollAction::Thumb, horizontalScrollBar()->value());
    PaintChanges();
}

void TIOInfo::AfterEvent(bool focusBefore) {
    PaintChanges();
    // Called last, so the image already matches the model when the window reacts.
    if (IOPaneHasFocus() != focusBefore && OnPaneFocusChanged) OnPaneFocusChanged();
}

}  // namespace orv::ui
