/*
 * Runs the debugger's main window from construction to exit. The constructor makes the MDI area,
 * the menus and the hooks and reads the first project sections; the first show event queues
 * CreateDebuggerWindows, which builds the windows from the layout table, starts the heartbeat and
 * sets GuiReady. From then on windows are reached by kind through WindowOf, while inspect windows
 * are also kept newest first in a list of their own. Closing passes through CloseQuery, which may
 * ask and save the session, and then EvDestroy, which does its work once. The engine's quit state
 * decides at several points whether start-up goes on.
 */
#include "ui/frame/vq_frame.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <chrono>

#include "engine/host/api/engine_verbs.h"
#include "engine/host/host_driver.h"
#include "engine/host/api/option_dialog_verbs.h"
#include "engine/host/api/plugin_services.h"
#include "ui/app/single_instance.h"
#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/frame_dialogs.h"
#include "ui/dialogs/progress_dialog.h"
#include "ui/frame/mdi_client.h"
#include "ui/lists/ins_window.h"
#include "ui/windows/vq_window.h"
#include "ui/windows/window_factory.h"
#include "views/frame/help_contexts.h"
#include "views/frame/program_directory.h"
#include "views/frame/project_file.h"
#include "views/frame/project_session.h"
#include "views/frame/project_state.h"
#include "views/frame/rescale_layout.h"
#include "views/frame/window_shortcuts.h"
#include "views/frame/window_side_state.h"
#include "views/frame/window_stacking.h"
#include "views/menu/setup_command.h"

namespace orv::ui {

namespace {

// Values of the engine's command state. CloseQuery sets 255 while its question is open, and
// WaitInterpreterIdle turns 254 into 252.
constexpr uint16_t kCommandStateClosing = 255;
constexpr uint16_t kCommandStateGo = 254;
constexpr uint16_t kCommandStateStopRequested = 252;
// A start that never reaches the first key wait is stopped after this many
// resumes rather than hanging the window side.
constexpr int kStartResumes = 100000;
// The longest WaitInterpreterIdle keeps trying; the engine may still be busy when it gives up.
constexpr auto kIdleWait = std::chrono::milliseconds(10000);
constexpr int kObjectMenuPosition = 5;
// Menu items whose texts follow the code area's mode.
constexpr int kCmSourceSwitch = 445;
constexpr int kCmLineNumber = 446;
constexpr int kCodeAreaSource = 2;

// Looks through the menu's own actions, not those of its submenus. An action without a number
// reads as 0, so 0 cannot be searched for.
QAction* FindCommand(QMenu* menu, int id) {
    for (QAction* a : menu->actions())
        if (a->data().toInt() == id) return a;
    return nullptr;
}

}  // namespace

VQ_Frame::VQ_Frame(UiServices& services, EngineBridge& engine, const std::string& programDirectory)
    : services_(services), engine_(engine) {
    // 1.
    setWindowTitle(kProductString);
    client_ = new TMDICltNEW(*this);
    setCentralWidget(client_);
    helpFilePath_ = ProgramFilePath(programDirectory, "ZVQV831Q.HLP");
    // Cleared before the engine gets the frame as its client, so that whatever tests the flag
    // during construction finds the windows not ready.
    WindowSide().GuiReady = false;
    engine_.SetClient(this);
    // Long transfers show their progress in a dialog over the frame.
    InstallProgressDialog(*this);
    // Qt passes null when no window is active any more; the cast then gives null too and only the
    // heartbeat is woken.
    connect(client_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (auto* window = qobject_cast<TVQWindow*>(w)) window->EvMdiActivate(true);
        WakeHeartbeat();
    });
    BuildMenus();
    // A plug-in's request is carried out by heartbeats run from inside its
    // service, as timer messages sent to the code window would.
    InstallPluginPump([this] {
        // The pump does nothing before the windows exist or once closing has begun. IdlePass is
        // called by hand because the event loop is not about to wait while a plug-in's service is
        // running.
        if (!GuiReady() || closing_) return;
        IdlePass();
        Heartbeat();
    });
    qApp->installEventFilter(this);
    // Single shot with no delay: each start gives one slice once control is back in the event
    // loop, so that window events get their turn between slices.
    runSlices_ = new QTimer(this);
    runSlices_->setSingleShot(true);
    runSlices_->setInterval(0);
    connect(runSlices_, &QTimer::timeout, this, [this] { RunSlice(); });
    // The heartbeat waits for the event loop to go idle (when the loop is
    // about to wait for events) after the engine's busy state changed.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] { IdlePass(); });

