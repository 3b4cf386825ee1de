/*
 * Keeps a debugger window's text grid as an image and draws it row by row: PrepareRow fills row
 * buffers shared by the windows, and DrawRow paints them into the image with the selection band on
 * top. EvSize turns the pixel size into rows and columns and makes a new image when the size
 * changes. Place, state and font come from a layout record: ApplyLayout carries the record to the
 * window, StoreLayout carries the window back, and flags keep the first from triggering the
 * second. Keys and presses pass through shortcuts and handlers before they become characters, a
 * menu or an armed selection.
 */
#include "ui/windows/vq_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <functional>

#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/vq_frame.h"
#include "ui/windows/cell_glyphs.h"
#include "ui/windows/cell_grid.h"
#include "ui/windows/key_codes.h"
#include "views/frame/project_session.h"
#include "views/frame/project_state.h"
#include "views/frame/store_layout.h"
#include "views/frame/window_kind.h"
#include "views/frame/window_shortcuts.h"
#include "views/frame/window_side_state.h"
#include "views/frame/window_stacking.h"
#include "views/menu/window_menu_titles.h"

namespace orv::ui {

namespace {

constexpr int kMaxColumns = 256;
constexpr int kPageCopyCommand = 410;
constexpr int kFindCommand = 482;
constexpr int kFindNextCommand = 483;
// Ticks after an activation or a popup in which a press is part of it.
constexpr uint32_t kClickTicks = 4;
// Click columns of the code area for the Ctrl+right press.
constexpr int kClickColumnSource = 5;
constexpr int kClickColumnDisassembly = 8;
constexpr int kCodeAreaSource = 2;

}  // namespace

// One pair of buffers serves all windows and holds one row at a time, so a row must be drawn or
// copied before another is prepared.
SharedRowBuffers& SharedRows() {
    static SharedRowBuffers rows;
    return rows;
}

TVQWindow::TVQWindow(VQ_Frame& frame, int kind, const QString& caption) : frame_(frame), kind_(kind) {
    setWindowTitle(caption);
    // Inspect windows are destroyed by closing; the other kinds are minimised by closeEvent unless
    // the frame itself is closing.
    setAttribute(Qt::WA_DeleteOnClose, kind == kWindowInspect);
    // The grid and, for the text windows, a vertical scroll bar beside it.
    auto* client = new QWidget(this);
    auto* row = new QHBoxLayout(client);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    grid_ = new CellGrid(*this, client);
    vscroll_ = new QScrollBar(Qt::Vertical, client);
    vscroll_->setFocusPolicy(Qt::NoFocus);
    vscroll_->hide();
    row->addWidget(grid_, 1);
    row->addWidget(vscroll_);
    setWidget(client);
    setFocusProxy(grid_);
    // The system menu's keys belong to the debugger's windows.
    if (QMenu* m = systemMenu())
        for (QAction* a : m->actions()) a->setShortcuts({});
    BuildObjectMenu();
    frame.Client()->addSubWindow(this);
    // Runs while the derived part does not exist yet, so a virtual call made during it reaches
    // this class's version.
    ApplyLayout(0);
}

TVQWindow::~TVQWindow() {
    // The grid is a child widget, deleted only by the base destructor after this class's members
    // are gone, so it is told first.
    grid_->OwnerGone();
    if (Selection().owner == this) Selection().owner = nullptr;
    if (kind_ != kWindowInspect) WindowSide().WindowsClosing = true;
    frame_.WindowDestroyed(this);
}

QWidget* TVQWindow::Grid() const { return grid_; }

void TVQWindow::BuildObjectMenu() {
    const std::string_view title = views::WindowMenuTitle(kind_);
    objectMenu_ = new QMenu(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())), this);
    QAction* copy = objectMenu_->addAction(QStringLiteral("ﾍﾟｰｼﾞ複写(&C)"));
    copy->setData(kPageCopyCommand);
    connect(copy, &QAction::triggered, this, [this] { CmPageCopy(); });
    connect(objectMenu_, &QMenu::aboutToShow, this, [this] { frame_.EvInitMenuPopup(objectMenu_); });
}

void TVQWindow::RunMenuEnablers() {
    const std::function<void(QMenu*)> run = [&run](QMenu* menu) {
        // Emitting the signal without opening the menu runs the enabling code connected to it, so
        // the actions' states become current; submenus are walked as well.
        emit menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->menu() != nullptr) run(a->menu());
    };
    if (objectMenu_ != nullptr) run(objectMenu_);
}

