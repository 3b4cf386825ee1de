// The main menu's and the bars' commands. Commands never act on the target
// themselves: the run commands post their key to the engine, Load hands an
// "L" command to the engine under its error trap, the rest open dialogs or
// change the window side.
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/host/api/settings_dialog_verbs.h"
#include "ui/app/mdi_app.h"
#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/custom_dialog.h"
#include "ui/dialogs/dialog_requests.h"
#include "ui/dialogs/file_load_dialog.h"
#include "ui/dialogs/font_dialog.h"
#include "ui/frame/control_bars.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/status_bar.h"
#include "ui/frame/vq_frame.h"
#include "ui/windows/code_window.h"
#include "ui/windows/vq_window.h"
#include "views/frame/project_file.h"
#include "views/frame/project_session.h"
#include "views/frame/project_state.h"
#include "views/frame/window_side_state.h"
#include "views/menu/load_command.h"
#include "views/menu/menu_commands.h"

namespace orv::ui {

namespace {

// The window-side command that recomputes both scroll bars.
constexpr int kGuiCmdUpdateScrollBars = 0x8009;

// Calls visit on each command item of the menu and its submenus, in menu
// order, until visit returns true; says whether it did.
bool VisitCommandItems(QMenu* menu, const std::function<bool(QAction*)>& visit) {
    // An item that opens a submenu is not visited itself, only what lies below it. A true from any
    // depth is passed straight up, so nothing after the match is visited.
    for (QAction* a : menu->actions()) {
        if (a->menu() != nullptr) {
            if (VisitCommandItems(a->menu(), visit)) return true;
        } else if (!a->isSeparator() && visit(a)) {
            return true;
        }
    }
    return false;
}

// The active window's own menu item for a command, when it has one.
QAction* WindowCommand(const TVQWindow* window, int id) {
    if (window == nullptr || window->ObjectMenu() == nullptr) return nullptr;
    QAction* found = nullptr;
    VisitCommandItems(window->ObjectMenu(), [&](QAction* a) {
        if (a->data().toInt() == id) found = a;
        return found != nullptr;
    });
    return found;
}

// The commands that MenuSnapshot reports from the active window's own menu. The walk below skips
// an id that is not listed here, so such an id does not reach windowCommands.
constexpr int kWindowCommands[] = {views::kCmPaste,   views::kCmPageCopy,     views::kCmAddWatch, views::kCmInspect,
                                   views::kCmFind,    views::kCmFindNext,     views::kCmSourceSwitch,
                                   views::kCmModule};

// The commands of kWindowCommands that the window's menu holds enabled, each
// taken at its first item as WindowCommand finds it, in one walk over the
// menu: the bars' enablers ask at every idle pass of the event loop.
void AddEnabledWindowCommands(const TVQWindow* window, std::vector<int>& enabled) {
    if (window == nullptr || window->ObjectMenu() == nullptr) return;
    // Kept apart from enabled because a disabled first item must also block later ones. If a menu
    // holds the same command twice, first disabled and then enabled, the command is not reported.
    std::vector<int> seen;
    VisitCommandItems(window->ObjectMenu(), [&](QAction* a) {
        const int id = a->data().toInt();
        if (std::find(std::begin(kWindowCommands), std::end(kWindowCommands), id) == std::end(kWindowCommands) ||
            std::find(seen.begin(), seen.end(), id) != seen.end())
            return false;
        seen.push_back(id);
        // The search commands ask the window now: an action keeps the state
        // its window's menu gave it when that menu last opened, and the bars
        // ask between menus.
        const bool on = id == views::kCmFind       ? window->FindEnabled()
                        : id == views::kCmFindNext ? window->FindNextEnabled()
                                                   : a->isEnabled();
        if (on) enabled.push_back(id);
        // False keeps the walk going, since every listed command has to be found and not just the
        // first.
        return false;
    });
}

}  // namespace

// Gathers in one place what the enablers and check marks depend on, so that they can be worked out
// without access to the frame. Without app_ the hint mode and the three bar flags keep the
// defaults of MenuState.
views::MenuState VQ_Frame::MenuSnapshot() const {
    views::MenuState s;
    s.targetRunning = engine_.TargetRunning();
    s.engineBusy = (engine_.InterpreterWait() & kEngineBusyBit) != 0;
    s.inspectOpen = InspectWindowCount() > 0;
    s.activeChildKind = WindowSide().ActiveChildKind;
    s.traceUnavailable = TraceUnavailable();
    s.programLoaded = !engine_.LoadedProgram().empty();
    s.resizeToggle = Project().ResizeToggle != 0;
    if (app_ != nullptr) {
        s.hintMode = app_->HintMode;
        // isHidden() tells whether the bar itself was hidden. isVisible() would also be false
        // while the frame is not on screen, and the check mark would then be wrong.
        s.statusBarShown = app_->StatusBar != nullptr && !app_->StatusBar->isHidden();
        s.toolBarShown = app_->ToolBar != nullptr && !app_->ToolBar->isHidden();
        s.windowBarShown = app_->WindowBar != nullptr && !app_->WindowBar->isHidden();
    }
    AddEnabledWindowCommands(ActiveWindow(), s.windowCommands);
    return s;
}

// Each call takes a whole snapshot, including the walk over the window's menu. To test many
// commands, take one snapshot and ask views::CommandEnabled, as UpdateBarStates does.
bool VQ_Frame::CommandEnabled(int id) const { return views::CommandEnabled(id, MenuSnapshot()); }

void VQ_Frame::UpdateBarStates() {
    if (app_ == nullptr) return;
    const views::MenuState state = MenuSnapshot();
    for (QToolBar* bar : {app_->ToolBar, app_->WindowBar}) {
        if (bar == nullptr) continue;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) continue;
            const int id = a->data().toInt();
            a->setEnabled(views::CommandEnabled(id, state));
            if (a->isCheckable()) a->setChecked(views::CommandChecked(id, state));
        }
    }
}

