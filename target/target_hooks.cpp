// The target side's connections into the engine: the register assignment
// of command lines, the per-command reset of the dump continuation, the
// disassembler's and the A command's memory access, and the PRINTF
// command's target strings.
#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/interp/command_line.h"
#include "engine/session_state.h"
#include "target/memory/memory_commands.h"
#include "target/memory/memory_map.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_state.h"
#include "target/registers/register_table.h"
#include "target/run/run_control.h"
#include "target/run/run_state.h"
#include "target/stack/stack_walk.h"
#include "target/target_config.h"

namespace orv {

namespace {

// A command starts with no map error pending: one left by an earlier
// command or by the window side belongs to them, not to this command or
// the run it starts.
void ResetPerCommand() {
    ClearDumpContinuation();
    Memory().MapStatus = 0;
}

// A read outside the map that the command did not report itself (an
// expression's operand, a PRINTF value, an IF{ condition) is reported as D
// reports it.
void ReportLeftMapError() {
    if (Memory().MapStatus != 0) ReportMapError();
}

bool AssignRegisterHook(const std::string& text) { return AssignRegisterLine(text); }

// Each command starts with a look at a target running in the background;
// a stop seen now (or seen earlier by a poll that could not report it) is
// reported before the command runs, as the main loop reports any other.
void PollRunEvent() {
    if (Run().RunState & kRunRunning) BackgroundPoll(0);
    FinishRun();
}

// A read for a listing: false when the address is outside the map or the
// probe could not read it. Neither leaves a trace in the map status or the
// access-failure flag that was there before.
bool ReadCodeHalf(uint32_t address, uint16_t& value) {
    MemoryState& m = Memory();
    const uint16_t savedStatus = m.MapStatus;
    const uint16_t savedFailed = Probe().ProbeAccessFailed;
    m.MapStatus = 0;
    Probe().ProbeAccessFailed = 0;
    value = ReadTargetHalf(address);
    const bool ok = m.MapStatus == 0 && Probe().ProbeAccessFailed == 0;
    m.MapStatus = savedStatus;
    Probe().ProbeAccessFailed = static_cast<uint16_t>(savedFailed | Probe().ProbeAccessFailed);
    return ok;
}

// A write of the line assembler, read back; false when it did not take. An
// access the probe itself failed (a flash sector that could not be read)
// leaves the access-failure flag set for the caller.
bool WriteCodeHalf(uint32_t address, uint16_t value) {
    MemoryState& m = Memory();
    const uint16_t savedStatus = m.MapStatus;
    const uint16_t savedFlag = ErrorFlag();
    m.MapStatus = 0;
    ErrorFlag() = 0;
    Probe().ProbeAccessFailed = 0;
    WriteTargetHalfVerified(address, value);
    const bool ok = ErrorFlag() == 0 && m.MapStatus == 0;
    m.MapStatus = savedStatus;
    ErrorFlag() = savedFlag;
    return ok;
}

bool InMap(uint32_t address) {
    return WithWindowMapStatus([&] { return IsMapped(address) != 0; });
}

bool TargetStringByte(uint32_t address, uint8_t& byte) {
    MemoryState& m = Memory();
    const uint16_t saved = m.MapStatus;
    m.MapStatus = 0;
    byte = ReadTargetByte(address);
    const bool ok = m.MapStatus == 0;
    m.MapStatus = saved;
    return ok;
}

}  // namespace

void InstallTargetHooks() {
    CommandLineHooks& hooks = CmdLine().Hooks;
    hooks.assignRegister = &AssignRegisterHook;
    hooks.pollRunEvent = &PollRunEvent;
    hooks.probeNativeCommand = &ProbeNativeCommand;
    hooks.resetPerCommand = &ResetPerCommand;
    hooks.afterLine = &ReportLeftMapError;

    DisasmState& d = S().disasm;
    d.ReadCode = &ReadCodeHalf;
    d.WriteCode = &WriteCodeHalf;
    d.InMemoryMap = &InMap;
    d.EnterData = &EnterDataText;
    SetTargetByteReader(&TargetStringByte);
    InstallStackWalkHooks();
}

}  // namespace orv
