// The heartbeat: every 55 ms tick (while anything may change; its pace is in
// heartbeat_pacing.cpp) gives the engine one time slice once the event loop
// has been idle, shows a pending error in a "System Error" box,
// keeps the status bar's texts, run state and program counter current and
// performs the delayed re-activation of a window.
#include <QGuiApplication>

#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/status_bar.h"
#include "ui/frame/vq_frame.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"
#include "ui/windows/key_codes.h"
#include "views/frame/window_shortcuts.h"
#include "views/frame/window_side_state.h"
#include "views/text/status_line.h"

namespace orv::ui {

namespace {

constexpr uint16_t kProgramFailed = 808;
constexpr uint16_t kProgramFailedCpuReset = 809;
constexpr int kReinitQuestion = 802;
constexpr uint16_t kWatchdogBit = 0x8000;
constexpr uint16_t kWaitWordIgnored = 13;
constexpr uint32_t kRunIndicatorTicks = 20;
constexpr uint32_t kReactivateTicks = 10;
constexpr uint32_t kActivationTicks = 10;

QString StatusTextOf(const views::StatusChoice& c, EngineBridge& e) {
    std::string text;
    switch (c.source) {
    case views::StatusSource::String: text = std::string(TableString(c.id)); break;
    case views::StatusSource::MessageText: text = e.MessageText(); break;
    case views::StatusSource::PreparedText: text = e.PreparedText(); break;
    }
    if (c.skipLeadingBreak) {
        size_t i = 0;
        if (i < text.size() && text[i] == '\n') ++i;
        while (i < text.size() && text[i] == ' ') ++i;
        text.erase(0, i);
    }
    return FromCp932(text);
}

}  // namespace

void VQ_Frame::Heartbeat() {
    WindowSideState& side = WindowSide();
    // 1. A box shown here runs its own event loop, whose ticks must not
    // resume the engine again.
    if (!GuiReady() || destroyed_ || side.WindowsClosing || inHeartbeat_) return;
    // A transfer under the progress dialog runs on this stack: nothing is
    // resumed until it ends.
    if (side.ProgressMode == kProgressModal) return;
    // A window's text search looks at the pending ticks without running them.
    if (side.Searching) {
        ++side.SearchTicks;
        return;
    }
    inHeartbeat_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inHeartbeat_};
    // 2.
    // A dozing heartbeat counts the ticks that passed meanwhile.
    CountTicks(dozing_ ? TicksDozed() : 1);
    // 3.
    if (!side.IdlePass || boxBusy_ != 0) return;
    // 4.
    if (engine_.PendingMessage() != 0) {
        ShowPendingBox();
        return;
    }
    // 5.
    const uint16_t wait = engine_.InterpreterWait();
    if (((wait ^ lastWaitWord_) & kEngineBusyBit) != 0 && wait != kWaitWordIgnored) {
        lastWaitWord_ = wait;
        side.IdlePass = false;
    }
    // 6. A selection goes on while the pointer is outside its window.
    if (TVQWindow* owner = Selection().owner) owner->SelectStep();
    // 7.
    GiveTimeSlice();
    // 8.
    if (side.WindowsClosing || destroyed_) return;
    // The Watch window's values would be stale while the target runs: it
    // shows the running line from the start of every run, however the run
    // was started (the refresh after the stop brings the values back).
    if (const bool running = engine_.TargetRunning(); running != runSeen_) {
        runSeen_ = running;
        TVQWindow* watch = WindowOf(kWindowWatch);
        if (running && watch != nullptr && !watch->Iconic()) watch->Refresh(true);
    }
    TVQStatusBar* bar = StatusBar();
    // 9.
    if (bar != nullptr) {
        // A menu hint replaced a message: the message is gone with it, and
        // the window's hint comes back after it.
        if (bar->TakeHintReplacedMessage() && (statusLine_.shownCode & 0x2000) != 0) {
            statusLine_.shownCode = 0;
            statusLine_.lastHint = 0;
            bar->SetStatusText(QString(), views::kStyleHint);
        }
        StepStatusBar();
    }
    // 10, 11.
    if (bar != nullptr) {
        const bool running = engine_.TargetRunning();
        if (running || runEcho_) {
            runningCounter_ = running ? runningCounter_ + 1 : 0;
            if (runningCounter_ > kRunIndicatorTicks) runningCounter_ = 0;
            bar->SetRunState(running ? QStringLiteral("RUN") : QStringLiteral("STOP"));
            runEcho_ = running;
        } else if (bar->RunStateText().isEmpty()) {
            bar->SetRunState(QStringLiteral("STOP"));
        }
        const uint32_t pc = engine_.ProgramCounter();
        if (!pcShown_ || pc != lastPcShown_) {
            pcShown_ = true;
            lastPcShown_ = pc;
            bar->SetProgramCounter(QString::asprintf("%08lX", static_cast<unsigned long>(pc)));
        }
    }
    // 12.
    if (TVQWindow* active = ActiveWindow();
        active != nullptr && active->SelectionState() == kSelectionActivated &&
        side.HeartbeatTicks - active->ActivationTime() > kActivationTicks)
        active->ClearSelectionState();
    // 13.
    if (!pastedText_.empty() && !engine_.FeedingTypeAhead()) pastedText_.clear();
    // 14. A user who has gone to another window meanwhile (Home, a window
    // shortcut, a click) is not taken back. A window that kept the keyboard
    // while another was shown over it comes to the top again.
    if (side.ReactivateKind != 0) {
        if (reactivateCountdown_ == 0) {
            reactivateCountdown_ = kReactivateTicks;
            reactivateFrom_ = ActiveWindow();
        }
        if (--reactivateCountdown_ == 0) {
            const int kind = side.ReactivateKind - 1;
            side.ReactivateKind = 0;
            TVQWindow* w = WindowOf(kind);
            if (w != nullptr && ActiveWindow() == reactivateFrom_) {
                if (ActiveWindow() != w) client_->setActiveSubWindow(w);
                w->raise();
            }
        }
    }
}