// Menu items come here with their command id. The id is tried in a fixed order: run key, window
// activation, the active window's own menu item, then the frame's own commands. The first step
// that knows the id ends the search, so a window's item takes precedence over a case in the
// switch.
void VQ_Frame::ExecuteCommand(int id) {
    // The state is checked afresh here, because a button or menu item may still show the state of
    // its last update.
    if (!CommandEnabled(id)) return;
    if (const int key = views::RunKeyOfCommand(id); key != 0) {
        PostCommandKey(key);
        return;
    }
    // Window kinds count from 0, so a negative value means that the command activates no window;
    // for the run keys above, 0 means none.
    if (const int kind = views::ActivatedWindowKind(id); kind >= 0) {
        ActivateWindow(kind);
        if (id == views::kCmActivateCode)
            if (TVQWindow* code = WindowOf(kWindowCode)) code->ClearSelectionState();
        return;
    }
    // An item found here ends the dispatch even if triggering it does nothing; the switch is not
    // tried as a fallback.
    if (QAction* a = WindowCommand(ActiveWindow(), id)) {
        a->trigger();
        return;
    }
    switch (id) {
    case views::kCmTimer: ToggleTimer(); break;
    case views::kCmCustomToolBar: CmCustomToolBar(); break;
    case views::kCmFont: CmFont(); break;
    case views::kCmColor: AskColours(*this, WindowSide().ActiveChildKind); break;
    case views::kCmOptions: AskOptions(DialogHostOf(*this)); break;
    case views::kCmTraceMode: OpenProbeSettingsDialog(ProbeSettingsDialog::TraceMode); break;
    case views::kCmTraceAddress: OpenProbeSettingsDialog(ProbeSettingsDialog::TraceAddress); break;
    case views::kCmEmulationRom: OpenProbeSettingsDialog(ProbeSettingsDialog::EmulationRom); break;
    case views::kCmCpuEnvironment: OpenProbeSettingsDialog(ProbeSettingsDialog::CpuEnvironment); break;
    // Besides flipping the toggle between 0 and 1, this clears MoveSize in the layout of every
    // window kind, whichever way the toggle went.
    case views::kCmResize: {
        ProjectState& p = Project();
        p.ResizeToggle = p.ResizeToggle != 0 ? 0 : 1;
        for (int k = 0; k < kWindowKindCount; ++k) p.Layouts[k].MoveSize = 0;
        break;
    }
    case views::kCmLoad: CmLoad(); break;
    case views::kCmReload: CmReload(); break;
    case views::kCmHint: ToggleHintMode(); break;
    case views::kCmToolBarOrientation: FlipBarOrientation(true); break;
    case views::kCmWindowBarOrientation: FlipBarOrientation(false); break;
    case views::kCmUserLayout1:
    case views::kCmUserLayout1 + 1:
    // The section follows from the distance between the ids: kCmUserLayout1 + 1 gives kSectionUsr1
    // + 1. Command ids and sections must therefore both stay consecutive; the save commands below
    // count the same way.
    case views::kCmUserLayout3: ProjectLoadSection(kSectionUsr1 + id - views::kCmUserLayout1); break;
    case views::kCmSaveLayout1:
    case views::kCmSaveLayout1 + 1:
    case views::kCmSaveLayout3: ProjectSaveSection(kSectionUsr1 + id - views::kCmSaveLayout1); break;
    case views::kCmHelpContents:
        if (services_.help) services_.help->ShowContext(views::kHelpContentsContext);
        break;
    case views::kCmHelpKeyword:
        if (services_.help) services_.help->SearchKeyword("");
        break;
    case views::kCmHelpOnHelp:
        if (services_.help) services_.help->ShowHelpOnHelp();
        break;
    case views::kCmEnvironmentSetup: CmEnvironmentSetup(); break;
    case views::kCmAbout: CmAbout(); break;
    // close() sends a close event, so leaving by the menu takes the same path as closing the frame
    // window.
    case views::kCmExit: close(); break;
    case views::kCmCascade: client_->CmCascade(); break;
    case views::kCmTile: client_->CmTile(); break;
    case views::kCmArrangeIcons: client_->CmArrangeIcons(); break;
    case views::kCmStatusBar:
        // isHidden() is the opposite of the wanted state, so passing it to setVisible() toggles
        // the bar.
        if (app_ && app_->StatusBar) app_->StatusBar->setVisible(app_->StatusBar->isHidden());
        break;
    case views::kCmToolBar:
        if (app_ && app_->ToolBar) app_->ToolBar->setVisible(app_->ToolBar->isHidden());
        break;
    case views::kCmWindowBar:
        if (app_ && app_->WindowBar) app_->WindowBar->setVisible(app_->WindowBar->isHidden());
        break;
    default: break;
    }
}

