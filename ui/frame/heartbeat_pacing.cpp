// The heartbeat's pace: every 55 ms while anything may change, and only for
// the probe check while nothing can (the target stopped, the engine waiting
// for a key with nothing queued, no status text waiting to give way, no hint
// settling, no selection, activation or paste in progress). Any input, window
// activity or engine slice brings the 55 ms back; the ticks that passed
// meanwhile are counted from the clock, so that what measures time in ticks
// (double clicks, the probe check) sees the time that passed.
#include <QEvent>
#include <QGuiApplication>
#include <algorithm>

#include "ui/frame/vq_frame.h"
#include "ui/windows/vq_window.h"
#include "views/frame/window_side_state.h"

namespace orv::ui {

namespace {

constexpr uint16_t kProbePowerMessage = 801;

bool IsActivity(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::StatusTip:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowStateChange: return true;
    default: return false;
    }
}

}  // namespace

void VQ_Frame::StartHeartbeat() {
    dozing_ = false;
    if (services_.ticks) services_.ticks->Start(kHeartbeatMs, [this] { TimerBeat(); });
}

void VQ_Frame::TimerBeat() {
    Heartbeat();
    PaceHeartbeat();
}

void VQ_Frame::CountTicks(uint32_t n) {
    WindowSideState& side = WindowSide();
    const uint32_t before = side.HeartbeatTicks;
    side.HeartbeatTicks += n;
    if (n != 0 && side.HeartbeatTicks / kProbeCheckTicks != before / kProbeCheckTicks && engine_.ProbeAlive() != 0)
        engine_.SetPendingMessage(kProbePowerMessage);
}

uint32_t VQ_Frame::TicksDozed() const {
    const auto passed = std::chrono::steady_clock::now() - dozeStart_;
    const auto due = dozeStartTicks_ + static_cast<uint32_t>(passed / std::chrono::milliseconds(kHeartbeatMs));
    const uint32_t counted = WindowSide().HeartbeatTicks;
    return due > counted ? due - counted : 0;
}

bool VQ_Frame::NothingToTick() const {
    const WindowSideState& side = WindowSide();
    if (side.WindowsClosing || side.Searching || side.ProgressMode == kProgressModal || !side.IdlePass || boxBusy_ != 0)
        return false;
    if (engine_.PendingMessage() != 0 || engine_.ErrorCode() != 0) return false;
    if (engine_.TargetRunning() || runEcho_ || runSlices_->isActive() || !engine_.QuietUntilInput()) return false;
    if (((engine_.InterpreterWait() ^ lastWaitWord_) & kEngineBusyBit) != 0) return false;
    if (!views::StatusLineSettled(statusLine_, side.StatusHintCode)) return false;
    if (!pcShown_ || lastPcShown_ != engine_.ProgramCounter()) return false;
    if (Selection().owner != nullptr || QGuiApplication::mouseButtons() != Qt::NoButton) return false;
    if (const TVQWindow* active = ActiveWindow(); active != nullptr && active->SelectionState() == kSelectionActivated)
        return false;
    return pastedText_.empty() && side.ReactivateKind == 0;
}

void VQ_Frame::PaceHeartbeat() {
    TickSource* ticks = services_.ticks;
    if (ticks == nullptr || !ticks->Running() || destroyed_ || closing_) return;
    if (!NothingToTick()) {
        WakeHeartbeat();
        return;
    }
    const uint32_t now = WindowSide().HeartbeatTicks;
    if (!dozing_) {
        dozing_ = true;
        dozeStart_ = std::chrono::steady_clock::now();
        dozeStartTicks_ = now;
    }
    // The next wake is the next probe check.
    const uint32_t next = now + kProbeCheckTicks - now % kProbeCheckTicks;
    const auto wake = dozeStart_ + std::chrono::milliseconds(kHeartbeatMs) * (next - dozeStartTicks_);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - std::chrono::steady_clock::now());
    ticks->Start(static_cast<int>(std::max<int64_t>(wait.count(), kHeartbeatMs)), [this] { TimerBeat(); });
}

void VQ_Frame::WakeHeartbeat() {
    if (!dozing_) return;
    dozing_ = false;
    TickSource* ticks = services_.ticks;
    if (ticks == nullptr || !ticks->Running()) return;
    CountTicks(TicksDozed());
    StartHeartbeat();
}

bool VQ_Frame::eventFilter(QObject* watched, QEvent* event) {
    if (dozing_ && IsActivity(event->type())) WakeHeartbeat();
    return JMDIFrame::eventFilter(watched, event);
}

}  // namespace orv::ui
