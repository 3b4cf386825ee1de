/*
 * Joins a views::ListModel to an MDI child window: the model holds the position, rows and
 * commands, and this class passes input to it and paints the result. Keys, characters, clicks and
 * menu commands reach the model inside Moved, and the actions it returns are carried out
 * afterwards by RunActions. Painting runs through DrawLine, which has PrepareRow fill the shared
 * row buffers and then colours the cells by attribute. Those buffers are overwritten by the next
 * PrepareRow, so their content must be used at once.
 */
#include "ui/lists/sub_window.h"

#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWindowStateChangeEvent>

#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/bridge/engine_bridge.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/vq_frame.h"
#include "ui/lists/list_window_tables.h"
#include "ui/windows/code_window.h"
#include "ui/windows/find_in_window.h"
#include "ui/windows/key_codes.h"
#include "views/frame/window_kind.h"
#include "views/frame/window_shortcuts.h"
#include "views/text/text_keys.h"

namespace orv::ui {

namespace {

// The bar keeps this fixed range whatever the item count, so a 64-bit count never has to fit Qt's
// int range. Positions from the model are on this scale, and Qt clamps values outside it.
constexpr int kScrollRange = 1000;

QColor Inverse(uint32_t colour) { return InverseColour(colour); }

// A list window's key, or nothing for the keys it leaves alone.
bool ListKeyOf(int vk, views::ListKey& key) {
    using views::ListKey;
    switch (vk) {
    case views::kVkHome:
    case views::kVkClear: key = ListKey::Home; return true;
    case views::kVkPrior: key = ListKey::PageUp; return true;
    case views::kVkNext: key = ListKey::PageDown; return true;
    case views::kVkLeft: key = ListKey::Left; return true;
    case views::kVkUp: key = ListKey::Up; return true;
    case views::kVkRight: key = ListKey::Right; return true;
    case views::kVkDown: key = ListKey::Down; return true;
    case kVkInsert: key = ListKey::Insert; return true;
    case views::kVkDelete: key = ListKey::Delete; return true;
    default: break;
    }
    // Covers F1 to F10 and relies on ListKey listing them in sequence: F3 is kVkF1 + 2 and becomes
    // ListKey::F1 + 2. Higher function keys are left alone.
    if (vk >= kVkF1 && vk < kVkF1 + 10) {
        key = static_cast<ListKey>(static_cast<int>(ListKey::F1) + (vk - kVkF1));
        return true;
    }
    return false;
}

}  // namespace

TSubWindow::TSubWindow(VQ_Frame& frame, int kind, const QString& caption, std::unique_ptr<views::ListModel> model)
    : TVQWindow(frame, kind, caption), model_(std::move(model)) {
    QScrollBar* bar = VerticalScrollBar();
    connect(bar, &QScrollBar::actionTriggered, this, [this](int action) { EvVScroll(action); });
    // Qt reports the end of a drag with this signal and not as a slider action, so kThumbReleased
    // brings it into the same switch.
    connect(bar, &QScrollBar::sliderReleased, this, [this] { EvVScroll(kThumbReleased); });
    // Activating any other window arrives here too, and that is how this one learns that it is no
    // longer active.
    connect(frame.Client(), &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* w) { SetActive(w == this); });
    // Needs model_, which the initialiser list has already set.
    AddModelCommands();
    AddFindCommands(ObjectMenu());
}

