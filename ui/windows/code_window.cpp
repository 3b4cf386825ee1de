/*
 * Shows the engine's code area in up to two linked windows, of which one at a time is current.
 * MakeCurrent is the switch: it saves the old window's view, freezes its rows as a copy to draw
 * from, and restores the new window's view into the engine. Menu commands mostly put a key code
 * into the engine's mailbox, directly or through the frame, and the engine's error code tells
 * whether a watch or inspect was accepted. File, function and flip locks tie the two windows
 * together, so a change of lock rewrites both captions.
 */
#include "ui/windows/code_window.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QScrollBar>

#include "ui/bridge/cp932_text.h"
#include "ui/bridge/engine_bridge.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/vq_frame.h"
#include "ui/windows/key_codes.h"
#include "views/frame/window_kind.h"
#include "views/frame/window_shortcuts.h"
#include "views/frame/window_side_state.h"
#include "views/text/screen_cells.h"
#include "views/text/text_keys.h"

namespace orv::ui {

namespace {

enum CodeCommand : int {
    kCmWatch = 422,
    kCmInspect = 423,
    kCmDisplaySwitch = 445,
    kCmLineNumber = 446,
    kCmModule = 447,
    kCmTop = 448,
    kCmBottom = 449,
    kCmPcPosition = 450,
    kCmFileLock = 451,
    kCmFunctionLock = 452,
    kCmFlip = 453,
};

constexpr int kCodeModeSource = 2;
constexpr uint16_t kShowSource = 0x8200;
constexpr uint16_t kSourceList = 0x8202;
constexpr uint16_t kCmdTop = 0x8005;
constexpr uint16_t kCmdBottom = 0x8006;
constexpr uint16_t kCmdDoubleClick = 0x8011;
constexpr uint16_t kCmdInspect = 0x8100;
constexpr uint16_t kCmdAddWatch = 0x8101;
constexpr int kCtrlW = 23;
constexpr int kCtrlI = 9;
constexpr int kDialogWatch = 0;
constexpr int kDialogInspect = 1;

}  // namespace

TCODEWindow::TCODEWindow(VQ_Frame& frame, int kind, const QString& caption)
    : TMainWindow(frame, kind, caption), view_(frame.Engine().NewCodeView()) {
    // Until the engine names what it shows, the caption stays the window's
    // own (its "-1" is added again with every title).
    title_ = ToCp932(caption);
    // A caption "Code-1" is kept as "Code"; with the ending left on, the next title would read
    // "Code-1-1".
    if (kind == kWindowCode1 && title_.size() >= 2 && title_.ends_with("-1")) title_.resize(title_.size() - 2);
    BuildCommands();
}

TCODEWindow::~TCODEWindow() {
    // The partner must drop its pointer to this window, as its commands and redraws reach through
    // other_ whenever it is not null.
    if (other_ != nullptr) other_->other_ = nullptr;
    if (IsCurrent()) Frame().SetCurrentCodeWindow(nullptr);
}

void TCODEWindow::BuildCommands() {
    QMenu* menu = ObjectMenu();
    menu->addSeparator();
    // Makes one menu entry that calls a member function, and notes it with its id in commands_,
    // where EnableCommands finds it each time the menu opens.
    const auto add = [&](int id, const char* text, void (TCODEWindow::*handler)(), bool checkable = false) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        a->setData(id);
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        commands_.emplace_back(id, a);
    };
    add(kCmDisplaySwitch, "表示切り替え(&S)", &TCODEWindow::CmDisplaySwitch);
    add(kCmModule, "ﾓｼﾞｭｰﾙ(&M)..", &TCODEWindow::CmModule);
    add(kCmLineNumber, "行番号(&L)..", &TCODEWindow::CmLineNumber);
    add(kCmTop, "先頭(&T)", &TCODEWindow::CmTop);
    add(kCmBottom, "最後(&B)", &TCODEWindow::CmBottom);
    add(kCmPcPosition, "PC位置(&P)", &TCODEWindow::CmPcPosition);
    menu->addSeparator();
    add(kCmFileLock, "ﾌｧｲﾙ固定(&S)", &TCODEWindow::CmFileLock, true);
    add(kCmFunctionLock, "関数固定(&F)", &TCODEWindow::CmFunctionLock, true);
    add(kCmFlip, "ﾌﾘｯﾌﾟ(&P)", &TCODEWindow::CmFlip, true);
    menu->addSeparator();
    add(kCmWatch, "ｳｫｯﾁ(&W)", &TCODEWindow::CmWatch);
    add(kCmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)", &TCODEWindow::CmInspect);
    AddFindCommands(menu);
    connect(menu, &QMenu::aboutToShow, this, [this] { EnableCommands(); });
}

