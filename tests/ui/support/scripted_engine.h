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

// A test fills script and the public answer fields, lets the window side run, then reads the
// counters and lists. The private fields hold what the last step loaded, and the window side can
// change several of them through the setters. A request or pending message that stays set keeps
// ProcessInput from playing further steps.
class ScriptedEngine : public EngineBridge {
public:
    // Resume copies these fields over the current state, so a default Step also clears the
    // previous request, message text and pending id; only a negative quitState leaves its target
    // alone. Steps with wait 0, 0 and 1 and no pending message are played by a single
    // ProcessInput, which stops after the third.
    struct Step {
        uint16_t request = 0;
        std::string messageText;
        uint16_t pendingMessage = 0;
        uint16_t wait = 0;          // 0 goes on after the request; bit 0 stops resuming (1 waits for a key)
        int quitState = -1;         // what the engine sets it to, -1 unchanged
        GuiRequestArgs args{};
    };

    // Played from the front, and a step is removed as it is played.
    std::deque<Step> script;
    // Recorded.
    int prepares = 0;
    // Also counts a resume that found the script empty.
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
    // Steps not yet played stay in the script; ProcessInput ignores them until Prepare makes the
    // engine alive again.
    bool Quit() override {
        ++quits;
        alive_ = false;
        return true;
    }
    void ServeDefault(uint16_t code) override;
    // Drops the message without recording it, so that ProcessInput can resume the script again.
    void ShowPendingDefault() override { pending_ = 0; }

    // Characters, key codes and commands share one list, which keeps their order but not which of
    // the three calls brought a value. The second argument is not kept.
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
    // A reference into the engine: what the caller writes here stays until the next scripted step
    // replaces it.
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

    // A screen of cells the test writes (rows x 200 columns).
    void SetRow(int row, const std::string& text, const std::vector<uint8_t>& attributes = {});
    int ScreenRows() const override { return screenRows; }
    // Without rows there are no columns either, so a screen that no test has written is 0 by 0.
    int ScreenColumns() const override { return screenRows > 0 ? 200 : 0; }
    uint8_t CellChar(int row, int column) const override;
    uint8_t CellAttribute(int row, int column) const override;
    // Taking a rectangle resets it, so a second take gives a default CellRect unless the test has
    // set dirty again. The mask keeps the index inside the two entries: window 3 reads entry 1.
    CellRect TakeDirtyRect(int window) override {
        const CellRect r = dirty[window & 1];
        dirty[window & 1] = {};
        return r;
    }
    // A request left unserved, as if the engine had set it.
    void LeaveRequest(uint16_t code) { request_ = code; }
    // SetRow grows this together with cells. The cell reads check against screenRows alone, so the
    // two have to agree: 3 rows need 3 * 400 = 1200 bytes.
    int screenRows = 0;
    std::vector<uint8_t> cells;   // {char, attribute} per cell
    CellRect dirty[2]{};
    // Past the last line text is left as it was, and the false result ends a caller's walk from 0.
    bool OutputLine(int n, std::string& text, bool) override {
        if (n < 0 || n >= static_cast<int>(output.size())) return false;
        text = output[static_cast<size_t>(n)];
        return true;
    }
    std::vector<std::string> output;