void TSubWindow::AddModelCommands() {
    QMenu* menu = ObjectMenu();
    // The model's commands go above what the menu already holds. In an empty menu the anchor is
    // null and Qt appends instead.
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    std::vector<std::pair<uint16_t, QAction*>> entries;
    for (const views::MenuCommand& c : model_->Commands()) {
        // An action number of 0 stands for a separator.
        if (c.action == 0) {
            menu->insertSeparator(first);
            continue;
        }
        auto* action = new QAction(FromCp932(c.text), menu);
        action->setData(c.action);
        menu->insertAction(first, action);
        // Copied so that the connection does not hold a reference to the loop's element.
        const uint16_t id = c.action;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        entries.emplace_back(id, action);
    }
    if (entries.empty()) return;
    if (first != nullptr) menu->insertSeparator(first);
    // The states as they stand when the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this, entries] {
        // The list is fetched afresh and matched by id, so its order may differ from the one at
        // construction. A command that is absent now keeps its last state.
        const std::vector<views::MenuCommand> now = model_->Commands();
        for (const auto& [id, action] : entries)
            for (const views::MenuCommand& c : now) {
                if (c.action != id) continue;
                action->setEnabled(c.enabled);
                // Checkable only while checked, so a command that is off shows no empty check box.
                // Qt may flip the mark on a click, but the next opening sets it from the model
                // again.
                action->setCheckable(c.checked);
                action->setChecked(c.checked);
                if (!c.text.empty()) action->setText(FromCp932(c.text));
            }
    });
}

void TSubWindow::RunCommand(uint16_t id) {
    views::ViewActions actions;
    // The actions wait until Moved has returned, so no dialog or window switch starts inside the
    // model's call.
    Moved([&] { actions = model_->RunCommand(id); });
    RunActions(actions);
}

QString TSubWindow::GetClassName() const {
    const ListWindowTable* table = Frame().ListTables().Of(Kind());
    return table != nullptr ? table->className : QStringLiteral("TSubWindow");
}

TSubWindow::~TSubWindow() {
    // The MDI area still reports activations while the window's base classes
    // are torn down, after the model is gone.
    disconnect(Frame().Client(), nullptr, this, nullptr);
}

// --- lines and drawing ---------------------------------------------------------------

int TSubWindow::GetLineText(int row, int line, std::string& text) {
    // While the engine has a message pending, the base class supplies the text, and any result of
    // its other than 0 is reported as 1.
    if (Frame().Engine().PendingMessage() > 0) return TVQWindow::GetLineText(row, line, text) == 0 ? 0 : 1;
    text.clear();
    // Tested before the cast below, which would turn -1 into a huge line number.
    if (line < 0) return views::kLineHidden;
    return model_->LineText(static_cast<uint64_t>(line), text);
}

// Fills the shared buffers for one window row and returns the length of its text, or 0 for a row
// that is hidden or past the end. DrawLine tells hidden rows by the first attribute, not by this
// result, because an empty line also has length 0.
int TSubWindow::PrepareRow(int row) {
    SharedRowBuffers& rows = SharedRows();
    const views::ListPosition& p = Position();
    const int columns = std::min(Columns(), SharedRowBuffers::kSize);
    rows.text.fill(' ');
    // With TopItem 90 and 100 items, row 9 is the last one filled; row 10 gives 100 and is marked
    // hidden without asking the model.
    if (row < 0 || static_cast<uint64_t>(p.TopItem) + static_cast<uint64_t>(row) >= p.ItemCount) {
        rows.attributes.fill(static_cast<uint8_t>(views::kLineHidden));
        rows.text[0] = 0;
        return 0;
    }
    views::RowCells cells = model_->Row(static_cast<uint16_t>(row));
    // A pending message replaces the text and cell attributes but not cells.attribute, so a row
    // the model hides stays hidden.
    if (const uint16_t pending = Frame().Engine().PendingMessage(); pending > 0) {
        std::string text;
        TVQWindow::GetLineText(row, static_cast<int>(p.TopItem + row), text);
        // The text is cut to the columns and then padded with blanks to the full width, while
        // textLength keeps the length before padding.
        cells.textLength = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(columns)));
        cells.text = text.substr(0, static_cast<size_t>(cells.textLength));
        cells.text.resize(static_cast<size_t>(columns), ' ');
        cells.attributes.assign(static_cast<size_t>(columns), 1);
    }
    const size_t n = std::min<size_t>(cells.text.size(), static_cast<size_t>(columns));
    std::copy_n(cells.text.begin(), n, rows.text.begin());
    if (cells.attribute == views::kLineHidden) {
        rows.attributes.fill(static_cast<uint8_t>(views::kLineHidden));
        return 0;
    }
    std::copy_n(cells.attributes.begin(), std::min(n, cells.attributes.size()), rows.attributes.begin());
    // A shorter text keeps its end mark, blanks follow up to the columns.
    if (cells.textLength < columns) rows.text[static_cast<size_t>(cells.textLength)] = 0;
    return cells.textLength;
}

