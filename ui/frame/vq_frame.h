// The debugger's main window: it reads the project file when it is made,
// starts the engine when it is set up, creates the debugger windows when it
// is first shown and keeps them in its window table, asks before it closes,
// saves the project file and stops the engine when it goes.
#pragma once

#include <QPointer>
#include <QTimer>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "ui/bridge/engine_bridge.h"
#include "ui/frame/j_wrappers.h"
#include "ui/frame/text_window_requests.h"
#include "ui/lists/list_window_tables.h"
#include "ui/services/ui_services.h"
#include "views/dialogs/dialog_state.h"
#include "views/frame/frame_placement.h"
#include "views/frame/window_kind.h"
#include "views/menu/menu_enablers.h"
#include "views/menu/setup_command.h"
#include "views/text/status_line.h"

class QMenu;
class QAction;

namespace orv::views {
struct InspectSource;
class InspectView;
}  // namespace orv::views

namespace orv::ui {

class TMDICltNEW;
class TVQWindow;
class TMainWindow;
class TCODEWindow;
class TCMDWindow;
class TVQStatusBar;
class TMDIApp;

inline constexpr int kHeartbeatMs = 55;
inline constexpr uint32_t kProbeCheckTicks = 32;

class VQ_Frame : public JMDIFrame, public EngineClient {
    Q_OBJECT

public:
    // Reads %OPT and %SYS (which opens the probe) and takes the frame's
    // saved placement. programDirectory: the folder of the program.
    VQ_Frame(UiServices& services, EngineBridge& engine, const std::string& programDirectory);
    ~VQ_Frame() override;

    // The engine's start: resumed until it waits for its first key; an error
    // meanwhile asks whether to quit.
    void StartInterpreter();
    // Shows the frame as its record says (normal, minimised, maximised).
    void ShowAsPlaced();
    // The close question; on OK the session is saved. False to stay open.
    bool CloseQuery();
    void SaveSessionState();
    // One tick of the heartbeat: the engine gets its time slice.
    void Heartbeat();
    // The heartbeat's timer message: a tick, then the pace of the next one.
    void TimerBeat();
    // The heartbeat runs every 55 ms again after a doze (input, window
    // activity or an engine slice came); nothing when it was not dozing.
    void WakeHeartbeat();
    // True while nothing can change and the heartbeat wakes only for the
    // probe check.
    bool HeartbeatDozing() const { return dozing_; }
    // While the target runs, slices between the heartbeats whenever the
    // event loop has nothing else to do.
    void RunSlice();
    // The help topic of the engine's command number.
    void ShowHelpContext(int commandNumber);
    // The help of a common dialog, by its caption.
    void EvHelpRequest(const QString& dialogCaption);

    // --- the window table ------------------------------------------------------------
    TVQWindow* WindowOf(int kind) const;
    TVQWindow* ActiveWindow() const;
    // The code window the engine draws into.
    TCODEWindow* CurrentCodeWindow() const { return currentCode_; }
    void SetCurrentCodeWindow(TCODEWindow* window) { currentCode_ = window; }
    TCMDWindow* CommandWindow() const;
    // The text window whose ProcessInput resumed the engine.
    void SetServingWindow(TMainWindow* window) { serving_ = window; }
    // The text window that holds the focus (and so the caret).
    TMainWindow* CaretOwner() const { return caretOwner_; }
    void SetCaretOwner(TMainWindow* window) { caretOwner_ = window; }
    // The current code window takes the engine's new title.
    void TakeCodeTitle();
    // Queues a run-control key (Part of the Run menu and the code window's
    // mouse) for the next heartbeat.
    void PostCommandKey(int code);
    // A command that needs a stopped target was refused.
    void RefuseWhileRunning();
    bool HasFindText() const;
    // Pasted text, kept until the engine has read it.
    void SetPastedText(const std::string& text) { pastedText_ = text; }
    bool HasPastedText() const { return !pastedText_.empty(); }
    // Request 12 over the command window.
    void ShowListDialog(TMainWindow* over);
    TextWindowRequests& TextRequests() { return textRequests_; }
    // The next request 1 comes from the window side's inspect command.
    void InspectFromWindowSide() { inspectFromWindowSide_ = true; }
    TVQStatusBar* StatusBar() const;
    // The event loop went idle: the heartbeat may run its next steps.
    void IdlePass();
    // A new Inspect window over the client; nullptr (and a beep) when 21 are
    // open already.
    TVQWindow* OpenInspectWindow(const QString& locationText);
    // An Inspect window on what the source names, its top left corner at a
    // point of the client (moved in when it would stick out).
    TVQWindow* OpenInspectWindow(views::InspectSource source, QPoint at);
    // The Inspect window that shows a model; nullptr when none does.
    TVQWindow* InspectWindowOf(const views::InspectView* view) const;
    // Every Inspect window evaluates its header again (with clearHeaders)
    // and repaints.
    void RedrawInspectWindows(bool clearHeaders = true);
    int InspectWindowCount() const;
    void CloseNewestInspect();
    // The refresh protocol: the data windows and the I/O window that are not
    // minimised re-read their lines.
    void RefreshListWindows();
    // Kinds 0-10 refresh with recount, 11-13 are redrawn.
    void RefreshWindowList(const std::vector<int>& kinds);
    void ActivateWindow(int kind);
    void NextWindow(bool backward);
    void ToggleMaximize();
    // Lets a busy engine finish (Esc), at most ten seconds.
    void WaitInterpreterIdle();
    // The client changed size: the records and windows follow.
    void EvSize();
    void RescaleChildren();
    // The active window's menu in the bar's Object place.
    void SwapObjectMenu(TVQWindow* window);
    // Before any of the frame's popups is shown.
    void EvInitMenuPopup(QMenu* menu);
    // The Run menu, once the main menu has one.
    QMenu* RunMenu() const { return runMenu_; }