    // 2.
    ProjectLoadSection(kSectionOpt);
    if (engine_.QuitState() != 1) ProjectLoadSection(kSectionSys);

    // 3.
    if (engine_.QuitState() == 0) {
        // The place is computed only with a quit state of 0. Otherwise placement_ keeps the values
        // it already had, and the move and resize below use those.
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        placement_ = PlaceFrame(Project().Layouts[kLayoutFrame], screen.width(), screen.height(), caption);
    }
    move(placement_.x, placement_.y);
    resize(placement_.width, placement_.height);
    InstallFrameDialogs(*this);
}

// The hooks that lead into the frame are taken out first, so that none is called while it goes.
// EvDestroy returns at once if closing has already run it. The engine keeps its client to the end,
// because EvDestroy still makes it quit and close the probe.
VQ_Frame::~VQ_Frame() {
    RemoveProgressDialog();
    SetOptionDialogRunner(nullptr);
    InstallPluginPump(nullptr);
    EvDestroy();
    closing_ = true;
    // The windows go before the frame's members they reach.
    for (QMdiSubWindow* w : client_->subWindowList()) delete w;
    engine_.SetClient(nullptr);
}

bool VQ_Frame::GuiReady() const { return WindowSide().GuiReady; }

// --- start-up ---------------------------------------------------------------------

void VQ_Frame::StartInterpreter() {
    // 1.
    engine_.Prepare();
    // 2.
    for (int i = 0; i < kStartResumes && engine_.QuitState() == 0 && engine_.Alive(); ++i) {
        // Each pass resumes the engine once. The loop ends when the engine waits for a key, when
        // the quit state is no longer 0, when the engine is not alive, or at the limit.
        engine_.Resume();
        if (engine_.Request() == GuiReqMessageBox || engine_.PendingMessage() != 0) {
            std::string text = engine_.ErrorText();
            text += '\n';
            text += TableString(str::kQuitQuestion);
            // With bit 0 of the quit state set there is only OK to press. Otherwise Cancel is
            // offered as well and is the default button.
            const unsigned buttons = (engine_.QuitState() & 1) ? MbOk : (MbOkCancel | MbDefaultButton2);
            // Back to 0 so that Cancel lets the loop go on; OK sets it to 1 again and leaves.
            // runSetupFlag_ follows the same answer and is read in EvDestroy, where it decides
            // whether the set-up program may run.
            engine_.SetQuitState(0);
            runSetupFlag_ = false;
            engine_.ClearPendingMessage();
            const int answer = services_.host->MessageBox(text, "ORVANTE ERROR", MbIconStop | MbTaskModal | buttons);
            if (answer == MbAnswerOk) {
                engine_.SetQuitState(1);
                runSetupFlag_ = true;
                break;
            }
        }
        // Dropped after each step, also after Cancel. A message request left standing could bring
        // the same box up again on the next pass.
        engine_.ClearRequest();
        if (engine_.InterpreterWait() == kEngineWaitsForKey) break;
    }
    // Only a quit state of 1 counts as a failed start. It makes EvDestroy end the program with
    // exit code 1.
    startFailed_ = engine_.QuitState() == 1;
}

void VQ_Frame::ShowAsPlaced() {
    if (placement_.showState == kShowMaximised) showMaximized();
    else if (placement_.showState == kShowMinimised) showMinimized();
    else show();
}

void VQ_Frame::showEvent(QShowEvent* event) {
    JMDIFrame::showEvent(event);
    // Show events come again when the frame is hidden and shown, but the windows must be created
    // once.
    if (firstPaintQueued_) return;
    firstPaintQueued_ = true;
    // The first paint comes once the event loop runs.
    QTimer::singleShot(0, this, [this] { CreateDebuggerWindows(); });
}