void TSubWindow::DrawRow(int row) {
    // A selection draws its rows with the selection's colours.
    if (Selecting()) {
        TVQWindow::DrawRow(row);
        return;
    }
    DrawLine(row);
}

void TSubWindow::DrawLine(int row) {
    // Until the window has a layout and a backing image there is nothing to paint with or on.
    if (Selecting() || Layout() == nullptr || BackingImage().isNull()) return;
    PrepareRow(row);
    const SharedRowBuffers& rows = SharedRows();
    const LayoutRecord& layout = *Layout();
    // One attribute decides for the whole row, since PrepareRow fills all of them for a hidden
    // one. The buffer may still hold an end mark or the model's text, which the blanks wipe out.
    if (rows.attributes[0] == static_cast<uint8_t>(views::kLineHidden)) {
        // Nothing on this row: the background shows.
        for (int c = 0; c < Columns() && c < SharedRowBuffers::kSize; ++c) SharedRows().text[c] = ' ';
        PaintCells(row, 0, Columns(), [&](uint8_t, QColor& back, QColor& text) {
            back = RecordColour(layout.Background);
            text = RecordColour(layout.Text);
        });
        return;
    }
    // Remembers where the cursor line was last drawn, as row + 1, so that 0 can mean none: row 4
    // is kept as 5. Header rows are never marked. MoveCursor uses the mark to wipe an old cursor
    // line.
    if (row == Position().CursorRow && row >= Position().HeaderRows) cursorMark_ = row + 1;
    PaintCells(row, 0, Columns(), [&](uint8_t attribute, QColor& back, QColor& text) {
        // Take black text on white, with each the inverse of the other: the cursor line becomes
        // white on black, while a match stays black on white and so stands out inside the cursor
        // line. Attributes without a case of their own change only the text colour.
        switch (attribute) {
        case views::kLineCursor:
            back = Inverse(layout.Background);
            text = Inverse(layout.Text);
            break;
        case views::kCellMatch:
            back = Inverse(layout.Text);
            text = Inverse(layout.Background);
            break;
        case views::kLineNormal:
            back = RecordColour(layout.Background);
            text = RecordColour(layout.Text);
            break;
        default:
            back = RecordColour(layout.Background);
            text = RecordColour(layout.AltText);
            break;
        }
    });
}

int TSubWindow::MinimumHeight() const { return model_->MinimumRows() * CellHeight(); }

void TSubWindow::Repaint() {
    // Must come before UpdateScrollPosition, which does nothing while the bar is hidden.
    ShowScrollBar();
    if (!Iconic()) DrawAllRows();
    UpdateScrollPosition();
    // The window may not shrink below its minimum rows, frame included.
    if (Grid() != nullptr && Grid()->height() > 0) {
        // The difference is what the frame and caption take up. A window 150 high with a grid of
        // 120 has 30 of frame; three rows of 16 then give a minimum of 78.
        const int frameHeight = height() - Grid()->height();
        const int minimum = MinimumHeight() + std::max(0, frameHeight);
        // A minimised or maximised window is left alone, as its height is not the one the user
        // sized; a later Repaint in the normal state sets the minimum.
        if (minimumHeight() != minimum && !isMinimized() && !isMaximized()) setMinimumHeight(minimum);
    }
}

void TSubWindow::changeEvent(QEvent* event) {
    TVQWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Rows are not drawn while the window is minimised, so coming back reads the model again with
    // a recount.
    if ((change->oldState() & Qt::WindowMinimized) && !isMinimized()) Refresh(true);
}

void TSubWindow::Refresh(bool recount) {
    model_->Refresh(recount);
    // Every row is about to be drawn anew, and DrawLine sets the mark again when it reaches the
    // cursor row.
    cursorMark_ = 0;
    Repaint();
}

