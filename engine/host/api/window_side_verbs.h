// What the command and code windows need of the engine beyond the request
// block and the screen cells: the caret, the window sizes the screen is laid
// out for, the code area's title, view and scroll position, typed-ahead
// text, the status words the heartbeat shows, and the target's state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace orv {

struct CodeViewState;

// --- the key mailbox ---------------------------------------------------------------
// Written without giving the engine time.
void PutMailboxWords(int character, int key, int modifiers);
void SetThumbPerMille(int perMille);

// --- caret and sizes ------------------------------------------------------------
// The engine's cursor cell on the screen; column -1 when there is none.
int EngineCaretColumn();
int EngineCaretRow();
// Screen rows of the code windows (their window rows + 2).
int CodeWindowScreenRows();
// A text window's grid: the command window hands its columns and rows, a
// code window its columns and rows + 2.
void SetCommandWindowGrid(int columns, int rows);
void SetCodeWindowGrid(int columns, int rows);
// Fits the screen rows to the windows; kind is the window being resized.
void FitScreenToWindows(int kind);
// The trapped relayout (the shared text buffer is kept around it).
void RelayoutForWindows();
// The text window that last gave input (11 command, 12 or 13 code): the
// scroll commands act on its part of the screen.
void SetActiveTextWindow(int kind);
// The engine's input and cursor keys are in the code window.
bool InputInCodeWindow();
// Bit 15 asks the engine to report a line scroll in bit 0.
uint16_t CodeScrollFlagWord();
void SetCodeScrollFlagWord(uint16_t value);

// --- the code area ---------------------------------------------------------------
// The new title the engine left (cp932); false when there is none.
bool TakeCodeTitle(std::string& title);
// Hands a title back to the engine as if it had just set it.
void GiveCodeTitle(const std::string& title);
// Source lines are shown (2), disassembly (1), nothing (0).
int CodeAreaShowMode();
bool LineInformationLoaded();
// The scroll-bar position (0..1000) of the code area's place.
int CodeAreaScrollPosition();
// The trapped request that shows the program counter's place.
void ShowProgramCounterPlace();
// The range of the file (mode 1) or function (mode 2) around the program
// counter and its name; false when there is none.
bool CodeRangeAtPc(int mode, uint32_t& start, uint32_t& size, std::string& name);

// One code window's own view of the code area, kept while the other window
// is current.
class SavedCodeView {
public:
    SavedCodeView();
    ~SavedCodeView();
    SavedCodeView(const SavedCodeView&) = delete;
    SavedCodeView& operator=(const SavedCodeView&) = delete;
    // Saves the engine's view here.
    void Save();
    // Gives the saved view back to the engine; nothing when it is not valid.
    void Restore();
    bool Valid() const;
    void Invalidate();

private:
    std::unique_ptr<CodeViewState> view_;
};

// --- typed-ahead text --------------------------------------------------------------
// Text the engine reads as if typed, from its next key read on.
void TypeAheadText(const std::string& text);
bool TypeAheadFeeding();
void StopTypeAhead();

// --- words the heartbeat shows ---------------------------------------------------------
uint16_t EngineErrorCode();
void SetEngineErrorCode(uint16_t code);
// The engine's message text and prepared status text (cp932).
std::string EngineMessageText();
std::string EnginePreparedText();
// The next reported error does not beep.
void SuppressNextBeep();
// The shared text buffer of the window side's commands (add watch, inspect).
void SetSharedText(const std::string& text);
// The text the engine runs for a window-side command without it being typed.
void SetCommandText(const std::string& text);
// The modifier word of the key mailbox, read again after a dialog.
void SetMailboxModifiers(int modifiers);

// --- the target -------------------------------------------------------------------------
bool TargetRunsNow();
// The target runs, or a command's go or step loop is under way (the engine
// is busy with a run, also between two of its steps).
bool TargetRunInProgress();
uint32_t TargetProgramCounter();
// 0 when the probe answers.
int ProbeLivenessCheck();
// After a failure the user chose to re-initialise the target.
void ReinitialiseTarget();
// The hang watchdog's flag after a re-initialisation it asked for.
void SetRunWatchdogFlag();
// A window command that needs a stopped target: the status text says the
// target runs.
void ReportTargetRunning();
// PendingMessage as the heartbeat sets it (a string id).
void SetEnginePendingMessage(uint16_t id);

}  // namespace orv