void TVQWindow::AddFindCommands(QMenu* menu) {
    QAction* find = menu->addAction(QStringLiteral("文字列の検索..(&F)"));
    find->setData(kFindCommand);
    connect(find, &QAction::triggered, this, [this] { CmFind(); });
    QAction* next = menu->addAction(QStringLiteral("次を検索(&N)"));
    next->setData(kFindNextCommand);
    connect(next, &QAction::triggered, this, [this] { CmFindNext(); });
    connect(menu, &QMenu::aboutToShow, this, [this, find, next] {
        find->setEnabled(FindEnabled());
        next->setEnabled(FindNextEnabled());
    });
}

// --- layout -----------------------------------------------------------------------

void TVQWindow::BuildFont() {
    font_ = BuildWindowFont(*layout_);
    // The order matters: cell sizes come from the font, and the glyph set is chosen by font, cell
    // width and baseline, so stale sizes would pick glyphs that do not fit the grid.
    cells_ = MeasureCells(font_);
    glyphs_ = &GlyphsFor(font_, cells_.width, cells_.baseline);
    MeasureWidths();
}

// Mode 0 takes the first place and state from the record, mode 1 brings the minimised or normal
// state and the font back in line with it, and mode 2 shows the window unless it is minimised.
void TVQWindow::ApplyLayout(int mode) {
    LayoutTable& layouts = Project().Layouts;
    // While set, StoreLayout and moveEvent leave the record alone; without it the move and state
    // events caused here could overwrite the very values being applied.
    applying_ = true;
    if (mode == 0) {
        // Inspect windows come and go; they borrow their kind's look only.
        layout_ = &layouts[kind_];
        hasWidths_ = kind_ > kWindowIO;
        // The cells are measured before the first size: a grid counted in
        // unmeasured cells would outlive a start minimised.
        BuildFont();
        if (kind_ != kWindowInspect) {
            const LayoutRecord& r = *layout_;
            if (r.Right > r.Left && r.Bottom > r.Top) setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
            if (r.ShowState == kShowMinimised) setWindowState(Qt::WindowMinimized);
            else if (r.ShowState == kShowMaximised) setWindowState(Qt::WindowMaximized);
        }
    } else if (mode == 1) {
        frame_.CloseNewestInspect();
        if (TVQWindow* active = frame_.ActiveWindow(); active != nullptr && active->isMaximized()) active->showNormal();
        if (layout_->ShowState == kShowMinimised) {
            if (!iconic_) showMinimized();
        } else if (iconic_) {
            showNormal();
        }
    }
    if (mode == 1) BuildFont();
    applying_ = false;
    // Only mode 2 goes on. A minimised window is left as an icon and is drawn when it is restored.
    if (mode != 2 || iconic_ || isMinimized()) {
        if (mode == 1) InvalidateWindow();
        return;
    }
    // Show.
    show();
    raise();
    if (layout_->ShowState == kShowMaximised) {
        showMaximized();
    } else if (Project().ResizeToggle) {
        EvSize(0, grid_->size());
        return;
    } else if (kind_ != kWindowInspect && layout_->Right > layout_->Left && layout_->Bottom > layout_->Top) {
        // A rectangle wholly outside the client (saved under a larger
        // frame) would hide the window: it comes to the client's top-left
        // quarter, as a restore would bring it.
        const QSize client = frame_.Client()->viewport()->size();
        const WindowRect r = KeepInClient(RectOf(*layout_), client.width(), client.height());
        SetRect(*layout_, r);
        applying_ = true;
        setGeometry(r.Left, r.Top, r.Width(), r.Height());
        applying_ = false;
    }
    EvSize(0, grid_->size());
    InvalidateWindow();
}

