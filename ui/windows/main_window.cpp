/*
 * Connects a window of text cells to the engine in both directions. Keys, characters and scroll
 * actions become mailbox words or type-ahead, and ProcessInput then gives the engine time to act
 * on them. For display, PrepareRow fills the shared row buffers from the engine's cells or a
 * frozen copy, and DrawRow turns those buffers into pixels of the window's image. SettleImage
 * compares each prepared row with the cells drawn last, so that only changed rows are drawn again.
 * The caret stays outside the image as an overlay and belongs to one window at a time, recorded in
 * the frame.
 */
#include "ui/windows/main_window.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "ui/bridge/cp932_text.h"
#include "ui/bridge/engine_bridge.h"
#include "ui/frame/vq_frame.h"
#include "ui/windows/cell_glyphs.h"
#include "ui/windows/key_codes.h"
#include "views/frame/window_shortcuts.h"
#include "views/frame/window_side_state.h"
#include "views/text/screen_cells.h"
#include "views/text/text_keys.h"

namespace orv::ui {

namespace {

// Read back from the code scroll flags after a line command: set when the code area really moved.
constexpr uint16_t kScrolledBit = 1;
constexpr uint16_t kReportScrollBit = 0x8000;
constexpr uint16_t kNoCaretBit = 4;
constexpr uint16_t kCodeLineUp = 0x8004;
constexpr uint16_t kCodeLineDown = 0x8002;
constexpr uint16_t kCursorMarkOff = 0x8204;
constexpr uint16_t kCursorMarkOn = 0x8203;
// Key codes with this bit, such as 0x8004, are window commands and bypass the typed-key queue in
// SendToEngine.
constexpr int kWindowCommandBit = 0x8000;
constexpr int kScrollRange = 1000;
// The scroll bar's action when the thumb is let go (Qt has its own signal).
constexpr int kThumbReleased = -1;
constexpr char kFindKeys[] = "\x11\x06";
constexpr char kFindNextKeys[] = "\x0c";
// The Home key's code: the engine's switch of its input between the
// command window and the code window.
constexpr int kSwitchInputKey = 62;

}  // namespace

TMainWindow::TMainWindow(VQ_Frame& frame, int kind, const QString& caption) : TVQWindow(frame, kind, caption) {
    QScrollBar* bar = VerticalScrollBar();
    // The range is fixed, so the thumb gives a position in thousandths and not a line number.
    bar->setRange(0, kScrollRange);
    bar->setPageStep(kScrollRange / 10);
    bar->show();
    connect(bar, &QScrollBar::actionTriggered, this, [this](int action) { EvVScroll(action); });
    connect(bar, &QScrollBar::sliderReleased, this, [this] { EvVScroll(kThumbReleased); });
}

EngineBridge& TMainWindow::Engine() const { return Frame().Engine(); }

// --- giving the engine time ---------------------------------------------------------

void TMainWindow::ProcessInput() {
    EngineBridge& e = Engine();
    // 1. A pending message is shown by the heartbeat first.
    if (e.PendingMessage() != 0) return;
    // 2, 3. A request still pending on entry is not followed by a resume.
    if (e.Request() == 0) {
        // The frame knows the serving window just for the length of this call; it is cleared again
        // before anything else runs.
        Frame().SetServingWindow(this);
        e.ProcessInput();
        Frame().SetServingWindow(nullptr);
        if ((e.InterpreterWait() & kNoCaretBit) == 0) UpdateCaret();
    }
    // 4.
    Frame().TakeCodeTitle();
}

void TMainWindow::SendToEngine(int character, int key, int modifiers) {
    // Typed while the engine is busy, a key waits for its next key read
    // instead of overwriting the one before it.
    if ((key & kWindowCommandBit) == 0) Engine().TypeKey(character, key, modifiers);
    else Engine().PutMailbox(character, key, modifiers);
    // The engine normally runs before this returns, which is why ScrollLineUp and ScrollLineDown
    // can read its answer straight afterwards. A pending message or request holds that run back.
    ProcessInput();
}

// --- keys ------------------------------------------------------------------------------------

void TMainWindow::EvKeyDown(int vk, int modifiers) {
    EngineBridge& e = Engine();
    // 1.
    if (e.FeedingTypeAhead()) {
        // The key that interrupts type-ahead is used up by stopping it and does not reach the
        // engine.
        e.StopTypeAhead();
        return;
    }
    // 2.
    TVQWindow::EvKeyDown(vk, modifiers);
    // Ctrl+Alt combinations end with the base class; none of them is put in the mailbox.
    if (ModifierWord() == kModCtrlAlt) return;
    // 3. Shift, Ctrl or Alt alone gives no key, only the modifiers of step
    // 4 (a key or command still in the mailbox stays there).
    if (views::IsModifierKey(vk)) {
        if (Iconic() || SelectionState() != kSelectionIdle) return;
        e.SetModifiers(modifiers);
        ProcessInput();
        return;
    }
    const views::MailboxWords w = views::KeyDownWords(vk, modifiers);
    if (w.key == 0 && w.character == 0) return;
    // While the window is iconic or a selection is under way, only the keys that
    // KeyPassesWhileHeld accepts go on.
    if ((Iconic() || SelectionState() != kSelectionIdle) && !views::KeyPassesWhileHeld(vk)) return;
    ShowCaret(true);
    if (views::OpensPopup(vk, modifiers)) {
        // The menu opens at the lower right corner of the caret's cell. In a code window (first
        // screen row 1) a caret at row 3, column 4 gives row 2 + 1 = 3, so the point is 5 cells
        // across and 3 down.
        const int row = std::max(0, e.CaretRow() - FirstScreenRow()) + 1;
        EvRButtonDown(QPoint((e.CaretColumn() + 1) * CellWidth(), row * CellHeight()), false);
        return;
    }
    // 4.
    SendToEngine(w.character, w.key, w.modifiers);
}

// A release sends no key, only the modifiers that are still held.
void TMainWindow::EvKeyUp(int, int modifiers) {
    if (modifiers == kModCtrlAlt) return;
    Engine().SetModifiers(modifiers);
    ProcessInput();
}

void TMainWindow::EvChar(const QString& text) {
    if (SelectionState() != kSelectionIdle && SelectionState() != kSelectionActivated) return;
    const int modifiers = ModifierWord();
    // The engine reads cp932: a two-byte character arrives byte by byte.
    for (char byte : ToCp932(text)) {
        // Tested again for each byte, because SendToEngine gives the engine time and the state may
        // have changed since the last one.
        if (Engine().FeedingTypeAhead()) return;
        // The mask keeps bytes above 0x7F positive: 0x82, a cp932 lead byte, arrives as 130 and
        // not as -126.
        SendToEngine(static_cast<signed char>(byte) & 0xFF, 0, modifiers);
    }
}

void TMainWindow::EvVScroll(int action) {
    views::ScrollAction a = views::ScrollAction::EndScroll;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: a = views::ScrollAction::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: a = views::ScrollAction::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: a = views::ScrollAction::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: a = views::ScrollAction::PageDown; break;
    case QAbstractSlider::SliderMove: a = views::ScrollAction::ThumbTrack; break;
    case QAbstractSlider::SliderToMinimum: a = views::ScrollAction::Top; break;
    case QAbstractSlider::SliderToMaximum: a = views::ScrollAction::Bottom; break;
    case kThumbReleased: a = views::ScrollAction::ThumbPosition; break;
    default: return;
    }
    const uint16_t command = views::ScrollCommand(a);
    if (command == 0) return;
    EngineBridge& e = Engine();
    // During actionTriggered Qt has already moved sliderPosition but not yet value, so value would
    // give the old place. Thumb and active window are set before the send because the engine may
    // run inside it.
    e.SetThumb(VerticalScrollBar()->sliderPosition());
    e.SetActiveTextWindow(Kind());
    SendToEngine(0, command, 0);
}