void VQ_Frame::CreateDebuggerWindows() {
    if (GuiReady() || destroyed_) return;
    // A start that ended in a quit makes no windows. The signal is emitted all the same, so that
    // whoever waits for it is not left waiting, and closing then goes on without the usual
    // question, as GuiReady is still false.
    if (engine_.QuitState() != 0) {
        startFailed_ = true;
        emit DebuggerWindowsCreated();
        close();
        return;
    }
    // 2, 3.
    LayoutTable& layouts = Project().Layouts;
    // Asked before the windows are made and can store their layouts; after that a project without
    // saved layouts could no longer be told from one that has them.
    const bool fresh = NoSavedLayouts(layouts);
    const PlaceTable places = RepairStacking(layouts);
    // 4. In place order, so that the window in place 13 ends on top.
    for (int kind : places) {
        // A negative entry is a stacking place that no window holds.
        if (kind < 0) continue;
        // The caption strings follow one another in the order of the kinds, so the kind is simply
        // added to the number of the first.
        const QString caption = FromCp932(TableString(str::kCaptionWatch + kind));
        TVQWindow* w = MakeDebuggerWindow(*this, kind, caption);
        // Entered before ApplyLayout, so that code set off by placing the window already finds it
        // through WindowOf.
        windowTable_[kind] = w;
        w->ApplyLayout(2);
    }
    CreateCodeAndCommandWindows();
    // 6.
    StartHeartbeat();
    // 7.
    WindowSide().GuiReady = true;
    // With a program to load first, the start-up macro waits for the load.
    const bool startupLoad = engine_.StartupLoadPending();
    if (!startupLoad) engine_.SetWindowsReady();
    // EvSize has ignored every resize up to now because GuiReady was false; this call makes up for
    // them.
    RescaleChildren();
    // A project file without layouts: the windows are tiled.
    if (fresh) client_->CmTile();
    // 8.
    Histories() = ComboHistories{};
    // 9.
    ProjectLoadSection(kSectionTrc);
    if (TraceUnavailable()) {
        if (TVQWindow* history = WindowOf(kWindowHistory)) {
            // Being minimised keeps the window out of later Tile and Cascade commands. Being
            // hidden as well keeps it out of the icons' rows.
            history->showMinimized();
            history->hide();
        }
    }
    ProjectLoadSection(kSectionBrk);
    ProjectLoadSection(kSectionDir);
    ProjectLoadSection(kSectionPrj);
    // 10.
    if (Project().DecimalRadixSaved & 1) engine_.SetRadix(10);
    // 12. Once the new windows have settled in the event loop.
    if (startupLoad) QTimer::singleShot(0, this, [this] { StartupLoad(); });
    emit DebuggerWindowsCreated();
}

void VQ_Frame::StartupLoad() {
    // This call was queued, so the frame may have begun to close in the meantime.
    if (destroyed_ || closing_) return;
    // A program named on the command line or in the response file is
    // loaded without a question; the start-up macro is typed after it.
    RunLoadCommand("", false);
    engine_.SetWindowsReady();
}

// --- the window table ----------------------------------------------------------------

TVQWindow* VQ_Frame::WindowOf(int kind) const {
    // A kind outside the table gives null, and so does one whose window is gone. Callers have to
    // test the result.
    return kind >= 0 && kind < kWindowKindCount ? windowTable_[kind].data() : nullptr;
}

// Null when no child is active, and also when the active child is not a debugger window.
TVQWindow* VQ_Frame::ActiveWindow() const { return qobject_cast<TVQWindow*>(client_->activeSubWindow()); }