const LayoutRecord* TVQWindow::StoreLayout() {
    // Nothing is stored while a store is running, a layout is being applied or a restore is
    // unfinished, or when the window is outside an MDI area. The caller still gets the record, or
    // null if there is none.
    if (layout_ == nullptr || storing_ || applying_ || restoring_ || mdiArea() == nullptr) return layout_;
    storing_ = true;
    iconic_ = isMinimized();
    ChildGeometry g;
    g.iconic = iconic_;
    g.maximised = isMaximized();
    g.inspect = kind_ == kWindowInspect;
    const QRect r = geometry();
    // Right and bottom are exclusive, so ApplyLayout gets the width back as Right minus Left: left
    // 10 and width 100 store 110, where QRect::right() would give 109.
    g.rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    const QSize client = mdiArea()->viewport()->size();
    g.clientWidth = client.width();
    g.clientHeight = client.height();
    g.resizeToggle = Project().ResizeToggle != 0;
    if (kind_ == kWindowInspect) {
        // No record of its own: nothing is stored.
        storing_ = false;
        return layout_;
    }
    // The namespace's StoreLayout updates the record and may return a place to move to. storing_
    // is still set, so the move and resize this causes do not store again.
    if (const auto move = orv::StoreLayout(*layout_, g)) setGeometry(move->Left, move->Top, move->Width(), move->Height());
    storing_ = false;
    return layout_;
}

void TVQWindow::SetFont(const QFont& chosen) {
    QFont f = chosen;
    f.setFixedPitch(true);
    font_ = f;
    cells_ = MeasureCells(font_);
    glyphs_ = &GlyphsFor(font_, cells_.width, cells_.baseline);
    MeasureWidths();
    if (layout_ != nullptr && kind_ != kWindowInspect) StoreWindowFont(*layout_, font_);
    const int minimum = MinimumHeight();
    if (grid_->height() >= minimum) {
        // The pixel size is unchanged, so only rows and columns are counted again and nothing is
        // stored. EvSize keeps an image of equal size, which is why the redraw below is needed.
        EvSize(kSizeFromFont, grid_->size());
    } else {
        const int frameHeight = height() - grid_->height();
        resize(width(), minimum + frameHeight);
    }
    InvalidateWindow();
}

void TVQWindow::MeasureWidths() {
    if (hasWidths_) widths_.fill(cells_.width);
}

// --- size, move, state ------------------------------------------------------------------

void TVQWindow::GridResized(QSize size) { EvSize(0, size); }

void TVQWindow::EvSize(int sizeType, QSize client) {
    if (sizeType != kSizeFromFont) StoreLayout();
    iconic_ = isMinimized();
    if (!iconic_) {
        // A partly visible last column counts, a partly visible last row does not: with cells 8 by
        // 16, a client of 645 by 390 gives 81 columns and, outside the memo window, 24 rows.
        columns_ = std::min(kMaxColumns, (client.width() + cells_.width - 1) / cells_.width);
        int height = client.height();
        if (kind_ == kWindowMemo) {
            const int taken = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + cells_.height / 3;
            height = taken > height ? 0 : height - taken;
        }
        rows_ = height / cells_.height;
        if (columns_ < 1) columns_ = 1;
        if (rows_ < 1) rows_ = 1;
    }
    // The image is replaced only for a real change of size, and is drawn in full because a new
    // QImage starts with undefined pixels.
    if (client.width() > 0 && client.height() > 0 && image_.size() != client) {
        image_ = QImage(client, QImage::Format_RGB32);
        DrawAllRows();
    }
}

void TVQWindow::moveEvent(QMoveEvent* event) {
    JMDIChild::moveEvent(event);
    // Moves made under storing_ or applying_ come from this class and do not mark the window as
    // moved. The mark is set before StoreLayout reads the record.
    if (layout_ != nullptr && layout_->MoveSize == kMoveSizeManaged && !storing_ && !applying_)
        layout_->MoveSize = kMoveSizeMoved;
    StoreLayout();
}

void TVQWindow::changeEvent(QEvent* event) {
    JMDIChild::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const bool was = iconic_;
    iconic_ = isMinimized();
    // The area has just raised a new icon over the other windows, or taken one away.
    const bool wasMinimised = (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) != 0;
    // iconic_ cannot tell the old state here, since closeEvent sets it before the window is
    // minimised. The event's own old state is compared instead, so the icons are arranged when the
    // window really became one or ceased to be one.
    const bool iconsChanged = wasMinimised != iconic_ && mdiArea() != nullptr;
    if (was && !iconic_ && !restoring_) {
        // The library brings a restored window back to where it stood
        // before it was minimised, over several steps; once they are done
        // the record, still marked minimised, decides the place (the
        // client's top-left quarter for a place outside the client).
        restoring_ = true;
        // A zero timer runs after the events already under way. The window is its context object,
        // so the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            restoring_ = false;
            StoreLayout();
            InvalidateWindow();
        });
        if (iconsChanged) frame_.Client()->CmArrangeIcons();
        return;
    }
    StoreLayout();
    if (was && !iconic_) InvalidateWindow();
    if (iconsChanged) frame_.Client()->CmArrangeIcons();
}