// The window with the caret hands the input over as its own input does; a
// plain tick only gives the time slice.
void VQ_Frame::GiveTimeSlice() {
    if (caretOwner_ != nullptr) {
        caretOwner_->ProcessInput();
    } else if (TMainWindow* w = currentCode_ != nullptr ? static_cast<TMainWindow*>(currentCode_)
                                                          : static_cast<TMainWindow*>(CommandWindow())) {
        w->TMainWindow::ProcessInput();
    }
}

// A running target would otherwise wait for the next tick after each slice:
// it gets the next slice as soon as the event loop has served what came in
// meanwhile (keys, paints), so Esc stays as prompt as between ticks. The
// status texts, the probe check and the program counter stay the ticks' own.
// Whatever the slice did, a dozing heartbeat looks again at its next tick.
void VQ_Frame::AfterProcessInput() {
    WakeHeartbeat();
    if (runSlices_ != nullptr && !runSlices_->isActive() && engine_.TargetRunning()) runSlices_->start();
}

void VQ_Frame::RunSlice() {
    const WindowSideState& side = WindowSide();
    if (!GuiReady() || destroyed_ || side.WindowsClosing || inHeartbeat_) return;
    if (side.ProgressMode == kProgressModal || side.Searching || !side.IdlePass || boxBusy_ != 0) return;
    if (engine_.PendingMessage() != 0 || !engine_.TargetRunning()) return;
    GiveTimeSlice();
}

void VQ_Frame::ShowPendingBox() {
    HostServices* host = services_.host;
    while (host != nullptr && engine_.PendingMessage() != 0) {
        const uint16_t message = engine_.PendingMessage();
        boxBusy_ = message;
        const std::string text = engine_.ErrorText();
        engine_.ClearPendingMessage();
        const uint16_t id = message & 0x7FFF;
        if (id == kProgramFailed || id == kProgramFailedCpuReset) {
            host->MessageBox(text, "System Error", MbOk | MbIconExclamation | MbTaskModal);
            boxBusy_ = 0;
            return;
        }
        const std::string question = text + "\n" + std::string(TableString(kReinitQuestion));
        const int answer = host->MessageBox(question, "System Error", MbYesNo | MbIconExclamation | MbTaskModal);
        if (answer != MbAnswerYes) break;
        engine_.Reinitialise();
        if (engine_.QuitState() != 0) {
            boxBusy_ = 0;
            CloseFrame();
            return;
        }
        // A re-initialisation that fails again asks again.
        if (engine_.PendingMessage() != 0) continue;
        if (message & kWatchdogBit) {
            engine_.SetWatchdogFlag();
        } else {
            for (TMainWindow* w : {static_cast<TMainWindow*>(currentCode_), static_cast<TMainWindow*>(CommandWindow())})
                if (w != nullptr && !w->Iconic()) w->EvSize(TVQWindow::kSizeFromFont, w->Grid()->size());
            if (TVQWindow* inspect = WindowOf(kWindowInspect)) inspect->InvalidateWindow();
            RefreshListWindows();
        }
        break;
    }
    boxBusy_ = 0;
}

void VQ_Frame::StepStatusBar() {
    WindowSideState& side = WindowSide();
    uint16_t code = engine_.ErrorCode();
    const uint16_t before = code;
    // The keys' state is asked of the display only while the shortcut hint
    // is (or is about to be) shown: asking is a round trip to the X server,
    // and a tick that changes nothing must not make one.
    const bool shortcutHint =
        statusLine_.lastHint == views::kShortcutHint || side.StatusHintCode == views::kShortcutHint;
    const bool ctrlAlt = shortcutHint && (CurrentModifierWord() & kModCtrlAlt) == kModCtrlAlt;
    const views::StatusStep step =
        views::StepStatusLine(statusLine_, code, side.StatusHintCode, ctrlAlt, side.ActiveChildKind);
    if (code != before) engine_.SetErrorCode(code);
    TVQStatusBar* bar = StatusBar();
    switch (step.action) {
    case views::StatusStep::Action::ShowText: bar->SetStatusText(StatusTextOf(step.text, engine_), step.text.style); break;
    case views::StatusStep::Action::ShowHint:
        bar->SetStatusText(FromCp932(TableString(step.hintString)), views::kStyleHint);
        break;
    case views::StatusStep::Action::Clear: bar->SetStatusText(QString(), views::kStyleHint); break;
    case views::StatusStep::Action::None: break;
    }
}

}  // namespace orv::ui
