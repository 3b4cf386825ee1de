/*
 * Gathers the linked library's functions into one table and stores a table in the session's probe
 * state, through which the probe is then called.
 */
#include "target/probe/probe_api.h"

#include "target/probe/probe_state.h"
#include "zel.h"

namespace orv {

ProbeApi LibraryProbeApi() {
    // The entries are matched by position alone, so their order must stay that of the ProbeApi
    // fields.
    return ProbeApi{
        ZelSetIFNo,      ZelOpen,          ZelCommand,     ZelReset,          ZelInit,
        ZelClose,        ZelGetErrorString, ZelReadMemory, ZelWriteMemory,    ZelFillMemory,
        ZelInIo,         ZelOutIo,         ZelRun,         ZelStep,           ZelBreak,
        ZelSetBreakpoint, ZelRemoveBreakPoint, ZelInfo,    ZelGetBreakStatus, ZelGetEnv,
        ZelSetEnv,       ZelReadAllReg,    ZelGetReg,      ZelSetReg,         ZelGetReg64,
        ZelSetReg64,     ZelSetTrigPoint,  ZelSetTraceModeEx, ZelGetTraceModeEx, ZelTrace,
        ZelOpenTraceEx2, ZelReadTraceEx2,  ZelGetDataEx,   ZelSetDataEx,
    };
}

void BindProbeApi(const ProbeApi& api) { Probe().Api = api; }

}  // namespace orv