    // The command and code windows.
    struct Mailbox {
        int character = 0, key = 0, modifiers = 0;
    };
    std::vector<Mailbox> mailbox;
    void PutMailbox(int character, int key, int modifiers) override { mailbox.push_back({character, key, modifiers}); }
    void SetModifiers(int modifiers) override { this->modifiers = modifiers; }
    int CaretColumn() const override { return caretColumn; }
    int CaretRow() const override { return caretRow; }
    // Two rows more than the code grid: the initial 8 give 10, and a grid of 20 rows gives 22.
    int CodeScreenRows() const override { return codeRows + 2; }
    void SetTextWindowGrid(int kind, int columns, int rows) override {
        // Any kind other than 11 sets the code grid, and with it the result of CodeScreenRows.
        if (kind == 11) {
            commandColumns = columns;
            commandRows = rows;
        } else {
            codeColumns = columns;
            codeRows = rows;
        }
    }
    void FitScreen(int) override {}
    void Relayout() override { ++relayouts; }
    void SetActiveTextWindow(int kind) override { activeTextWindow = kind; }
    void SetThumb(int perMille) override { thumb = perMille; }
    bool InputInCodeWindow() const override { return inputInCode; }
    uint16_t CodeScrollFlags() const override { return scrollFlags; }
    void SetCodeScrollFlags(uint16_t value) override { scrollFlags = value; }
    // A title is given out once: the flag falls with the first take, and later calls return false
    // with title untouched until GiveCodeTitle raises it again, even for the same text.
    bool TakeCodeTitle(std::string& title) override {
        if (!titleChanged) return false;
        titleChanged = false;
        title = codeTitle;
        return true;
    }
    void GiveCodeTitle(const std::string& title) override {
        codeTitle = title;
        titleChanged = true;
    }
    bool LineInfoLoaded() const override { return lineInfo; }
    int CodeScrollPosition() override { return 0; }
    void ShowPcPlace() override { ++pcPlaces; }
    // An empty rangeName means that there is no range, and the outputs are then left alone. With
    // rangeName "main", mode 1 gives "main.c" and other modes give "main".
    bool CodeRange(int mode, uint32_t& start, uint32_t& size, std::string& name) override {
        if (rangeName.empty()) return false;
        start = rangeStart;
        size = rangeSize;
        name = mode == 1 ? rangeName + ".c" : rangeName;
        return true;
    }
    std::unique_ptr<CodeViewSlot> NewCodeView() override;
    // Only collects the text, with no separator between calls; it does not raise feeding, which a
    // test sets itself.
    void TypeAhead(const std::string& text) override { typedAhead += text; }
    bool FeedingTypeAhead() const override { return feeding; }
    void StopTypeAhead() override { feeding = false; }
    uint16_t ErrorCode() const override { return errorCode; }
    void SetErrorCode(uint16_t code) override { errorCode = code; }
    // The step's text unchanged, where ErrorText passes the same text through SkipLeadingBreak.
    std::string MessageText() const override { return messageText_; }
    std::string PreparedText() const override { return preparedText; }
    void SuppressNextBeep() override {}
    void SetSharedText(const std::string& text) override { sharedText = text; }
    void SetFoundLineText(const std::string& text) override { foundLine = text; }
    std::string foundLine;
    void SetCommandText(const std::string& text) override { commandText = text; }
    bool TargetRunning() const override { return running; }
    uint32_t ProgramCounter() const override { return pc; }
    // The result is 1 for a dead probe and 0 otherwise, so a caller must not read it as a plain
    // yes or no to the method's name.
    int ProbeAlive() override { return probeDead ? 1 : 0; }
    void Reinitialise() override { ++reinitialisations; }
    void SetWatchdogFlag() override {}
    // Leaves 0x801A in errorCode, the high bit joined with 26, for ErrorCode to return.
    void ReportTargetRunning() override { errorCode = 0x8000 | 26; }
    // Holds up ProcessInput just as a step's pendingMessage does, until the message is cleared or
    // shown.
    void SetPendingMessage(uint16_t id) override { pending_ = id; }
    // Accepts every action and carries out none; the copies stay in windowActions in the order
    // they came.
    bool RunWindowAction(const views::ViewAction& action) override {
        windowActions.push_back(action);
        return true;
    }

    // The list windows' actions the engine was given.
    std::vector<views::ViewAction> windowActions;
    int modifiers = 0, caretColumn = -1, caretRow = -1;
    int commandColumns = 0, commandRows = 0, codeColumns = 0, codeRows = 8;
    int relayouts = 0, activeTextWindow = 0, thumb = 0, pcPlaces = 0, reinitialisations = 0;
    bool inputInCode = false, titleChanged = false, lineInfo = true, feeding = false, running = false,
         probeDead = false;
    uint16_t scrollFlags = 0, errorCode = 0;
    uint32_t pc = 0, rangeStart = 0, rangeSize = 0;
    std::string codeTitle, rangeName, typedAhead, preparedText, sharedText, commandText;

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