// --- Load and Reload ----------------------------------------------------------------------

void VQ_Frame::CmLoad() {
    // 1.
    if (WindowSide().ProgressMode == kProgressModal || app_ == nullptr) return;
    // This happens before the file dialog opens, so the Inspect window stays closed even when the
    // user cancels the dialog.
    CloseNewestInspect();
    // 2.
    FileData& data = app_->fileData;
    // Cleared before the dialog and set again after a choice, so a cancelled Load leaves an empty
    // name and not the previous file.
    data.fileName.clear();
    data.filter = views::LoadFilter(engine_.ToolChainMode());
    const std::string& folder = Project().LoadDirectory;
    data.initialDirectory = folder;
    // 3.
    const QString current = QDir::currentPath();
    TFileLoadVQDialog dialog(this, data.filter, folder.empty() ? QString() : FromCp932(folder));
    // Without a dialog service the command ends as if the user had cancelled.
    const int result = services_.dialogs ? services_.dialogs->Exec(dialog, kFileLoadDialogId) : QDialog::Rejected;
    const QString chosen = dialog.ChosenFile();
    // A file dialog can change the working directory of the process. It is put back before the
    // result is tested, so that accepting and cancelling both leave it as it was.
    QDir::setCurrent(current);
    // 4.
    if (result != QDialog::Accepted || chosen.isEmpty()) return;
    data.fileName = ToCp932(chosen);
    RunLoadCommand(data.fileName, false);
    // RunLoadCommand reports no result, so the plug-in is notified after a failed load as well as
    // after a successful one.
    if (services_.plugin) services_.plugin->NotifyStatus(80);
}

