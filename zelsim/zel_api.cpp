// The C entry points: each counts its call, honours an injected failure,
// checks the handle and hands the work to the simulator.
#include "error_text.h"
#include "simulator.h"
#include "zel.h"

using zelsim::Simulator;
using zelsim::ZelFn;

namespace {

// The common prologue of every call that takes a handle.
template <typename Work>
int32_t Call(ZelFn fn, uint32_t h, Work work) {
    // The handle only decides whether the call may go on; work gets the same simulator instance
    // whatever its value.
    Simulator& s = Simulator::instance();
    // enter comes before the handle check, so a call with a bad handle still passes through it,
    // and an injected failure wins over ZEL_E_BAD_HANDLE. Zero means nothing was injected; any
    // other value is returned at once and work does not run.
    if (int32_t injected = s.enter(fn)) return injected;
    if (!s.validHandle(h)) return ZEL_E_BAD_HANDLE;
    // work runs before Call returns, so the lambdas below can capture their parameters by
    // reference.
    return work(s);
}

// In and Out only change the pointer type: null stays null and reaches the simulator method
// unchecked by this layer.
const uint8_t* In(const void* p) { return static_cast<const uint8_t*>(p); }
uint8_t* Out(void* p) { return static_cast<uint8_t*>(p); }

}  // namespace

