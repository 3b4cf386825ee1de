// One wrapper per probe-library function that the engine calls. Each takes
// the function's arguments unchanged and makes the call on the host's stack
// when the engine is the caller, so that the library never runs on the
// engine's small stack; called from the host it runs in place. ZelSetIFNo
// and ZelOpen are only called from the host and go through the table
// directly.
#pragma once

#include <cstdint>

namespace orv {

int32_t WZelCommand(uint32_t h, void* buffer, int32_t kind);
int32_t WZelReset(uint32_t h);
int32_t WZelInit(uint32_t h);
int32_t WZelClose(uint32_t h);
void WZelGetErrorString(uint32_t h, int32_t code, char* text, int32_t size);
int32_t WZelReadMemory(uint32_t h, const void* address, uint32_t* count, void* buffer);
int32_t WZelWriteMemory(uint32_t h, const void* address, uint32_t* count, const void* data);
int32_t WZelFillMemory(uint32_t h, const void* address, uint32_t* count, uint32_t pattern_length, const void* pattern);
int32_t WZelInIo(uint32_t h, const void* address, uint32_t* count, void* buffer);
int32_t WZelOutIo(uint32_t h, const void* address, uint32_t* count, const void* data);
int32_t WZelRun(uint32_t h);
int32_t WZelStep(uint32_t h);
int32_t WZelBreak(uint32_t h);
int32_t WZelSetBreakpoint(uint32_t h, const void* spec);
int32_t WZelRemoveBreakPoint(uint32_t h, const void* spec);
int32_t WZelInfo(uint32_t h, void* run_status);
int32_t WZelGetBreakStatus(uint32_t h, uint32_t* status);
int32_t WZelGetEnv(uint32_t h, void* ident, void* env);
int32_t WZelSetEnv(uint32_t h, const void* env);
int32_t WZelReadAllReg(uint32_t h, uint32_t* registers);
int32_t WZelGetReg(uint32_t h, int32_t number, uint32_t* value);
int32_t WZelSetReg(uint32_t h, int32_t number, uint32_t value);
int32_t WZelGetReg64(uint32_t h, int32_t number, void* value8);
int32_t WZelSetReg64(uint32_t h, int32_t number, uint32_t low, uint32_t high);
int32_t WZelSetTrigPoint(uint32_t h, const void* trigger);
int32_t WZelSetTraceModeEx(uint32_t h, const void* mode);
int32_t WZelGetTraceModeEx(uint32_t h, void* mode);
int32_t WZelTrace(uint32_t h, int32_t on);
int32_t WZelOpenTraceEx2(uint32_t h, void* position);
int32_t WZelReadTraceEx2(uint32_t h, void* record);
int32_t WZelGetDataEx(uint32_t h, int32_t code, void* block, uint32_t length);
int32_t WZelSetDataEx(uint32_t h, int32_t code, const void* block, uint32_t length);

}  // namespace orv
