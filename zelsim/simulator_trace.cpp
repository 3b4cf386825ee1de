// Trace recording and access events: what the simulator sees of each
// instruction the CPU executes.
#include <cstring>

#include "simulator.h"
#include "zel.h"

namespace zelsim {

namespace {

unsigned FlowStatus(V830Flow flow) {
    switch (flow) {
    case V830Flow::Sequential: return ZEL_TS_SEQ;
    case V830Flow::BranchTaken: return ZEL_TS_CJMP;
    case V830Flow::Jump: return ZEL_TS_JMPR;
    case V830Flow::JumpAndLink: return ZEL_TS_JAL;
    case V830Flow::JumpRegister: return ZEL_TS_JREG1;
    case V830Flow::Return: return ZEL_TS_RETI1;
    case V830Flow::DebugReturn: return ZEL_TS_RETI1;
    case V830Flow::Trap: return ZEL_TS_TRAP;
    case V830Flow::Exception: return ZEL_TS_EXP;
    case V830Flow::Interrupt: return ZEL_TS_INT;
    }
    return ZEL_TS_SEQ;
}

// The PC status mask bit that lets a flow status be recorded.
unsigned MaskBit(unsigned status) {
    switch (status) {
    case ZEL_TS_EXP:
    case ZEL_TS_EXPJ:
    case ZEL_TS_TRAP: return ZEL_PCS_EXP;
    case ZEL_TS_INT:
    case ZEL_TS_INTJ: return ZEL_PCS_INT;
    case ZEL_TS_CJMP: return ZEL_PCS_CJMP;
    case ZEL_TS_JMPR: return ZEL_PCS_JMPR;
    case ZEL_TS_JAL: return ZEL_PCS_JAL;
    case ZEL_TS_RETI2: return ZEL_PCS_RETI2;
    case ZEL_TS_RETI1: return ZEL_PCS_RETI1;
    case ZEL_TS_JREG2: return ZEL_PCS_JREG2;
    case ZEL_TS_JREG1: return ZEL_PCS_JREG1;
    default: return 0;
    }
}

}  // namespace

bool Simulator::accessMatchesDataTrace(const V830Access& a) const {
    const unsigned kinds[2] = {zel_get16(trigger_.data(), ZEL_TRIG_KIND1), zel_get16(trigger_.data(), ZEL_TRIG_KIND2)};
    const uint32_t addresses[2] = {zel_get32(trigger_.data(), ZEL_TRIG_DATA1),
                                   zel_get32(trigger_.data(), ZEL_TRIG_DATA2)};
    if (kinds[0] == 0 && kinds[1] == 0) return true;
    for (int i = 0; i < 2; ++i) {
        unsigned k = kinds[i];
        if (k == 0) continue;
        bool io_kind = k <= ZEL_DT_IA;
        unsigned rw = io_kind ? k : k >> 2;  // 1 read, 2 write, 3 both
        if (io_kind != a.io) continue;
        if (!(rw & (a.write ? 2u : 1u))) continue;
        if (static_cast<uint32_t>(addresses[i] - a.address) < a.size) return true;
    }
    return false;
}

bool Simulator::dataAccess(const V830Access& a) {
    bool stop = false;
    for (unsigned n = 0; n < events_.size(); ++n) {
        const AccessEvent& e = events_[n];
        if (e.armed && e.io == a.io && static_cast<uint32_t>(e.address - a.address) < a.size) {
            if (observer_cause_ == 0) observer_cause_ = ZEL_CAUSE_EVENT0 + n;
            stop = true;
            break;
        }
    }
    if (trace_on_ && pending_frame_.access_count < TraceFrame::kMaxAccesses && accessMatchesDataTrace(a)) {
        TraceAccess& t = pending_frame_.access[pending_frame_.access_count++];
        t.address = a.address;
        t.value = a.value;
        t.size_code = a.size == 1 ? 0 : a.size == 2 ? 1 : 2;
        t.io = a.io;
        t.status = a.index == 0 ? (a.write ? ZEL_TS_WR1 : ZEL_TS_RD1) : (a.write ? ZEL_TS_WR2 : ZEL_TS_RD2);
    }
    return stop;
}

bool Simulator::retired(const V830Retired& r) {
    if (stepping_ && (r.flow == V830Flow::Trap || r.flow == V830Flow::Exception || r.flow == V830Flow::Interrupt))
        step_entered_handler_ = true;
    // The frame is built in place of the pending one, which then starts
    // empty for the next instruction.
    TraceFrame& f = pending_frame_;
    struct Restart {
        TraceFrame& f;
        ~Restart() {
            f.access_count = 0;
            f.flags = 0;
        }
    } restart{f};
    if (!trace_on_) return false;

    const unsigned mask = zel_get16(trace_mode_.data(), ZEL_TMODE_PC_MASK);
    auto masked = [mask](unsigned status) {
        unsigned bit = MaskBit(status);
        return bit != 0 && !(mask & bit) ? static_cast<unsigned>(ZEL_TS_SEQ) : status;
    };

    if (r.flow == V830Flow::Interrupt) {
        // The interrupted instruction's frame is already recorded: it becomes
        // the INT frame, and the handler's first instruction the INTJ frame.
        if (trace_started_ && !trace_.Empty()) {
            TraceFrame* last = trace_.Frame(trace_.Newest());
            if (last->status == ZEL_TS_SEQ) last->status = static_cast<uint8_t>(masked(ZEL_TS_INT));
        }
        next_frame_status_ = ZEL_TS_INTJ;
        return false;
    }

    if (!trace_started_) {
        bool pcaddr = zel_get16(trace_mode_.data(), ZEL_TMODE_START_KIND) == 1;
        if (!pcaddr || r.pc != zel_get32(trace_mode_.data(), ZEL_TMODE_START_ADDR)) return false;
        trace_started_ = true;
    }

    f.pc = r.pc;
    f.halfword[0] = r.halfword1;
    f.halfword[1] = r.length == 4 ? r.halfword2 : 0;
    f.length = r.length == 4 ? 4 : 2;
    f.cycle = r.cycle;
    unsigned status = masked(FlowStatus(r.flow));
    if (next_frame_status_ != 0 && status == ZEL_TS_SEQ) status = masked(next_frame_status_);
    next_frame_status_ = (r.flow == V830Flow::Trap || r.flow == V830Flow::Exception) ? ZEL_TS_EXPJ : 0;

    bool trigger = zel_get16(trigger_.data(), ZEL_TRIG_ADDR_ENABLE) != 0 &&
                   r.pc == zel_get32(trigger_.data(), ZEL_TRIG_ADDRESS) && delay_left_ < 0;
    bool delay = zel_get16(trace_mode_.data(), ZEL_TMODE_DELAY) != 0;
    if (trigger) {
        status = ZEL_TS_TRIG;
        f.flags |= TraceFrame::kTrigger;
        if (delay) delay_left_ = zel_get32(trace_mode_.data(), ZEL_TMODE_DELAY_COUNT);
    } else if (delay_left_ > 0) {
        --delay_left_;
    }
    if (first_frame_) {
        if (!trigger) status = ZEL_TS_TRCST;
        first_frame_ = false;
    }
    if (gap_pending_) {
        f.flags |= TraceFrame::kGap;
        gap_pending_ = false;
    }
    f.status = static_cast<uint8_t>(status);

    const bool ring = zel_get16(trace_mode_.data(), ZEL_TMODE_MODE) == 0;
    if (!trace_.Add(f, ring)) {
        trace_full_ = true;
        trace_on_ = false;
        return false;
    }
    if (ring && trace_.Wrapped()) trace_full_ = true;
    if (!ring && trace_.Full()) {
        trace_full_ = true;
        trace_on_ = false;
    }

    if (cpu_code_ == 29 && zel_get16(trigger_.data(), ZEL_TRIG_END_ENABLE) != 0 &&
        r.pc == zel_get32(trigger_.data(), ZEL_TRIG_END))
        trace_on_ = false;

    if (delay_left_ == 0) {
        // The delay after the trigger has run out: recording ends and so does the run.
        delay_left_ = -1;
        trace_on_ = false;
        if (observer_cause_ == 0) observer_cause_ = ZEL_CAUSE_TRIGGER;
        return true;
    }
    return false;
}

void Simulator::startRecording() {
    trace_.Clear(cpu_.cycles());
    trace_on_ = true;
    trace_full_ = false;
    trace_started_ = zel_get16(trace_mode_.data(), ZEL_TMODE_START_KIND) != 1;
    first_frame_ = true;
    gap_pending_ = false;
    delay_left_ = -1;
    next_frame_status_ = 0;
    pending_frame_ = TraceFrame{};
}

int32_t Simulator::traceSwitch(int32_t on) {
    if (on) {
        if (running_) {
            if (!trace_on_) {
                if (trace_.Empty() && !trace_started_) {
                    startRecording();
                } else {
                    trace_on_ = true;
                    gap_pending_ = true;
                }
            }
        } else {
            startRecording();
        }
    } else {
        trace_on_ = false;
    }
    updateObservation();
    return ZEL_OK;
}

int32_t Simulator::openTrace(const uint8_t* pos) {
    if (pos == nullptr) return ZEL_E_BAD_PARAMETER;
    auto frame = static_cast<int32_t>(zel_get32(pos, ZEL_TPOS_FRAME));
    return trace_.Open(frame, zel_get16(pos, ZEL_TPOS_TS_MODE), clock_hz_);
}

int32_t Simulator::readTrace(uint8_t* rec) {
    if (rec == nullptr) return ZEL_E_BAD_PARAMETER;
    return trace_.Read(rec);
}

}  // namespace zelsim
