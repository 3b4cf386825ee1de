// The frame's service of the engine's requests and the screen flush before
// each of them, for the command and code windows.
#include <QScrollBar>
#include <QTimer>
#include <limits>
#include <new>

#include "engine/host/api/dialog_verbs.h"
#include "ui/app/mdi_app.h"
#include "ui/lists/memory_window.h"
#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/status_bar.h"
#include "ui/frame/vq_frame.h"
#include "ui/lists/data_windows.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"
#include "ui/windows/find_in_window.h"
#include "ui/windows/key_codes.h"
#include "views/frame/project_file.h"
#include "views/frame/project_session.h"
#include "views/frame/project_state.h"
#include "views/frame/window_side_state.h"
#include "views/inspect/inspect_view.h"
#include "views/text/code_lock.h"
#include "views/text/text_keys.h"

namespace orv::ui {

namespace {
// Carries out what the engine asks of the user interface. A request code and its argument words
// come from the engine bridge, ServeRequest picks the handler, and a handler that owes an answer
// writes it into the same argument words, the engine's state words or a buffer the engine
// supplied. The text handlers work on the command window and on currentCode_, one of two code
// windows linked to each other, and allow for either being absent. Some work is only noted in the
// shared window-side state, such as StatusHintCode and ReactivateKind, and is done by a later
// heartbeat tick.
constexpr uint16_t kCommandStateAsking = 2;
constexpr uint16_t kCommandStateYes = 3;
constexpr uint16_t kCommandStateNo = 4;
// While the command state is 254, a break key changes it to 252 in PostCommandKey; no other state
// is touched there.
constexpr uint16_t kCommandStateGo = 254;
constexpr uint16_t kCommandStateStopRequested = 252;
// A mask, not a state number: it tests bit 1 of the quit state, so 2 and 3 both ask.
// ServeMessageBox then writes 1 for a confirmed quit and 0 for a refused one.
constexpr uint16_t kQuitAskBit = 2;
}  // namespace

// --- the text windows in the window table ---------------------------------------------------

void VQ_Frame::CreateCodeAndCommandWindows() {
    auto* first = qobject_cast<TCODEWindow*>(WindowOf(kWindowCode));
    auto* second = qobject_cast<TCODEWindow*>(WindowOf(kWindowCode1));
    if (first != nullptr) first->SetOther(second);
    if (second != nullptr) second->SetOther(first);
    // The first code window is preferred; the second becomes current only when the first is
    // absent. With neither, currentCode_ stays null, which the handlers below test for.
    currentCode_ = first != nullptr ? first : second;
    if (currentCode_ != nullptr) {
        // The grid size goes to the engine before FitScreen, which is given only the window kind
        // and so no size of its own.
        engine_.SetTextWindowGrid(currentCode_->Kind(), currentCode_->Columns(), currentCode_->Rows());
        engine_.FitScreen(currentCode_->Kind());
    }
    if (TCMDWindow* command = CommandWindow()) {
        engine_.SetTextWindowGrid(kWindowCommand, command->Columns(), command->Rows());
        engine_.FitScreen(kWindowCommand);
    }
    // The layout is renewed only with a live engine that is not in the middle of a request; during
    // one, the new grid sizes are stored and the windows below are still invalidated.
    if (engine_.Alive() && !engine_.Serving()) engine_.Relayout();
    for (int kind : {kWindowCommand, kWindowCode, kWindowCode1})
        if (TVQWindow* w = WindowOf(kind)) w->InvalidateWindow();
    TakeCodeTitle();
}

TCMDWindow* VQ_Frame::CommandWindow() const { return qobject_cast<TCMDWindow*>(WindowOf(kWindowCommand)); }

// May return null when the frame has no status bar, so callers have to test the result as the
// heartbeat does.
TVQStatusBar* VQ_Frame::StatusBar() const {
    // The application's own pointer spares the heartbeat a search of the
    // frame's children at every tick.
    if (app_ != nullptr && app_->StatusBar != nullptr) return app_->StatusBar;
    return findChild<TVQStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void VQ_Frame::TakeCodeTitle() {
    std::string title;
    // The order of the tests matters: without a current code window the engine is not asked, so
    // its title is not taken with nowhere to show it.
    if (currentCode_ == nullptr || !engine_.TakeCodeTitle(title)) return;
    currentCode_->SetTitle(title);
    // The other code window shows the same cells until it keeps its own:
    // it bears their title too.
    TCODEWindow* other = currentCode_->Other();
    if (other != nullptr && other->ShowsCurrentCells()) other->SetTitle(title);
}

// Turns a run control code into the character, key and modifier words of a key press. With bit 15
// of the key word clear they go through TypeKey and queue behind earlier typing; with it set they
// go straight to the mailbox.
void VQ_Frame::PostCommandKey(int code) {
    const views::MailboxWords w = views::RunControlWords(code);
    if (code == views::kRunNone) return;
    // A run key waits behind the keys typed before it, as a pressed one does.
    if ((w.key & 0x8000) == 0) engine_.TypeKey(w.character, w.key, w.modifiers);
    else engine_.PutMailbox(w.character, w.key, w.modifiers);
    if (code == views::kRunBreak && engine_.CommandState() == kCommandStateGo)
        engine_.SetCommandState(kCommandStateStopRequested);
    // The key reaches the engine with the next heartbeat, as a posted timer
    // message would deliver it.
    WakeHeartbeat();
    // The zero timer runs the beat from the event loop, after the current handler has returned,
    // and is dropped if the frame is destroyed first. TimerBeat also sets the heartbeat's pace
    // again, which Heartbeat alone would not.
    QTimer::singleShot(0, this, [this] { TimerBeat(); });
}

void VQ_Frame::RefuseWhileRunning() { engine_.ReportTargetRunning(); }

bool VQ_Frame::HasFindText() const { return !DialogHistory(kFindHistory).Newest().empty(); }

void VQ_Frame::IdlePass() {
    // The heartbeat gives the engine no time slice until this is set, and clears it when the
    // engine's busy bit changes. Each such change therefore waits for the event loop to go idle
    // once more.
    WindowSide().IdlePass = true;
    // The bars' enablers run in the same idle pass.
    if (GuiReady() && !closing_) UpdateBarStates();
}

// --- the screen flush ------------------------------------------------------------------------------

void VQ_Frame::FlushScreen() {
    const uint16_t request = engine_.Request();
    // Decoded for every request, but it means something only when the code is GuiReqScrollLine,
    // which the lambda checks before using it.
    const ScrollLineRequest scroll = ScrollLineRequest::From(engine_.Args());
    const auto flush = [&](TMainWindow* w, int index) {
        // A minimised window returns before TakeDirtyRect, so its dirty rectangle is not fetched
        // from the engine here.
        if (w == nullptr || w->Iconic()) return;
        // Pending cells are painted before the scroll, so that the lines to be moved are up to
        // date. Index 0 is the command window and 1 the code window; a request with codeWindow 1
        // scrolls only the latter, any other value only the former.
        w->PaintScreenRect(engine_.TakeDirtyRect(index));
        if (request == GuiReqScrollLine && (scroll.codeWindow == 1) == (index == 1))
            w->ScrollScreenLines(scroll.fromRow, scroll.toRow, scroll.rowCount);
    };
    flush(CommandWindow(), 0);
    flush(currentCode_, 1);
}

// --- the requests -----------------------------------------------------------------------------------

void VQ_Frame::ServeRequest(uint16_t code) {
    const GuiRequestArgs& a = engine_.Args();
    const int active = WindowSide().ActiveChildKind;
    switch (code) {
    case GuiReqInspect: ServeInspect(); break;
    case GuiReqModuleDialog: ServeModuleDialog(); break;
    case GuiReqFind: ServeFind(); break;
    case GuiReqRefreshWindows: RefreshListWindows(); break;
    case GuiReqRefreshBreak:
        // Bit 0: a breakpoint was added or loaded; the cursor goes to it.
        if (auto* b = qobject_cast<TBreakWindow*>(WindowOf(kWindowBreak))) b->RefreshFromEngine(a.Word(0) & 1);
        else if (TVQWindow* w = WindowOf(kWindowBreak)) w->Refresh(true);
        break;
    case GuiReqSwitchCodeWindow: ServeSwitchCodeWindow(); break;
    case GuiReqAskCodeWindow: ServeAskCodeWindow(); break;
    case GuiReqShowWatch: ServeShowWatch(); break;
    case GuiReqMessageBox: ServeMessageBox(); break;
    case GuiReqListDialog: ShowListDialog(CommandWindow()); break;
    case GuiReqKeyHints:
        // Only the code is stored; StepStatusBar puts the hint on the screen at a later tick.
        // Windows of kinds up to kWindowIO leave the present hint alone.
        if (active > kWindowIO)
            WindowSide().StatusHintCode = static_cast<uint16_t>(kHintLineBase + SmallArgument(a) + kWindowCommand);
        break;
    case GuiReqHelp: ShowHelpContext(SmallArgument(a)); break;
    case GuiReqPaste: ServePaste(); break;
    case GuiReqPageCopy: {
        TVQWindow* w = active == kWindowCommand ? static_cast<TVQWindow*>(CommandWindow()) : currentCode_;
        if (w != nullptr) w->CmPageCopy();
        break;
    }
    case GuiReqNextWindow: NextWindow(SmallArgument(a) != 0); break;
    case GuiReqOptionsDialog: textRequests_.optionsDialog(); break;
    case GuiReqCopyMessage: ServeCopyMessage(); break;
    case GuiReqMaximize: ToggleMaximize(); break;
    case GuiReqResetCodeWindows: ServeResetCodeWindows(); break;
    case GuiReqScrollBar: ServeScrollBar(); break;
    case GuiReqLineDialog:
        // The request is dropped unless a code window is the active child, even if a current code
        // window exists.
        if ((active == kWindowCode || active == kWindowCode1) && currentCode_ != nullptr) currentCode_->CmLineNumber();
        break;
    case GuiReqRestoreLayout:
        // The request is cleared before the layout is restored. Within this switch only this case
        // and GuiReqCloseFrame clear it themselves, both ahead of the call.
        engine_.ClearRequest();
        RestoreLayout(kSectionSys + kRestoreFlag);
        break;
    case GuiReqShowPc:
        if ((active == kWindowCode || active == kWindowCode1) && currentCode_ != nullptr) {
            engine_.ShowPcPlace();
            // The engine may have moved the view to the program counter, so the scroll bar is
            // brought into line after the call, not before.
            currentCode_->SyncScrollBar();
        }
        break;
    case GuiReqRefreshHistory:
        if (TVQWindow* w = WindowOf(kWindowHistory)) w->Refresh(true);
        break;
    case GuiReqActivateWindow: {
        const ActivateWindowRequest r = ActivateWindowRequest::From(a);
        // A window that is already active is not activated again, but a Memory window still goes
        // to the requested address below.
        if (WindowSide().ActiveChildKind != r.kind) ActivateWindow(r.kind);
        // The engine shows an address in the Memory window.
        if (r.kind == kWindowMemory)
            if (auto* memory = dynamic_cast<TMemoryWindow*>(WindowOf(kWindowMemory))) memory->GoToAddress(r.address, 0);
        break;
    }
    case GuiReqCloseFrame:
        engine_.ClearRequest();
        CloseFrame();
        break;
    default: break;
    }
}

// Opens an inspect window from the engine's last evaluation. Argument words 0 and 1 hold a ready
// position when the window side asked; otherwise the position comes from the request's text cell
// and is written back to those words.
void VQ_Frame::ServeInspect() {
    const InspectRequest r = InspectRequest::From(engine_.Args());
    // The evaluation that printed the header left its aggregate view.
    views::InspectSource source;
    source.headerLine = r.valueLine != nullptr ? r.valueLine : "";
    source.expression = r.expression != nullptr ? r.expression : "";
    source.composite = views::CompositeCopy::FromDisplay();
    // An inspect the window side asked for (window-side command 0x8100)
    // has its place already.
    if (inspectFromWindowSide_) {
        // The flag holds for one request only; left set, the next inspect from the engine would
        // take its argument words for a position.
        inspectFromWindowSide_ = false;
        const QPoint at(engine_.Args().SignedWord(0), engine_.Args().SignedWord(1));
        OpenInspectWindow(std::move(source), at);
        return;
    }
    if (currentCode_ == nullptr || currentCode_->Iconic()) return;
    // The cell becomes a place in the client, where the window opens.
    const QPoint cell(r.column * currentCode_->CellWidth(), r.row * currentCode_->CellHeight());
    // For example, column 10 and row 3 with cells of 8 by 16 give the point 80, 48 in the grid,
    // which is then mapped to the client's viewport, so scrolling and the window's place are
    // included.
    const QPoint at = currentCode_->Grid()->mapTo(client_->viewport(), cell);
    engine_.Args().SetWord(0, static_cast<uint32_t>(at.x()));
    engine_.Args().SetWord(1, static_cast<uint32_t>(at.y()));
    OpenInspectWindow(std::move(source), at);
}

void VQ_Frame::ServeModuleDialog() {
    GuiRequestArgs& a = engine_.Args();
    const ModuleDialogRequest r = ModuleDialogRequest::From(a);
    TMainWindow* over = serving_ != nullptr ? serving_ : currentCode_;
    // The dialog opens over the window being served, or else over the current code window. With
    // neither, the answer is -1, the same as for a cancelled dialog or an index outside 0 to count
    // - 1.
    const int chosen = over != nullptr ? textRequests_.moduleDialog(*over, SourceListNames(r), r.current) : -1;
    ModuleDialogRequest::Answer(a, chosen >= 0 && chosen < r.count ? chosen : -1);
}

void VQ_Frame::ServeFind() {
    GuiRequestArgs& a = engine_.Args();
    // Word 12 is the found result. It is zeroed first so that the early return without a window
    // already reads as "not found" to the engine.
    a.SetWord(12, 0);
    TMainWindow* w = WindowSide().ActiveChildKind == kWindowCommand ? static_cast<TMainWindow*>(CommandWindow())
                                                                     : currentCode_;
    if (w == nullptr) return;
    // The engine's search state becomes the window's for this search.
    constexpr uint32_t kRepeat = 1;
    constexpr uint32_t kUpwards = 2;
    constexpr uint32_t kKeptBit = 0x8000;
    constexpr uint32_t kRepeatInKind = 0x1000;
    const uint32_t flags = a.Word(1);
    views::FindState& f = w->Finding();
    // Bit 0 set means downwards. Flags 0 give Direction 1, flags 2 give 0, and flags 0x8002 give
    // 0x8000: still upwards, with bit 15 carried along.
    f.Direction = static_cast<uint16_t>(((flags & kUpwards) != 0 ? 0 : 1) | (flags & kKeptBit));
    f.MatchColumn = static_cast<uint16_t>(a.Word(3));
    f.PreviousMatchLine = a.SignedWord(4);
    // A repeat can be asked for in either of two words: bit 0 of the flags or bit 12 of the kind.
    // The kind is compared by its low byte below, so 0x1001 is still the command output.
    const bool repeat = (flags & kRepeat) != 0 || (a.Word(0) & kRepeatInKind) != 0;
    // A new search of the command output: downwards it starts at the
    // view's first line.
    constexpr uint32_t kCommandOutput = 1;
    if ((a.Word(0) & 0xFF) == kCommandOutput && f.PreviousMatchLine == 0) w->SetDownwardStart(a.SignedWord(6));
    const int found = FindInWindow(*w, repeat, a.SignedWord(2), std::numeric_limits<int64_t>::max());
    // The start line holds for this one search; -1 takes it back before any return, so a later
    // search does not begin there.
    w->SetDownwardStart(-1);
    a.SetWord(12, static_cast<uint32_t>(found));
    // The direction is bit 0 alone: the disassembly's kept bit 15 must not
    // turn an upward search into a downward one.
    a.SetWord(1, f.Downwards() ? 0 : kUpwards);
    if (found == 0) return;
    // The engine places its highlight by the found line's text.
    engine_.SetFoundLineText(w->LastLineText());
    // MatchLine counts from one and the engine's word from zero. Word 15 is the column just past
    // the match: column 4 with length 3 gives 7.
    a.SetWord(13, static_cast<uint32_t>(f.MatchLine - 1));
    a.SetWord(14, f.MatchColumn);
    a.SetWord(15, static_cast<uint32_t>(f.MatchColumn + f.MatchLength));
}

void VQ_Frame::ServeSwitchCodeWindow() {
    if (currentCode_ == nullptr || currentCode_->Other() == nullptr) return;
    TCODEWindow* other = currentCode_->Other();
    // With the caret in the current code window, the keyboard moves along to the other one.
    // Otherwise only the current code window changes and the caret stays where it is, for instance
    // in the command window.
    if (caretOwner_ == currentCode_) {
        other->raise();
        client_->setActiveSubWindow(other);
        if (serving_ != nullptr) serving_->ClearSelectionState();
        other->ShowCaret(true);
    } else {
        other->MakeCurrent();
    }
}

void VQ_Frame::ServeAskCodeWindow() {
    GuiRequestArgs& a = engine_.Args();
    const AskCodeWindowRequest r = AskCodeWindowRequest::From(a);
    if (currentCode_ == nullptr || currentCode_->Other() == nullptr) {
        // The engine is given an answer even when there is no second window: false, so it does not
        // read a stale word.
        AskCodeWindowRequest::Answer(a, false);
        return;
    }
    const TCODEWindow* other = currentCode_->Other();
    AskCodeWindowRequest::Answer(a, views::OtherWindowFollows(other->Iconic(), currentCode_->Iconic(),
                                                              currentCode_->Lock(), r.fileDiffers, r.stepStatus,
                                                              r.pc));
}

void VQ_Frame::ServeShowWatch() {
    WindowSideState& side = WindowSide();
    // Stored as kind plus one, because zero means that nothing is to be reactivated; the heartbeat
    // subtracts the one again after its countdown of 10 ticks, about half a second at 55 ms.
    side.ReactivateKind = side.ActiveChildKind + 1;
    TVQWindow* watch = WindowOf(kWindowWatch);
    if (watch == nullptr) return;
    watch->Refresh(true);
    if (side.ActiveChildKind == kWindowWatch) {
        side.ReactivateKind = 0;
    } else {
        // Shown on top, not activated: the keyboard stays with the window
        // the user types into (keys typed meanwhile would reach the Watch
        // window), which the heartbeat brings to the top again.
        watch->raise();
    }
}

// Serves three kinds of box: a yes/no question while the command state is 2, an error with a quit
// question, and a plain error. Without host services it returns before changing any state.
void VQ_Frame::ServeMessageBox() {
    std::string text = engine_.ErrorText();
    HostServices* host = services_.host;
    if (host == nullptr) return;
    if (engine_.CommandState() == kCommandStateAsking) {
        const int answer = host->MessageBox(text, "ORVANTE", MbYesNo | MbIconInformation);
        engine_.SetCommandState(answer == MbAnswerNo ? kCommandStateNo : kCommandStateYes);
        return;
    }
    unsigned style = MbIconExclamation | MbTaskModal;
    const bool quitQuestion = (engine_.QuitState() & kQuitAskBit) != 0;
    if (quitQuestion) {
        text += '\n';
        text += TableString(str::kQuitQuestion);
        // Cancel is the default button, so pressing Enter without reading does not end the
        // program.
        style |= MbOkCancel | MbDefaultButton2;
    }
    const int answer = host->MessageBox(text, "ORVANTE ERROR", style);
    if (!quitQuestion) return;
    if (answer == MbAnswerOk) {
        // The quit state is settled before CloseFrame, so code that runs during the closing no
        // longer finds the question open.
        engine_.SetQuitState(1);
        CloseFrame();
    } else {
        engine_.SetQuitState(0);
    }
}

void VQ_Frame::ServeScrollBar() {
    const ScrollBarRequest r = ScrollBarRequest::From(engine_.Args());
    TMainWindow* w = r.commandWindow != 0 ? static_cast<TMainWindow*>(CommandWindow()) : currentCode_;
    if (w == nullptr) return;
    // The position comes from the engine, so the bar's valueChanged signal is held back; otherwise
    // its listeners would treat it like a scroll by the user.
    QSignalBlocker block(w->VerticalScrollBar());
    w->VerticalScrollBar()->setValue(r.position);
}

void VQ_Frame::ServeResetCodeWindows() {
    if (currentCode_ == nullptr || currentCode_->Other() == nullptr) return;
    TCODEWindow* other = currentCode_->Other();
    views::ResetLocks(currentCode_->Lock(), other->Lock());
    // The other window's kept view is dropped after the locks are reset, and the window is
    // invalidated at the end so that it is drawn again without that view.
    other->SavedView().Invalidate();
    currentCode_->SetTitle(currentCode_->Title());
    other->SetTitle(other->Title());
    other->InvalidateWindow();
}

void VQ_Frame::ServeCopyMessage() {
    if (services_.host == nullptr) return;
    // A copy that cannot get its memory leaves the clipboard as it was.
    try {
        const std::string text = engine_.MessageText();
        services_.host->SetClipboardText(text);
    } catch (const std::bad_alloc&) {
        services_.host->Beep();
    }
}

void VQ_Frame::ServePaste() {
    if (TCMDWindow* command = CommandWindow()) command->CmPaste();
}

void VQ_Frame::ShowListDialog(TMainWindow* over) {
    GuiRequestArgs& a = engine_.Args();
    const ListDialogRequest r = ListDialogRequest::From(a);
    // The engine hands the entries over one resume at a time.
    std::vector<std::string> entries;
    for (int i = 0; i < r.count && r.buffer != nullptr; ++i) {
        // Each resume lets the engine put the next entry into the same buffer, so the text is
        // copied before the next round. All entries are fetched even if there is no window to show
        // them over; stopping early would leave the engine partway through its list.
        engine_.Resume();
        entries.emplace_back(r.buffer);
    }
    const int chosen = over != nullptr ? textRequests_.listDialog(*over, r.history != 0, entries) : -1;
    if (chosen < 0 || chosen >= static_cast<int>(entries.size()) || r.buffer == nullptr) {
        ListDialogRequest::Cancel(a);
    } else {
        const std::string& e = entries[static_cast<size_t>(chosen)];
        // At most 255 bytes are copied and the zero goes after them, so the engine's buffer must
        // hold 256 bytes. An entry of 300 bytes comes back cut to 255.
        const size_t n = std::min<size_t>(e.size(), 255);
        std::copy_n(e.data(), n, r.buffer);
        r.buffer[n] = 0;
    }
    // Modifier keys may have been pressed or released while the dialog was open, so the engine
    // gets their present state on both the chosen and the cancelled path.
    engine_.SetModifiers(CurrentModifierWord());
}

}  // namespace orv::ui