// Works out afresh, each time the menu opens, which commands apply and which locks are ticked. The
// state can change between two openings, so nothing is remembered from the last one.
void TCODEWindow::EnableCommands() {
    EngineBridge& e = Engine();
    const bool running = e.TargetRunning();
    const bool busy = (e.InterpreterWait() & kEngineBusyBit) != 0;
    const bool source = e.CodeAreaMode() == kCodeModeSource;
    const bool otherShown = other_ != nullptr && !other_->Iconic();
    const bool lockedFromOther = (lock_.mode & views::kLockedFromOther) != 0;
    uint32_t start = 0, size = 0;
    std::string name;
    for (auto& [id, a] : commands_) {
        bool on = true;
        switch (id) {
        case kCmDisplaySwitch:
        case kCmModule: on = e.LineInfoLoaded() && !running && !busy; break;
        // In source mode the line number can be asked for even while the target runs; in the other
        // modes it must be stopped.
        case kCmLineNumber: on = !busy && (source || !running); break;
        case kCmTop:
        case kCmBottom: on = source && !busy; break;
        case kCmPcPosition: on = !running && !busy; break;
        case kCmFileLock:
            // CodeRange serves only as a test here: its outputs are thrown away, and the command
            // is offered when there is a file range to lock. It is asked last, after the cheaper
            // conditions have held.
            on = !lockedFromOther && otherShown && !running && e.CodeRange(1, start, size, name);
            // A checkable action flips its own tick when triggered, even if RangeLock then finds
            // no range and returns. Setting it from lock_.mode puts the tick right at the next
            // opening.
            a->setChecked(lock_.mode == views::kLockFile);
            break;
        case kCmFunctionLock:
            on = !lockedFromOther && otherShown && !running && e.CodeRange(2, start, size, name);
            a->setChecked(lock_.mode == views::kLockFunction);
            break;
        case kCmFlip:
            on = otherShown;
            a->setChecked(lock_.mode == views::kLockFlip);
            break;
        case kCmWatch:
        case kCmInspect: on = source && !running && !busy; break;
        default: break;
        }
        a->setEnabled(on);
    }
    Frame().EvInitMenuPopup(ObjectMenu());
}

// --- being current -------------------------------------------------------------------------

bool TCODEWindow::IsCurrent() const { return Frame().CurrentCodeWindow() == this; }

// Makes this window the one the engine's code area belongs to. The order matters: the old view and
// rows have to be taken while the engine still holds them, and this window's size has to be set
// before its view comes back. Nothing happens if it is current already.
void TCODEWindow::MakeCurrent() {
    TCODEWindow* old = Frame().CurrentCodeWindow();
    if (old == this) return;
    EngineBridge& e = Engine();
    // 1. The old window keeps showing what it showed.
    if (old != nullptr) {
        old->view_->Save();
        // A minimised window is not copied and keeps the rows frozen earlier, if there are any.
        if (!old->Iconic()) {
            old->CopyScreenRows(old->frozenText_, old->frozenAttributes_);
            // The width is kept with the copy because the window may differ from the next current
            // one in size, and PrepareFrozenRow needs it to find a row.
            old->frozenColumns_ = old->Columns();
            // The program-counter mark stays with the current window.
            for (uint8_t& a : old->frozenAttributes_)
                if (a == views::kCellPcRow) a = views::kCellNormal;
        }
    }
    // 2.
    Frame().SetCurrentCodeWindow(this);
    // The two code windows can have different sizes, so the engine gets this window's columns and
    // rows before it fits the screen to them.
    e.SetTextWindowGrid(Kind(), Columns(), Rows());
    e.SetActiveTextWindow(Kind());
    e.FitScreen(Kind());
    // 3.
    view_->Restore();
    // 4.
    if (!e.Serving() && e.Alive()) e.Relayout();
    // 5.
    if (old != nullptr && e.Request() != GuiReqSwitchCodeWindow) old->InvalidateWindow();
    InvalidateWindow();
    // 6.
    SyncScrollBar();
}

bool TCODEWindow::DrawsFrozenCopy() const { return !IsCurrent() && !frozenText_.empty(); }

