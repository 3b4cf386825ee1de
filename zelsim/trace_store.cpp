#include "trace_store.h"

#include <algorithm>
#include <cstring>

#include "cpu/v830_cpu.h"
#include "zel.h"

namespace zelsim {

using namespace v830trace;

namespace {

constexpr uint64_t kNoTime = 0xFFFFFFFFFFull;

uint8_t SwapNibbles(uint8_t b) { return static_cast<uint8_t>((b << 4) | (b >> 4)); }

void PutTime(uint8_t* rec, uint64_t units) {
    zel_put32(rec, ZEL_TREC_TIME_LO, static_cast<uint32_t>(units));
    rec[ZEL_TREC_TIME_HI] = static_cast<uint8_t>(units >> 32);
}

// The status an instruction's flow gives its frame.
unsigned FlowStatus(V830Flow flow, uint32_t raw) {
    switch (flow) {
    case V830Flow::Sequential: return ZEL_TS_SEQ;
    case V830Flow::BranchTaken: return ZEL_TS_CJMP;
    case V830Flow::Jump: return ZEL_TS_JMPR;
    case V830Flow::JumpAndLink: return ZEL_TS_JAL;
    // A jump through the link pointer returns from a call.
    case V830Flow::JumpRegister: return (raw & 31) == 31 ? ZEL_TS_JREG2 : ZEL_TS_JREG1;
    case V830Flow::Return: return ZEL_TS_RETI1;
    case V830Flow::DebugReturn: return ZEL_TS_RETI2;
    case V830Flow::Trap: return ZEL_TS_TRAP;
    case V830Flow::Exception: return ZEL_TS_EXP;
    case V830Flow::Interrupt: return ZEL_TS_INT;
    }
    return ZEL_TS_SEQ;
}

// The PC status mask bit that lets a flow status be recorded as such.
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

// The address kind of a data access: memory addresses are whole, I/O ports
// as wide as they need to be.
uint16_t AccessAddressKind(uint32_t address, bool io) {
    if (!io) return 6;
    if (address <= 0xFF) return 1;
    if (address <= 0xFFFF) return 2;
    if (address <= 0xFFFFFF) return 3;
    return 6;
}

}  // namespace

void TraceStore::SetCapacity(uint32_t frames) {
    rec_.allocate(std::clamp<uint32_t>(frames, 1, kMaxCapacity));
    opened_ = false;
}

void TraceStore::SetPcMask(uint16_t mask) {
    view_.pc_mask = mask;
    indexed_ = ~0ull;  // statuses depend on the mask
}

void TraceStore::SetTiming(unsigned step, uint64_t hz) {
    view_.time_step = step;
    view_.clock_hz = hz == 0 ? 1 : hz;
}

uint32_t TraceStore::Count() {
    Index();
    return static_cast<uint32_t>(frames_.size());
}

// The full cycle count of every entry that carries one, rebuilt from the
// newest entry backwards: each entry holds the low 32 bits, the count at
// the end of the last recording run anchors the newest, and the markers of
// a start, pause or resume carry their full count.
std::vector<uint64_t> TraceStore::FullCycles() const {
    const uint32_t n = rec_.held();
    std::vector<uint64_t> full(n, 0);
    uint64_t anchor = rec_.lastCycle;
    for (uint32_t i = n; i-- > 0;) {
        const V830TraceEntry& e = rec_.at(i);
        const uint32_t kind = kindOf(e);
        if (kind == kMarker) {
            const uint32_t code = markerCode(e);
            if (code == kMarkStart || code == kMarkGap || code == kMarkPause) {
                anchor = markerCycle(e);
                full[i] = anchor;
            }
            continue;
        }
        if (kind == kAccess) continue;
        anchor -= static_cast<uint32_t>(static_cast<uint32_t>(anchor) - e.cycle);
        full[i] = anchor;
    }
    return full;
}

void TraceStore::Index() {
    if (indexed_ == rec_.generation()) return;
    indexed_ = rec_.generation();
    frames_.clear();
    accesses_.clear();
    opened_ = false;

    const std::vector<uint64_t> cycles = FullCycles();
    auto masked = [this](unsigned status) {
        const unsigned bit = MaskBit(status);
        return bit != 0 && !(view_.pc_mask & bit) ? static_cast<unsigned>(ZEL_TS_SEQ) : status;
    };

    uint32_t first_access = 0;
    bool trigger = false, start = false, overflow = false;
    uint8_t inputs = 0;
    unsigned next_status = 0;  // EXPJ or INTJ for the first frame of a handler
    for (uint32_t i = 0; i < rec_.held(); ++i) {
        const V830TraceEntry& e = rec_.at(i);
        switch (kindOf(e)) {
        case kAccess:
            accesses_.push_back(i);
            break;
        case kMarker:
            switch (markerCode(e)) {
            case kMarkStart: start = true; next_status = 0; break;
            case kMarkTrigger: trigger = true; break;
            case kMarkOverflow: overflow = true; break;
            case kMarkInputs: inputs = static_cast<uint8_t>(e.a & 15); break;
            case kMarkGap: {
                // Recording was off for a while: a frame of its own marks
                // the gap, so that no data record of a frame can hide it.
                Frame g;
                g.entry = i;
                g.kind = FrameKind::Gap;
                g.status = ZEL_TS_TRCST;
                g.inputs = inputs;
                g.cycle = cycles[i];
                frames_.push_back(g);
                next_status = 0;
                break;
            }
            default: break;
            }
            break;
        case kInterrupt:
            // The interrupted instruction's frame is the INT frame, and the
            // handler's first instruction the INTJ frame.
            if (!frames_.empty() && frames_.back().kind == FrameKind::Instruction &&
                frames_.back().status == ZEL_TS_SEQ)
                frames_.back().status = static_cast<uint8_t>(masked(ZEL_TS_INT));
            next_status = ZEL_TS_INTJ;
            break;
        default: {  // an instruction
            const auto flow = static_cast<V830Flow>((e.meta >> kFlowShift) & 15);
            unsigned status = masked(FlowStatus(flow, e.b));
            if (next_status != 0 && status == ZEL_TS_SEQ) status = masked(next_status);
            next_status = (flow == V830Flow::Trap || flow == V830Flow::Exception) ? ZEL_TS_EXPJ : 0;
            Frame f;
            f.entry = i;
            f.first_access = first_access;
            f.access_count = static_cast<uint8_t>(accesses_.size() - first_access);
            f.trigger = trigger;
            f.status = static_cast<uint8_t>(trigger ? ZEL_TS_TRIG : start ? ZEL_TS_TRCST : status);
            f.inputs = inputs;
            f.cycle = cycles[i];
            frames_.push_back(f);
            if (overflow) {
                Frame o = f;
                o.kind = FrameKind::Overflow;
                o.status = ZEL_TS_OVRFLW;
                o.trigger = false;
                o.access_count = 0;
                frames_.push_back(o);
            }
            first_access = static_cast<uint32_t>(accesses_.size());
            trigger = start = overflow = false;
            break;
        }
        }
    }
    // The trace memory keeps the newest frames it has room for.
    if (frames_.size() > rec_.frameCapacity())
        frames_.erase(frames_.begin(), frames_.end() - rec_.frameCapacity());
}

int32_t TraceStore::Open(int32_t frame, unsigned ts_mode) {
    Index();
    if (frames_.empty()) {
        opened_ = false;
        return ZEL_E_TRACE_END;
    }
    ts_mode_ = ts_mode;
    read_record_ = 0;
    opened_ = true;
    const int64_t last = static_cast<int64_t>(frames_.size());
    read_frame_ = static_cast<size_t>(std::clamp<int64_t>(frame, 1, last) - 1);
    return ZEL_OK;
}

uint64_t TraceStore::TimeUnits(uint64_t cycle) const {
    // Time since the recording started in 100 ns units, in the unit's steps.
    const uint64_t elapsed = cycle >= rec_.startCycle ? cycle - rec_.startCycle : 0;
    const uint64_t hz = view_.clock_hz;
    uint64_t units = elapsed / hz * 10000000ull + elapsed % hz * 10000000ull / hz;
    units -= units % view_.time_step;
    return units & kNoTime;
}

void TraceStore::WriteTime(const Frame& f, size_t index, uint8_t* rec) const {
    if (ts_mode_ == ZEL_TS_PLAIN || view_.time_step == 0) {
        PutTime(rec, kNoTime);
    } else if (ts_mode_ == ZEL_TS_RELATIVE) {
        PutTime(rec, index == 0 ? 0 : (TimeUnits(f.cycle) - TimeUnits(frames_[index - 1].cycle)) & kNoTime);
    } else {
        PutTime(rec, TimeUnits(f.cycle));
    }
}

void TraceStore::WriteInstruction(const Frame& f, uint8_t* rec, bool dump) const {
    if (f.kind != FrameKind::Instruction) return;  // marker frames have no address
    const V830TraceEntry& e = rec_.at(f.entry);
    const bool wide = (e.meta & kLong) != 0;
    const uint32_t halfwords = wide ? e.b : e.b & 0xFFFF;
    const unsigned length = wide ? 4 : 2;
    zel_put32(rec, ZEL_TREC_ADDRESS, e.a);
    zel_put32(rec, ZEL_TREC_DATA, halfwords);
    zel_put16(rec, ZEL_TREC_ADDR_KIND, 4);
    zel_put16(rec, ZEL_TREC_ACCESS, wide ? 2 : 1);
    for (unsigned i = 0; i < length; ++i) {
        const auto b = static_cast<uint8_t>(halfwords >> (8 * i));
        rec[ZEL_TREC_RAW + i] = dump ? SwapNibbles(b) : b;
    }
    zel_put16(rec, ZEL_TREC_DATA_KIND, static_cast<uint16_t>(dump ? 2 * length : wide ? 3 : 2));
}

void TraceStore::WriteAccess(const V830TraceEntry& e, uint8_t* rec, bool dump) const {
    const unsigned size_code = (e.meta >> kSizeShift) & 3;
    const unsigned bytes = 1u << size_code;
    const bool write = (e.meta & kWrite) != 0;
    const bool io = (e.meta & kIo) != 0;
    const bool second = ((e.meta >> kIndexShift) & 0xFF) != 0;
    zel_put32(rec, ZEL_TREC_ADDRESS, e.a);
    zel_put32(rec, ZEL_TREC_DATA, e.b);
    zel_put16(rec, ZEL_TREC_STATUS,
              static_cast<uint16_t>(second ? (write ? ZEL_TS_WR2 : ZEL_TS_RD2) : (write ? ZEL_TS_WR1 : ZEL_TS_RD1)));
    zel_put16(rec, ZEL_TREC_ADDR_KIND, AccessAddressKind(e.a, io));
    zel_put16(rec, ZEL_TREC_ACCESS, static_cast<uint16_t>(size_code | (io ? ZEL_TREC_ACCESS_IO : 0)));
    for (unsigned i = 0; i < bytes; ++i) {
        const auto b = static_cast<uint8_t>(e.b >> (8 * i));
        rec[ZEL_TREC_RAW + i] = dump ? SwapNibbles(b) : b;
    }
    zel_put16(rec, ZEL_TREC_DATA_KIND, static_cast<uint16_t>(dump ? bytes * 2 : size_code + 1));
}

int32_t TraceStore::Read(uint8_t* rec) {
    Index();
    if (!opened_ || read_frame_ >= frames_.size()) return ZEL_E_TRACE_END;
    const Frame& f = frames_[read_frame_];
    const bool dump = ts_mode_ == ZEL_TS_PLAIN;

    std::memset(rec, 0, ZEL_TREC_SIZE);
    zel_put32(rec, ZEL_TREC_FRAME, static_cast<uint32_t>(read_frame_ + 1));
    zel_put16(rec, ZEL_TREC_FLAGS, f.trigger ? ZEL_TREC_FLAG_TRIGGER : 0);
    zel_put16(rec, ZEL_TREC_EXT, f.inputs);
    if (read_record_ == 0) {
        zel_put16(rec, ZEL_TREC_STATUS, f.status);
        if (f.kind == FrameKind::Gap) zel_put16(rec, ZEL_TREC_SAME, 0xFFFF);
        WriteInstruction(f, rec, dump);
    } else {
        WriteAccess(rec_.at(accesses_[f.first_access + read_record_ - 1]), rec, dump);
    }
    WriteTime(f, read_frame_, rec);

    if (++read_record_ > f.access_count) {
        read_record_ = 0;
        ++read_frame_;
    }
    return ZEL_OK;
}

}  // namespace zelsim