// Takes a window out of each place where the frame keeps it. The inspect slot passes to the newest
// one left: with C, B and A open, newest first, the end of C puts B in the slot, while the end of
// A leaves C there. The object menu is taken off the bar while it still exists, so that
// objectMenuAction_ never points to a deleted action.
void VQ_Frame::WindowDestroyed(TVQWindow* window) {
    for (auto& entry : windowTable_)
        if (entry == window) entry = nullptr;
    std::erase_if(inspectWindows_, [window](const QPointer<TVQWindow>& p) { return p.isNull() || p == window; });
    if (window->Kind() == kWindowInspect)
        windowTable_[kWindowInspect] = inspectWindows_.empty() ? nullptr : inspectWindows_.front();
    if (objectMenuAction_ != nullptr && objectMenuAction_->menu() == window->ObjectMenu()) {
        menuBar()->removeAction(objectMenuAction_);
        objectMenuAction_ = nullptr;
    }
}

int VQ_Frame::InspectWindowCount() const {
    int n = 0;
    for (const auto& w : inspectWindows_)
        if (!w.isNull()) ++n;
    return n;
}

TVQWindow* VQ_Frame::OpenInspectWindow(const QString& locationText) {
    views::InspectSource source;
    // The source is empty here, so the title made from it is replaced below by one with the
    // caller's text.
    TVQWindow* w = OpenInspectWindow(std::move(source), QPoint(0, 0));
    if (w != nullptr) w->setWindowTitle(FromCp932(TableString(str::kInspect)) + locationText);
    return w;
}

TVQWindow* VQ_Frame::OpenInspectWindow(views::InspectSource source, QPoint at) {
    // 1.
    if (InspectWindowCount() >= kMaxInspectWindows) {
        // At the limit no window is made, so callers must expect null.
        services_.host->Beep();
        return nullptr;
    }
    // 2, 3.
    WindowSide().InspectOpening = true;
    // Read before the new window exists, since that one becomes the active window further down.
    TVQWindow* opener = ActiveWindow();
    // Built before the source is moved into the window, because its location text cannot be relied
    // on afterwards.
    const QString caption =
        FromCp932(TableString(str::kInspect)) + FromCp932(source.composite.LocationText());
    auto* w = new TInsWindow(*this, caption, std::move(source));
    w->SetOpener(opener);
    // The front of the list is the newest window. WindowDestroyed depends on this order when it
    // refills the slot in the table.
    inspectWindows_.insert(inspectWindows_.begin(), w);
    windowTable_[kWindowInspect] = w;
    w->ApplyLayout(2);
    w->PlaceAt(at);
    client_->setActiveSubWindow(w);
    WindowSide().InspectOpening = false;
    return w;
}

TVQWindow* VQ_Frame::InspectWindowOf(const views::InspectView* view) const {
    for (const auto& p : inspectWindows_)
        if (auto* w = qobject_cast<TInsWindow*>(p.data()); w != nullptr && &w->View() == view) return w;
    return nullptr;
}

void VQ_Frame::RedrawInspectWindows(bool clearHeaders) {
    for (const auto& p : inspectWindows_) {
        auto* w = qobject_cast<TInsWindow*>(p.data());
        if (w == nullptr) continue;
        if (clearHeaders) w->Redraw();
        else w->InvalidateWindow();
    }
}

void VQ_Frame::CloseNewestInspect() {
    const WindowSideState& side = WindowSide();
    // OpenInspectWindow sets InspectOpening around its work. Without this test a resize or a
    // layout command set off by the opening would close the very window being opened.
    if (side.ReactivateKind != 0 || side.InspectOpening) return;
    if (TVQWindow* newest = WindowOf(kWindowInspect)) newest->close();
}

// The inspect windows are walked over a copy of the list, because a refresh can end a window and
// WindowDestroyed then erases from inspectWindows_ itself. The other windows are passed over while
// they are icons.
void VQ_Frame::RefreshListWindows() {
    if (!GuiReady()) return;
    // After a run the headers are evaluated again; after a load the windows
    // go, their copied views naming records the load has cleared.
    for (const auto& p : std::vector<QPointer<TVQWindow>>(inspectWindows_))
        if (auto* w = qobject_cast<TInsWindow*>(p.data())) w->Refresh(true);
    for (int k = kWindowWatch; k <= kWindowBreak; ++k)
        if (TVQWindow* w = WindowOf(k); w != nullptr && !w->Iconic()) w->Refresh(true);
    if (TVQWindow* io = WindowOf(kWindowIO); io != nullptr && !io->Iconic()) io->Refresh(true);
}

