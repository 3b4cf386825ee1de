#include "engine/host/host_driver.h"

#include "engine/console/typed_keys.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/host_files.h"
#include "engine/host/runtime_state.h"
#include "engine/session_state.h"
#include "engine/string_table.h"
#include "target/memory/flash_routing.h"

namespace orv {

namespace {

constexpr int kShutdownResumes = 10;

// Marks the driver as serving for one scope: the engine is never resumed
// from inside a request service.
class ServingScope {
public:
    explicit ServingScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~ServingScope() { flag_ = was_; }

private:
    bool& flag_;
    bool was_;
};

}  // namespace

HostDriver::HostDriver(HostServices* services) {
    if (services != nullptr) SetHostServices(services);
}

HostDriver::~HostDriver() {
    if (g_session != nullptr) FreeInterpreter();
}

void HostDriver::ResumeAndServe() {
    ResumeInterpreter();
    ServePending();
}

void HostDriver::ServePending() {
    auto& r = Runtime();
    uint16_t code = r.GuiRequest;
    ServingScope scope(serving_);
    FlushScreen();
    if (code != 0) {
        ServeRequest(code);
        // Request 22 keeps its word while it is served; every request is
        // done once its service returns.
        r.GuiRequest = 0;
    }
}

bool HostDriver::Start(std::function<void()> entry, int maxResumes) {
    KeepRunningPastFileSizeLimit();
    StartInterpreter(std::move(entry));
    auto& r = Runtime();
    for (int i = 0; i < maxResumes && InterpreterAlive(); ++i) {
        ResumeAndServe();
        if (r.PendingMessage != 0) {
            ServingScope scope(serving_);
            ShowPendingMessage();
        }
        if (Errors().QuitState == 1 || frameClosed_) return false;
        if (r.InterpreterWait == kWaitInput) return true;
        if (r.InterpreterWait == kWaitParked) return false;
    }
    // An engine past its start-up that keeps busy (key playback paced by the
    // clock, a start-up macro that runs the target) has come up all the same.
    return InterpreterAlive() && r.MainLoopSaved != 0;
}

void HostDriver::ProcessInput() {
    auto& r = Runtime();
    if (serving_ || r.PendingMessage != 0 || r.GuiRequest != 0) return;
    if (!InterpreterAlive() || frameClosed_) return;
    bool typedAhead = DeliverTypedKey();
    for (;;) {
        do {
            ResumeAndServe();
            if (Errors().QuitState == 1 || frameClosed_) break;
        } while ((r.InterpreterWait & kWaitStopBit) == 0 && r.PendingMessage == 0);
        if (Errors().QuitState == 1 || frameClosed_ || r.PendingMessage != 0 || r.GuiRequest != 0) break;
        if (!DeliverTypedKey()) break;
        typedAhead = true;
    }
    if (typedAhead) RestoreHeldModifiers();
    AfterProcessInput();
}

void HostDriver::TypeKey(int character, int key, int modifiers) { orv::TypeKey(character, key, modifiers); }

void HostDriver::SendChar(int c, int modifiers) {
    TypeKey(c, 0, modifiers);
    ProcessInput();
}

void HostDriver::SendKey(int code, int modifiers) {
    TypeKey(0, code, modifiers);
    ProcessInput();
}

void HostDriver::SendCommand(uint16_t code) {
    Runtime().InputKey = code;
    ProcessInput();
}

bool HostDriver::Shutdown() {
    auto& r = Runtime();
    bool acknowledged = false;
    // A message still pending does not keep the engine from quitting: it
    // would otherwise never save its state file nor close the key record.
    r.PendingMessage = 0;
    if (Errors().QuitState == 0 && !serving_) {
        for (int i = 0; i < kShutdownResumes && InterpreterAlive(); ++i) {
            r.InputKey = kShutdownKey;
            ResumeInterpreter();
            if (r.GuiRequest == GuiReqCloseFrame) {
                acknowledged = true;
                r.GuiRequest = 0;
                break;
            }
            // Whatever else the engine asks on its way out is served, so
            // that waits for answers end.
            uint16_t code = r.GuiRequest;
            if (code != 0) {
                ServingScope scope(serving_);
                ServeRequest(code);
                r.GuiRequest = 0;
            }
        }
    }
    FreeInterpreter();
    return acknowledged;
}

void HostDriver::ServeRequest(uint16_t code) {
    switch (code) {
    case GuiReqMessageBox:
        ShowMessageTextBox();
        if (Errors().QuitState == 1) CloseFrame();
        break;
    case GuiReqCopyMessage:
        Host().SetClipboardText(MessageText());
        break;
    case GuiReqCloseFrame:
        CloseFrame();
        break;
    default:
        break;
    }
}

bool HostDriver::UnwrittenFlashSectors() const { return S().flash.dirty() != 0; }

std::string UnwrittenFlashQuestion() {
    return std::string(StringTableEntry(str::kFlashBufferDirtyQuestion)) + "\n" +
           std::string(StringTableEntry(str::kFlashSectorsDropped));
}

bool HostDriver::ConfirmQuitWithUnwrittenFlash() {
    if (!UnwrittenFlashSectors()) return true;
    return Host().MessageBox(UnwrittenFlashQuestion(), "Exit ORVANTE", MbOkCancel | MbIconInformation | MbTaskModal) ==
           MbAnswerOk;
}

void HostDriver::ShowPendingMessage() {
    auto& r = Runtime();
    int n = PendingMessageNumber();
    r.PendingMessage = 0;
    if (n >= 0) FatalErrorBox(n);
}

}  // namespace orv
