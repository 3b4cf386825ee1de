#include "trace_store.h"

#include <algorithm>
#include <cstring>

#include "cpu/v830_cpu.h"
#include "cpu/v830_decode.h"
#include "trace_code_words.h"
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

// Markers at which a stretch of recorded execution starts or ends.
bool StartsStretch(uint32_t code) { return code == kMarkStart || code == kMarkGap || code == kMarkResume; }
bool EndsStretch(uint32_t code) { return code == kMarkPause || code == kMarkEnd; }

// The longest stretch of code walked between two entries.
constexpr uint32_t kMaxStretch = 1u << 24;

// The pc an entry names (the instruction its frame belongs to) and the pc
// at which the flow goes on after it.
template <typename Entry>
bool EntryPcs(const Entry& e, uint32_t& at, uint32_t& then) {
    switch (kindOf(e.kind)) {
    case kInstruction: at = e.a; then = e.c; return true;
    case kInterrupt: at = e.a; then = e.b; return true;
    case kAccess:
    case kPass:
    case kMarker: at = then = e.c; return true;
    default: return false;
    }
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

// The trace memory keeps the frames of its capacity, and a little more for
// the reader to cut.
uint64_t TraceStore::FramesWanted() const { return uint64_t{rec_.frameCapacity()} + 16; }

// The entries held, oldest first, read from the newest slot backwards (an
// entry whose first slot gave way is gone). They hold far more frames than
// the trace memory keeps when most instructions went on in sequence: only
// the newest entries whose stretches surely hold the frames wanted are read.
// An instruction is at most 4 bytes long, which bounds the frames of a
// stretch from below.
std::vector<TraceStore::Entry> TraceStore::NewestEntries() const {
    const uint64_t n = rec_.written();
    const uint64_t oldest = n > rec_.size() ? n - rec_.size() : 0;
    const uint64_t wanted = FramesWanted();
    auto atLeast = [](uint32_t from, uint32_t to) -> uint64_t {
        return to - from < kMaxStretch ? (to - from) / 4 : 0;
    };
    uint64_t frames = 0;
    uint32_t later = rec_.lastPc;  // the pc the newer entry names
    // Whether the flow went on from the entry read next to `later`: not
    // where the recording ended (for want of room, or at a marker that ends
    // a stretch), where `later` is no pc the code leads to.
    bool flows = rec_.on;
    uint64_t repeats = 0;  // of the instruction entry read next
    std::vector<Entry> held;
    for (uint64_t i = n; i > oldest && frames < wanted;) {
        const V830TraceSlot& k = rec_.slot(i - 1);
        const unsigned taken = slotsOf(k.hi);
        if (i - oldest < taken) break;
        Entry e;
        e.kind = k.hi;
        e.c = k.lo;
        if (taken == 2) {
            const V830TraceSlot& d = rec_.slot(i - 2);
            e.a = d.lo;
            e.b = d.hi;
        }
        if (kindOf(e.kind) == kMarker) e.cycle = e.a | uint64_t{e.b} << 32;
        i -= taken;
        e.at = i;
        held.push_back(e);
        if (kindOf(e.kind) == kRepeat) {
            repeats = e.c;
            continue;
        }
        uint32_t at = 0, then = 0;
        if (EntryPcs(e, at, then)) {
            if (kindOf(e.kind) == kMarker && EndsStretch(markerCode(e.kind))) flows = false;
            if (flows) frames += atLeast(then, later);
            if (kindOf(e.kind) == kInstruction) frames += 1 + repeats * (atLeast(then, at) + 1);
            later = at;
            flows = true;
        }
        repeats = 0;
    }
    std::reverse(held.begin(), held.end());
    return held;
}

// The entries with the instructions that went on in sequence between them
// put back and the pc and cycle count of every instruction rebuilt. From
// where an entry left the flow (its next pc, the handler, the pc of a
// stretch's start) the code is walked up to the pc the next entry names,
// one instruction and one cycle at a time. A stretch of recorded execution
// starts at a marker that gives the state there (start, gap, resume); the
// one whose start gave way begins at the first pc an entry names, and its
// cycle counts are set back from where it ended (the marker of its end, or
// where the last recorded run left the CPU).
std::vector<TraceStore::Entry> TraceStore::Decode() const {
    const uint64_t n = rec_.written();
    const uint64_t wanted = FramesWanted();
    std::vector<Entry> held = NewestEntries();
    const TraceCodeWords code(cpu_, rec_.codeWords());
    std::vector<Entry> out;
    out.reserve(static_cast<size_t>(wanted) * 2 + held.size());
    bool known = false;     // pc is where the flow goes on
    bool anchored = false;  // cycle counts are true counts, not from 0 at the oldest instruction
    uint32_t pc = 0;
    uint64_t cycle = 0;
    auto anchor = [&](uint64_t at) {
        const uint64_t shift = at - cycle;
        for (Entry& e : out)
            if (kindOf(e.kind) == kInstruction) e.cycle += shift;
        cycle = at;
        anchored = true;
    };
    // The instructions from pc up to `to`, as the code read at slot `at`.
    auto walkTo = [&](uint32_t to, uint64_t at) {
        if (!known) {
            known = true;
            pc = to;
            return;
        }
        while (pc != to) {
            const uint32_t left = to - pc;
            uint16_t h1 = 0, h2 = 0;
            if (left > kMaxStretch || !code.Halfword(pc, at, h1)) break;
            const bool wide = v830NeedsSecondHalfword(h1);
            if (wide && !code.Halfword(pc + 2, at, h2)) break;
            const uint32_t length = wide ? 4 : 2;
            if (length > left) break;  // the words do not lead there: the stretch ends unread
            Entry e;
            e.kind = kInstruction | (wide ? kLong : 0);
            e.a = pc;
            e.b = h1 | uint32_t{h2} << 16;
            e.c = pc + length;
            e.cycle = ++cycle;
            e.at = at;
            out.push_back(e);
            pc += length;
        }
        pc = to;
    };

    // The last instruction entry, which a repeat entry runs again.
    const Entry* looped = nullptr;
    // Rounds of a loop: the stretch up to the looped entry, then the entry.
    auto repeat = [&](uint64_t rounds, uint64_t at) {
        if (looped == nullptr || !known) return;
        const Entry loop = *looped;
        // Only the newest rounds can be among the frames kept: the older
        // ones only move the cycle count on.
        const size_t before = out.size();
        walkTo(loop.a, at);
        const uint64_t perRound = out.size() - before + 1;
        out.resize(before);
        cycle -= perRound - 1;
        pc = loop.c;
        const uint64_t needed = wanted / perRound + 2;
        if (rounds > needed) {
            cycle += (rounds - needed) * perRound;
            rounds = needed;
        }
        for (uint64_t r = 0; r < rounds; ++r) {
            walkTo(loop.a, at);
            Entry again = loop;
            again.cycle = ++cycle;
            again.at = at;
            out.push_back(again);
            pc = loop.c;
        }
    };

    for (Entry& e : held) {
        switch (kindOf(e.kind)) {
        case kRepeat:
            repeat(e.c, e.at);
            continue;
        case kMarker: {
            const uint32_t marker = markerCode(e.kind);
            if (StartsStretch(marker)) {
                if (!anchored) out.clear();  // nothing tells when those ran
                anchored = known = true;
                pc = e.c;
                cycle = e.cycle;
            } else if (EndsStretch(marker)) {
                walkTo(e.c, e.at);
                if (!anchored) anchor(e.cycle);
                known = false;
            } else {
                walkTo(e.c, e.at);
            }
            break;
        }
        case kInstruction:
            walkTo(e.a, e.at);
            e.cycle = ++cycle;
            pc = e.c;
            known = true;
            out.push_back(e);
            looped = &e;
            continue;
        case kAccess: walkTo(e.c, e.at); break;
        case kPass:
            walkTo(e.c, e.at);
            ++cycle;
            break;
        case kInterrupt:
            walkTo(e.a, e.at);
            pc = e.b;
            known = true;
            break;
        default: break;
        }
        out.push_back(e);
    }
    // The instructions since the last entry, up to where the last run left
    // the CPU; a recording that ended for want of room ends at its last entry.
    if (known && rec_.on) walkTo(rec_.lastPc, n);
    if (!anchored) anchor(rec_.lastCycle);
    return out;
}

void TraceStore::Index() {
    if (indexed_ == rec_.generation()) return;
    indexed_ = rec_.generation();
    frames_.clear();
    accesses_.clear();
    opened_ = false;

    const std::vector<Entry> entries = Decode();
    auto masked = [this](unsigned status) {
        const unsigned bit = MaskBit(status);
        return bit != 0 && !(view_.pc_mask & bit) ? static_cast<unsigned>(ZEL_TS_SEQ) : status;
    };

    uint32_t first_access = 0;
    bool trigger = false, start = false, overflow = false;
    uint8_t inputs = 0;
    unsigned next_status = 0;  // EXPJ or INTJ for the first frame of a handler
    for (const Entry& e : entries) {
        switch (kindOf(e.kind)) {
        case kAccess:
            accesses_.push_back({e.a, e.b, e.kind});
            break;
        case kMarker:
            switch (markerCode(e.kind)) {
            case kMarkStart: start = true; next_status = 0; break;
            case kMarkTrigger: trigger = true; break;
            case kMarkOverflow: overflow = true; break;
            case kMarkInputs: inputs = static_cast<uint8_t>(e.a & 15); break;
            case kMarkGap: {
                // Recording was off for a while: a frame of its own marks
                // the gap, so that no data record of a frame can hide it.
                Frame g;
                g.kind = FrameKind::Gap;
                g.status = ZEL_TS_TRCST;
                g.inputs = inputs;
                g.cycle = e.cycle;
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
        case kInstruction: {
            const auto flow = static_cast<V830Flow>((e.kind >> kFlowShift) & 15);
            unsigned status = masked(FlowStatus(flow, e.b));
            if (next_status != 0 && status == ZEL_TS_SEQ) status = masked(next_status);
            next_status = (flow == V830Flow::Trap || flow == V830Flow::Exception) ? ZEL_TS_EXPJ : 0;
            Frame f;
            f.pc = e.a;
            f.raw = e.b;
            f.wide = (e.kind & kLong) != 0;
            f.first_access = first_access;
            f.access_count = static_cast<uint8_t>(accesses_.size() - first_access);
            f.trigger = trigger;
            f.status = static_cast<uint8_t>(trigger ? ZEL_TS_TRIG : start ? ZEL_TS_TRCST : status);
            f.inputs = inputs;
            f.cycle = e.cycle;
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
        default: break;
        }
    }
    // The trace memory keeps the newest frames it has room for, or, when it
    // stops when full, the oldest (the overflow frame of the last frame
    // recorded takes the recording one past its capacity).
    if (frames_.size() > rec_.frameCapacity()) {
        if (rec_.stopWhenFull())
            frames_.resize(rec_.frameCapacity());
        else
            frames_.erase(frames_.begin(), frames_.end() - rec_.frameCapacity());
    }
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
    const bool wide = f.wide;
    const uint32_t halfwords = wide ? f.raw : f.raw & 0xFFFF;
    const unsigned length = wide ? 4 : 2;
    zel_put32(rec, ZEL_TREC_ADDRESS, f.pc);
    zel_put32(rec, ZEL_TREC_DATA, halfwords);
    zel_put16(rec, ZEL_TREC_ADDR_KIND, 4);
    zel_put16(rec, ZEL_TREC_ACCESS, wide ? 2 : 1);
    for (unsigned i = 0; i < length; ++i) {
        const auto b = static_cast<uint8_t>(halfwords >> (8 * i));
        rec[ZEL_TREC_RAW + i] = dump ? SwapNibbles(b) : b;
    }
    zel_put16(rec, ZEL_TREC_DATA_KIND, static_cast<uint16_t>(dump ? 2 * length : wide ? 3 : 2));
}

void TraceStore::WriteAccess(const Access& e, uint8_t* rec, bool dump) const {
    const unsigned size_code = (e.kind >> kSizeShift) & 3;
    const unsigned bytes = 1u << size_code;
    const bool write = (e.kind & kWrite) != 0;
    const bool io = (e.kind & kIo) != 0;
    const bool second = ((e.kind >> kIndexShift) & 0xFF) != 0;
    zel_put32(rec, ZEL_TREC_ADDRESS, e.address);
    zel_put32(rec, ZEL_TREC_DATA, e.value);
    zel_put16(rec, ZEL_TREC_STATUS,
              static_cast<uint16_t>(second ? (write ? ZEL_TS_WR2 : ZEL_TS_RD2) : (write ? ZEL_TS_WR1 : ZEL_TS_RD1)));
    zel_put16(rec, ZEL_TREC_ADDR_KIND, AccessAddressKind(e.address, io));
    zel_put16(rec, ZEL_TREC_ACCESS, static_cast<uint16_t>(size_code | (io ? ZEL_TREC_ACCESS_IO : 0)));
    for (unsigned i = 0; i < bytes; ++i) {
        const auto b = static_cast<uint8_t>(e.value >> (8 * i));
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
        WriteAccess(accesses_[f.first_access + read_record_ - 1], rec, dump);
    }
    WriteTime(f, read_frame_, rec);

    if (++read_record_ > f.access_count) {
        read_record_ = 0;
        ++read_frame_;
    }
    return ZEL_OK;
}

}  // namespace zelsim
