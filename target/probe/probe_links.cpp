#include "target/probe/probe_links.h"

#include "target/probe/probe_state.h"
#include "target/probe/probe_wrappers.h"
#include "target/registers/register_table.h"
#include "target/run/run_state.h"
#include "zel.h"

namespace orv {

int LinkRegisterRead(int index) { return RegisterCommand(nullptr, kRegRead, kRegModeTransfer, index); }
int LinkRegisterWrite(int index) { return RegisterCommand(nullptr, kRegWrite, kRegModeTransfer, index); }

uint32_t LinkRegisterPc() { return ProgramCounter(); }

int LinkRunMode() { return Run().RunMode; }
int LinkSourceStepState() { return Run().SourceStepState; }
void LinkSetSourceStepState(int state) { Run().SourceStepState = static_cast<uint16_t>(state); }
uint32_t LinkSyscallEntry() { return Syscalls().SystemCallEntry; }
void LinkPluginNotify(int) {}
void LinkResetEventSettings() {}
void LinkProbeInterfaceOption() {}

}  // namespace orv