void TMainWindow::CmFind() {
    if (Engine().TargetRunning()) {
        Frame().RefuseWhileRunning();
        return;
    }
    // No search is made here: the keys are typed ahead for the engine, as if the user had entered
    // them.
    Engine().TypeAhead(kFindKeys);
    ProcessInput();
}

void TMainWindow::CmFindNext() {
    if (Engine().TargetRunning()) {
        Frame().RefuseWhileRunning();
        return;
    }
    Engine().TypeAhead(kFindNextKeys);
    ProcessInput();
}

bool TMainWindow::FindEnabled() const {
    return !Engine().TargetRunning() && (Engine().InterpreterWait() & kEngineBusyBit) == 0;
}

bool TMainWindow::FindNextEnabled() const { return FindEnabled() && Frame().HasFindText(); }

// --- focus and caret ---------------------------------------------------------------------------

void TMainWindow::SwitchEngineInput() {
    EngineBridge& e = Engine();
    const bool inCode = e.InputInCodeWindow();
    // The switch key is a toggle, so it may be sent only when the input is on the wrong side: in
    // the code window for a command window, or the reverse. Sent without this test, it would move
    // the input away from the focused window.
    if (IsCommandWindow() != inCode) return;
    e.PutMailbox(0, kSwitchInputKey, 0);
    e.ProcessInput();
}