void TSubWindow::ShowScrollBar() {
    QScrollBar* bar = VerticalScrollBar();
    if (Position().ScrollBarShown) {
        if (!scrollRangeSet_) {
            // Setting the range can change the bar's value, and these signals must not come back
            // as scrolling.
            QSignalBlocker block(bar);
            bar->setRange(0, kScrollRange);
            bar->setPageStep(kScrollRange / 10);
            scrollRangeSet_ = true;
        }
        // isHidden looks only at the bar's own state; a test for visibility would also fail while
        // the whole window is not yet shown.
        if (bar->isHidden()) bar->show();
    } else if (!bar->isHidden()) {
        bar->hide();
    }
}

void TSubWindow::UpdateScrollPosition() {
    QScrollBar* bar = VerticalScrollBar();
    if (bar->isHidden()) return;
    QSignalBlocker block(bar);
    bar->setSliderPosition(model_->ScrollPosition());
    bar->setValue(model_->ScrollPosition());
}

// Redraws what a move in the model changed, given the cursor row and top item from before it. A
// new top item redraws every row; otherwise only cursor rows are drawn, so a step from row 3 to
// row 4 draws those two. The arguments must be read before the model moves, as ScrollLineUp does.
void TSubWindow::MoveCursor(int oldRow, int64_t oldTop) {
    views::ListPosition& p = model_->Position();
    p.LastMatch = 0;
    if (p.ItemCount != 0 && !Iconic()) {
        if (p.TopItem != oldTop) {
            DrawAllRows();
            if (p.TopItem - oldTop == 1 || oldTop - p.TopItem == 1) CursorMoved(p.TopItem > oldTop ? 2 : 0);
        } else {
            // The cursor line may last have been drawn on a row other than oldRow, and it would
            // stay on screen as a second cursor if that row were not drawn again.
            if (cursorMark_ != 0 && cursorMark_ - 1 != p.CursorRow) {
                const int was = cursorMark_ - 1;
                cursorMark_ = 0;
                DrawLine(was);
            }
            if (oldRow != p.CursorRow && oldRow < p.VisibleRows) DrawLine(oldRow);
            if (p.CursorRow < Rows()) DrawLine(p.CursorRow);
            Grid()->update();
        }
    }
    ShowScrollBar();
    UpdateScrollPosition();
    // Stored even when nothing was drawn, so an empty or minimised window also starts its next
    // move from the current position.
    p.PrevTopItem = p.TopItem;
    p.PrevCursorRow = p.CursorRow;
}

// --- size and activation -----------------------------------------------------------------

void TSubWindow::EvSize(int sizeType, QSize client) {
    TVQWindow::EvSize(sizeType, client);
    if (Iconic()) return;
    int rows = Rows();
    // A History window 200 rows tall tells its model of 128; kinds with a limit of 0 use the full
    // height.
    if (const ListWindowTable* table = Frame().ListTables().Of(Kind()); table != nullptr && table->maxRows > 0)
        rows = std::min(rows, table->maxRows);
    // Columns are held to the size of the shared buffers, the same limit that PrepareRow applies.
    model_->Resize(static_cast<uint16_t>(rows), static_cast<uint16_t>(std::min(Columns(), SharedRowBuffers::kSize)));
    ColumnChanged(1);
    cursorMark_ = 0;
    Repaint();
}

void TSubWindow::SetActive(bool active) {
    views::ListPosition& p = model_->Position();
    // The area also reports switches between two other windows, which change nothing here.
    if (p.Active == active) return;
    // Set before the drawing below, because DrawLine asks the model for the row again, and set
    // even if there is nothing to draw.
    p.Active = active;
    if (p.ItemCount == 0 || Iconic()) return;
    if (p.CursorRow < Rows()) {
        DrawLine(p.CursorRow);
        Grid()->update();
    }
}

// --- keys and mouse ----------------------------------------------------------------------