// Loads the current program again under the name the engine holds. No dialog is shown, and
// fileData and the plug-in are left alone.
void VQ_Frame::CmReload() {
    if (WindowSide().ProgressMode == kProgressModal) return;
    CloseNewestInspect();
    RunLoadCommand(engine_.LoadedProgram(), true);
}

void VQ_Frame::RunLoadCommand(const std::string& file, bool reload) {
    // 1, 2.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A value in box is the text of a message to show; nullopt means there is none. Either way the
    // steps after it run, so the windows are brought up to date after a failed load too.
    const std::optional<std::string> box = engine_.LoadProgram(file, reload);
    // 3.
    if (box) {
        // Override cursors form a stack, so each set needs its restore. With a message the order
        // is set, restore, set, restore, which shows the normal cursor during the box and leaves
        // nothing on the stack at the end. A new early return in this function would have to
        // restore the cursor first.
        QApplication::restoreOverrideCursor();
        services_.host->MessageBox(*box, std::string(TableString(str::kLoadError)),
                                   MbIconExclamation | MbOk | MbTaskModal);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // 4.
    ServeResetCodeWindows();
    RefreshListWindows();
    // The break window is refreshed only when it exists and is not reduced to an icon.
    if (TVQWindow* breaks = WindowOf(kWindowBreak); breaks != nullptr && !breaks->Iconic()) breaks->Refresh(true);
    engine_.PutMailbox(0, kGuiCmdUpdateScrollBars, 0);
    for (int kind : {kWindowCode, kWindowCode1})
        if (TVQWindow* w = WindowOf(kind)) w->InvalidateWindow();
    QApplication::restoreOverrideCursor();
}

// --- fonts, setup, bars ----------------------------------------------------------------------

void VQ_Frame::CmFont() {
    // The recorded child kind decides first; if no window of that kind exists, the active window
    // is taken, and without either there is nothing to set a font for.
    const int kind = WindowSide().ActiveChildKind;
    TVQWindow* window = WindowOf(kind);
    if (window == nullptr) window = ActiveWindow();
    if (window == nullptr) return;
    // Help goes by the dialog's caption, as for every common dialog.
    TFontDlg dialog(this, window->WindowFont(), [this](const QString& caption) { EvHelpRequest(caption); });
    const int result = services_.dialogs ? services_.dialogs->Exec(dialog, kFontDialogId) : QDialog::Rejected;
    if (result != QDialog::Accepted) return;
    window->SetFont(dialog.ChosenFont());
    // The test uses the recorded kind, not the window that was changed, so the two can differ when
    // the fallback above was taken.
    if (kind == kWindowMemo || kind > kWindowIO) {
        // The window at the top of the stacking order comes up first, then
        // the changed one, so that both repaint with the new cells.
        for (int k = 0; k < kWindowKindCount; ++k) {
            TVQWindow* w = WindowOf(k);
            if (w != nullptr && w != window && Project().Layouts[k].StackingPosition == kTopStackingPosition) w->raise();
        }
        window->raise();
        window->ClearSelectionState();
    }
}

void VQ_Frame::CmEnvironmentSetup() {
    // The session ends for the setup program only when there is one to
    // start: without it the box names where it was looked for.
    const views::SetupCommand setup = SetupCommand(true);
    // A missing setup service is treated like a missing program: the user gets the message with
    // the path, and the session goes on.
    if (services_.setup == nullptr || !services_.setup->Available(setup.program)) {
        const std::string text = std::string(TableString(str::kSetupMissing)) + "\n" + setup.program;
        services_.host->MessageBox(text, "ORVANTE ERROR", MbIconStop | MbOk);
        return;
    }
    const int answer = services_.host->MessageBox(TableString(str::kSetupQuitQuestion), "ORVANTE",
                                                  MbIconInformation | MbOkCancel | MbTaskModal);
    if (answer != MbAnswerOk) return;
    // Set before close(), because the close event is handled inside that call and code that runs
    // during closing must already find the flag.
    runSetupFlag_ = true;
    close();
}

void VQ_Frame::CmCustomToolBar() {
    TCustomDialog dialog(this, Project().ToolBarTable, [this] {
        if (services_.help) services_.help->ShowContext(kCustomHelpContext);
    });
    const int result = services_.dialogs ? services_.dialogs->Exec(dialog, kCustomDialogId) : QDialog::Rejected;
    if (result != QDialog::Accepted) return;
    // The project's table changes only after OK, and it must be stored before the rebuild, which
    // reads the buttons from the project and not from the dialog.
    Project().ToolBarTable = dialog.Table();
    RebuildToolBar();
}

// The order matters: FillToolBar makes new buttons that are disabled and have no press handlers,
// ApplyHintMode connects them, and UpdateBarStates enables those whose commands are available.
// Without the last step they would stay grey until the next update.
void VQ_Frame::RebuildToolBar() {
    if (app_ == nullptr || app_->ToolBar == nullptr) return;
    FillToolBar(app_->ToolBar, Project().ToolBarTable);
    ApplyHintMode(app_->ToolBar, app_->HintMode, StatusBar());
    UpdateBarStates();
    app_->ToolBar->update();
}

void VQ_Frame::CmAbout() {
    TAboutDlg dialog(this, services_.version);
    if (services_.dialogs) services_.dialogs->Exec(dialog, kAboutDialogId);
}

void VQ_Frame::ToggleHintMode() {
    if (app_ == nullptr) return;
    // Mode 1 becomes 2, and every other value becomes 1, so a mode of 0 also enters the cycle.
    app_->HintMode = app_->HintMode == 1 ? 2 : 1;
    for (QToolBar* bar : {app_->ToolBar, app_->WindowBar})
        if (bar != nullptr) ApplyHintMode(bar, app_->HintMode, StatusBar());
    // The release handler clears a hint only in mode 1. A hint shown by a press before the switch
    // to mode 2 would stay in the status bar without this.
    if (TVQStatusBar* status = StatusBar()) status->SetHintText(QString());
}

void VQ_Frame::FlipBarOrientation(bool toolBar) {
    if (app_ == nullptr) return;
    bool& vertical = toolBar ? app_->ToolBarVertical : app_->WindowBarVertical;
    vertical = !vertical;
    // Both bars are taken out and put back although one has turned. addToolBar() appends to its
    // area, so putting back the turned bar alone could place the tool bar after the window bar.
    for (QToolBar* bar : {app_->ToolBar, app_->WindowBar}) {
        if (bar == nullptr) continue;
        const bool barVertical = bar == app_->ToolBar ? app_->ToolBarVertical : app_->WindowBarVertical;
        // Read before removeToolBar(), which hides the bar; otherwise each flip would leave both
        // bars hidden, and one the user had hidden could not be told from the other.
        const bool shown = !bar->isHidden();
        removeToolBar(bar);
        bar->setOrientation(barVertical ? Qt::Vertical : Qt::Horizontal);
        InsertControlBar(this, bar, barVertical);
        bar->setVisible(shown);
    }
}

bool VQ_Frame::TimerRunning() const { return services_.ticks != nullptr && services_.ticks->Running(); }

// Starting goes through StartHeartbeat(), while stopping acts on the tick service directly and
// clears dozing_, so that the doze state does not outlast the timer. Without a tick service the
// command does nothing.
void VQ_Frame::ToggleTimer() {
    if (services_.ticks == nullptr) return;
    if (!services_.ticks->Running()) {
        StartHeartbeat();
        return;
    }
    services_.ticks->Stop();
    dozing_ = false;
}

}  // namespace orv::ui