TMainWindow::~TMainWindow() {
    // The frame holds plain pointers to windows, so they must not outlive this one. Caret
    // ownership is given up only if it is still this window's.
    if (Frame().CaretOwner() == this) Frame().SetCaretOwner(nullptr);
    Frame().SetServingWindow(nullptr);
}

void TMainWindow::EvSetFocus() {
    if (Frame().Closing() || (Engine().PendingMessage() & 0x8000)) return;
    // The interpreter has to be idle before the switch key is put in the mailbox.
    Frame().WaitInterpreterIdle();
    SwitchEngineInput();
    Frame().SetCaretOwner(this);
    // An impossible old position keeps UpdateCaret from taking its "nothing changed" exit after a
    // change of focus.
    caretColumn_ = caretRow_ = -1;
    UpdateCaret();
    if (SelectionState() == kSelectionIdle || SelectionState() == kSelectionActivated) ShowCaret(true);
}

void TMainWindow::EvKillFocus() {
    // Hide first: ShowCaret does nothing for a window that no longer owns the caret.
    ShowCaret(false);
    if (Frame().CaretOwner() == this) Frame().SetCaretOwner(nullptr);
}

bool TMainWindow::CaretOwner() const { return Frame().CaretOwner() == this; }

int TMainWindow::FirstScreenRow() const { return IsCommandWindow() ? Engine().CodeScreenRows() : 1; }

void TMainWindow::UpdateCaret() {
    if (!CaretOwner()) return;
    EngineBridge& e = Engine();
    const int column = e.CaretColumn();
    const int row = e.CaretRow();
    // Column -1 is the engine's way of saying that there is no caret.
    if (column == -1) {
        ShowCaret(false);
        return;
    }
    // A window never shows a caret for the other window's rows.
    const bool commandRow = row >= e.CodeScreenRows();
    if (commandRow != IsCommandWindow()) {
        ShowCaret(false);
        return;
    }
    if (column == caretColumn_ && row == caretRow_ && caretShown_) return;
    // Both the old and the new cell are marked for repainting; without the first, the caret would
    // stay visible where it was.
    if (caretShown_) Grid()->update(CaretRectangle());
    caretColumn_ = column;
    caretRow_ = row;
    caretShown_ = true;
    Grid()->update(CaretRectangle());
}

void TMainWindow::ShowCaret(bool show) {
    if (!CaretOwner() || show == caretShown_) return;
    // No caret appears while a page copy is going on, or while the engine has none.
    if (show && (Engine().CaretColumn() == -1 || SelectionState() == kSelectionPageCopy)) return;
    if (caretShown_) Grid()->update(CaretRectangle());
    caretShown_ = show;
    if (show) {
        caretColumn_ = Engine().CaretColumn();
        caretRow_ = Engine().CaretRow();
        Grid()->update(CaretRectangle());
    }
}

QRect TMainWindow::CaretRectangle() const {
    const int row = caretRow_ - FirstScreenRow();
    // Negative positions are clamped to the first cell, so the rectangle alone does not tell
    // whether the caret is in view; PaintOverlay checks the row itself.
    return {std::max(0, caretColumn_) * CellWidth(), std::max(0, row) * CellHeight(), CellWidth(), CellHeight()};
}

