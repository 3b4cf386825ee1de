// The real engine's side of the command and code windows.
#include "engine/host/api/engine_verbs.h"
#include "engine/host/api/window_side_verbs.h"
#include "ui/bridge/core_engine_bridge.h"

namespace orv::ui {

namespace {

// The one kind that SetTextWindowGrid tells apart; other values count as a code window.
constexpr int kCommandKind = 11;

// Adapts the engine's saved view to the slot interface, so the window side can hold one without
// knowing the engine's type.
class CoreCodeView : public CodeViewSlot {
public:
    void Save() override { view_.Save(); }
    void Restore() override { view_.Restore(); }
    bool Valid() const override { return view_.Valid(); }
    void Invalidate() override { view_.Invalidate(); }

private:
    // Held by value, so each slot has its own saved view and saving one code window does not
    // overwrite another's.
    SavedCodeView view_;
};

}  // namespace

void CoreEngineBridge::PutMailbox(int character, int key, int modifiers) {
    PutMailboxWords(character, key, modifiers);
}

void CoreEngineBridge::SetModifiers(int modifiers) { SetMailboxModifiers(modifiers); }
int CoreEngineBridge::CaretColumn() const { return EngineCaretColumn(); }
int CoreEngineBridge::CaretRow() const { return EngineCaretRow(); }
int CoreEngineBridge::CodeScreenRows() const { return CodeWindowScreenRows(); }

// There is no check of kind: 11 sets the command window's grid, and any other number, even an
// unknown one, sets the code window's.
void CoreEngineBridge::SetTextWindowGrid(int kind, int columns, int rows) {
    if (kind == kCommandKind) SetCommandWindowGrid(columns, rows);
    else SetCodeWindowGrid(columns, rows);
}

void CoreEngineBridge::FitScreen(int kind) { FitScreenToWindows(kind); }
void CoreEngineBridge::Relayout() { RelayoutForWindows(); }
// Here and in the other forwards written with orv::, the engine verb has the member's own name.
// Without the qualifier, lookup would stop at the member and the call would recurse or fail to
// compile.
void CoreEngineBridge::SetActiveTextWindow(int kind) { orv::SetActiveTextWindow(kind); }
void CoreEngineBridge::SetThumb(int perMille) { SetThumbPerMille(perMille); }
bool CoreEngineBridge::InputInCodeWindow() const { return orv::InputInCodeWindow(); }
uint16_t CoreEngineBridge::CodeScrollFlags() const { return CodeScrollFlagWord(); }
void CoreEngineBridge::SetCodeScrollFlags(uint16_t value) { SetCodeScrollFlagWord(value); }
bool CoreEngineBridge::TakeCodeTitle(std::string& title) { return orv::TakeCodeTitle(title); }
void CoreEngineBridge::GiveCodeTitle(const std::string& title) { orv::GiveCodeTitle(title); }
bool CoreEngineBridge::LineInfoLoaded() const { return LineInformationLoaded(); }
int CoreEngineBridge::CodeScrollPosition() { return CodeAreaScrollPosition(); }
void CoreEngineBridge::ShowPcPlace() { ShowProgramCounterPlace(); }

// Start, size and name are results, filled through the references. Callers should use them only
// when this returns true.
bool CoreEngineBridge::CodeRange(int mode, uint32_t& start, uint32_t& size, std::string& name) {
    return CodeRangeAtPc(mode, start, size, name);
}

// The slot is deleted through CodeViewSlot, which works because that base has a virtual
// destructor.
std::unique_ptr<CodeViewSlot> CoreEngineBridge::NewCodeView() { return std::make_unique<CoreCodeView>(); }
void CoreEngineBridge::TypeAhead(const std::string& text) { TypeAheadText(text); }
bool CoreEngineBridge::FeedingTypeAhead() const { return TypeAheadFeeding(); }

// Both conditions must hold. While typed-ahead text is still being fed, an engine that reports
// itself quiet still gives false here, so the heartbeat keeps running and delivers the rest of the
// text.
bool CoreEngineBridge::QuietUntilInput() const { return EngineQuietUntilInput() && !TypeAheadFeeding(); }
void CoreEngineBridge::StopTypeAhead() { orv::StopTypeAhead(); }
uint16_t CoreEngineBridge::ErrorCode() const { return EngineErrorCode(); }
void CoreEngineBridge::SetErrorCode(uint16_t code) { SetEngineErrorCode(code); }
std::string CoreEngineBridge::MessageText() const { return EngineMessageText(); }
std::string CoreEngineBridge::PreparedText() const { return EnginePreparedText(); }
void CoreEngineBridge::SuppressNextBeep() { orv::SuppressNextBeep(); }
void CoreEngineBridge::SetSharedText(const std::string& text) { orv::SetSharedText(text); }
void CoreEngineBridge::SetCommandText(const std::string& text) { orv::SetCommandText(text); }
void CoreEngineBridge::SetFoundLineText(const std::string& text) { orv::SetFoundLineText(text); }
bool CoreEngineBridge::TargetRunning() const { return TargetRunsNow(); }
// Uses a different engine verb from TargetRunning, because a run may still be in progress between
// two steps while the target itself is stopped.
bool CoreEngineBridge::RunInProgress() const { return TargetRunInProgress(); }
uint32_t CoreEngineBridge::ProgramCounter() const { return TargetProgramCounter(); }
int CoreEngineBridge::ProbeAlive() { return ProbeLivenessCheck(); }
void CoreEngineBridge::Reinitialise() { ReinitialiseTarget(); }
void CoreEngineBridge::SetWatchdogFlag() { SetRunWatchdogFlag(); }
void CoreEngineBridge::ReportTargetRunning() { orv::ReportTargetRunning(); }
void CoreEngineBridge::SetPendingMessage(uint16_t id) { SetEnginePendingMessage(id); }

}  // namespace orv::ui