void VQ_Frame::RefreshWindowList(const std::vector<int>& kinds) {
    for (int k : kinds) {
        TVQWindow* w = WindowOf(k);
        if (w == nullptr) continue;
        // Kinds up to kWindowIO read their contents again; those above it are only repainted.
        if (k <= kWindowIO) w->Refresh(true);
        else w->InvalidateWindow();
    }
}

// The same command restores a minimised window, minimises the one that is already active, and
// brings any other to the front. The selection of the window active until then is cleared first in
// each case.
void VQ_Frame::ActivateWindow(int kind) {
    TVQWindow* w = WindowOf(kind);
    if (w == nullptr) return;
    if (TVQWindow* active = ActiveWindow()) active->ClearSelectionState();
    if (w->isMinimized()) {
        w->showNormal();
        client_->setActiveSubWindow(w);
    } else if (w == ActiveWindow()) {
        w->showMinimized();
    } else {
        client_->setActiveSubWindow(w);
        w->raise();
    }
}

void VQ_Frame::NextWindow(bool backward) {
    std::array<bool, kWindowKindCount> usable{};
    for (int k = 0; k < kWindowKindCount; ++k) {
        const TVQWindow* w = WindowOf(k);
        usable[k] = w != nullptr && !w->isMinimized() && !w->isHidden();
    }
    const TVQWindow* active = ActiveWindow();
    // Without an active child the step starts from the kind last recorded as active. A negative
    // result means that there is no window to go to.
    const int next = NextWindowKind(active ? active->Kind() : WindowSide().ActiveChildKind, backward, usable);
    if (next < 0) return;
    TVQWindow* w = WindowOf(next);
    client_->setActiveSubWindow(w);
    w->raise();
    w->ClearSelectionState();
}

void VQ_Frame::ToggleMaximize() {
    if (TVQWindow* w = ActiveWindow()) {
        if (w->isMaximized()) w->showNormal();
        else w->showMaximized();
    }
}

// Sends Escape to the engine until its busy bit clears. It also gives up when the code window is
// gone, a message is pending, a request is being served, a run is in progress or the time is over,
// so callers cannot take an idle engine for granted.
void VQ_Frame::WaitInterpreterIdle() {
    const auto start = std::chrono::steady_clock::now();
    // A run is not stopped by a click on another window: the engine takes
    // the input switch and the clicks while the target runs.
    while ((engine_.InterpreterWait() & kEngineBusyBit) != 0 && CurrentCodeWindow() != nullptr &&
           engine_.PendingMessage() == 0 && !engine_.Serving() && !engine_.RunInProgress()) {
        engine_.SendChar(kEscapeCharacter, 0);
        // Only a go command is turned into a stop request; any other command state is left as it
        // is.
        if (engine_.CommandState() == kCommandStateGo) engine_.SetCommandState(kCommandStateStopRequested);
        if (std::chrono::steady_clock::now() - start >= kIdleWait) break;
    }
    engine_.ClearWatchdog();
}

// --- sizes and menus ------------------------------------------------------------------

void VQ_Frame::EvSize() {
    // While the windows are still being created a resize must not touch their saved layouts.
    if (GuiReady()) RescaleChildren();
}

void VQ_Frame::RescaleChildren() {
    // 1.
    StoreFramePlacement();
    // 2.
    client_->CmArrangeIcons();
    CloseNewestInspect();
    // 3, 4.
    std::array<ChildShow, kWindowKindCount> children{};
    for (int k = 0; k < kWindowKindCount; ++k) {
        const TVQWindow* w = WindowOf(k);
        children[k] = w == nullptr            ? ChildShow::Absent
                      : w->isMinimized()      ? ChildShow::Minimised
                      : w->isMaximized()      ? ChildShow::Maximised
                                              : ChildShow::Normal;
    }
    const QSize area = client_->viewport()->size();
    // The result of WindowOf is used unchecked, which relies on RescaleLayouts naming no kind that
    // was marked Absent.
    for (int kind : RescaleLayouts(Project().Layouts, area.width(), area.height(), children, Project().ResizeToggle != 0))
        WindowOf(kind)->StoreLayout();
}

