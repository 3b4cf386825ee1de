// The window side's one way into the command engine: start-up and
// shutdown, resumes, the request block and its arguments, the key mailbox,
// the message and state words, and the screen cells with their dirty
// rectangles. The real engine stands behind CoreEngineBridge; window tests
// drive the windows through a scripted engine instead. No Qt here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/host/gui_request.h"
#include "views/view_action.h"

namespace orv::ui {

// InterpreterWait when the engine waits for its next key, and its bit while
// the engine is in the middle of a command.
inline constexpr uint16_t kEngineWaitsForKey = 1;
inline constexpr uint16_t kEngineBusyBit = 8;
inline constexpr int kEscapeCharacter = 27;

// What the window side does for the engine while it serves its requests.
class EngineClient {
public:
    virtual ~EngineClient() = default;
    // Paints the cells the engine changed (before each request is served).
    virtual void FlushScreen() {}
    // Serves one request; the bridge clears the request word afterwards.
    virtual void ServeRequest(uint16_t code) = 0;
    // Shows a message left pending outside a request.
    virtual void ShowPendingMessage() = 0;
    // Request 100: the engine asks to close the frame.
    virtual void CloseFrame() = 0;
    // The engine has had its time and waits again (after ProcessInput).
    virtual void AfterProcessInput() {}
};

// One code window's own view of the code area, kept while the other code
// window is current.
class CodeViewSlot {
public:
    virtual ~CodeViewSlot() = default;
    virtual void Save() = 0;
    // Nothing when no valid view was saved.
    virtual void Restore() = 0;
    virtual bool Valid() const = 0;
    virtual void Invalidate() = 0;
};

// One rectangle of changed cells; bottom 0 means nothing changed.
struct CellRect {
    int left = 0, top = 0, right = 0, bottom = 0;   // right and bottom exclusive
};

class EngineBridge {
public:
    virtual ~EngineBridge() = default;

    void SetClient(EngineClient* client) { client_ = client; }
    EngineClient* Client() const { return client_; }

    // --- start-up and shutdown -------------------------------------------------
    // The start-up option text the engine parses when it starts (cp932): the
    // session's shared text buffer, whichever engine runs.
    std::string& OptionText();
    // The probe is opened and closed by the window side.
    virtual int OpenProbe() = 0;
    virtual void CloseProbe() = 0;
    // Allocates the engine's stack and points it at the engine's entry.
    virtual void Prepare() = 0;
    // One switch into the engine, nothing served afterwards.
    virtual void Resume() = 0;
    virtual bool Alive() const = 0;
    // Gives the engine time: resume and serve until it waits, never while a
    // request is served or a message is pending.
    virtual void ProcessInput() = 0;
    // The windows exist: the start-up macro may be typed.
    virtual void SetWindowsReady() = 0;
    // Asks the engine to quit (up to ten resumes) and frees it; true when
    // it acknowledged.
    virtual bool Quit() = 0;
    // The host driver's own service of a request the window side leaves to
    // it (the error box, the clipboard copy, the frame close), and its
    // showing of a pending message.
    virtual void ServeDefault(uint16_t code) = 0;
    virtual void ShowPendingDefault() = 0;

    // --- key mailbox -------------------------------------------------------------
    virtual void SendChar(int c, int modifiers) = 0;
    virtual void SendKey(int code, int modifiers) = 0;
    virtual void SendCommand(uint16_t code) = 0;
    // A click on a row of the code area (window-side command 0x8010),
    // processed at once.
    virtual void SendClick(int column, int row) = 0;
    // Ends the engine's hang watchdog.
    virtual void ClearWatchdog() = 0;

    // --- words ---------------------------------------------------------------------
    virtual uint16_t Request() const = 0;
    virtual void ClearRequest() = 0;
    virtual GuiRequestArgs& Args() = 0;
    // The text of the error box the engine asks for: request 11's message
    // text, else the pending message's text (cp932), without its leading
    // line feed and blanks.
    virtual std::string ErrorText() const = 0;
    virtual uint16_t PendingMessage() const = 0;
    virtual void ClearPendingMessage() = 0;
    virtual uint16_t InterpreterWait() const = 0;
    virtual uint16_t QuitState() const = 0;
    virtual void SetQuitState(uint16_t value) = 0;
    virtual uint16_t CommandState() const = 0;
    virtual void SetCommandState(uint16_t value) = 0;
    virtual int Radix() const = 0;
    virtual void SetRadix(int radix) = 0;
    virtual bool Serving() const = 0;
    // What the code area shows: 2 source, else disassembly.
    virtual int CodeAreaMode() const = 0;
    // The start-up option -Q: start the setup program after a failed start.
    virtual bool StartupOptionQ() const = 0;

