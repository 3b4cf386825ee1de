/*
 * Joins the window side and the engine in both directions. Calls from the window side go to the
 * engine's free functions or, for input, requests and shutdown, to the Driver. The Driver's hooks
 * come back the other way and are passed to the client, if one is set. The bridge keeps little of
 * its own: the driver and whether the probe is open.
 */
#include "ui/bridge/core_engine_bridge.h"

#include "engine/host/api/host_api.h"

namespace orv::ui {

// The host driver's hooks handed to the window side's client.
class CoreEngineBridge::Driver : public HostDriver {
public:
    explicit Driver(CoreEngineBridge& bridge) : bridge_(bridge) {}
    using HostDriver::ProcessInput;
    using HostDriver::Shutdown;
    // The qualified call goes past the override below. A plain ServeRequest would land at the
    // client again, and a client that asks for the default handling would call itself without end.
    void ServeDefault(uint16_t code) { HostDriver::ServeRequest(code); }
    void ShowPendingDefault() { HostDriver::ShowPendingMessage(); }

protected:
    void FlushScreen() override {
        // The client is looked up on each call, so it may be set or removed while the driver
        // lives; without one there is nothing to flush.
        if (EngineClient* c = bridge_.Client()) c->FlushScreen();
    }
    void ServeRequest(uint16_t code) override {
        // The client replaces the default handling here; it does not add to it. A client that
        // wants the default for a code has to call the bridge's ServeDefault itself.
        if (EngineClient* c = bridge_.Client()) c->ServeRequest(code);
        else HostDriver::ServeRequest(code);
    }
    void ShowPendingMessage() override {
        if (EngineClient* c = bridge_.Client()) c->ShowPendingMessage();
        else HostDriver::ShowPendingMessage();
    }
    void CloseFrame() override {
        // Here both run: the base class closes first, and the client is told afterwards.
        HostDriver::CloseFrame();
        if (EngineClient* c = bridge_.Client()) c->CloseFrame();
    }
    void AfterProcessInput() override {
        if (EngineClient* c = bridge_.Client()) c->AfterProcessInput();
    }

private:
    CoreEngineBridge& bridge_;
};

CoreEngineBridge::CoreEngineBridge() : driver_(std::make_unique<Driver>(*this)) {}

CoreEngineBridge::~CoreEngineBridge() { CloseProbe(); }

int CoreEngineBridge::OpenProbe() {
    // The orv:: is needed: inside the class the bare name means this method, which would call
    // itself. 0 means success, and only then is the probe marked as open.
    const int failed = orv::OpenProbe();
    probeOpen_ = failed == 0;
    return failed;
}

void CoreEngineBridge::CloseProbe() {
    // Makes a second call harmless, such as the destructor's after an explicit close, and skips
    // the engine call when the opening failed.
    if (!probeOpen_) return;
    probeOpen_ = false;
    orv::CloseProbe();
}

void CoreEngineBridge::Prepare() { PrepareEngine(); }

void CoreEngineBridge::Resume() { ResumeEngine(); }
bool CoreEngineBridge::Alive() const { return EngineAlive(); }
void CoreEngineBridge::ProcessInput() { driver_->ProcessInput(); }
void CoreEngineBridge::SetWindowsReady() { MarkWindowsReady(); }
bool CoreEngineBridge::Quit() { return driver_->Shutdown(); }
void CoreEngineBridge::ServeDefault(uint16_t code) { driver_->ServeDefault(code); }
void CoreEngineBridge::ShowPendingDefault() { driver_->ShowPendingDefault(); }

void CoreEngineBridge::SendChar(int c, int modifiers) { driver_->SendChar(c, modifiers); }
void CoreEngineBridge::SendKey(int code, int modifiers) { driver_->SendKey(code, modifiers); }
void CoreEngineBridge::SendCommand(uint16_t code) { driver_->SendCommand(code); }
void CoreEngineBridge::TypeKey(int character, int key, int modifiers) { driver_->TypeKey(character, key, modifiers); }

void CoreEngineBridge::SendClick(int column, int row) {
    // The click command carries only its code, so the cell has to be stored before the command is
    // sent.
    SetClickCell(column, row);
    driver_->SendCommand(views::kCmdClick);
}

void CoreEngineBridge::ClearWatchdog() { ClearHangWatchdog(); }

uint16_t CoreEngineBridge::Request() const { return EngineRequest(); }
void CoreEngineBridge::ClearRequest() { ClearEngineRequest(); }
GuiRequestArgs& CoreEngineBridge::Args() { return EngineRequestArgs(); }

std::string CoreEngineBridge::ErrorText() const { return EngineErrorText(); }

uint16_t CoreEngineBridge::PendingMessage() const { return EnginePendingMessage(); }
void CoreEngineBridge::ClearPendingMessage() { ClearEnginePendingMessage(); }
uint16_t CoreEngineBridge::InterpreterWait() const { return EngineWaitWord(); }
uint16_t CoreEngineBridge::QuitState() const { return EngineQuitState(); }
void CoreEngineBridge::SetQuitState(uint16_t value) { SetEngineQuitState(value); }
uint16_t CoreEngineBridge::CommandState() const { return EngineCommandState(); }
void CoreEngineBridge::SetCommandState(uint16_t value) { SetEngineCommandState(value); }
int CoreEngineBridge::Radix() const { return EngineRadix(); }
void CoreEngineBridge::SetRadix(int radix) { SetEngineRadix(radix); }
bool CoreEngineBridge::Serving() const { return driver_->Serving(); }
int CoreEngineBridge::CodeAreaMode() const { return CodeViewMode(); }
bool CoreEngineBridge::StartupOptionQ() const { return EngineStartupOptionQ(); }

int CoreEngineBridge::ScreenRows() const { return ScreenRowCount(); }
int CoreEngineBridge::ScreenColumns() const { return ScreenColumnCount(); }

uint8_t CoreEngineBridge::CellChar(int row, int column) const { return ScreenChar(row, column); }

uint8_t CoreEngineBridge::CellAttribute(int row, int column) const { return ScreenAttribute(row, column); }

CellRect CoreEngineBridge::TakeDirtyRect(int window) {
    // The engine's rectangle is copied field by field into the window side's own type, which keeps
    // the engine's type out of the result.
    const ScreenRect r = TakeChangedCells(window);
    return CellRect{r.left, r.top, r.right, r.bottom};
}

bool CoreEngineBridge::OutputLine(int n, std::string& text, bool restart) {
    // Qualified for the same reason as OpenProbe: the bare name would find this method.
    return orv::OutputLine(n, text, restart);
}

// The action is run against the driver, the same object that takes keys and commands.
bool CoreEngineBridge::RunWindowAction(const views::ViewAction& action) { return RunViewAction(*driver_, action); }

}  // namespace orv::ui
