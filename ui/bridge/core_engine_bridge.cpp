#include "ui/bridge/core_engine_bridge.h"

#include "engine/console/code_area_state.h"
#include "engine/console/input_poll.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/console/screen_state.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/host_driver.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"
#include "target/probe/probe_layer.h"

namespace orv::ui {

// The host driver's hooks handed to the window side's client.
class CoreEngineBridge::Driver : public HostDriver {
public:
    explicit Driver(CoreEngineBridge& bridge) : bridge_(bridge) {}
    using HostDriver::ProcessInput;
    using HostDriver::Shutdown;
    void ServeDefault(uint16_t code) { HostDriver::ServeRequest(code); }
    void ShowPendingDefault() { HostDriver::ShowPendingMessage(); }

protected:
    void FlushScreen() override {
        if (EngineClient* c = bridge_.Client()) c->FlushScreen();
    }
    void ServeRequest(uint16_t code) override {
        if (EngineClient* c = bridge_.Client()) c->ServeRequest(code);
        else HostDriver::ServeRequest(code);
    }
    void ShowPendingMessage() override {
        if (EngineClient* c = bridge_.Client()) c->ShowPendingMessage();
        else HostDriver::ShowPendingMessage();
    }
    void CloseFrame() override {
        HostDriver::CloseFrame();
        if (EngineClient* c = bridge_.Client()) c->CloseFrame();
    }

private:
    CoreEngineBridge& bridge_;
};

CoreEngineBridge::CoreEngineBridge() : driver_(std::make_unique<Driver>(*this)) {}

CoreEngineBridge::~CoreEngineBridge() { CloseProbe(); }

int CoreEngineBridge::OpenProbe() {
    const int failed = ProbeOpen();
    probeOpen_ = failed == 0;
    return failed;
}

void CoreEngineBridge::CloseProbe() {
    if (!probeOpen_) return;
    probeOpen_ = false;
    ProbeShutdown();
}

void CoreEngineBridge::Prepare() {
    if (!Runtime().ShutdownCommand) Runtime().ShutdownCommand = [] { ShutdownCommand(); };
    StartInterpreter([] { InterpreterEntry(); });
}

void CoreEngineBridge::Resume() { ResumeInterpreter(); }
bool CoreEngineBridge::Alive() const { return InterpreterAlive(); }
void CoreEngineBridge::ProcessInput() { driver_->ProcessInput(); }
void CoreEngineBridge::SetWindowsReady() { orv::SetWindowsReady(); }
bool CoreEngineBridge::Quit() { return driver_->Shutdown(); }
void CoreEngineBridge::ServeDefault(uint16_t code) { driver_->ServeDefault(code); }
void CoreEngineBridge::ShowPendingDefault() { driver_->ShowPendingDefault(); }

void CoreEngineBridge::SendChar(int c, int modifiers) { driver_->SendChar(c, modifiers); }
void CoreEngineBridge::SendKey(int code, int modifiers) { driver_->SendKey(code, modifiers); }
void CoreEngineBridge::SendCommand(uint16_t code) { driver_->SendCommand(code); }

void CoreEngineBridge::SendClick(int column, int row) {
    Input().ClickColumn = static_cast<int16_t>(column);
    Input().ClickRow = static_cast<int16_t>(row);
    driver_->SendCommand(GuiCmdClick);
}

void CoreEngineBridge::ClearWatchdog() { HangWatchdogClear(); }

uint16_t CoreEngineBridge::Request() const { return Runtime().GuiRequest; }
void CoreEngineBridge::ClearRequest() { Runtime().GuiRequest = 0; }
GuiRequestArgs& CoreEngineBridge::Args() { return Runtime().Args; }

std::string CoreEngineBridge::ErrorText() const {
    if (Runtime().GuiRequest == GuiReqMessageBox || Runtime().PendingMessage == 0)
        return std::string(SkipLeadingBreak(MessageText()));
    const int n = PendingMessageNumber();
    return std::string(SkipLeadingBreak(n == kPreparedMessage ? PreparedText() : MessageString(n)));
}

uint16_t CoreEngineBridge::PendingMessage() const { return Runtime().PendingMessage; }
void CoreEngineBridge::ClearPendingMessage() { Runtime().PendingMessage = 0; }
uint16_t CoreEngineBridge::InterpreterWait() const { return Runtime().InterpreterWait; }
uint16_t CoreEngineBridge::QuitState() const { return Errors().QuitState; }
void CoreEngineBridge::SetQuitState(uint16_t value) { Errors().QuitState = value; }
uint16_t CoreEngineBridge::CommandState() const { return Interp().CommandState; }
void CoreEngineBridge::SetCommandState(uint16_t value) { Interp().CommandState = value; }
int CoreEngineBridge::Radix() const { return Interp().Radix; }
void CoreEngineBridge::SetRadix(int radix) { Interp().Radix = static_cast<uint16_t>(radix); }
bool CoreEngineBridge::Serving() const { return driver_->Serving(); }
int CoreEngineBridge::CodeAreaMode() const { return CodeArea().CodeAreaMode; }
bool CoreEngineBridge::StartupOptionQ() const { return Options().StartupOptionQ != 0; }

int CoreEngineBridge::ScreenRows() const { return Screen().ScreenRows; }
int CoreEngineBridge::ScreenColumns() const { return Screen().ScreenColumns; }

uint8_t CoreEngineBridge::CellChar(int row, int column) const {
    const auto& cells = Screen().ScreenCells;
    const std::size_t at = static_cast<std::size_t>(row) * kScreenRowBytes + static_cast<std::size_t>(column) * 2;
    return row >= 0 && column >= 0 && column < kScreenMaxColumns && at + 1 < cells.size() ? cells[at] : 0;
}

uint8_t CoreEngineBridge::CellAttribute(int row, int column) const {
    const auto& cells = Screen().ScreenCells;
    const std::size_t at = static_cast<std::size_t>(row) * kScreenRowBytes + static_cast<std::size_t>(column) * 2;
    return row >= 0 && column >= 0 && column < kScreenMaxColumns && at + 1 < cells.size() ? cells[at + 1] : kAttrNormal;
}

CellRect CoreEngineBridge::TakeDirtyRect(int window) {
    DirtyRect& d = Screen().DirtyRects[static_cast<std::size_t>(window & 1)];
    const CellRect r{d.Left, d.Top, d.Right, d.Bottom};
    d = DirtyRect{};
    return r;
}

bool CoreEngineBridge::OutputLine(int n, std::string& text, bool restart) {
    if (restart) ConsoleLineTextRestart();
    char line[1024] = {};
    if (ConsoleLineText(line, n) != 0) return false;
    text = line;
    return true;
}

}  // namespace orv::ui
