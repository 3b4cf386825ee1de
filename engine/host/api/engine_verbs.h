// The verbs a host uses to run the engine: start it and stop it, give it
// keys and window-side commands, read its words and its status text, and
// carry out what a window model asks for. Hosts (the text-mode program,
// the window side, the tests' headless host) use these and the rest of the
// host API instead of the engine's internals.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/host/gui_request.h"
#include "engine/host/host_driver.h"
#include "views/view_action.h"

namespace orv {

// --- start and stop ---------------------------------------------------------------
// The start-up option text the engine parses when it starts (cp932).
std::string& EngineOptionText();
// Opens the probe as the frame does before the engine starts (0 opened; a
// failure has shown its box) and closes it at the end.
int OpenProbe();
void CloseProbe();
// The engine's entry for HostDriver::Start.
std::function<void()> EngineEntry();
// Allocates the engine's stack at its entry without resuming it.
void PrepareEngine();
// One switch into the engine, nothing served afterwards.
void ResumeEngine();
bool EngineAlive();
// The host's windows exist: the start-up macro may be typed.
void MarkWindowsReady();

// --- the engine's words --------------------------------------------------------------
uint16_t EngineRequest();
void ClearEngineRequest();
GuiRequestArgs& EngineRequestArgs();
uint16_t EnginePendingMessage();
void ClearEnginePendingMessage();
// The text of the error box the engine asks for: request 11's message text,
// else the pending message's text (cp932), without its leading line feed
// and blanks.
std::string EngineErrorText();
uint16_t EngineWaitWord();
// Waiting for a key or an answer (the prompt, a question, a listing's pause).
bool EngineAtInput();
// The same with nothing left in the mailbox.
bool EngineWaitsForKey();
// Parked for good (after the shutdown command or a failed start).
bool EngineParked();
uint16_t EngineQuitState();
void SetEngineQuitState(uint16_t value);
uint16_t EngineCommandState();
void SetEngineCommandState(uint16_t value);
int EngineRadix();
void SetEngineRadix(int radix);
// Modifier keys are released (a host that sends modifiers per key).
void ReleaseModifierKeys();
// The engine still reads typed-ahead text or a command input file.
bool EngineFeedingInput();
// Lines come from a pipe or a file: listings do not pause and WAIT without
// a number does not wait for a key.
void SetPipedInput(bool on);
// The pipe has ended: a paced key playback plays on without its pauses.
void SetPipedInputEnded();
// A piped line waits to be typed: a paced key playback plays on without its
// pauses, so that the line is not held for the length of the pauses.
void SetPipedLineWaiting(bool waiting);
// The engine's last save of the state file (at its quit) did not reach the
// disk: the previous file stays, and a host that shows no console says so.
bool StateFileNotSaved();
// A write past the process's file-size limit fails like a full disk instead
// of ending the program (SIGXFSZ): a host calls it once at start (the host
// driver's Start does).
void KeepRunningPastFileSizeLimit();
// A command runs that repeats until a key ends it (PI or PO with /C).
bool EngineRunsUntilKey();
// The engine waits for a key and nothing but a key can give it work: no
// key in its mailbox, no typed-ahead text or input file, no command that
// repeats until a key, no key playback and no plug-in request waiting. A
// host may then stop giving it time slices until input comes.
bool EngineQuietUntilInput();
// The line editor runs; the text it holds (cp932); that text dropped, so
// that the next key starts a fresh line.
bool EngineEditsLine();
std::string EditedLineText();
void DropEditorLine();
// The target runs in the background (run control's own answer).
bool TargetRunning();
// The status-bar text waiting in the error code (cp932, leading line feed
// and blanks skipped), "" when none; taking it clears the code as the
// heartbeat does.
std::string TakeStatusText();
// String-table entry n (cp932), "" when there is none.
std::string_view TableText(int n);
bool HasTableText(int n);
// The folder of the program's own file (cp932): the one the host named,
// else the running program's.
std::string ProgramFolder();
void SetProgramFolder(std::string_view folder);

// --- answers to requests ----------------------------------------------------------------
// Request 4 found a line of the command output: its text goes back to the
// engine with the match.
void SetFoundLineText(std::string_view cp932);
// Request 2 lists modules: module number n's name as the list shows it (cp932).
std::string ModuleDisplayName(int module);

// --- window actions -------------------------------------------------------------------------
// The cell of a click and the thumb position that go with window-side
// commands 0x8010, 0x8011 and 0x8007.
void SetClickCell(int column, int row);
void SetThumbPosition(int perMille);
// The watchdog of a run that stopped answering is cleared (the window side
// waited for the engine itself).
void ClearHangWatchdog();

// --- state the window side shows ----------------------------------------------------------
// The code area's mode (0 nothing, 1 disassembly, 2 source).
int CodeViewMode();
// The start-up option Q was given.
bool EngineStartupOptionQ();
// The trace memory cannot be read now (no trace on this probe, or running).
bool TraceHistoryUnavailable();
// Carries out the engine's share of a window model's action through the
// driver: run keys into the mailbox, window-side commands with their text
// and word, trapped requests, typed text, status texts and error messages
// (reported as the engine reports them). Gives false for what the host
// does itself (dialogs, frame operations, beeps, activation).
bool RunViewAction(HostDriver& driver, const views::ViewAction& action);

}  // namespace orv