    // --- main-menu and bar commands (frame_commands.cpp) ---------------------------
    // The application whose bars and Load dialog data the commands use.
    void SetApplication(TMDIApp* app) { app_ = app; }
    TMDIApp* Application() const { return app_; }
    // What the enablers read, taken now.
    views::MenuState MenuSnapshot() const;
    bool CommandEnabled(int id) const;
    // Carries out a menu or bar command (nothing when it is disabled now).
    void ExecuteCommand(int id);
    // The enablers and check marks of a popup's items (when it opens).
    void UpdateCommandStates(QMenu* menu);
    // The bar buttons' enablers, in the event loop's idle pass.
    void UpdateBarStates();
    void CmLoad();
    void CmReload();
    // The load command for file; a failure shows the load-error box.
    void RunLoadCommand(const std::string& file, bool reload);
    void CmFont();
    void CmEnvironmentSetup();
    void CmCustomToolBar();
    void CmAbout();
    // The tool bar again from the project's tool-bar table.
    void RebuildToolBar();
    void ToggleHintMode();
    // Command 420 (tool bar) or 421 (window bar).
    void FlipBarOrientation(bool toolBar);
    void ToggleTimer();
    bool TimerRunning() const;
    void WindowDestroyed(TVQWindow* window);

    TMDICltNEW* Client() const { return client_; }
    EngineBridge& Engine() const { return engine_; }
    UiServices& Services() const { return services_; }
    bool GuiReady() const;
    bool Closing() const { return closing_; }
    bool RunSetupFlag() const { return runSetupFlag_; }
    void SetRunSetupFlag(bool on) { runSetupFlag_ = on; }
    bool StartFailed() const { return startFailed_; }
    const std::string& HelpFilePath() const { return helpFilePath_; }
    const FramePlacement& Placement() const { return placement_; }
    // The dialogs' histories, kept in the session.
    ComboHistories& Histories() { return Dialogs().histories; }
    // How each list-window kind is made and answered.
    const ListWindowTables& ListTables() const { return listTables_; }

    // EngineClient.
    void FlushScreen() override;
    void ServeRequest(uint16_t code) override;
    void ShowPendingMessage() override;
    void CloseFrame() override;
    void AfterProcessInput() override;

signals:
    // The first paint has created the debugger windows (or closed the frame).
    void DebuggerWindowsCreated();

protected:
    // Input anywhere in the program wakes a dozing heartbeat.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateDebuggerWindows();
    // The first paint's last step for a program named at start, once the
    // windows have settled: it is loaded, then the start-up macro may be
    // typed.
    void StartupLoad();
    void BuildMenus();
    void EvDestroy();
    void StoreFramePlacement();
    bool FlashBufferDirty() const;
    void RunSetupProgram(bool withEdition);
    // How the setup program is started: its path, arguments and folder.
    views::SetupCommand SetupCommand(bool withEdition) const;
    void CreateCodeAndCommandWindows();
    // Heartbeat steps.
    void StartHeartbeat();
    void CountTicks(uint32_t n);
    uint32_t TicksDozed() const;
    bool NothingToTick() const;
    void PaceHeartbeat();
    void GiveTimeSlice();
    void ShowPendingBox();
    void StepStatusBar();
    void ServeInspect();
    void ServeModuleDialog();
    void ServeFind();
    void ServeSwitchCodeWindow();
    void ServeAskCodeWindow();
    void ServeShowWatch();
    void ServeMessageBox();
    void ServeScrollBar();
    void ServeResetCodeWindows();
    void ServeCopyMessage();
    void ServePaste();

    UiServices& services_;
    EngineBridge& engine_;
    TMDICltNEW* client_ = nullptr;
    std::array<QPointer<TVQWindow>, kWindowKindCount> windowTable_{};
    // Open Inspect windows, newest first.
    std::vector<QPointer<TVQWindow>> inspectWindows_;
    QMenu* windowMenu_ = nullptr;
    QMenu* runMenu_ = nullptr;
    QAction* objectMenuAction_ = nullptr;
    std::string helpFilePath_;
    FramePlacement placement_;
    bool firstPaintQueued_ = false;
    bool runSetupFlag_ = false;
    bool startFailed_ = false;
    bool destroyed_ = false;
    bool closing_ = false;
    bool inHeartbeat_ = false;
    TCODEWindow* currentCode_ = nullptr;
    TMainWindow* serving_ = nullptr;
    TMainWindow* caretOwner_ = nullptr;
    TextWindowRequests textRequests_;
    ListWindowTables listTables_ = ListWindowTablesInit();
    TMDIApp* app_ = nullptr;
    std::string pastedText_;
    bool inspectFromWindowSide_ = false;
    // The heartbeat's own state.
    QTimer* runSlices_ = nullptr;
    uint16_t boxBusy_ = 0;
    uint16_t lastWaitWord_ = 0;
    views::StatusLineState statusLine_;
    uint32_t runningCounter_ = 0;
    bool runEcho_ = false;
    bool runSeen_ = false;   // the heartbeat has seen the target running
    bool pcShown_ = false;
    uint32_t lastPcShown_ = 0;
    uint32_t reactivateCountdown_ = 0;
    // The window active when the countdown started: the one the program
    // brought up (the Watch window, the code window of a back-trace jump).
    const TVQWindow* reactivateFrom_ = nullptr;
    // The doze: since when, and the tick count then.
    bool dozing_ = false;
    std::chrono::steady_clock::time_point dozeStart_;
    uint32_t dozeStartTicks_ = 0;
};

}  // namespace orv::ui
