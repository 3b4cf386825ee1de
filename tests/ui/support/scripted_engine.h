// A stand-in for the engine that the window side drives exactly as it
// drives the real one: each resume plays the next scripted step (a request,
// a pending message, a wait word), and everything the window side does to
// it is recorded.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ui/bridge/engine_bridge.h"

namespace orv::ui::testing {

class ScriptedEngine : public EngineBridge {
public:
    struct Step {
        uint16_t request = 0;
        std::string messageText;
        uint16_t pendingMessage = 0;
        uint16_t wait = 0;          // 0 goes on after the request; bit 0 stops resuming (1 waits for a key)
        int quitState = -1;         // what the engine sets it to, -1 unchanged
        GuiRequestArgs args{};
    };

    std::deque<Step> script;
    // Recorded.
    int prepares = 0;
    int resumes = 0;
    int quits = 0;
    int probeOpens = 0;
    int probeCloses = 0;
    bool windowsReady = false;
    std::vector<uint16_t> served;          // requests the window side served
    std::vector<uint16_t> defaultServed;   // of those, left to the driver's own service
    int probeOpenResult = 0;

    int OpenProbe() override {
        ++probeOpens;
        return probeOpenResult;
    }
    void CloseProbe() override { ++probeCloses; }
    void Prepare() override {
        ++prepares;
        alive_ = true;
    }
    void Resume() override;
    bool Alive() const override { return alive_; }
    void ProcessInput() override;
    void SetWindowsReady() override { windowsReady = true; }
    bool Quit() override {
        ++quits;
        alive_ = false;
        return true;
    }
    void ServeDefault(uint16_t code) override;
    void ShowPendingDefault() override { pending_ = 0; }

    void SendChar(int c, int) override { keys.push_back(c); }
    void SendKey(int code, int) override { keys.push_back(code); }
    void SendCommand(uint16_t code) override { keys.push_back(code); }
    void SendClick(int column, int row) override { clicks.push_back({column, row}); }
    void ClearWatchdog() override { ++watchdogClears; }
    std::vector<std::pair<int, int>> clicks;
    int watchdogClears = 0;
    std::vector<int> keys;

    uint16_t Request() const override { return request_; }
    void ClearRequest() override { request_ = 0; }
    GuiRequestArgs& Args() override { return args_; }
    std::string ErrorText() const override;
    uint16_t PendingMessage() const override { return pending_; }
    void ClearPendingMessage() override { pending_ = 0; }
    uint16_t InterpreterWait() const override { return wait_; }
    uint16_t QuitState() const override;
    void SetQuitState(uint16_t value) override;
    uint16_t CommandState() const override { return commandState_; }
    void SetCommandState(uint16_t value) override { commandState_ = value; }
    int Radix() const override { return radix_; }
    void SetRadix(int radix) override { radix_ = radix; }
    bool Serving() const override { return serving_; }
    int CodeAreaMode() const override { return codeAreaMode; }
    bool StartupOptionQ() const override { return startupOptionQ; }
    int codeAreaMode = 2;
    bool startupOptionQ = false;

    int ScreenRows() const override { return 0; }
    int ScreenColumns() const override { return 0; }
    uint8_t CellChar(int, int) const override { return 0; }
    uint8_t CellAttribute(int, int) const override { return 7; }
    CellRect TakeDirtyRect(int) override { return {}; }
    bool OutputLine(int n, std::string& text, bool) override {
        if (n < 0 || n >= static_cast<int>(output.size())) return false;
        text = output[static_cast<size_t>(n)];
        return true;
    }
    std::vector<std::string> output;

private:
    bool alive_ = false;
    bool serving_ = false;
    uint16_t request_ = 0;
    uint16_t pending_ = 0;
    uint16_t wait_ = 0;
    uint16_t commandState_ = 0;
    int radix_ = 16;
    std::string messageText_;
    GuiRequestArgs args_;
};

}  // namespace orv::ui::testing