void VQ_Frame::SwapObjectMenu(TVQWindow* window) {
    // The old menu goes first, as it would otherwise be counted in the position worked out below.
    // With no window, or one without a menu of its own, the bar is simply left without an object
    // menu.
    if (objectMenuAction_ != nullptr) menuBar()->removeAction(objectMenuAction_);
    objectMenuAction_ = nullptr;
    if (window == nullptr || window->ObjectMenu() == nullptr) return;
    const QList<QAction*> actions = menuBar()->actions();
    // The position counts from 0: on a bar of six menus the new one goes before the sixth and
    // becomes the sixth itself. A bar of five or fewer gets it before the window menu.
    QAction* before = actions.size() > kObjectMenuPosition ? actions[kObjectMenuPosition] : windowMenu_->menuAction();
    menuBar()->insertMenu(before, window->ObjectMenu());
    objectMenuAction_ = window->ObjectMenu()->menuAction();
}

void VQ_Frame::EvInitMenuPopup(QMenu* menu) {
    const int active = WindowSide().ActiveChildKind;
    if (active != kWindowCode && active != kWindowCode1) return;
    // The switch item names the mode it leads to, so it reads as assembly while source is shown.
    // The other item names what can be entered in the present mode, a line number or an address.
    const bool source = engine_.CodeAreaMode() == kCodeAreaSource;
    if (QAction* a = FindCommand(menu, kCmSourceSwitch))
        a->setText(FromCp932(TableString(source ? str::kMenuAssembly : str::kMenuSource)));
    if (QAction* a = FindCommand(menu, kCmLineNumber))
        a->setText(FromCp932(TableString(source ? str::kMenuLineNumber : str::kMenuAddress)));
}

// --- heartbeat and requests ------------------------------------------------------------

void VQ_Frame::ShowHelpContext(int commandNumber) {
    if (services_.help) services_.help->ShowContext(HelpContextForCommand(commandNumber));
}

void VQ_Frame::EvHelpRequest(const QString& caption) {
    if (services_.help) services_.help->ShowContext(HelpContextForDialog(ToCp932(caption)));
}

void VQ_Frame::ShowPendingMessage() { engine_.ShowPendingDefault(); }

void VQ_Frame::CloseFrame() {
    // Never from inside a request service: the frame closes once it returns.
    QTimer::singleShot(0, this, [this] { close(); });
}

// --- closing ----------------------------------------------------------------------------

bool VQ_Frame::FlashBufferDirty() const {
    const auto& dirty = WindowSide().Flash.BufferDirty;
    // Without a plugged-in check nothing counts as unwritten, and no question is asked on its
    // account.
    return dirty && dirty();
}

bool VQ_Frame::CloseQuery() {
    const bool dirty = FlashBufferDirty();
    if (GuiReady() && engine_.QuitState() == 0) {
        // 1.
        const uint16_t replaced = engine_.CommandState();
        engine_.SetCommandState(kCommandStateClosing);
        // One question at most: unwritten flash sectors take the place of the ordinary question
        // about ending the program.
        const std::string text = dirty ? UnwrittenFlashQuestion() : std::string(TableString(str::kEndingProgram));
        const int answer =
            services_.host->MessageBox(text, "Exit ORVANTE", MbIconInformation | MbOkCancel | MbTaskModal);
        if (answer != MbAnswerOk) {
            // The debugger goes on, so the engine gets back the command state it had before the
            // question.
            engine_.SetCommandState(replaced);
            return false;
        }
        // Only this path saves the session; a quit through the quit state, or before the windows
        // were ready, leaves the project file as it was.
        SaveSessionState();
    } else if (dirty) {
        // A quit that skips the question still does not drop unwritten
        // flash sectors without asking.
        const int answer = services_.host->MessageBox(UnwrittenFlashQuestion(), "Exit ORVANTE",
                                                      MbIconInformation | MbOkCancel | MbTaskModal);
        if (answer != MbAnswerOk) {
            // Cancel also withdraws the quit itself, so that the frame is not closed again for the
            // same reason.
            engine_.SetQuitState(0);
            return false;
        }
    }
    // 2.
    if (WindowSide().Flash.ReleaseBuffers) WindowSide().Flash.ReleaseBuffers();
    return true;
}