    // --- screen ----------------------------------------------------------------------
    virtual int ScreenRows() const = 0;
    virtual int ScreenColumns() const = 0;
    // Character and attribute of a cell (0 and 7 outside the screen).
    virtual uint8_t CellChar(int row, int column) const = 0;
    virtual uint8_t CellAttribute(int row, int column) const = 0;
    // The changed cells of window 0 (command) or 1 (code), then clean.
    virtual CellRect TakeDirtyRect(int window) = 0;
    // One row's characters as text (cp932, trailing blanks kept).
    std::string RowText(int row) const;
    // Line n of the command output kept for scrolling back (cp932); false
    // past the last. restart begins a new reading sequence.
    virtual bool OutputLine(int n, std::string& text, bool restart) = 0;

    // --- the command and code windows -------------------------------------------
    // The key mailbox written without giving the engine time (the heartbeat
    // delivers it).
    virtual void PutMailbox(int character, int key, int modifiers) = 0;
    // A key typed, without giving the engine time: into the mailbox, or
    // kept in order for the engine's next key read while it is busy.
    virtual void TypeKey(int character, int key, int modifiers) { PutMailbox(character, key, modifiers); }
    virtual void SetModifiers(int modifiers) = 0;
    // The engine's cursor cell; column -1 when there is none.
    virtual int CaretColumn() const = 0;
    virtual int CaretRow() const = 0;
    // Screen rows of the code windows (their rows + 2).
    virtual int CodeScreenRows() const = 0;
    // A text window's grid (kind 11 the command window, else a code window).
    virtual void SetTextWindowGrid(int kind, int columns, int rows) = 0;
    virtual void FitScreen(int kind) = 0;
    // The trapped relayout of the screen after a size change.
    virtual void Relayout() = 0;
    virtual void SetActiveTextWindow(int kind) = 0;
    virtual void SetThumb(int perMille) = 0;
    virtual bool InputInCodeWindow() const = 0;
    virtual uint16_t CodeScrollFlags() const = 0;
    virtual void SetCodeScrollFlags(uint16_t value) = 0;
    // The new code-window title (cp932); false when there is none.
    virtual bool TakeCodeTitle(std::string& title) = 0;
    virtual void GiveCodeTitle(const std::string& title) = 0;
    virtual bool LineInfoLoaded() const = 0;
    virtual int CodeScrollPosition() = 0;
    virtual void ShowPcPlace() = 0;
    // The file (1) or function (2) range around the program counter.
    virtual bool CodeRange(int mode, uint32_t& start, uint32_t& size, std::string& name) = 0;
    virtual std::unique_ptr<CodeViewSlot> NewCodeView() = 0;
    // Text read as typed.
    virtual void TypeAhead(const std::string& text) = 0;
    virtual bool FeedingTypeAhead() const = 0;
    virtual void StopTypeAhead() = 0;
    // Nothing but input can give the engine work (it waits for a key with
    // nothing queued, repeating or played back): the heartbeat may doze.
    virtual bool QuietUntilInput() const { return false; }
    virtual uint16_t ErrorCode() const = 0;
    virtual void SetErrorCode(uint16_t code) = 0;
    virtual std::string MessageText() const = 0;
    virtual std::string PreparedText() const = 0;
    virtual void SuppressNextBeep() = 0;
    virtual void SetSharedText(const std::string& text) = 0;
    virtual void SetCommandText(const std::string& text) = 0;
    // The line a search of request 4 found, where the engine reads it.
    virtual void SetFoundLineText(const std::string& /*text*/) {}
    virtual bool TargetRunning() const = 0;
    // The engine is busy with a run: the target runs, or a step loop is
    // between two of its steps.
    virtual bool RunInProgress() const { return TargetRunning(); }
    virtual uint32_t ProgramCounter() const = 0;
    // 0 while the probe answers.
    virtual int ProbeAlive() = 0;
    virtual void Reinitialise() = 0;
    virtual void SetWatchdogFlag() = 0;
    virtual void ReportTargetRunning() = 0;
    virtual void SetPendingMessage(uint16_t id) = 0;

    // --- the list windows ------------------------------------------------------------
    // Carries out the engine's share of a list window's action (a
    // window-side command, a trapped request, typed text); false when the
    // engine has no part in it.
    virtual bool RunWindowAction(const views::ViewAction& /*action*/) { return false; }

    // --- the Load and Reload commands ----------------------------------------------
    // The load command for file (cp932) under the engine's error trap; the
    // load-error box's text when it failed. An engine without programs
    // loads nothing and fails nothing.
    virtual std::optional<std::string> LoadProgram(const std::string& file, bool reload) {
        (void)file;
        (void)reload;
        return std::nullopt;
    }
    // A program named in the start-up options waits for its load.
    virtual bool StartupLoadPending() const { return false; }
    // The program loaded last (cp932), "" before the first load.
    virtual std::string LoadedProgram() const { return {}; }
    // The start-up option -X's tool-chain mode.
    virtual int ToolChainMode() const { return 16; }

private:
    EngineClient* client_ = nullptr;
};

}  // namespace orv::ui