void TSubWindow::EvKeyDown(int vk, int modifiers) {
    TVQWindow::EvKeyDown(vk, modifiers);
    if (ModifierWord() == kModCtrlAlt) return;
    if ((modifiers & (kModCtrl | kModAlt)) == (kModCtrl | kModAlt)) return;
    // The activated flag is masked out, so a state holding only that flag counts as idle. In any
    // other state the key belongs to the selection, and the base class has already had it.
    const uint16_t state = SelectionState() & static_cast<uint16_t>(~kSelectionActivated);
    if (state != kSelectionIdle) return;
    if (vk == kVkEscape) {
        // Escape reaches the model as a character through Char, not as a ListKey.
        EvChar(QString(QChar(kEscapeCharacter)));
        return;
    }
    views::ListKey key;
    if (!ListKeyOf(vk, key)) return;
    views::ViewActions actions;
    ColumnMoved([&] { Moved([&] { actions = model_->Key(key, modifiers); }); });
    RunActions(actions);
}

void TSubWindow::EvChar(const QString& text) {
    const uint16_t state = SelectionState() & static_cast<uint16_t>(~kSelectionActivated);
    if (state != kSelectionIdle) return;
    // The model receives CP932 bytes, so a double-byte character arrives as two separate calls.
    for (char byte : ToCp932(text)) {
        // Going through unsigned char keeps bytes above 127 positive: 0x82 becomes 130, not -126,
        // where char is signed.
        const int ch = static_cast<unsigned char>(byte);
        views::ViewActions actions;
        if (ch == '\r') {
            // Enter acts on the cursor item as a double click does.
            SelectItem();
            continue;
        }
        ColumnMoved([&] { Moved([&] { actions = model_->Char(ch); }); });
        RunActions(actions);
    }
}

// Integer division rounds towards zero, so without the test a point at y -5 would count as row 0.
// With cells 16 high, y 40 is row 2.
int TSubWindow::RowAt(QPoint point) const { return point.y() < 0 ? -1 : point.y() / CellHeight(); }

void TSubWindow::EvLButtonUp(QPoint point, int modifiers) {
    // A release above or below the rows leaves the cursor alone, but the base class still gets the
    // event.
    if (const int row = RowAt(point); row >= 0 && row < Rows())
        Moved([&] { model_->ClickRow(static_cast<uint16_t>(row)); });
    TVQWindow::EvLButtonUp(point, modifiers);
}

void TSubWindow::EvLButtonDblClk(QPoint point, int) {
    // The cursor goes to the clicked row first, so SelectItem acts on that row; a click outside
    // the rows acts on the current item.
    if (const int row = RowAt(point); row >= 0 && row < Rows())
        Moved([&] { model_->ClickRow(static_cast<uint16_t>(row)); });
    SelectItem();
}

void TSubWindow::SelectItem() {
    views::ViewActions actions;
    Moved([&] { actions = model_->SelectItem(); });
    RunActions(actions);
}

// Single steps redraw through MoveCursor and return at once; the other moves change the model
// only, and the Refresh at the end paints them. PageUp alone can ask for a recount.
void TSubWindow::EvVScroll(int action) {
    bool recount = false;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        ScrollLineUp();
        // Qt sends the action before it takes over the new slider position, so setting it here
        // makes the bar follow the model, even when the model refused the step.
        UpdateScrollPosition();
        return;
    case QAbstractSlider::SliderSingleStepAdd:
        ScrollLineDown();
        UpdateScrollPosition();
        return;
    case QAbstractSlider::SliderPageStepSub: recount = model_->PageUp(); break;
    case QAbstractSlider::SliderPageStepAdd: model_->PageDown(); break;
    case kThumbReleased: model_->ScrollToPosition(VerticalScrollBar()->sliderPosition()); break;
    case QAbstractSlider::SliderToMinimum: model_->GoToTop(); break;
    case QAbstractSlider::SliderToMaximum: model_->GoToBottom(); break;
    default:
        // A thumb being dragged scrolls when it is let go.
        return;
    }
    Refresh(recount);
}

bool TSubWindow::ScrollLineUp() {
    // Copied before the model scrolls, since MoveCursor compares them with the new position.
    const int row = Position().CursorRow;
    const int64_t top = Position().TopItem;
    if (!model_->ScrollLineUp()) return false;
    MoveCursor(row, top);
    return true;
}