void TVQWindow::mousePressEvent(QMouseEvent* event) {
    // A press on the window's own border or caption: what follows is the
    // user's move or size.
    userDragging_ = true;
    JMDIChild::mousePressEvent(event);
}

void TVQWindow::mouseReleaseEvent(QMouseEvent* event) {
    JMDIChild::mouseReleaseEvent(event);
    userDragging_ = false;
}

bool TVQWindow::event(QEvent* event) {
    // Under the modal progress display every debugger window is inert.
    if (WindowSide().ProgressMode == kProgressModal) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            return true;
        default:
            break;
        }
    }
    // The user dragging a border: the new rectangle is stored whole.
    const bool userSizing = event->type() == QEvent::Resize && userDragging_ && layout_ != nullptr;
    if (userSizing) layout_->MoveSize = 0;
    const bool handled = JMDIChild::event(event);
    if (userSizing) {
        StoreLayout();
        layout_->MoveSize = 0;
    }
    return handled;
}

void TVQWindow::closeEvent(QCloseEvent* event) {
    if (kind_ == kWindowInspect || frame_.Closing()) {
        JMDIChild::closeEvent(event);
        return;
    }
    // Closing a debugger window minimises it.
    event->ignore();
    // Set at once, although minimising waits until the close event is over, so InvalidateWindow
    // skips drawing in the meantime.
    iconic_ = true;
    QTimer::singleShot(0, this, [this] { showMinimized(); });
}

// --- drawing ------------------------------------------------------------------------------

int TVQWindow::GetLineText(int, int, std::string& text) {
    // By default the engine's pending message is the text for whatever row is asked; a number of
    // zero or below gives empty text.
    const int pending = frame_.Engine().PendingMessage();
    text = pending > 0 ? std::string(TableString(pending)) : std::string();
    return kAttrText;
}

void TVQWindow::Redraw() { InvalidateWindow(); }

// Nothing is scrolled here: the row next to the top edge is redrawn, with a header row also the
// one below it, and false is returned, at which TrackSelection takes back its scrolled count and
// stops.
bool TVQWindow::ScrollLineUp() {
    if (rows_ <= 2) return false;
    PrepareRow(1);
    DrawRow(1);
    if (headerRow_ && rows_ > 3) {
        PrepareRow(2);
        DrawRow(2);
    }
    grid_->update();
    return false;
}

bool TVQWindow::ScrollLineDown() {
    if (rows_ <= 2) return false;
    PrepareRow(rows_ - 2);
    DrawRow(rows_ - 2);
    grid_->update();
    return false;
}

int TVQWindow::PrepareRow(int) {
    SharedRows().text.fill(' ');
    SharedRows().attributes.fill(kAttrText);
    return 0;
}

void TVQWindow::DrawRow(int row) {
    DrawCells(row, 0, columns_, false);
    DrawSelectionBand(row);
}

void TVQWindow::DrawCells(int row, int first, int end, bool selected) {
    if (layout_ == nullptr) return;
    const uint32_t bg = layout_->Background;
    const uint32_t fg = layout_->Text;
    const uint32_t alt = layout_->AltText;
    PaintCells(row, first, end, [&](uint8_t attr, QColor& back, QColor& text) {
        if (selected) {
            back = RecordColour(fg);
            text = RecordColour(bg);
        } else if (attr == kAttrMarkArea) {
            back = RecordColour(bg);
            text = RecordColour(alt);
        } else if (attr == kAttrCursorMark) {
            back = RecordColour(alt);
            text = RecordColour(bg);
        } else if (attr == kAttrPcRow || attr == kAttrCursorLine) {
            back = InverseColour(bg);
            text = InverseColour(fg);
        } else {
            back = RecordColour(bg);
            text = RecordColour(fg);
        }
    });
}

