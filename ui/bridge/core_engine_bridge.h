// The bridge over the real engine: the host driver, the engine's words and
// its text screen, in the current session.
#pragma once

#include <memory>

#include "ui/bridge/engine_bridge.h"

namespace orv::ui {

// Implements each pure call of EngineBridge over the real engine and replaces several of its
// defaults. The members are defined across several source files: loading stands with the load
// verbs, and the command and code windows with the window verbs. Most of those shown are single
// forwards that keep no state here, so a change to engine state made elsewhere shows at the next
// call.
class CoreEngineBridge : public EngineBridge {
public:
    CoreEngineBridge();
    // Declared here and defined out of line because Driver is incomplete in this header:
    // unique_ptr needs the full type where it deletes.
    ~CoreEngineBridge() override;

    int OpenProbe() override;
    void CloseProbe() override;
    void Prepare() override;
    void Resume() override;
    bool Alive() const override;
    void ProcessInput() override;
    void SetWindowsReady() override;
    bool Quit() override;
    void ServeDefault(uint16_t code) override;
    void ShowPendingDefault() override;

    void SendChar(int c, int modifiers) override;
    void SendKey(int code, int modifiers) override;
    void SendCommand(uint16_t code) override;
    // Takes the column first, while CellChar and CellAttribute take the row first. All are ints,
    // so swapped arguments still compile.
    void SendClick(int column, int row) override;
    void ClearWatchdog() override;

    uint16_t Request() const override;
    void ClearRequest() override;
    GuiRequestArgs& Args() override;
    std::string ErrorText() const override;
    uint16_t PendingMessage() const override;
    void ClearPendingMessage() override;
    uint16_t InterpreterWait() const override;
    uint16_t QuitState() const override;
    void SetQuitState(uint16_t value) override;
    uint16_t CommandState() const override;
    void SetCommandState(uint16_t value) override;
    int Radix() const override;
    void SetRadix(int radix) override;
    bool Serving() const override;
    int CodeAreaMode() const override;
    bool StartupOptionQ() const override;

    int ScreenRows() const override;
    int ScreenColumns() const override;
    uint8_t CellChar(int row, int column) const override;
    uint8_t CellAttribute(int row, int column) const override;
    // Taking the rectangle also resets it, so a caller that drops the result loses that repaint.
    // With left 2 and right 5 the changed columns are 2, 3 and 4.
    CellRect TakeDirtyRect(int window) override;
    bool OutputLine(int n, std::string& text, bool restart) override;

    void PutMailbox(int character, int key, int modifiers) override;
    // The base version goes straight to PutMailbox; this override replaces that, so the two calls
    // are not interchangeable here.
    void TypeKey(int character, int key, int modifiers) override;
    void SetModifiers(int modifiers) override;
    int CaretColumn() const override;
    int CaretRow() const override;
    int CodeScreenRows() const override;
    void SetTextWindowGrid(int kind, int columns, int rows) override;
    void FitScreen(int kind) override;
    void Relayout() override;
    void SetActiveTextWindow(int kind) override;
    void SetThumb(int perMille) override;
    bool InputInCodeWindow() const override;
    uint16_t CodeScrollFlags() const override;
    void SetCodeScrollFlags(uint16_t value) override;
    bool TakeCodeTitle(std::string& title) override;
    void GiveCodeTitle(const std::string& title) override;
    bool LineInfoLoaded() const override;
    int CodeScrollPosition() override;
    void ShowPcPlace() override;
    bool CodeRange(int mode, uint32_t& start, uint32_t& size, std::string& name) override;
    // The caller owns the slot, and each call makes a new one.
    std::unique_ptr<CodeViewSlot> NewCodeView() override;
    void TypeAhead(const std::string& text) override;
    bool FeedingTypeAhead() const override;
    void StopTypeAhead() override;
    bool QuietUntilInput() const override;
    uint16_t ErrorCode() const override;
    void SetErrorCode(uint16_t code) override;
    std::string MessageText() const override;
    std::string PreparedText() const override;
    void SuppressNextBeep() override;
    void SetSharedText(const std::string& text) override;
    void SetCommandText(const std::string& text) override;
    void SetFoundLineText(const std::string& text) override;
    bool TargetRunning() const override;
    // Asks the engine separately instead of using the base's fallback to TargetRunning, so the two
    // answers may differ.
    bool RunInProgress() const override;
    uint32_t ProgramCounter() const override;
    int ProbeAlive() override;
    void Reinitialise() override;
    void SetWatchdogFlag() override;
    void ReportTargetRunning() override;
    void SetPendingMessage(uint16_t id) override;
    bool RunWindowAction(const views::ViewAction& action) override;

    // An empty optional means no error, so callers test for a value and not for empty text.
    std::optional<std::string> LoadProgram(const std::string& file, bool reload) override;
    bool StartupLoadPending() const override;
    std::string LoadedProgram() const override;
    // Replaces the base's fixed 16 with the mode the engine reports.
    int ToolChainMode() const override;

private:
    class Driver;
    // Sole owner of the driver, which is destroyed with the bridge.
    std::unique_ptr<Driver> driver_;
    bool probeOpen_ = false;
};

}  // namespace orv::ui