void TMainWindow::PaintOverlay(QPainter& painter) {
    if (!caretShown_ || !CaretOwner() || caretColumn_ < 0) return;
    const int row = caretRow_ - FirstScreenRow();
    if (row < 0 || row >= Rows()) return;
    // XOR with white inverts the pixels, so the character under the caret stays readable on any
    // background.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(CaretRectangle(), Qt::white);
}

// --- size ----------------------------------------------------------------------------------------

void TMainWindow::EvSize(int sizeType, QSize client) {
    // The base class may draw while it resizes, but the grid is not capped yet; the flag makes
    // DrawRow and SettleImage return at once.
    noPaint_ = true;
    TVQWindow::EvSize(sizeType, client);
    noPaint_ = false;
    if (Iconic() || isMinimized()) return;
    const views::TextGrid grid = views::CapTextGrid(Columns(), Rows());
    // From here Columns() and Rows() are the capped sizes, and the engine is told the same
    // numbers.
    SetGridSize(grid.columns, grid.rows);
    EngineBridge& e = Engine();
    e.SetTextWindowGrid(Kind(), grid.columns, grid.rows);
    VerticalScrollBar()->show();
    // Before the interface is ready the engine only gets the grid size; fitting and layout are
    // left out.
    if (!WindowSide().GuiReady) return;
    e.FitScreen(IsCommandWindow() ? kCommandKind : Kind());
    e.SetActiveTextWindow(Kind());
    // A layout is not started from within a call the engine is still serving, nor on an engine
    // that has ended.
    if (!e.Serving() && e.Alive()) e.Relayout();
    InvalidateWindow();
}

// --- painting --------------------------------------------------------------------------------------

int TMainWindow::ScreenRowsShown() const {
    EngineBridge& e = Engine();
    // A code window's rows end at the code screen rows - 1; the command
    // window's at the screen's last row.
    const int end = IsCommandWindow() ? e.ScreenRows() : e.CodeScreenRows() - 1;
    // With 20 code screen rows a code window shows screen rows 1 to 18 (19 - 1 = 18 rows); with 25
    // screen rows the command window shows 20 to 24 (25 - 20 = 5). The clamp covers a window
    // smaller than its part, and an end above the start.
    return std::clamp(end - FirstScreenRow(), 0, Rows());
}

int TMainWindow::PrepareRow(int row) {
    SharedRowBuffers& rows = SharedRows();
    // Blanks come first, so rows below the engine's part and columns past its screen width are
    // drawn empty. The buffers hold one row at a time: use it before preparing the next.
    rows.text.fill(' ');
    rows.attributes.fill(views::kCellNormal);
    if (DrawsFrozenCopy()) {
        PrepareFrozenRow(row);
    } else if (row < ScreenRowsShown()) {
        EngineBridge& e = Engine();
        const int screenRow = row + FirstScreenRow();
        const int width = std::min({e.ScreenColumns(), SharedRowBuffers::kSize});
        for (int c = 0; c < width; ++c) {
            const uint8_t ch = e.CellChar(screenRow, c);
            rows.text[static_cast<size_t>(c)] = ch == 0 ? ' ' : ch;
            rows.attributes[static_cast<size_t>(c)] = e.CellAttribute(screenRow, c);
        }
    }
    // The result is the length without trailing blanks and control codes: "AB" followed by spaces
    // gives 2, an empty row 0.
    int length = SharedRowBuffers::kSize;
    while (length > 0 && rows.text[static_cast<size_t>(length - 1)] <= ' ') --length;
    return length;
}

// Without a copy of its own the base window leaves the blanks PrepareRow has filled in.
void TMainWindow::PrepareFrozenRow(int) {}