void TVQWindow::PaintCells(int row, int first, int end, const RunColours& colours) {
    if (image_.isNull() || layout_ == nullptr) return;
    const SharedRowBuffers& rows = SharedRows();
    end = std::min({end, columns_, SharedRowBuffers::kSize});
    QPainter p(&image_);
    const int y = row * cells_.height;
    p.setClipRect(0, y, image_.width(), cells_.height);
    int c = first;
    while (c < end) {
        const uint8_t attr = rows.attributes[c];
        int runEnd = c + 1;
        while (runEnd < end && rows.attributes[runEnd] == attr) ++runEnd;
        // A two-byte character is never split between runs.
        int boundary = c;
        while (boundary < runEnd) boundary += IsLeadByte(rows.text[boundary]) && boundary + 1 < end ? 2 : 1;
        // With a two-byte character on columns 4 and 5 and an attribute change at 5, the run is
        // stretched to 6, so the second half takes the attribute of the first.
        runEnd = std::min(boundary, end);
        QColor back, text;
        colours(attr, back, text);
        const QRect band(c * cells_.width, y, (runEnd - c) * cells_.width, cells_.height);
        p.fillRect(band, back);
        // Up to the last non-blank; a zero byte ends the text of the run.
        int last = c;
        // The background covers the whole run, but glyphs are drawn only up to the last non-blank:
        // "ab" followed by blanks draws two cells.
        for (int i = c; i < runEnd && rows.text[i] != 0; ++i)
            if (rows.text[i] != ' ') last = i + 1;
        if (last > c) {
            p.setPen(text);
            glyphs_->Draw(p, rows.text, c, last, y);
        }
        c = runEnd;
    }
}

void TVQWindow::DrawAllRows() {
    if (image_.isNull()) return;
    // Also colours the strip below the last whole row, which no DrawRow reaches.
    image_.fill(layout_ != nullptr ? RecordColour(layout_->Background) : QColor(Qt::white));
    for (int row = 0; row < rows_; ++row) {
        PrepareRow(row);
        DrawRow(row);
    }
    grid_->update();
}

void TVQWindow::InvalidateWindow() {
    // Nothing is drawn while minimised; changeEvent invalidates the window again on restore.
    if (iconic_) return;
    find_.PreviousMatchLine = 0;
    DrawAllRows();
}

const QImage& TVQWindow::BackingImage() {
    // What settles here was asked to be shown already; a paint still to
    // come shows it.
    if (const QRect drawn = SettleImage(); !drawn.isEmpty()) grid_->update(drawn);
    return image_;
}

void TVQWindow::MarkImageStale() {
    imageStale_ = true;
    if (QWidget* grid = Grid()) grid->update();
}

void TVQWindow::RedrawIfStale() {
    if (!imageStale_ || layout_ == nullptr) return;
    // Cleared before drawing, so a mark set while the rows are being prepared is not lost. Without
    // a layout record the mark stays.
    imageStale_ = false;
    background_ = RecordColour(layout_->Background);
    if (!iconic_) DrawAllRows();
}

// WidenBand relies on these classes: word characters and blanks each widen over their own kind,
// class 3 stands for itself. Bytes above ASCII fall into 3, so half-width kana are taken one by
// one.
int TVQWindow::CharClass(uint8_t c) const {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return 1;
    if (c == ' ') return 2;
    return 3;
}

void TVQWindow::Refresh(bool) { InvalidateWindow(); }

// --- activation, keys, popup --------------------------------------------------------------

void TVQWindow::EvMdiActivate(bool activating) {
    frame_.WaitInterpreterIdle();
    if (!activating) return;
    if (kind_ != kWindowInspect) {
        RaiseInStacking(Project().Layouts, kind_);
        frame_.CloseNewestInspect();
    }
    background_ = RecordColour(layout_->Background);
    InvalidateWindow();
    WindowSide().ActiveChildKind = kind_;
    WindowSide().StatusHintCode = static_cast<uint16_t>(kHintLineBase + std::min(kind_, int{kWindowCommand}));
    find_.PreviousMatchLine = 0;
    // Drops the selection state of this window; together with the tick it lets MousePressed
    // recognise the press that activated the window.
    selection_ = kSelectionActivated;
    activationTime_ = WindowSide().HeartbeatTicks;
    frame_.SwapObjectMenu(this);
}