void VQ_Frame::StoreFramePlacement() {
    LayoutRecord& r = Project().Layouts[kLayoutFrame];
    if (isMinimized()) {
        StoreFrameRecord(r, FrameState::Minimised, 0, 0, 0, 0);
    } else if (isMaximized()) {
        StoreFrameRecord(r, FrameState::Maximised, 0, 0, 0, 0);
    } else {
        // The record takes edges, not sizes: a frame at 100, 50 that is 800 wide and 600 high is
        // stored as 100, 50, 900, 650.
        StoreFrameRecord(r, FrameState::Normal, x(), y(), x() + width(), y() + height());
    }
}

void VQ_Frame::SaveSessionState() {
    // 1.
    StoreFramePlacement();
    // 2. One write: a file that cannot be written is said once.
    ProjectSaveSections({kSectionSys, kSectionBrk, kSectionOpt, kSectionDir, kSectionPrj, kSectionEnd});
    // 3.
    engine_.CloseProbe();
}

void VQ_Frame::closeEvent(QCloseEvent* event) {
    // EvDestroy has already run or is running, so a further close is accepted without asking or
    // saving again.
    if (closing_) {
        event->accept();
        return;
    }
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    EvDestroy();
}

views::SetupCommand VQ_Frame::SetupCommand(bool withEdition) const {
    return views::SetupProgramCommand(ProgramFolder(), ToCp932(QDir::currentPath()), withEdition);
}

void VQ_Frame::RunSetupProgram(bool withEdition) {
    const views::SetupCommand c = SetupCommand(withEdition);
    // A missing launcher counts as a failed start, so both cases end in the same message.
    const bool started = services_.setup && services_.setup->Launch(c.program, c.arguments, c.workingDirectory);
    if (!started)
        services_.host->MessageBox(TableString(str::kSetupNotRun), "ORVANTE ERROR", MbIconStop | MbOk);
}

void VQ_Frame::EvDestroy() {
    // Both closeEvent and the destructor come here; whichever is second finds the work done.
    if (destroyed_) return;
    destroyed_ = true;
    closing_ = true;
    // The ticks stop before anything is taken down, so that no timed heartbeat reaches windows
    // that are going.
    if (services_.ticks) services_.ticks->Stop();
    // 1.
    if (services_.plugin) services_.plugin->Unload();
    // 2. The engine is told to quit also when a message is still pending, so
    // that it saves its state file.
    const uint16_t quitState = engine_.QuitState();
    // The quit state was read beforehand, because quitting may change it and the set-up choice
    // below depends on the earlier value. With runSetupFlag_ set, a state of 0 runs the set-up
    // program with the edition; any other state runs it without, and only if StartupOptionQ says
    // so.
    engine_.Quit();
    // The engine said so in its command window, which is going: the box
    // says it again, as for the project file.
    if (StateFileNotSaved())
        services_.host->MessageBox("Can't Write ZVQV831Q.DAT", "ORVANTE ERROR", MbOk | MbIconStop | MbTaskModal);
    engine_.CloseProbe();
    // 3.
    for (QMdiSubWindow* w : client_->subWindowList()) delete w;
    // 4.
    if (runSetupFlag_ && quitState != 0 && engine_.StartupOptionQ()) RunSetupProgram(false);
    else if (runSetupFlag_ && quitState == 0) RunSetupProgram(true);
    // Ends the event loop; a failed start is reported to the caller of the program as 1.
    QCoreApplication::exit(startFailed_ ? 1 : 0);
}

}  // namespace orv::ui