// Copies one row of the frozen screen into the shared row buffers. Rows count from 0 and lie one
// after another: with 80 frozen columns, row 3 starts at cell 240. A row past the end of the copy
// leaves the buffers as they are.
void TCODEWindow::PrepareFrozenRow(int row) {
    SharedRowBuffers& rows = SharedRows();
    if (frozenColumns_ <= 0) return;
    const size_t at = static_cast<size_t>(row) * static_cast<size_t>(frozenColumns_);
    if (at >= frozenText_.size()) return;
    // A frozen row wider than the shared buffers is cut to their size.
    const int n = std::min({frozenColumns_, SharedRowBuffers::kSize});
    for (int c = 0; c < n; ++c) {
        rows.text[static_cast<size_t>(c)] = frozenText_[at + static_cast<size_t>(c)];
        rows.attributes[static_cast<size_t>(c)] = frozenAttributes_[at + static_cast<size_t>(c)];
    }
}

void TCODEWindow::SyncScrollBar() {
    // The engine is not asked for its position before the window side is ready or while it is
    // serving a request.
    if (!WindowSide().GuiReady || Engine().Serving()) return;
    const int p = Engine().CodeScrollPosition();
    // setValue would emit valueChanged just as a scroll by the user does; with signals blocked,
    // the position read from the engine is not reported as a new scroll.
    QSignalBlocker block(VerticalScrollBar());
    VerticalScrollBar()->setValue(p);
}

// title_ holds the bare title, while the caption shown adds the lock state and the first window's
// ending. After a change of lock, calling this with the stored title is therefore enough to
// refresh the caption.
void TCODEWindow::SetTitle(const std::string& title) {
    title_ = title;
    setWindowTitle(FromCp932(views::CodeWindowCaption(title_, lock_, Kind() == kWindowCode1)));
}

void TCODEWindow::Redraw() {
    InvalidateWindow();
    if (other_ != nullptr) other_->InvalidateWindow();
}

// Resizes the window, borrowing the engine's code area when another window is current: this one
// becomes current for the moment, is laid out in its new size, has its rows copied, and then gives
// the area back. Without the loan the copy is only dropped.
void TCODEWindow::EvSize(int sizeType, QSize client) {
    if (isMinimized()) {
        TMainWindow::EvSize(sizeType, client);
        // When the current window is minimised, its partner is brought forward and activated,
        // provided it is not minimised too.
        if (IsCurrent() && other_ != nullptr && !other_->isMinimized()) {
            other_->raise();
            Frame().Client()->setActiveSubWindow(other_);
        }
        return;
    }
    TCODEWindow* current = Frame().CurrentCodeWindow();
    const bool borrow = current != nullptr && current != this && WindowSide().GuiReady && !Engine().Serving();
    if (borrow) MakeCurrent();
    TMainWindow::EvSize(sizeType, client);
    // The old copy was made for the old size. Left empty, it makes DrawsFrozenCopy answer false.
    frozenText_.clear();
    frozenAttributes_.clear();
    if (borrow) {
        // The rows must be copied before the other window takes the area back, while the engine's
        // screen still shows this window's code.
        CopyScreenRows(frozenText_, frozenAttributes_);
        frozenColumns_ = Columns();
        current->MakeCurrent();
    }
}

void TCODEWindow::changeEvent(QEvent* event) {
    TMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && IsCurrent() && other_ != nullptr &&
        !other_->isMinimized())
        other_->raise();
}

void TCODEWindow::EvSetFocus() {
    // Focus changes are ignored while the frame closes or while the pending message has bit 0x8000
    // set, so neither moves the code area to another window.
    if (Frame().Closing() || (Engine().PendingMessage() & 0x8000)) return;
    // Qt keeps a minimised child active and focused; a minimised window
    // does not take the engine's code area.
    if (isMinimized()) return;
    // The switch comes before the base class's focus handling, which then finds this window
    // current.
    MakeCurrent();
    TMainWindow::EvSetFocus();
}

// The counterpart of TCMDWindow::ProcessInput: once the engine's input has left the code window,
// the command window is activated. This is done only if the active window's kind is kWindowCommand
// or above; a window of a lower kind keeps the focus.
void TCODEWindow::ProcessInput() {
    TMainWindow::ProcessInput();
    TVQWindow* command = Frame().WindowOf(kWindowCommand);
    if (!Engine().InputInCodeWindow() && command != nullptr && Frame().ActiveWindow() != command &&
        Frame().ActiveWindow() != nullptr && Frame().ActiveWindow()->Kind() >= kWindowCommand)
        Frame().ActivateWindow(kWindowCommand);
}

