/*
 * Passes the window side's reads and writes on to the engine's shared state, so a value set here
 * stays until other code changes it. The grid setters only store sizes; FitScreenToWindows and
 * RelayoutForWindows are separate calls that act on the screen. A code title travels as a text
 * with a changed flag, while SavedCodeView holds a whole view outside the shared state.
 */
#include "engine/host/api/window_side_verbs.h"

#include "views/code/code_area.h"
#include "views/code/code_area_state.h"
#include "engine/console/input_poll.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/console/screen_state.h"
#include "engine/console/typed_keys.h"
#include "engine/errors.h"
#include "engine/host/runtime_state.h"
#include "engine/host/trapped_request.h"
#include "program/symbols/symbol_state.h"
#include "target/probe/probe_layer.h"
#include "target/registers/register_table.h"
#include "target/run/run_control.h"
#include "target/run/run_state.h"
#include "target/stack/stack_state.h"
#include "target/stack/stack_walk.h"
#include "views/text/text_keys.h"

namespace orv {

// The words are 16 bits wide, so -1 is stored as 65535. A second call before the engine has read
// them replaces the first.
void PutMailboxWords(int character, int key, int modifiers) {
    RuntimeState& r = Runtime();
    r.InputChar = static_cast<uint16_t>(character);
    r.InputKey = static_cast<uint16_t>(key);
    r.InputModifiers = static_cast<uint16_t>(modifiers);
}

void SetThumbPerMille(int perMille) { Input().ThumbPerMille = static_cast<int16_t>(perMille); }

int EngineCaretColumn() { return Input().CaretColumn; }
int EngineCaretRow() { return Input().CaretRow; }
int CodeWindowScreenRows() { return Screen().CodeWindowRows; }

// The screen takes no grid larger than a text window can have, whatever a
// window not yet measured or laid out asks for.
void SetCommandWindowGrid(int columns, int rows) {
    // The command output is laid out over the screen's width.
    Screen().CommandWindowRows = static_cast<uint16_t>(views::CapTextGrid(columns, rows).rows);
}

void SetCodeWindowGrid(int columns, int rows) {
    const views::TextGrid grid = views::CapTextGrid(columns, rows);
    CodeArea().CodeWindowColumns = static_cast<uint16_t>(grid.columns);
    // The two extra rows are added after the cap: a grid of 25 rows takes 27 screen rows, and the
    // largest grid ends two rows above the cap.
    Screen().CodeWindowRows = static_cast<uint16_t>(grid.rows + 2);
}

void FitScreenToWindows(int kind) { FitScreenRows(kind); }

void RelayoutForWindows() {
    // This has to be a copy, not a reference: it puts the text back whatever the trapped request
    // wrote into the buffer.
    const std::string kept = Input().SharedTextBuffer;
    RunTrappedRequest("", TrappedRelayout);
    Input().SharedTextBuffer = kept;
}

void SetActiveTextWindow(int kind) { Screen().ActiveWindowKind = static_cast<uint16_t>(kind); }
bool InputInCodeWindow() { return Screen().CodeWindowFocus; }
uint16_t CodeScrollFlagWord() { return Screen().CodeScrollFlags; }
void SetCodeScrollFlagWord(uint16_t value) { Screen().CodeScrollFlags = value; }

bool TakeCodeTitle(std::string& title) {
    CodeAreaState& c = CodeArea();
    // The flag makes a title a one-time message: a second call gives false and leaves the caller's
    // string as it was, until a new title is set.
    if (!c.TitleChanged) return false;
    c.TitleChanged = false;
    title = c.CodeWindowTitle;
    return true;
}

// Replaces a title still waiting to be taken, since there is room for one only; the next
// TakeCodeTitle returns this one.
void GiveCodeTitle(const std::string& title) {
    CodeArea().CodeWindowTitle = title;
    CodeArea().TitleChanged = true;
}

int CodeAreaShowMode() { return CodeArea().CodeAreaMode; }
bool LineInformationLoaded() { return Symbols().ModuleCount != 0; }
int CodeAreaScrollPosition() { return CodeScrollPosition(); }
void ShowProgramCounterPlace() { RunTrappedRequest("", TrappedShowPc); }

bool CodeRangeAtPc(int mode, uint32_t& start, uint32_t& size, std::string& name) {
    uint32_t r[2] = {};
    // On failure the caller's start, size and name stay untouched. The name does not come back
    // through r, so it is read from the stack walk state after the call.
    if (!FunctionBoundsAtPc(mode, r)) return false;
    start = r[0];
    size = r[1];
    name = StackWalk().BoundsName;
    return true;
}

// The header only declares CodeViewState, and unique_ptr needs the complete type to delete it, so
// constructor and destructor are defined here.
SavedCodeView::SavedCodeView() : view_(std::make_unique<CodeViewState>()) {}
SavedCodeView::~SavedCodeView() = default;
void SavedCodeView::Save() { ExchangeCodeView(*view_, 0); }
// The second argument gives the direction: 0 stores the engine's view, 1 gives it back. The check
// keeps a view that was never saved, or was invalidated, from replacing the engine's current one.
void SavedCodeView::Restore() {
    if (Valid()) ExchangeCodeView(*view_, 1);
}
bool SavedCodeView::Valid() const { return view_->Valid != 0; }
void SavedCodeView::Invalidate() { view_->Valid = 0; }

void TypeAheadText(const std::string& text) { SetTypeAhead(text); }
bool TypeAheadFeeding() { return TypeAheadPending(); }
void StopTypeAhead() { DropTypeAhead(); }

uint16_t EngineErrorCode() { return ErrorCode(); }
// ErrorCode returns a reference, so this assignment changes the engine's own word.
void SetEngineErrorCode(uint16_t code) { ErrorCode() = code; }
std::string EngineMessageText() { return MessageText(); }
std::string EnginePreparedText() { return PreparedText(); }
void SuppressNextBeep() { NoBeepOnce() = 1; }
void SetSharedText(const std::string& text) { Input().SharedTextBuffer = text; }
void SetCommandText(const std::string& text) { SubmitCommandText(text, 0); }
void SetMailboxModifiers(int modifiers) { SetHeldModifiers(modifiers); }

// Tests the running bit alone, so between two steps of a loop it can be false while
// TargetRunInProgress is still true.
bool TargetRunsNow() { return (Run().RunState & kRunRunning) != 0; }
bool TargetRunInProgress() { return RunInProgress(); }
uint32_t TargetProgramCounter() { return CurrentPc(); }
int ProbeLivenessCheck() { return ProbeAlive(); }
void ReinitialiseTarget() { ReinitProbeTrapped(); }
void SetRunWatchdogFlag() { Input().WatchdogFired = 1; }
void ReportTargetRunning() { RefuseWhileRunning(); }
void SetEnginePendingMessage(uint16_t id) { Runtime().PendingMessage = id; }

}  // namespace orv