void TVQWindow::KeyPressed(QKeyEvent* event) {
    EvKeyDown(VirtualKeyOf(event->key()), ModifierWordOf(*event));
    // kModCtrlAlt also serves as a mark that EvKeyDown used the key up: Ctrl+Tab and Ctrl+0 to
    // Ctrl+3 set it too, so their characters do not reach EvChar.
    if (modifiers_ == kModCtrlAlt) return;
    // Keys without text (cursor and function keys) have no characters.
    if (const QString text = CharactersOf(*event); !text.isEmpty()) EvChar(text);
}

void TVQWindow::EvKeyDown(int vk, int modifiers) {
    selection_ &= static_cast<uint16_t>(~kSelectionActivated);
    modifiers_ = modifiers;
    if (modifiers == kModCtrlAlt) {
        WindowSide().StatusHintCode = kShortcutHintCode;
        const int kind = ShortcutKind(vk);
        if (kind >= 0) frame_.ActivateWindow(kind);
        return;
    }
    if ((modifiers & kModCtrl) == 0) return;
    if (vk == kVkTab) {
        frame_.NextWindow(false);
        modifiers_ = kModCtrlAlt;
    } else if (vk >= '0' && vk <= '3') {
        // Ctrl+2 passes 2 plus the restore flag.
        RestoreLayout(vk - '0' + kRestoreFlag);
        modifiers_ = kModCtrlAlt;
    }
}

void TVQWindow::MousePressed(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        if (EvRButtonDownFirst(at, orv::ui::ModifierWord(event->modifiers()))) return;
        EvRButtonDown(at, false);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (EvLButtonDown(at, orv::ui::ModifierWord(event->modifiers()))) return;
    // The press that activated the window is not the start of a selection.
    if ((selection_ & kSelectionActivated) && WindowSide().HeartbeatTicks - activationTime_ <= kClickTicks) {
        selection_ = kSelectionIdle;
        return;
    }
    // A press inside the grid arms a selection; it starts five ticks later.
    const int column = at.x() / cells_.width;
    const int row = at.y() / cells_.height;
    // The signs are tested on the pixels because division rounds toward zero: x = -3 would pass as
    // column 0.
    if (at.x() < 0 || at.y() < 0 || column >= columns_ || row >= rows_) {
        selection_ = kSelectionIdle;
        return;
    }
    Selection().owner = this;
    // This is the armed state, kArmed in the selection code. SelectStep counts its wait from the
    // tick stored below, and MouseReleased disarms it.
    selection_ = 1;
    pressColumn_ = column;
    pressRow_ = row;
    activationTime_ = WindowSide().HeartbeatTicks;
}

void TVQWindow::EvRButtonDown(QPoint point, bool keyboard) {
    if (frame_.ActiveWindow() != this) {
        frame_.ActivateWindow(kind_);
        return;
    }
    WindowSideState& side = WindowSide();
    // The time is that of the last menu's closing, as exec returns only then: after a menu closed
    // at tick 200, presses up to 204 are ignored, so the press that dismissed it does not open
    // another. Zero means no menu so far.
    if (side.HeartbeatTicks - side.LastPopupTime <= kClickTicks && side.LastPopupTime != 0) return;
    if ((selection_ & ~kSelectionActivated) != kSelectionIdle) return;
    QMenu* menu = objectMenu_;
    if (kind_ > kWindowCommand && (CurrentModifierWord() & kModCtrl) && !keyboard) {
        // The clicked row goes to the engine first; the Run menu opens.
        const int column = frame_.Engine().CodeAreaMode() == kCodeAreaSource ? kClickColumnSource
                                                                              : kClickColumnDisassembly;
        // Rows are sent counted from 1: y = 35 with cells 16 high is window row 2 and goes out as
        // 3.
        frame_.Engine().SendClick(column, point.y() / cells_.height + 1);
        if (QMenu* run = frame_.RunMenu()) menu = run;
    }
    // Opened from the keyboard, the menu has no pointer position to use: 80 columns and 24 rows
    // put it at column 27, row 13.
    const QPoint at = keyboard ? QPoint((columns_ / 3 + 1) * cells_.width, (rows_ / 2 + 1) * cells_.height) : point;
    menu->exec(grid_->mapToGlobal(at));
    side.LastPopupTime = side.HeartbeatTicks;
}

}  // namespace orv::ui