void TMainWindow::DrawRow(int row) {
    // Draws whatever the shared buffers hold, so PrepareRow must have run for this same row.
    if (noPaint_ || Layout() == nullptr) return;
    QImage& image = MutableImage();
    if (image.isNull()) return;
    const SharedRowBuffers& rows = SharedRows();
    const int columns = std::min(Columns(), SharedRowBuffers::kSize);
    const std::span<const uint8_t> text(rows.text.data(), static_cast<size_t>(columns));
    const std::span<const uint8_t> attributes(rows.attributes.data(), static_cast<size_t>(columns));
    const LayoutRecord& layout = *Layout();
    QPainter p(&image);
    const int y = row * CellHeight();
    // A row's pixels are its own: glyphs reaching past the cell's top or
    // bottom would be left behind when only the neighbour is drawn again.
    p.setClipRect(0, y, image.width(), CellHeight());
    for (const views::CellRun& run : views::SplitRuns(text, attributes, 0, columns)) {
        const views::CellColours colours =
            views::ColoursOf(run.attribute, layout.Background, layout.Text, layout.AltText);
        const QRect band(run.first * CellWidth(), y, (run.end - run.first) * CellWidth(), CellHeight());
        p.fillRect(band, RecordColour(colours.background));
        int first = run.first;
        int last = run.end;
        // The band already shows the background, so blanks at both ends need no glyphs: a run of
        // cells 0 to 5 holding "AB" at 2 and 3 is narrowed to first 2, last 4.
        if (colours.fillBlanks) {
            while (first < last && text[static_cast<size_t>(first)] == ' ') ++first;
            while (last > first && text[static_cast<size_t>(last - 1)] == ' ') --last;
        }
        if (first >= last) continue;
        p.setPen(RecordColour(colours.text));
        Glyphs().Draw(p, text, first, last, y);
    }
    if (views::IsBreakpointRow(attributes)) {
        // Along the bottom edge but above the row's last pixel row, which
        // keeps the background: the line stays a line of its own when the
        // row below is drawn in a dark band (the program-counter row).
        const int line = y + std::max(0, CellHeight() - 2);
        p.setPen(RecordColour(layout.Text));
        p.drawLine(0, line, columns * CellWidth() - 1, line);
    }
    // Qt allows one active painter per image, so this one ends before the selection band is drawn
    // over the finished row.
    p.end();
    DrawSelectionBand(row);
    RememberShown(row, text, attributes);
}

// --- what the image shows ---------------------------------------------------------------

void TMainWindow::RememberShown(int row, std::span<const uint8_t> text, std::span<const uint8_t> attributes) {
    if (row < 0) return;
    if (static_cast<size_t>(row) >= shown_.size()) shown_.resize(static_cast<size_t>(row) + 1);
    std::vector<uint8_t>& cells = shown_[static_cast<size_t>(row)];
    // Characters first, then attributes: a row of 80 columns is kept as 160 bytes.
    cells.assign(text.begin(), text.end());
    cells.insert(cells.end(), attributes.begin(), attributes.end());
}

bool TMainWindow::ShownAsPrepared(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= shown_.size()) return false;
    const std::vector<uint8_t>& cells = shown_[static_cast<size_t>(row)];
    const size_t columns = static_cast<size_t>(std::min(Columns(), SharedRowBuffers::kSize));
    const SharedRowBuffers& rows = SharedRows();
    // The size test also catches a changed width: 160 bytes remembered at 80 columns never match
    // the 200 needed at 100, and the comparisons stay within the vector.
    return cells.size() == 2 * columns && std::equal(rows.text.begin(), rows.text.begin() + columns, cells.begin()) &&
           std::equal(rows.attributes.begin(), rows.attributes.begin() + columns, cells.begin() + columns);
}

QRect TMainWindow::SettleImage() {
    if (noPaint_ || Iconic() || Layout() == nullptr || MutableImage().isNull()) return {};
    int first = -1;
    int last = -1;
    for (int row = 0; row < Rows(); ++row) {
        PrepareRow(row);
        if (ShownAsPrepared(row)) continue;
        DrawRow(row);
        if (first < 0) first = row;
        last = row;
    }
    if (first < 0) return {};
    // One rectangle spans the first to the last changed row: changes in rows 3 and 7 give a height
    // of 5 rows, the unchanged ones between included. An empty rectangle means that the image was
    // up to date.
    return {0, first * CellHeight(), MutableImage().width(), (last - first + 1) * CellHeight()};
}