bool TSubWindow::ScrollLineDown() {
    const int row = Position().CursorRow;
    const int64_t top = Position().TopItem;
    if (!model_->ScrollLineDown()) return false;
    MoveCursor(row, top);
    return true;
}

// --- actions -------------------------------------------------------------------------------

void TSubWindow::RunActions(const views::ViewActions& actions) {
    VQ_Frame& frame = Frame();
    for (const views::ViewAction& a : actions) {
        switch (a.kind) {
        case views::ViewAction::kRunKey: frame.PostCommandKey(a.code); break;
        case views::ViewAction::kBeep:
            if (HostServices* host = frame.Services().host) host->Beep();
            break;
        case views::ViewAction::kActivate: frame.ActivateWindow(a.code); break;
        case views::ViewAction::kDialog: {
            // The window's own dialogs, as its kind's table names them.
            const ListWindowTable* table = frame.ListTables().Of(Kind());
            // A kind without a table or without a handler for this dialog leaves the request to
            // the engine.
            if (const ListWindowTable::DialogHandler* handler = table ? table->DialogOf(a.code) : nullptr) (*handler)(*this, a);
            else frame.Engine().RunWindowAction(a);
            break;
        }
        case views::ViewAction::kFrame:
            switch (a.code) {
            case views::kFrameNextWindow: frame.NextWindow(false); break;
            case views::kFramePreviousWindow: frame.NextWindow(true); break;
            case views::kFrameToggleMaximize: frame.ToggleMaximize(); break;
            case views::kFrameFind: CmFind(); break;
            case views::kFrameFindNext: CmFindNext(); break;
            case views::kFramePageCopy: CmPageCopy(); break;
            // The call is virtual, so an Inspect window whose view is stale closes here instead of
            // refreshing.
            case views::kFrameRefresh: Refresh(true); break;
            case views::kFrameActivateCode:
                if (TCODEWindow* code = frame.CurrentCodeWindow()) frame.ActivateWindow(code->Kind());
                break;
            case views::kFrameKeyboardMenu: EvRButtonDown(QPoint(), true); break;
            case views::kFramePopupMenu: {
                // Beside the cursor row.
                const QPoint at(CellWidth() * 2, (Position().CursorRow + 1) * CellHeight());
                // With cells 8 by 16 and the cursor on row 2, the menu opens at (16, 48), two
                // cells in and just under the row.
                EvRButtonDown(at, false);
                break;
            }
            default: break;
            }
            break;
        default:
            frame.Engine().RunWindowAction(a);
            break;
        }
    }
}

// --- find ------------------------------------------------------------------------------------

bool TSubWindow::FindBegins() {
    if (!Frame().Engine().TargetRunning()) return true;
    Frame().RefuseWhileRunning();
    return false;
}

void TSubWindow::Find(bool next) {
    if (!FindBegins()) return;
    const views::ListPosition& p = Position();
    // A result of 0 ends the search here, with the cursor and the last match unchanged.
    if (FindInWindow(*this, next, static_cast<int64_t>(p.CursorItem()), static_cast<int64_t>(p.ItemCount)) == 0)
        return;
    const views::FindState& found = Finding();
    // The match is drawn once, while the window moves to it.
    Moved([&] {
        model_->ShowMatch(static_cast<uint64_t>(found.MatchLine - 1), found.MatchColumn, found.MatchLength);
    });
    // Stored only after Moved has returned, because MoveCursor clears LastMatch.
    views::ListPosition& q = model_->Position();
    q.LastMatch = q.MatchItem;
    q.MatchItem = 0;
}

void TSubWindow::CmFind() { Find(false); }
void TSubWindow::CmFindNext() { Find(true); }

// The same condition as in FindBegins, so the commands are disabled while the target runs.
bool TSubWindow::FindEnabled() const { return !Frame().Engine().TargetRunning(); }
bool TSubWindow::FindNextEnabled() const { return FindEnabled() && Frame().HasFindText(); }

}  // namespace orv::ui