extern "C" {

// There is no handle to check here, so this repeats the start of Call without that step.
int32_t ZelSetIFNo(int32_t ifno) {
    Simulator& s = Simulator::instance();
    if (int32_t injected = s.enter(ZelFn::SetIFNo)) return injected;
    return s.setIfNo(ifno);
}

uint32_t ZelOpen(void* open_record) {
    Simulator& s = Simulator::instance();
    if (int32_t injected = s.enter(ZelFn::Open)) {
        // The return value is a handle, so an injected code cannot go back that way: it is stored
        // in the record, cut to 16 bits, and the caller sees handle 0. With a null record the code
        // is dropped and 0 is still returned.
        if (open_record != nullptr) zel_put16(open_record, ZEL_OPEN_ERROR, static_cast<uint16_t>(injected));
        return 0;
    }
    return s.open(Out(open_record));
}

// The third argument is unnamed and not read; the simulator gets the buffer pointer alone.
int32_t ZelCommand(uint32_t h, void* buffer, int32_t) {
    return Call(ZelFn::Command, h, [&](Simulator& s) { return s.command(Out(buffer)); });
}

int32_t ZelReset(uint32_t h) {
    return Call(ZelFn::Reset, h, [&](Simulator& s) { return s.resetTarget(); });
}

int32_t ZelInit(uint32_t h) {
    return Call(ZelFn::Init, h, [&](Simulator& s) { return s.initProbe(); });
}

// The handle is checked first, so closing with one that is not valid returns ZEL_E_BAD_HANDLE and
// leaves the simulator's close unrun.
int32_t ZelClose(uint32_t h) {
    return Call(ZelFn::Close, h, [&](Simulator& s) { return s.close(); });
}

void ZelGetErrorString(uint32_t, int32_t code, char* text, int32_t size) {
    Simulator& s = Simulator::instance();
    // The result of enter is ignored and the handle is not checked, so a caller can still get the
    // text for a code after a failed open or with a bad handle.
    s.enter(ZelFn::GetErrorString);
    // The board file error has a text of its own, used when there is one; with an empty text, or
    // for other codes, CopyErrorText supplies it.
    if (code == ZEL_E_BOARD_FILE && !s.boardError().empty()) zelsim::CopyText(s.boardError(), text, size);
    else zelsim::CopyErrorText(code, text, size);
}

// count is handed on as the caller's own pointer, as in the other memory and I/O calls, not as a
// copy of the number.
int32_t ZelReadMemory(uint32_t h, const void* address, uint32_t* count, void* buffer) {
    return Call(ZelFn::ReadMemory, h, [&](Simulator& s) { return s.readMemory(In(address), count, Out(buffer)); });
}

int32_t ZelWriteMemory(uint32_t h, const void* address, uint32_t* count, const void* data) {
    return Call(ZelFn::WriteMemory, h, [&](Simulator& s) { return s.writeMemory(In(address), count, In(data)); });
}

int32_t ZelFillMemory(uint32_t h, const void* address, uint32_t* count, uint32_t pattern_length,
                      const void* pattern) {
    return Call(ZelFn::FillMemory, h,
                [&](Simulator& s) { return s.fillMemory(In(address), count, pattern_length, In(pattern)); });
}

int32_t ZelInIo(uint32_t h, const void* address, uint32_t* count, void* buffer) {
    return Call(ZelFn::InIo, h, [&](Simulator& s) { return s.inIo(In(address), count, Out(buffer)); });
}

int32_t ZelOutIo(uint32_t h, const void* address, uint32_t* count, const void* data) {
    return Call(ZelFn::OutIo, h, [&](Simulator& s) { return s.outIo(In(address), count, In(data)); });
}

int32_t ZelRun(uint32_t h) {
    return Call(ZelFn::Run, h, [&](Simulator& s) { return s.run(); });
}

int32_t ZelStep(uint32_t h) {
    return Call(ZelFn::Step, h, [&](Simulator& s) { return s.step(); });
}

int32_t ZelBreak(uint32_t h) {
    return Call(ZelFn::Break, h, [&](Simulator& s) { return s.breakTarget(); });
}

int32_t ZelSetBreakpoint(uint32_t h, const void* spec) {
    return Call(ZelFn::SetBreakpoint, h, [&](Simulator& s) { return s.setBreakpoint(In(spec)); });
}

int32_t ZelRemoveBreakPoint(uint32_t h, const void* spec) {
    return Call(ZelFn::RemoveBreakPoint, h, [&](Simulator& s) { return s.removeBreakpoint(In(spec)); });
}

int32_t ZelInfo(uint32_t h, void* run_status) {
    return Call(ZelFn::Info, h, [&](Simulator& s) { return s.info(Out(run_status)); });
}

int32_t ZelGetBreakStatus(uint32_t h, uint32_t* status) {
    return Call(ZelFn::GetBreakStatus, h, [&](Simulator& s) { return s.breakStatus(status); });
}

int32_t ZelGetEnv(uint32_t h, void* ident, void* env) {
    return Call(ZelFn::GetEnv, h, [&](Simulator& s) { return s.getEnv(Out(ident), Out(env)); });
}

int32_t ZelSetEnv(uint32_t h, const void* env) {
    return Call(ZelFn::SetEnv, h, [&](Simulator& s) { return s.setEnv(In(env)); });
}

int32_t ZelReadAllReg(uint32_t h, uint32_t* registers) {
    return Call(ZelFn::ReadAllReg, h, [&](Simulator& s) { return s.readAllRegs(registers); });
}

int32_t ZelGetReg(uint32_t h, int32_t number, uint32_t* value) {
    return Call(ZelFn::GetReg, h, [&](Simulator& s) { return s.getReg(number, value); });
}

int32_t ZelSetReg(uint32_t h, int32_t number, uint32_t value) {
    return Call(ZelFn::SetReg, h, [&](Simulator& s) { return s.setRegChecked(number, value); });
}

// Registers are read as 32 bits through the same getReg as ZelGetReg and widened with a zero high
// word: 0x80000000 comes back as low 0x80000000, high 0, with no sign extension.
int32_t ZelGetReg64(uint32_t h, int32_t number, void* value8) {
    return Call(ZelFn::GetReg64, h, [&](Simulator& s) {
        uint32_t low = 0;
        int32_t rc = s.getReg(number, &low);
        // On a failed read value8 is left as it was, so the caller must look at the return code
        // before using it.
        if (rc == ZEL_OK && value8 != nullptr) {
            zel_put32(value8, 0, low);
            zel_put32(value8, 4, 0);
        }
        // A null value8 gives ZEL_E_BAD_PARAMETER even when getReg failed with another code.
        return value8 == nullptr ? ZEL_E_BAD_PARAMETER : rc;
    });
}

// The high word is unnamed and dropped: low 0x10 with high 1 sets the register to 0x10, just as
// ZelSetReg would, through the same setRegChecked.
int32_t ZelSetReg64(uint32_t h, int32_t number, uint32_t low, uint32_t) {
    return Call(ZelFn::SetReg64, h, [&](Simulator& s) { return s.setRegChecked(number, low); });
}

int32_t ZelSetTrigPoint(uint32_t h, const void* trigger) {
    return Call(ZelFn::SetTrigPoint, h, [&](Simulator& s) { return s.setTrigPoint(In(trigger)); });
}

int32_t ZelSetTraceModeEx(uint32_t h, const void* mode) {
    return Call(ZelFn::SetTraceModeEx, h, [&](Simulator& s) { return s.setTraceMode(In(mode)); });
}

int32_t ZelGetTraceModeEx(uint32_t h, void* mode) {
    return Call(ZelFn::GetTraceModeEx, h, [&](Simulator& s) { return s.getTraceMode(Out(mode)); });
}

int32_t ZelTrace(uint32_t h, int32_t on) {
    return Call(ZelFn::Trace, h, [&](Simulator& s) { return s.traceSwitch(on); });
}

int32_t ZelOpenTraceEx2(uint32_t h, void* position) {
    return Call(ZelFn::OpenTraceEx2, h, [&](Simulator& s) { return s.openTrace(In(position)); });
}

int32_t ZelReadTraceEx2(uint32_t h, void* record) {
    return Call(ZelFn::ReadTraceEx2, h, [&](Simulator& s) { return s.readTrace(Out(record)); });
}

// The last argument is not read here, whereas ZelSetDataEx passes its length on to setData.
int32_t ZelGetDataEx(uint32_t h, int32_t code, void* block, uint32_t) {
    return Call(ZelFn::GetDataEx, h, [&](Simulator& s) { return s.getData(code, Out(block)); });
}

int32_t ZelSetDataEx(uint32_t h, int32_t code, const void* block, uint32_t length) {
    return Call(ZelFn::SetDataEx, h, [&](Simulator& s) { return s.setData(code, In(block), length); });
}

}  // extern "C"