// --- mouse ----------------------------------------------------------------------------------------

bool TCODEWindow::EvLButtonDown(QPoint, int modifiers) {
    // A press during any other selection state is left alone. Otherwise a plain press hides the
    // caret until EvLButtonUp shows it again, and a press with Shift posts the trace command and
    // answers true.
    if (SelectionState() != kSelectionIdle && SelectionState() != kSelectionActivated) return false;
    if ((modifiers & kModShift) == 0) {
        ShowCaret(false);
        return false;
    }
    Frame().PostCommandKey(views::kRunTrace);
    return true;
}

// Sends the engine the cell under the mouse, the column counted from 0 and the row from 1. In
// cells of 8 by 16, the point (40, 35) is column 5 and row 35 / 16 + 1 = 3. The cell is remembered
// so that a double click can tell whether it was clicked already.
void TCODEWindow::Click(QPoint point) {
    clickColumn_ = point.x() / CellWidth();
    clickRow_ = point.y() / CellHeight() + 1;
    Engine().SendClick(clickColumn_, clickRow_);
    Frame().TakeCodeTitle();
}

int TCODEWindow::SelectionPrefix() const {
    constexpr int kMarkCells = 5;
    constexpr int kShowsSource = 2;
    // The mode describes the engine's one code area, which belongs to the current window; for the
    // other window it says nothing, so the prefix is 0 there.
    return IsCurrent() && Engine().CodeAreaMode() == kShowsSource ? kMarkCells : 0;
}

void TCODEWindow::EvLButtonUp(QPoint point, int modifiers) {
    // A press with Shift was a run command and did not hide the caret, so its release has nothing
    // to undo.
    if ((modifiers & kModShift) != 0) return;
    // A press released before its selection started is a click.
    if (!Selecting()) Click(point);
    ShowCaret(true);
}

void TCODEWindow::EvLButtonDblClk(QPoint point, int modifiers) {
    // The second of two quick presses arrives as a double click, so it has to post the trace
    // command itself; otherwise every other quick press with Shift would be lost.
    if ((modifiers & kModShift) != 0) {
        Frame().PostCommandKey(views::kRunTrace);
        return;
    }
    const int column = point.x() / CellWidth();
    const int row = point.y() / CellHeight() + 1;
    // The release of the first press has normally sent this cell already. It is sent again only if
    // the mouse moved to another cell in between, so that the double click acts on the cell under
    // it.
    if (column != clickColumn_ || row != clickRow_) Click(point);
    Engine().PutMailbox(0, kCmdDoubleClick, 0);
    ProcessInput();
    SetSelectionState(kSelectionIdle);
}

bool TCODEWindow::EvRButtonDownFirst(QPoint, int modifiers) {
    if ((modifiers & kModShift) == 0) return false;
    Frame().PostCommandKey(views::kRunStep);
    return true;
}

void TCODEWindow::EvRButtonDblClk(QPoint, int modifiers) {
    // As with the left button, a quick second press with Shift comes here and must still count as
    // a step.
    if ((modifiers & kModShift) != 0) Frame().PostCommandKey(views::kRunStep);
}

// --- commands ---------------------------------------------------------------------------------------

void TCODEWindow::CmDisplaySwitch() {
    // The menu disables this command while the target runs, but the target may have started after
    // the menu was opened.
    if (Engine().TargetRunning()) {
        Frame().RefuseWhileRunning();
        return;
    }
    const bool source = Engine().CodeAreaMode() == kCodeModeSource;
    // Asks for the opposite of what is shown: 0x8201 while source is displayed, 0x8200 otherwise.
    Frame().PostCommandKey(kShowSource + (source ? 1 : 0));
}

void TCODEWindow::CmModule() { Frame().PostCommandKey(kSourceList); }

void TCODEWindow::CmLineNumber() {
    Engine().ClearRequest();
    // The scroll bar and the rows are refreshed only when the dialog answers true.
    if (Frame().TextRequests().lineDialog(*this)) {
        SyncScrollBar();
        InvalidateWindow();
    }
}

void TCODEWindow::CmTop() {
    // The engine is told first which text window is meant, so that the key waiting in the mailbox
    // applies to this one.
    Engine().SetActiveTextWindow(Kind());
    Engine().PutMailbox(0, kCmdTop, 0);
    ProcessInput();
}

