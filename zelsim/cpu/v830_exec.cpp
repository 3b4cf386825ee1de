#include "v830_exec.h"

#include <algorithm>

namespace zelsim {
namespace {

constexpr uint32_t kVectorBase = 0xFFFF0000;

inline int32_t s32(uint32_t v) { return static_cast<int32_t>(v); }

inline uint32_t saturate(int64_t v, bool& saturated) {
    if (v > INT32_MAX) {
        saturated = true;
        return 0x7FFFFFFF;
    }
    if (v < INT32_MIN) {
        saturated = true;
        return 0x80000000;
    }
    return static_cast<uint32_t>(v);
}

}  // namespace

V830Decoded* V830Exec::fetchSlow(uint32_t pc) {
    V830Decoded& d = in.decoded.slot(pc);
    const uint32_t offset = pc & V830PageMap::kPageMask;
    if (const uint8_t* host = in.pages.readPtr(pc); host && offset <= V830PageMap::kPageSize - 4) {
        // The whole word lies in one mapped page: cache the decode with
        // the place of its bytes.
        uint32_t raw;
        std::memcpy(&raw, host, 4);
        d = v830Decode(pc, static_cast<uint16_t>(raw), static_cast<uint16_t>(raw >> 16));
        d.host = host;
        d.watched = in.breaks.maybe(pc);
        markRan(pc, d.length);
        return &d;
    }
    // Through the bus, halfword by halfword (also the last halfword of a
    // mapped page); such a decode serves this execution only.
    uint16_t h1 = 0, h2 = 0;
    if (const uint8_t* p = in.pages.readPtr(pc)) {
        std::memcpy(&h1, p, 2);
    } else if (!c.bus_->fetch16(pc, h1)) {
        busError(pc);
        return nullptr;
    }
    if (v830NeedsSecondHalfword(h1)) {
        bool ok = true;
        if (const uint8_t* p = in.pages.readPtr(pc + 2)) std::memcpy(&h2, p, 2);
        else ok = c.bus_->fetch16(pc + 2, h2);
        if (!ok) {
            // The 6C00 group falls back to the 16-bit BRKPNT without a
            // readable second halfword; everything else needs it.
            if ((h1 >> 10) != 0x1B) {
                busError(pc + 2);
                return nullptr;
            }
            h2 = 0;
        }
    }
    d = v830Decode(pc, h1, h2);
    d.pc = 1;
    d.watched = in.breaks.maybe(pc);
    markRan(pc, d.length);
    return &d;
}

void V830Exec::markRan(uint32_t pc, unsigned length) {
    in.pages.markRan(pc);
    in.pages.markRan(pc + length - 1);
}

bool V830Exec::raise(uint32_t code, uint32_t restorePc, uint32_t vector, uint32_t& next) {
    uint32_t& p = psw();
    if (p & psw::NP) {
        c.fatalCode_ = code;
        c.stopPc_ = curPc;
        return false;
    }
    if (p & psw::EP) {
        // An exception inside an exception handler: duplexed.
        c.sr_[kFEPC] = restorePc;
        c.sr_[kFEPSW] = p;
        c.sr_[kECR] = (c.sr_[kECR] & 0xFFFF) | (code << 16);
        p = (p | psw::NP | psw::ID) & ~psw::AE;
        next = v830exc::kDuplexedVector;
    } else {
        c.sr_[kEIPC] = restorePc;
        c.sr_[kEIPSW] = p;
        c.sr_[kECR] = (c.sr_[kECR] & 0xFFFF0000) | code;
        p = (p | psw::EP | psw::ID) & ~psw::AE;
        next = vector;
    }
    return true;
}

bool V830Exec::interruptAcceptable() const {
    const uint32_t p = c.sr_[kPSW];
    if ((c.pending_ & V830Cpu::kNmiBit) && !(p & psw::NP)) return true;
    const uint32_t irqs = c.pending_ & V830Cpu::kIrqBits;
    if (!irqs || (p & (psw::NP | psw::EP | psw::ID))) return false;
    const unsigned level = 31 - __builtin_clz(irqs);
    return level >= ((p & psw::IL) >> psw::IL_SHIFT);
}

bool V830Exec::acceptInterrupt(V830Retired& record) {
    if (!interruptAcceptable()) return false;
    uint32_t& p = psw();
    const uint32_t restore = c.pc_;
    uint32_t vector;
    if ((c.pending_ & V830Cpu::kNmiBit) && !(p & psw::NP)) {
        c.pending_ &= ~V830Cpu::kNmiBit;
        c.sr_[kFEPC] = restore;
        c.sr_[kFEPSW] = p;
        c.sr_[kECR] = (c.sr_[kECR] & 0xFFFF) | (v830exc::kNmi << 16);
        p = (p | psw::NP | psw::ID) & ~psw::AE;
        vector = v830exc::kDuplexedVector;
    } else {
        const unsigned level = 31 - __builtin_clz(c.pending_ & V830Cpu::kIrqBits);
        c.pending_ &= ~(1u << level);
        const uint32_t code = v830exc::kInterrupt0 + 16 * level;
        c.sr_[kEIPC] = restore;
        c.sr_[kEIPSW] = p;
        c.sr_[kECR] = (c.sr_[kECR] & 0xFFFF0000) | code;
        const uint32_t il = std::min(level + 1, 15u);
        p = ((p & ~psw::IL) | (il << psw::IL_SHIFT) | psw::EP | psw::ID) & ~psw::AE;
        vector = kVectorBase | code;
    }
    c.pending_ &= ~V830Cpu::kHaltBit;
    // An interrupted bit-string instruction starts afresh from its registers
    // after the handler returns; the handler itself is ordinary code.
    in.stringInProgress = false;
    c.pc_ = vector;
    c.lastFlow_ = V830Flow::Interrupt;
    record = V830Retired{restore, 0, 0, 0, V830Flow::Interrupt, vector, c.cycles_};
    return true;
}

void V830Exec::recordAccess(uint32_t address, uint32_t value, unsigned size, bool write, bool io) {
    V830TraceRecorder& t = c.trace_;
    if (t.filtering) {
        bool keep = false;
        for (const V830DataCondition& cond : t.conditions) {
            if (!cond.matches(address, size, write, io)) continue;
            keep = true;
            if (cond.triggers && !t.triggered) {
                syncFrames(curExecuted);
                t.trigger(curPc);
                c.pending_ |= V830Cpu::kTraceLimitsBit;
            }
        }
        if (!keep) return;
    }
    if (keptAccesses < V830TraceRecorder::kMaxAccessesPerFrame) {
        keepAccess(address, value, size, write, io);
    } else if (keptAccesses == V830TraceRecorder::kMaxAccessesPerFrame) {
        // A frame keeps a few accesses; the rest are announced, not kept,
        // by a frame of its own, which counts for the frame limits: the
        // next count of frames takes one more than the instructions.
        ++keptAccesses;
        t.mark(v830trace::kMarkOverflow, 0, 0, curPc);
        --framesSynced;
        c.pending_ |= V830Cpu::kTraceLimitsBit;
    }
}

// The interpreter loop, threaded: every handler ends with its own copy of
// the next instruction's fetch and dispatch, so that each handler's indirect
// jump is predicted on its own. Between instructions the fast path looks at
// the budget, the pending word (interrupts, HALT, stop requests) and the
// breakpoint filter; anything unusual goes to `head`, which does the full
// checks with c.pc_ up to date. Within the fast path the current pc lives
// in a local, and c.pc_ is written whenever the loop leaves it.
template <unsigned Mode>
V830Cpu::RunResult V830Exec::run(uint64_t budget, bool checkBreaks, bool skipFirst, bool singleStep) {
    uint64_t executed = 0;
    V830Stop stop = V830Stop::None;
    V830Stop after = V830Stop::None;  // a stop that follows the completed instruction
    uint32_t* const r = c.r_;
    const V830Decoded* d = nullptr;
    uint32_t pc = c.pc_, next = pc;
    // A step tells by its flow whether it entered a handler, so it starts
    // from none.
    V830Flow flow = singleStep ? V830Flow::Sequential : c.lastFlow_;
    bool skip = skipFirst;
    if constexpr ((Mode & kRunTrace) != 0) {
        if (c.trace_.on) c.trace_.runFrom(c.pc_, c.cycles_);
    }
    accessIndex = 0;
    keptAccesses = 0;
    // The fast path stops at `limit`: the budget or, while recording, the
    // instruction at which the recorder's frame limit falls.
    framesSynced = 0;
    uint64_t framesEnd = ~uint64_t{0};
    if constexpr ((Mode & kRunTrace) != 0) framesEnd = frameLimit(0);
    uint64_t limit = std::min(budget, framesEnd);
    // Copies of what the fast path reads for every instruction. Breakpoints
    // and mappings change only between runs; the fetch page changes in
    // fetchSlow, after which the copy is taken again.
    V830Decoded* const decoded = in.decoded.entries();
    V830TraceSlot* const traceRing = c.trace_.ring;
    const uint32_t traceMask = c.trace_.mask;

    // Handler of each operation, indexed by V830Op.
    void* labels[static_cast<size_t>(V830Op::COUNT)];
    for (void*& l : labels) l = &&op_unimplemented;
#define ORV_HANDLER(op, label) labels[static_cast<size_t>(V830Op::op)] = &&label
    ORV_HANDLER(MOV_R, op_mov_r); ORV_HANDLER(ADD_R, op_add_r); ORV_HANDLER(SUB_R, op_sub_r);
    ORV_HANDLER(CMP_R, op_cmp_r); ORV_HANDLER(SHL_R, op_shl_r); ORV_HANDLER(SHR_R, op_shr_r);
    ORV_HANDLER(JMP, op_jmp); ORV_HANDLER(SAR_R, op_sar_r); ORV_HANDLER(MUL, op_mul);
    ORV_HANDLER(DIV, op_div); ORV_HANDLER(MULU, op_mulu); ORV_HANDLER(DIVU, op_div);
    ORV_HANDLER(OR, op_or); ORV_HANDLER(AND, op_and); ORV_HANDLER(XOR, op_xor); ORV_HANDLER(NOT, op_not);
    ORV_HANDLER(MOV_I, op_mov_i); ORV_HANDLER(ADD_I, op_add_i); ORV_HANDLER(SETF, op_setf);
    ORV_HANDLER(CMP_I, op_cmp_i); ORV_HANDLER(SHL_I, op_shl_i); ORV_HANDLER(SHR_I, op_shr_i);
    ORV_HANDLER(SAR_I, op_sar_i); ORV_HANDLER(TRAP, op_trap); ORV_HANDLER(RETI, op_reti);
    ORV_HANDLER(HALT, op_halt); ORV_HANDLER(STBY, op_halt); ORV_HANDLER(LDSR, op_ldsr);
    ORV_HANDLER(STSR, op_stsr);
    for (V830Op op : {V830Op::SCH0BSU, V830Op::SCH0BSD, V830Op::SCH1BSU, V830Op::SCH1BSD, V830Op::ORBSU,
                      V830Op::ANDBSU, V830Op::XORBSU, V830Op::MOVBSU, V830Op::ORNBSU, V830Op::ANDNBSU,
                      V830Op::XORNBSU, V830Op::NOTBSU})
        labels[static_cast<size_t>(op)] = &&op_bitstring;
    ORV_HANDLER(BCOND, op_bcond); ORV_HANDLER(BR, op_jump); ORV_HANDLER(JR, op_jump);
    ORV_HANDLER(NOP, op_nop); ORV_HANDLER(ICINV, op_nop); ORV_HANDLER(DCINV, op_nop);
    ORV_HANDLER(DCWB, op_nop);
    ORV_HANDLER(MOVEA, op_movea); ORV_HANDLER(MOVHI, op_movea); ORV_HANDLER(ADDI, op_addi);
    ORV_HANDLER(ORI, op_ori); ORV_HANDLER(ANDI, op_andi); ORV_HANDLER(XORI, op_xori);
    ORV_HANDLER(JAL, op_jal);
    ORV_HANDLER(LD_B, op_ld_b); ORV_HANDLER(LD_H, op_ld_h); ORV_HANDLER(LD_W, op_ld_w);
    ORV_HANDLER(ST_B, op_st_b); ORV_HANDLER(ST_H, op_st_h); ORV_HANDLER(ST_W, op_st_w);
    ORV_HANDLER(IN_B, op_in_b); ORV_HANDLER(IN_H, op_in_h); ORV_HANDLER(IN_W, op_in_w);
    ORV_HANDLER(OUT_B, op_out_b); ORV_HANDLER(OUT_H, op_out_h); ORV_HANDLER(OUT_W, op_out_w);
    ORV_HANDLER(CAXI, op_caxi);
    for (V830Op op : {V830Op::CMPF_S, V830Op::CVT_WS, V830Op::CVT_SW, V830Op::ADDF_S, V830Op::SUBF_S,
                      V830Op::MULF_S, V830Op::DIVF_S, V830Op::TRNC_SW})
        labels[static_cast<size_t>(op)] = &&op_float;
    ORV_HANDLER(BRKRET, op_brkret); ORV_HANDLER(DI, op_di); ORV_HANDLER(EI, op_ei);
    ORV_HANDLER(MAC3, op_mac3); ORV_HANDLER(MACT3, op_mact3); ORV_HANDLER(MAX3, op_max3);
    ORV_HANDLER(MIN3, op_min3); ORV_HANDLER(MUL3, op_mul3); ORV_HANDLER(MULT3, op_mult3);
    ORV_HANDLER(SATADD3, op_satadd3); ORV_HANDLER(SATSUB3, op_satadd3); ORV_HANDLER(SHLD3, op_shld3);
    ORV_HANDLER(SHRD3, op_shrd3); ORV_HANDLER(MACI, op_maci); ORV_HANDLER(MULI, op_muli);
    ORV_HANDLER(BRKPNT, op_brkpnt); ORV_HANDLER(ILLEGAL, op_illegal);
#undef ORV_HANDLER

// The instruction at pc is in flight: what it does outside the loop (a
// data access, an exception) knows which one it is.
#define ORV_IN_FLIGHT()                                          \
    do {                                                         \
        curPc = pc;                                              \
        if constexpr ((Mode & kRunTrace) != 0) curExecuted = executed; \
    } while (0)

// Leaves the loop at the current instruction, which has not completed.
#define ORV_STOP_HERE(why) \
    do {                   \
        c.pc_ = pc;        \
        stop = (why);      \
        goto done;         \
    } while (0)

// The trace entry and the observer's view of the instruction that just
// completed; `why` is the stop when the observer asks for one. An
// instruction that goes on in sequence leaves nothing in the trace.
#define ORV_RECORD_RETIRED(why)                                                  \
    ++executed;                                                                  \
    if constexpr ((Mode & kRunTrace) != 0) {                                     \
        if (flow != V830Flow::Sequential) recordFlow(traceRing, traceMask, pc, next, d, flow); \
    }                                                                            \
    if constexpr ((Mode & kRunObserve) != 0) {                                   \
        if (observeRetired(pc, d, next, flow, executed)) [[unlikely]] {          \
            c.pc_ = next;                                                        \
            stop = (why);                                                        \
            goto done;                                                           \
        }                                                                        \
    }

// Points d at the decoded instruction at pc. A cached decode is used only
// while the bytes it came from are unchanged.
#define ORV_FETCH()                                                                     \
    d = decoded + ((pc >> 1) & (V830DecodeCache::kEntries - 1));                        \
    {                                                                                   \
        uint32_t raw;                                                                   \
        if (d->pc == pc) std::memcpy(&raw, d->host, 4);                                  \
        if (d->pc != pc || raw != d->raw) [[unlikely]] {                                 \
            curPc = pc;                                                                 \
            d = fetchSlow(pc);                                                          \
            if (!d) [[unlikely]] ORV_STOP_HERE(V830Stop::BusError);                    \
        }                                                                               \
    }

// Fetches the instruction at pc, looks at a watched address and jumps to
// the handler.
#define ORV_DISPATCH()                 \
    ORV_FETCH();                       \
    if (d->watched) [[unlikely]] {     \
        c.pc_ = pc;                    \
        goto watch;                    \
    }                                  \
    ORV_EXECUTE()

// Runs the decoded instruction d at pc.
#define ORV_EXECUTE()                                      \
    r[0] = 0;                                              \
    if constexpr ((Mode & kRunObserve) != 0) {             \
        accessIndex = 0;                                   \
        observerStop = false;                              \
    }                                                      \
    next = pc + d->length;                                 \
    goto* labels[static_cast<size_t>(d->op)]

// The end of every handler: the instruction completed with `flowValue`.
#define ORV_NEXT(flowValue)                                               \
    do {                                                                  \
        flow = (flowValue);                                               \
        ORV_RECORD_RETIRED(V830Stop::Observer)                            \
        pc = next;                                                        \
        if ((executed >= limit) | (c.pending_ != 0)) [[unlikely]] {       \
            c.pc_ = pc;                                                   \
            goto head;                                                    \
        }                                                                 \
        ORV_DISPATCH();                                                   \
    } while (0)
#define ORV_SEQ() ORV_NEXT(V830Flow::Sequential)

head:
    // Between instructions, with c.pc_ current.
    if constexpr ((Mode & kRunTrace) != 0) {
        if ((executed >= framesEnd) | ((c.pending_ & V830Cpu::kTraceLimitsBit) != 0)) [[unlikely]] {
            c.pending_ &= ~V830Cpu::kTraceLimitsBit;
            syncFrames(executed);
            V830TraceRecorder& t = c.trace_;
            if (t.framesLeft == 0 && t.limitReached(c.pc_, c.cycles_ + executed)) {
                stop = V830Stop::TraceDelayEnd;
                goto done;
            }
            framesEnd = frameLimit(executed);
            limit = std::min(budget, framesEnd);
        }
    }
    if (executed >= budget) goto done;
    if (c.pending_) [[unlikely]] {
        if (c.pending_ & V830Cpu::kStopBit) {
            c.pending_ &= ~V830Cpu::kStopBit;
            stop = V830Stop::Requested;
            goto done;
        }
        V830Retired entry;
        if (acceptInterrupt(entry)) {
            skip = false;
            flow = V830Flow::Interrupt;
            entry.cycle = c.cycles_ + executed;
            if constexpr ((Mode & kRunTrace) != 0) {
                V830TraceRecorder& t = c.trace_;
                if (t.on) {
                    keptPc = 1;
                    if (t.put2(entry.pc, entry.nextPc, 0, v830trace::kInterrupt)) t.slotsFull();
                }
            }
            if constexpr ((Mode & kRunObserve) != 0) {
                if (c.observeInstructions_ && c.observer_ && c.observer_->retired(entry)) {
                    stop = V830Stop::Observer;
                    goto done;
                }
            }
            if (singleStep) goto done;
            goto head;
        }
        if (c.pending_ & V830Cpu::kHaltBit) {
            stop = V830Stop::Halted;
            goto done;
        }
    }
    pc = c.pc_;
    ORV_FETCH();
    if (d->watched) goto watch;
    skip = false;
    ORV_EXECUTE();

watch:
    // An address the filter names: a breakpoint (not for the first
    // instruction of a continued run, nor between the passes of a bit-string
    // instruction) or an address the board watches. d is decoded, c.pc_ = pc.
    if (!in.stringInProgress) {
        if (checkBreaks && !skip && in.breaks.contains(pc)) {
            stop = V830Stop::Breakpoint;
            goto done;
        }
        if (in.breaks.watched(pc) && c.observer_) {
            // The board may start, trigger or end the recording here.
            if constexpr ((Mode & kRunTrace) != 0) {
                syncFrames(executed);
                c.pending_ |= V830Cpu::kTraceLimitsBit;
            }
            if (c.observer_->watchedPc(pc, c.cycles_ + executed)) {
                stop = V830Stop::Observer;
                goto done;
            }
        }
    }
    skip = false;
    ORV_EXECUTE();

    // --- register forms -------------------------------------------------------
op_mov_r:
    r[d->r2] = r[d->r1];
    ORV_SEQ();
op_add_r:
    r[d->r2] = add(r[d->r2], r[d->r1]);
    ORV_SEQ();
op_sub_r:
    r[d->r2] = sub(r[d->r2], r[d->r1]);
    ORV_SEQ();
op_cmp_r:
    sub(r[d->r2], r[d->r1]);
    ORV_SEQ();
op_shl_r:
    r[d->r2] = shiftLeft(r[d->r2], r[d->r1] & 31);
    ORV_SEQ();
op_shl_i:
    r[d->r2] = shiftLeft(r[d->r2], d->imm);
    ORV_SEQ();
op_shr_r:
    r[d->r2] = shiftRight(r[d->r2], r[d->r1] & 31);
    ORV_SEQ();
op_shr_i:
    r[d->r2] = shiftRight(r[d->r2], d->imm);
    ORV_SEQ();
op_sar_r:
    r[d->r2] = shiftArithmetic(r[d->r2], r[d->r1] & 31);
    ORV_SEQ();
op_sar_i:
    r[d->r2] = shiftArithmetic(r[d->r2], d->imm);
    ORV_SEQ();
op_jmp:
    next = r[d->r1] & ~1u;
    // A jump through the link pointer is the return of a call.
    ORV_NEXT(V830Flow::JumpRegister);
op_mul: {
    const int64_t prod = int64_t{s32(r[d->r2])} * s32(r[d->r1]);
    const uint32_t lo = static_cast<uint32_t>(prod);
    const bool ov = prod != int64_t{s32(lo)};
    r[30] = static_cast<uint32_t>(static_cast<uint64_t>(prod) >> 32);
    r[d->r2] = lo;
    setFlags((lo == 0 ? psw::Z : 0) | (lo >> 31 ? psw::S : 0) | (ov ? psw::OV : 0), psw::Z | psw::S | psw::OV);
    ORV_SEQ();
}
op_mulu: {
    const uint64_t prod = uint64_t{r[d->r2]} * r[d->r1];
    const uint32_t lo = static_cast<uint32_t>(prod);
    const bool ov = (prod >> 32) != 0;
    r[30] = static_cast<uint32_t>(prod >> 32);
    r[d->r2] = lo;
    setFlags((lo == 0 ? psw::Z : 0) | (lo >> 31 ? psw::S : 0) | (ov ? psw::OV : 0), psw::Z | psw::S | psw::OV);
    ORV_SEQ();
}
op_div: {
    ORV_IN_FLIGHT();
    const uint32_t divisor = r[d->r1];
    if (divisor == 0) {
        if (!raise(v830exc::kZeroDivision, pc, kVectorBase | v830exc::kZeroDivision, next))
            ORV_STOP_HERE(V830Stop::Fatal);
        ORV_NEXT(V830Flow::Exception);
    }
    const uint32_t dividend = r[d->r2];
    uint32_t q, rem;
    bool ov = false;
    if (d->op == V830Op::DIVU) {
        q = dividend / divisor;
        rem = dividend % divisor;
    } else if (dividend == 0x80000000u && divisor == 0xFFFFFFFFu) {
        q = 0x80000000u;
        rem = 0;
        ov = true;
    } else {
        q = static_cast<uint32_t>(s32(dividend) / s32(divisor));
        rem = static_cast<uint32_t>(s32(dividend) % s32(divisor));
    }
    r[30] = rem;
    r[d->r2] = q;
    setFlags((q == 0 ? psw::Z : 0) | (q >> 31 ? psw::S : 0) | (ov ? psw::OV : 0), psw::Z | psw::S | psw::OV);
    ORV_SEQ();
}
op_or:
    r[d->r2] |= r[d->r1];
    setLogical(r[d->r2]);
    ORV_SEQ();
op_and:
    r[d->r2] &= r[d->r1];
    setLogical(r[d->r2]);
    ORV_SEQ();
op_xor:
    r[d->r2] ^= r[d->r1];
    setLogical(r[d->r2]);
    ORV_SEQ();
op_not:
    r[d->r2] = ~r[d->r1];
    setLogical(r[d->r2]);
    ORV_SEQ();

    // --- 5-bit immediate forms and system instructions ------------------------
op_mov_i:
    r[d->r2] = d->imm;
    ORV_SEQ();
op_add_i:
    r[d->r2] = add(r[d->r2], d->imm);
    ORV_SEQ();
op_cmp_i:
    sub(r[d->r2], d->imm);
    ORV_SEQ();
op_setf:
    r[d->r2] = condition(d->r1) ? 1 : 0;
    ORV_SEQ();
op_trap:
    ORV_IN_FLIGHT();
    if (!raise(v830exc::kTrap0 + d->imm, pc + 2, kVectorBase | ((v830exc::kTrap0 + d->imm) & 0xFFF0), next))
        ORV_STOP_HERE(V830Stop::Fatal);
    ORV_NEXT(V830Flow::Trap);
op_reti: {
    uint32_t& p = psw();
    if (p & psw::NP) {
        next = c.sr_[kFEPC] & ~1u;
        p = c.sr_[kFEPSW];
    } else {
        next = c.sr_[kEIPC] & ~1u;
        p = c.sr_[kEIPSW];
    }
    ORV_NEXT(V830Flow::Return);
}
op_brkret:
    next = c.sr_[kDPC] & ~1u;
    psw() = c.sr_[kDPSW];
    ORV_NEXT(V830Flow::DebugReturn);
op_halt:
    c.pending_ |= V830Cpu::kHaltBit;
    if (!interruptAcceptable()) {
        after = V830Stop::Halted;
        goto retire_then_stop;
    }
    ORV_SEQ();
op_brkpnt:
    c.sr_[kDPC] = next;
    c.sr_[kDPSW] = psw();
    after = V830Stop::BreakInstruction;
    goto retire_then_stop;
op_ldsr:
    c.setSysReg(d->r1, r[d->r2]);
    ORV_SEQ();
op_stsr:
    r[d->r2] = c.sr_[d->r1];
    ORV_SEQ();
op_ei:
    psw() &= ~psw::ID;
    ORV_SEQ();
op_di:
    psw() |= psw::ID;
    ORV_SEQ();
op_nop:
    // NOP, and the cache instructions: no cache is simulated.
    ORV_SEQ();

    // --- branches -----------------------------------------------------------------
op_bcond:
    if (condition(d->r2)) {
        next = d->imm;
        ORV_NEXT(V830Flow::BranchTaken);
    }
    ORV_SEQ();
op_jump:
    next = d->imm;
    ORV_NEXT(V830Flow::Jump);
op_jal:
    r[31] = pc + 4;
    next = d->imm;
    ORV_NEXT(V830Flow::JumpAndLink);

    // --- 16-bit immediate forms -------------------------------------------------
op_movea:
    // MOVEA and MOVHI: the decoder has shifted MOVHI's immediate.
    r[d->r2] = r[d->r1] + d->imm;
    ORV_SEQ();
op_addi:
    r[d->r2] = add(r[d->r1], d->imm);
    ORV_SEQ();
op_ori:
    r[d->r2] = r[d->r1] | d->imm;
    setLogical(r[d->r2]);
    ORV_SEQ();
op_andi:
    r[d->r2] = r[d->r1] & d->imm;
    setLogical(r[d->r2]);
    ORV_SEQ();
op_xori:
    r[d->r2] = r[d->r1] ^ d->imm;
    setLogical(r[d->r2]);
    ORV_SEQ();
op_muli:
    r[d->r2] = r[d->r1] * d->imm;
    ORV_SEQ();
op_maci:
    r[d->r2] = r[d->r2] + r[d->r1] * d->imm;
    ORV_SEQ();

    // --- loads, stores, ports -------------------------------------------------------
op_ld_b: {
    ORV_IN_FLIGHT();
    uint32_t v;
    if (!load<Mode>(r[d->r1] + d->imm, 1, v)) ORV_STOP_HERE(V830Stop::BusError);
    r[d->r2] = static_cast<uint32_t>(static_cast<int8_t>(v));
    ORV_SEQ();
}
op_ld_h: {
    ORV_IN_FLIGHT();
    uint32_t v;
    if (!load<Mode>(r[d->r1] + d->imm, 2, v)) ORV_STOP_HERE(V830Stop::BusError);
    r[d->r2] = static_cast<uint32_t>(static_cast<int16_t>(v));
    ORV_SEQ();
}
op_ld_w: {
    ORV_IN_FLIGHT();
    uint32_t v;
    if (!load<Mode>(r[d->r1] + d->imm, 4, v)) ORV_STOP_HERE(V830Stop::BusError);
    r[d->r2] = v;
    ORV_SEQ();
}
op_st_b:
    ORV_IN_FLIGHT();
    if (!store<Mode>(r[d->r1] + d->imm, 1, r[d->r2])) ORV_STOP_HERE(V830Stop::BusError);
    ORV_SEQ();
op_st_h:
    ORV_IN_FLIGHT();
    if (!store<Mode>(r[d->r1] + d->imm, 2, r[d->r2])) ORV_STOP_HERE(V830Stop::BusError);
    ORV_SEQ();
op_st_w:
    ORV_IN_FLIGHT();
    if (!store<Mode>(r[d->r1] + d->imm, 4, r[d->r2])) ORV_STOP_HERE(V830Stop::BusError);
    ORV_SEQ();
op_in_b:
    ORV_IN_FLIGHT();
    r[d->r2] = in_<Mode>(r[d->r1] + d->imm, 1);
    ORV_SEQ();
op_in_h:
    ORV_IN_FLIGHT();
    r[d->r2] = in_<Mode>(r[d->r1] + d->imm, 2);
    ORV_SEQ();
op_in_w:
    ORV_IN_FLIGHT();
    r[d->r2] = in_<Mode>(r[d->r1] + d->imm, 4);
    ORV_SEQ();
op_out_b:
    ORV_IN_FLIGHT();
    out_<Mode>(r[d->r1] + d->imm, 1, r[d->r2]);
    ORV_SEQ();
op_out_h:
    ORV_IN_FLIGHT();
    out_<Mode>(r[d->r1] + d->imm, 2, r[d->r2]);
    ORV_SEQ();
op_out_w:
    ORV_IN_FLIGHT();
    out_<Mode>(r[d->r1] + d->imm, 4, r[d->r2]);
    ORV_SEQ();
op_caxi: {
    ORV_IN_FLIGHT();
    const uint32_t address = (r[d->r1] + d->imm) & ~3u;
    uint32_t old;
    if (!load<Mode>(address, 4, old)) ORV_STOP_HERE(V830Stop::BusError);
    const uint32_t compare = r[d->r2];
    sub(compare, old);
    if (!store<Mode>(address, 4, compare == old ? r[30] : old)) ORV_STOP_HERE(V830Stop::BusError);
    r[d->r2] = old;
    ORV_SEQ();
}

    // --- bit strings ------------------------------------------------------------------
op_bitstring: {
    ORV_IN_FLIGHT();
    const int finished = bitString<Mode>(d->op);
    if (finished < 0) ORV_STOP_HERE(V830Stop::BusError);
    in.stringInProgress = finished == 0;
    if (finished == 0) {
        // Not finished: the registers hold the progress and the same
        // instruction runs again, so interrupts can come in between. A pass
        // is neither recorded nor shown to the observer: the instruction is,
        // once, when its last pass completes.
        if (singleStep) budget = executed + 2;  // a step finishes the whole instruction
        ++executed;
        if constexpr ((Mode & kRunTrace) != 0) {
            // The pass's cycle, for the cycle counts the trace rebuilds; a
            // pass is not a frame.
            V830TraceRecorder& t = c.trace_;
            if (t.on) {
                if (t.put1(pc, v830trace::kPass)) t.slotsFull();
            }
            ++framesSynced;
            ++framesEnd;
        }
        limit = std::min(budget, framesEnd);
        c.pc_ = pc;
        goto head;
    }
    ORV_SEQ();
}

    // --- floating point ---------------------------------------------------------------
op_float: {
    ORV_IN_FLIGHT();
    const V830FloatResult f = v830Float(d->op, r[d->r2], r[d->r1]);
    if (f.exception) {
        psw() |= f.flags & ~(psw::Z | psw::S | psw::OV | psw::CY);
        if (!raise(f.exception, pc, kVectorBase | v830exc::kFpReservedOperand, next))
            ORV_STOP_HERE(V830Stop::Fatal);
        ORV_NEXT(V830Flow::Exception);
    }
    if (f.writes) r[d->r2] = f.value;
    psw() = (psw() & ~f.flagMask) | f.flags;
    ORV_SEQ();
}

    // --- three-operand additions --------------------------------------------------------
op_mul3:
    r[d->imm] = static_cast<uint32_t>(int64_t{s32(r[d->r2])} * s32(r[d->r1]));
    ORV_SEQ();
op_mult3:
    r[d->imm] = static_cast<uint32_t>(static_cast<uint64_t>(int64_t{s32(r[d->r2])} * s32(r[d->r1])) >> 32);
    ORV_SEQ();
op_mac3:
    r[d->imm] += static_cast<uint32_t>(int64_t{s32(r[d->r2])} * s32(r[d->r1]));
    ORV_SEQ();
op_mact3:
    r[d->imm] += static_cast<uint32_t>(static_cast<uint64_t>(int64_t{s32(r[d->r2])} * s32(r[d->r1])) >> 32);
    ORV_SEQ();
op_max3:
    r[d->imm] = static_cast<uint32_t>(std::max(s32(r[d->r2]), s32(r[d->r1])));
    ORV_SEQ();
op_min3:
    r[d->imm] = static_cast<uint32_t>(std::min(s32(r[d->r2]), s32(r[d->r1])));
    ORV_SEQ();
op_satadd3: {
    bool sat = false;
    const int64_t exact = d->op == V830Op::SATADD3 ? int64_t{s32(r[d->r2])} + s32(r[d->r1])
                                                    : int64_t{s32(r[d->r2])} - s32(r[d->r1]);
    r[d->imm] = saturate(exact, sat);
    if (sat) psw() |= psw::SAT;
    ORV_SEQ();
}
op_shld3: {
    const unsigned n = r[d->r1] & 31;
    const uint32_t dst = r[d->imm];
    r[d->imm] = n ? (dst << n) | (r[d->r2] >> (32 - n)) : dst;
    ORV_SEQ();
}
op_shrd3: {
    const unsigned n = r[d->r1] & 31;
    const uint32_t dst = r[d->imm];
    r[d->imm] = n ? (dst >> n) | (r[d->r2] << (32 - n)) : dst;
    ORV_SEQ();
}

op_illegal: {
    ORV_IN_FLIGHT();
    const uint32_t vector =
        (psw() & psw::EP) ? v830exc::kDuplexedVector : kVectorBase | v830exc::kIllegalOpcode;
    if (!(psw() & psw::NP) && !fetchable(vector)) {
        // No handler to run: stop and show the instruction instead.
        c.stopPc_ = pc;
        ORV_STOP_HERE(V830Stop::Unimplemented);
    }
    if (!raise(v830exc::kIllegalOpcode, pc, kVectorBase | v830exc::kIllegalOpcode, next))
        ORV_STOP_HERE(V830Stop::Fatal);
    ORV_NEXT(V830Flow::Exception);
}

op_unimplemented:
    // Block transfers, coprocessor, vector and packed operations.
    c.stopPc_ = pc;
    ORV_STOP_HERE(V830Stop::Unimplemented);

retire_then_stop:
    // HALT, STBY and BRKPNT complete, then the run stops.
    flow = V830Flow::Sequential;
    ORV_RECORD_RETIRED(after)
    c.pc_ = next;
    stop = after;

done:
#undef ORV_SEQ
#undef ORV_NEXT
#undef ORV_DISPATCH
#undef ORV_FETCH
#undef ORV_EXECUTE
#undef ORV_RECORD_RETIRED
#undef ORV_STOP_HERE
#undef ORV_IN_FLIGHT
    r[0] = 0;
    c.cycles_ += executed;
    c.lastFlow_ = flow;
    if constexpr ((Mode & kRunTrace) != 0) {
        // A frame limit reached by the last instruction still takes effect.
        c.pending_ &= ~V830Cpu::kTraceLimitsBit;
        syncFrames(executed);
        if (c.trace_.framesLeft == 0) c.trace_.limitReached(c.pc_, c.cycles_);
        c.trace_.runEnded(c.pc_, c.cycles_);
    }
    return {stop, executed};
}

template V830Cpu::RunResult V830Exec::run<0>(uint64_t, bool, bool, bool);
template V830Cpu::RunResult V830Exec::run<kRunObserve>(uint64_t, bool, bool, bool);
template V830Cpu::RunResult V830Exec::run<kRunTrace>(uint64_t, bool, bool, bool);
template V830Cpu::RunResult V830Exec::run<kRunObserve | kRunTrace>(uint64_t, bool, bool, bool);

}  // namespace zelsim
