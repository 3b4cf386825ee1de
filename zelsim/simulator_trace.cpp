// The trace as the probe steers it: the trace mode and trigger records turned
// into the CPU recorder's settings and watched addresses, recording switched
// on and off, the external inputs, and the trace read.
#include <cstring>

#include "simulator.h"
#include "zel.h"

namespace zelsim {

namespace {

// A data-trace kind of the trigger record (IR IW IA MR MW MA) as a condition.
V830DataCondition Condition(unsigned kind, uint32_t address, bool triggers) {
    V830DataCondition c;
    if (kind == 0) return c;
    c.active = true;
    c.io = kind <= ZEL_DT_IA;
    c.directions = static_cast<uint8_t>(c.io ? kind & 3 : (kind >> 2) & 3);
    c.address = address;
    c.triggers = triggers;
    return c;
}

}  // namespace

// Takes the records as they are now into the recorder and the watched
// addresses; a recording uses the settings it started (or resumed) with.
void Simulator::applyTraceSettings() {
    V830TraceRecorder& t = cpu_.trace();
    const uint8_t* mode = trace_mode_.data();
    const uint8_t* trig = trigger_.data();
    t.setStopWhenFull(zel_get16(mode, ZEL_TMODE_MODE) == 1);
    t.delayArmed = zel_get16(mode, ZEL_TMODE_DELAY) != 0;
    t.delay = zel_get32(mode, ZEL_TMODE_DELAY_COUNT);
    const unsigned dt_trigger = zel_get16(mode, ZEL_TMODE_DT_TRIGGER);
    t.conditions[0] = Condition(zel_get16(trig, ZEL_TRIG_KIND1), zel_get32(trig, ZEL_TRIG_DATA1), dt_trigger & 1);
    t.conditions[1] = Condition(zel_get16(trig, ZEL_TRIG_KIND2), zel_get32(trig, ZEL_TRIG_DATA2), dt_trigger & 2);
    t.filtering = t.conditions[0].active || t.conditions[1].active;

    std::vector<uint32_t> watches;
    if (t.armed) {
        if (waiting_start_) watches.push_back(zel_get32(mode, ZEL_TMODE_START_ADDR));
        if (zel_get16(trig, ZEL_TRIG_ADDR_ENABLE) != 0) watches.push_back(zel_get32(trig, ZEL_TRIG_ADDRESS));
        if (endAddressEnabled()) watches.push_back(zel_get32(trig, ZEL_TRIG_END));
    }
    cpu_.setWatches(std::move(watches));
}

bool Simulator::endAddressEnabled() const {
    // Only the V832 (CPU code 29) has the trace end address.
    return cpu_code_ == 29 && zel_get16(trigger_.data(), ZEL_TRIG_END_ENABLE) != 0;
}

bool Simulator::watchedPc(uint32_t pc, uint64_t cycle) {
    V830TraceRecorder& t = cpu_.trace();
    if (!t.armed) return false;
    const uint8_t* trig = trigger_.data();
    if (waiting_start_ && pc == zel_get32(trace_mode_.data(), ZEL_TMODE_START_ADDR)) {
        waiting_start_ = false;
        startRecording(cycle, pc);
    }
    if (zel_get16(trig, ZEL_TRIG_ADDR_ENABLE) != 0 && pc == zel_get32(trig, ZEL_TRIG_ADDRESS)) t.trigger(pc);
    if (endAddressEnabled() && pc == zel_get32(trig, ZEL_TRIG_END)) t.endAfterNextFrame();
    return false;
}

void Simulator::startRecording(uint64_t cycle, uint32_t pc) {
    V830TraceRecorder& t = cpu_.trace();
    t.start(cycle, pc);
    trace_.SetPcMask(zel_get16(trace_mode_.data(), ZEL_TMODE_PC_MASK));
    if (inputs_ != 0) t.mark(v830trace::kMarkInputs, inputs_, 0, pc);
}

int32_t Simulator::traceSwitch(int32_t on) {
    V830TraceRecorder& t = cpu_.trace();
    if (!on) {
        t.pause(cpu_.cycles(), cpu_.pc());
        t.armed = false;
        cpu_.setWatches({});
        return ZEL_OK;
    }
    if (running_ && recording_) {
        // On again during the run that is being recorded: the same
        // recording goes on after a gap.
        if (!t.armed) {
            t.armed = true;
            applyTraceSettings();
            if (!waiting_start_) t.resume(cpu_.cycles(), cpu_.pc());
        }
        return ZEL_OK;
    }
    // A fresh recording, at once or from the start address.
    t.clear();
    t.armed = true;
    recording_ = true;
    waiting_start_ = zel_get16(trace_mode_.data(), ZEL_TMODE_START_KIND) == 1;
    applyTraceSettings();
    if (!waiting_start_) startRecording(cpu_.cycles(), cpu_.pc());
    return ZEL_OK;
}

void Simulator::setExternalInputs(uint8_t bits) {
    const uint8_t before = inputs_;
    inputs_ = bits & 15;
    V830TraceRecorder& t = cpu_.trace();
    if (!t.on || inputs_ == before) return;
    t.mark(v830trace::kMarkInputs, inputs_, 0, cpu_.pc());
    // The external trigger watches input 0: a rising (POSI) or a falling
    // (NEGA) edge is the trigger.
    const unsigned edge = zel_get16(trace_mode_.data(), ZEL_TMODE_EXT_TRIGGER);
    const bool rose = !(before & 1) && (inputs_ & 1), fell = (before & 1) && !(inputs_ & 1);
    if ((edge == 1 && rose) || (edge == 2 && fell)) t.trigger(cpu_.pc());
}

int32_t Simulator::openTrace(const uint8_t* pos) {
    if (pos == nullptr) return ZEL_E_BAD_PARAMETER;
    return trace_.Open(static_cast<int32_t>(zel_get32(pos, ZEL_TPOS_FRAME)), zel_get16(pos, ZEL_TPOS_TS_MODE));
}

int32_t Simulator::readTrace(uint8_t* rec) {
    if (rec == nullptr) return ZEL_E_BAD_PARAMETER;
    return trace_.Read(rec);
}

}  // namespace zelsim