void TCODEWindow::CmBottom() {
    Engine().SetActiveTextWindow(Kind());
    Engine().PutMailbox(0, kCmdBottom, 0);
    ProcessInput();
}

void TCODEWindow::CmPcPosition() {
    if (Engine().TargetRunning()) {
        Frame().RefuseWhileRunning();
        return;
    }
    Engine().ShowPcPlace();
    Frame().TakeCodeTitle();
    SyncScrollBar();
}

// Sets or lifts a file or function lock between the two windows. Choosing the mode already in
// force resets both locks; for another mode the engine must first name a range, and without one
// both locks stay as they were.
void TCODEWindow::RangeLock(uint16_t mode) {
    if (other_ == nullptr) return;
    if (lock_.mode == mode) {
        views::ResetLocks(lock_, other_->lock_);
    } else {
        uint32_t start = 0, size = 0;
        std::string name;
        if (!Engine().CodeRange(mode, start, size, name)) return;
        views::ToggleRangeLock(lock_, other_->lock_, mode, start, size, name);
    }
    // The lock call received both windows' lock states, so both captions are built again from
    // their stored titles.
    SetTitle(title_);
    other_->SetTitle(other_->title_);
}

void TCODEWindow::CmFileLock() { RangeLock(views::kLockFile); }
void TCODEWindow::CmFunctionLock() { RangeLock(views::kLockFunction); }

void TCODEWindow::CmFlip() {
    if (other_ == nullptr) return;
    views::ToggleFlip(lock_, other_->lock_);
    SetTitle(title_);
    other_->SetTitle(other_->title_);
}

// Lets the engine try a control key at the code cursor and answers true if it reported an error,
// which is the callers' sign to ask for the expression in a dialog. The code is set to 0
// beforehand so that an older error is not taken for this one, and again afterwards so that it
// does not linger. The beep is held back because a failure here is an ordinary outcome.
bool TCODEWindow::CodeCursorKey(int character) {
    EngineBridge& e = Engine();
    e.SuppressNextBeep();
    e.SetErrorCode(0);
    e.PutMailbox(character, 0, kModCtrl);
    ProcessInput();
    if (e.ErrorCode() == 0) return false;
    e.SetErrorCode(0);
    return true;
}

void TCODEWindow::CmWatch() {
    // False means that the engine accepted the key, so no dialog is needed.
    if (!CodeCursorKey(kCtrlW)) return;
    EngineBridge& e = Engine();
    std::string text;
    // The dialog comes back while the engine refuses what was typed.
    while (Frame().TextRequests().expressionDialog(*this, kDialogWatch, text) && !text.empty()) {
        // The text must be in place before the command is put into the mailbox, as ProcessInput
        // lets the engine act on it at once.
        e.SetSharedText(text);
        e.SetErrorCode(0);
        e.PutMailbox(0, kCmdAddWatch, 0);
        ProcessInput();
        if (e.ErrorCode() == 0) return;
        e.SetErrorCode(0);
    }
}

// Works like CmWatch, but the expression goes in as command text, together with a place on the
// screen. The loop ends when the engine accepts the text, or when the dialog answers false or
// leaves the text empty.
void TCODEWindow::CmInspect() {
    if (!CodeCursorKey(kCtrlI)) return;
    EngineBridge& e = Engine();
    std::string text;
    while (Frame().TextRequests().expressionDialog(*this, kDialogInspect, text) && !text.empty()) {
        e.SetCommandText(text);
        const QRect caret = CaretRectangle();
        // The caret is known in the grid's coordinates, while the arguments take a point in the
        // frame's client area.
        const QPoint at = Grid()->mapTo(Frame().Client()->viewport(), caret.topLeft());
        // The words are unsigned, so a caret scrolled out to the left wraps: x = -3 is passed as
        // 0xFFFFFFFD.
        e.Args().SetWord(0, static_cast<uint32_t>(at.x()));
        e.Args().SetWord(1, static_cast<uint32_t>(at.y()));
        e.SetErrorCode(0);
        // The frame is told before the command runs that this inspect comes from the window side;
        // each new round of the loop tells it again.
        Frame().InspectFromWindowSide();
        e.PutMailbox(0, kCmdInspect, 0);
        ProcessInput();
        if (e.ErrorCode() == 0) return;
        e.SetErrorCode(0);
    }
}

}  // namespace orv::ui
