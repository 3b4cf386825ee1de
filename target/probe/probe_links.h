// Calls from the probe layer into target modules that are built elsewhere
// (register table, run control, system-call service, probe settings, plug-in
// host). Each is one function here, so the module that provides the real
// work plugs it in by editing that one function in probe_links.cpp. Until
// then each does what the debugger does without the module.
#pragma once

#include <cstdint>

namespace orv {

// Register transfer of the register table (its probe transfer mode 7):
// read (item 2) or write (item 1) one register by table index, -1 = all.
// Gives the probe status check's result.
int LinkRegisterRead(int index);
int LinkRegisterWrite(int index);
// The program counter's working value after a register read.
uint32_t LinkRegisterPc();

// Run control: RunMode (3 = continuing after a served system call) and
// SourceStepState (0 none, 1 first, 2 later instructions, 16 ended by a cause).
int LinkRunMode();
int LinkSourceStepState();
void LinkSetSourceStepState(int state);

// System-call service: the hook's entry address, 0 when no hook is set.
uint32_t LinkSyscallEntry();

// Plug-in host: status notification (4 target starts, 104 target stopped).
void LinkPluginNotify(int status);

// Probe settings: clear the event settings and read the emulation-memory
// information when the probe starts; re-read the -ZEL start-up option into
// Options().ProbeInterface before the probe is opened.
void LinkResetEventSettings();
void LinkProbeInterfaceOption();

}  // namespace orv
