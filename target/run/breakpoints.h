// Software breakpoints: the table behind BP, BE, BD, BC, BS and BL, its
// texts (console list, saved text, Break window lines, address texts) and
// the matching of a stop against it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "target/run/breakpoint_state.h"

namespace orv {

// Command handlers: BP, and BE/BD/BC/BS/BL (the letter behind the B chooses).
void BreakpointCommand();
void BreakpointEditCommand();

// BP's worker: replaces an entry at the same address, appends, plants it.
// The command text (when hasCommand) is the rest of the line at ScanPointer.
// Gives 0 when the entry was added, 1 when not (message reported).
int AddBreakpoint(uint32_t address, uint16_t passCount, bool hasCommand);
// 0 deleted, 1 no entry at that address.
int DeleteBreakpoint(uint32_t address);
void RemoveBreakpointEntry(int index);
void ArmBreakpoints();
void DisarmBreakpoints();
int32_t BreakpointPlantAt(int index);
void BreakpointRemoveAt(int index);

// The list of BE, BD and BC from ScanPointer: number of numbers read (out
// holds them 1-based), 0 for "*", -1 on error.
int BreakpointNumbers(std::vector<int>& out);
// The same list for a table of count entries (the watch list's Y).
int NumberList(std::vector<int>& out, int count);

// BS and BL. Quiet: no message and no "\nSave Break Point".
void SaveBreakpoints(bool quiet);
void LoadBreakpoints();
// The saved text of BS, as the project file's %BRK section holds it: kept
// without a terminating NUL; nullopt when nothing is saved.
void KeepSavedBreakpointText(const std::string& text);
std::optional<std::string> SavedBreakpointText();
// The console list of BP without arguments.
void ListBreakpoints();

// Address as text: mode 0 the Break window's 15-character column, 1 the
// form BS writes, 2 that form followed by " (address)".
std::string AddressText(uint32_t address, int mode);

// The Break window's text.
std::string BreakWindowLine(int line);
int BreakWindowLineCount();
// The access-break lines behind the breakpoints (index 0 upwards) and their
// number; the access-break settings install these.
void SetAccessBreakLines(AccessBreakLineFn line, AccessBreakCountFn count);

// Matching after a stop: 1 when the run is to go on (only pass counts were
// counted down), 0 for a real stop.
int CheckBreakpointHit();
// True when a stop at pc is a counted pass: enabled breakpoints are there
// and each of them still has passes to count down, so the run goes on.
bool StopIsCountedPass(uint32_t pc);
// Entry index (0-based) hit after a step: 1 stop, 0 counted down.
int CheckPassCount(int index);
// After one machine step: 1 when the step ends the stepping.
int StopAfterStep();

// After a stop: the command text of the breakpoint that was hit, as the
// next command line. The hit is taken (cleared) either way; false when the
// entry has no command.
bool TakeBreakpointCommand(std::string& text);

// The G command's temporary entry: appended in the 16th slot and planted;
// dropped after the run. Gives the probe's result.
int32_t AddTemporaryBreakpoint(uint32_t address);
void DropTemporaryBreakpoint();
// True when an enabled entry sits at the address.
bool EnabledBreakpointAt(uint32_t address);
// An address a breakpoint can be hit at: V830 instructions start on even
// addresses.
inline bool IsInstructionAddress(uint32_t address) { return (address & 1) == 0; }

// The probe was re-initialised (INIT): the table empties without removing
// anything from the probe.
void ClearBreakpointsAfterInit();

}  // namespace orv
