#include "target/probe/probe_wrappers.h"

#include "engine/host/coroutine.h"
#include "target/probe/probe_state.h"

namespace orv {


int32_t WZelCommand(uint32_t h, void* buffer, int32_t kind) {
    return RunOnGuiStack([&] { return Probe().Api.Command(h, buffer, kind); });
}

int32_t WZelReset(uint32_t h) {
    return RunOnGuiStack([&] { return Probe().Api.Reset(h); });
}

int32_t WZelInit(uint32_t h) {
    return RunOnGuiStack([&] { return Probe().Api.Init(h); });
}

int32_t WZelClose(uint32_t h) {
    return RunOnGuiStack([&] { return Probe().Api.Close(h); });
}

void WZelGetErrorString(uint32_t h, int32_t code, char* text, int32_t size) {
    RunOnGuiStack([&] { Probe().Api.GetErrorString(h, code, text, size); });
}

int32_t WZelReadMemory(uint32_t h, const void* address, uint32_t* count, void* buffer) {
    return RunOnGuiStack([&] { return Probe().Api.ReadMemory(h, address, count, buffer); });
}

int32_t WZelWriteMemory(uint32_t h, const void* address, uint32_t* count, const void* data) {
    return RunOnGuiStack([&] { return Probe().Api.WriteMemory(h, address, count, data); });
}

int32_t WZelFillMemory(uint32_t h, const void* address, uint32_t* count, uint32_t pattern_length, const void* pattern) {
    return RunOnGuiStack([&] { return Probe().Api.FillMemory(h, address, count, pattern_length, pattern); });
}

int32_t WZelInIo(uint32_t h, const void* address, uint32_t* count, void* buffer) {
    return RunOnGuiStack([&] { return Probe().Api.InIo(h, address, count, buffer); });
}

int32_t WZelOutIo(uint32_t h, const void* address, uint32_t* count, const void* data) {
    return RunOnGuiStack([&] { return Probe().Api.OutIo(h, address, count, data); });
}

int32_t WZelRun(uint32_t h) {
    return RunOnGuiStack([&] { return Probe().Api.Run(h); });
}

int32_t WZelStep(uint32_t h) {
    return RunOnGuiStack([&] { return Probe().Api.Step(h); });
}

int32_t WZelBreak(uint32_t h) {
    return RunOnGuiStack([&] { return Probe().Api.Break(h); });
}

int32_t WZelSetBreakpoint(uint32_t h, const void* spec) {
    return RunOnGuiStack([&] { return Probe().Api.SetBreakpoint(h, spec); });
}

int32_t WZelRemoveBreakPoint(uint32_t h, const void* spec) {
    return RunOnGuiStack([&] { return Probe().Api.RemoveBreakPoint(h, spec); });
}

int32_t WZelInfo(uint32_t h, void* run_status) {
    return RunOnGuiStack([&] { return Probe().Api.Info(h, run_status); });
}

int32_t WZelGetBreakStatus(uint32_t h, uint32_t* status) {
    return RunOnGuiStack([&] { return Probe().Api.GetBreakStatus(h, status); });
}

int32_t WZelGetEnv(uint32_t h, void* ident, void* env) {
    return RunOnGuiStack([&] { return Probe().Api.GetEnv(h, ident, env); });
}

int32_t WZelSetEnv(uint32_t h, const void* env) {
    return RunOnGuiStack([&] { return Probe().Api.SetEnv(h, env); });
}

int32_t WZelReadAllReg(uint32_t h, uint32_t* registers) {
    return RunOnGuiStack([&] { return Probe().Api.ReadAllReg(h, registers); });
}

int32_t WZelGetReg(uint32_t h, int32_t number, uint32_t* value) {
    return RunOnGuiStack([&] { return Probe().Api.GetReg(h, number, value); });
}

int32_t WZelSetReg(uint32_t h, int32_t number, uint32_t value) {
    return RunOnGuiStack([&] { return Probe().Api.SetReg(h, number, value); });
}

int32_t WZelGetReg64(uint32_t h, int32_t number, void* value8) {
    return RunOnGuiStack([&] { return Probe().Api.GetReg64(h, number, value8); });
}

int32_t WZelSetReg64(uint32_t h, int32_t number, uint32_t low, uint32_t high) {
    return RunOnGuiStack([&] { return Probe().Api.SetReg64(h, number, low, high); });
}

int32_t WZelSetTrigPoint(uint32_t h, const void* trigger) {
    return RunOnGuiStack([&] { return Probe().Api.SetTrigPoint(h, trigger); });
}

int32_t WZelSetTraceModeEx(uint32_t h, const void* mode) {
    return RunOnGuiStack([&] { return Probe().Api.SetTraceModeEx(h, mode); });
}

int32_t WZelGetTraceModeEx(uint32_t h, void* mode) {
    return RunOnGuiStack([&] { return Probe().Api.GetTraceModeEx(h, mode); });
}

int32_t WZelTrace(uint32_t h, int32_t on) {
    return RunOnGuiStack([&] { return Probe().Api.Trace(h, on); });
}

int32_t WZelOpenTraceEx2(uint32_t h, void* position) {
    return RunOnGuiStack([&] { return Probe().Api.OpenTraceEx2(h, position); });
}

int32_t WZelReadTraceEx2(uint32_t h, void* record) {
    return RunOnGuiStack([&] { return Probe().Api.ReadTraceEx2(h, record); });
}

int32_t WZelGetDataEx(uint32_t h, int32_t code, void* block, uint32_t length) {
    return RunOnGuiStack([&] { return Probe().Api.GetDataEx(h, code, block, length); });
}

int32_t WZelSetDataEx(uint32_t h, int32_t code, const void* block, uint32_t length) {
    return RunOnGuiStack([&] { return Probe().Api.SetDataEx(h, code, block, length); });
}

}  // namespace orv
