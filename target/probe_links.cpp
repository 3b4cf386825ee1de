#include "target/probe_links.h"

#include "target/probe_state.h"
#include "target/probe_wrappers.h"
#include "zel.h"

namespace orv {

int LinkRegisterRead(int) { return 0; }
int LinkRegisterWrite(int) { return 0; }

uint32_t LinkRegisterPc() {
    // Without the register table the probe's own value is the best there is.
    uint32_t pc = 0;
    if (Probe().ProbeHandle != 0) WZelGetReg(Probe().ProbeHandle, ZEL_REG_PC, &pc);
    return pc;
}

int LinkRunMode() { return 0; }
int LinkSourceStepState() { return 0; }
void LinkSetSourceStepState(int) {}
uint32_t LinkSyscallEntry() { return 0; }
void LinkPluginNotify(int) {}
void LinkResetEventSettings() {}
void LinkProbeInterfaceOption() {}

}  // namespace orv