void TMainWindow::PaintScreenRect(const CellRect& rect) {
    if (Iconic() || DrawsFrozenCopy()) return;
    const int first = FirstScreenRow();
    // Screen rows become window rows, with the bottom exclusive. For a command window starting at
    // row 20, screen rows 18 to 22 (bottom 23) give top 0 and bottom 3.
    const int top = std::max(rect.top, first) - first;
    const int bottom = std::min(rect.bottom, first + ScreenRowsShown()) - first;
    if (top < bottom) Grid()->update(0, top * CellHeight(), Grid()->width(), (bottom - top) * CellHeight());
}

void TMainWindow::ScrollScreenLines(int fromRow, int toRow, int count) {
    if (Iconic() || DrawsFrozenCopy() || count <= 0 || fromRow == toRow) return;
    // The band's rows show their moved cells at the next paint.
    const int top = std::max(0, std::min(fromRow, toRow));
    // The band covers both the old and the new place of the lines: 10 lines moved from row 5 to
    // row 4 mark rows 4 to 14.
    const int bottom = std::min(Rows(), std::max(fromRow, toRow) + count);
    if (top < bottom) Grid()->update(0, top * CellHeight(), Grid()->width(), (bottom - top) * CellHeight());
}

void TMainWindow::CopyScreenRows(std::vector<uint8_t>& text, std::vector<uint8_t>& attributes) const {
    const size_t cells = static_cast<size_t>(Columns()) * static_cast<size_t>(Rows());
    text.assign(cells, ' ');
    attributes.assign(cells, views::kCellNormal);
    EngineBridge& e = Engine();
    const int shown = ScreenRowsShown();
    for (int row = 0; row < shown; ++row)
        for (int c = 0; c < Columns() && c < e.ScreenColumns(); ++c) {
            // Cells lie row after row at the window's width: row 2, column 5 at 80 columns is
            // index 165.
            const size_t at = static_cast<size_t>(row) * static_cast<size_t>(Columns()) + static_cast<size_t>(c);
            const uint8_t ch = e.CellChar(row + FirstScreenRow(), c);
            text[at] = ch == 0 ? ' ' : ch;
            attributes[at] = e.CellAttribute(row + FirstScreenRow(), c);
        }
}

// --- lines for selection and search ------------------------------------------------------------------

int TMainWindow::GetLineText(int, int line, std::string& text) {
    const bool restart = restartLines_ || line == 0;
    restartLines_ = false;
    if (!Engine().OutputLine(line, text, restart)) return -1;
    lastLineText_ = text;
    return 0;
}

bool TMainWindow::FindStart(int64_t& start, int64_t&) {
    // The remembered start serves one search and applies only downwards. It is dropped even when
    // the search goes up, so that a later one does not pick it up.
    if (downwardStart_ >= 0 && Finding().Downwards()) start = downwardStart_;
    downwardStart_ = -1;
    restartLines_ = true;
    return true;
}

bool TMainWindow::ScrollLineUp() {
    EngineBridge& e = Engine();
    // The request to report must be set before the command is sent, as the engine may carry it out
    // within the send. The answer is read before the flags are cleared for the next use.
    e.SetCodeScrollFlags(kReportScrollBit);
    SendToEngine(0, kCodeLineUp, 0);
    const bool scrolled = (e.CodeScrollFlags() & kScrolledBit) != 0;
    e.SetCodeScrollFlags(0);
    if (scrolled) InvalidateWindow();
    return scrolled;
}

bool TMainWindow::ScrollLineDown() {
    EngineBridge& e = Engine();
    // Same exchange as in ScrollLineUp; false tells the caller that the text did not move.
    e.SetCodeScrollFlags(kReportScrollBit);
    SendToEngine(0, kCodeLineDown, 0);
    const bool scrolled = (e.CodeScrollFlags() & kScrolledBit) != 0;
    e.SetCodeScrollFlags(0);
    if (scrolled) InvalidateWindow();
    return scrolled;
}

void TMainWindow::SelectionBegin() {
    // Code windows have the engine's cursor mark taken off for the length of a selection;
    // SelectionEnd must follow to bring it back.
    if (!IsCommandWindow()) SendToEngine(0, kCursorMarkOff, 0);
}

void TMainWindow::SelectionEnd() {
    if (!IsCommandWindow()) SendToEngine(0, kCursorMarkOn, 0);
}

}  // namespace orv::ui
