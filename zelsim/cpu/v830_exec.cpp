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
    const uint32_t page = pc & ~V830PageMap::kPageMask;
    uint8_t* host = in.pages.pageRead(pc);
    if (host) {
        // Remember the page for the inline fetch that follows.
        in.fetchPage = page;
        in.fetchHost = host;
        const uint32_t offset = pc & V830PageMap::kPageMask;
        if (offset <= V830PageMap::kPageSize - 4) return fetch(pc);
    }
    // Through the bus, halfword by halfword (also the last halfword of a
    // mapped page).
    uint32_t raw;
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
    raw = h1 | (uint32_t{h2} << 16);
    V830Decoded& d = in.decoded.slot(pc);
    if (d.pc == pc && d.raw == raw) return &d;
    d = v830Decode(pc, h1, h2);
    return &d;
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

template <bool Obs>
V830Cpu::RunResult V830Exec::run(uint64_t budget, bool checkBreaks, bool skipFirst,
                                 bool singleStep) {
    uint64_t executed = 0;
    V830Stop stop = V830Stop::None;
    bool first = true;
    uint32_t* const r = c.r_;

    while (executed < budget) {
        if (c.pending_) [[unlikely]] {
            if (c.pending_ & V830Cpu::kStopBit) {
                c.pending_ &= ~V830Cpu::kStopBit;
                stop = V830Stop::Requested;
                break;
            }
            V830Retired entry;
            if (acceptInterrupt(entry)) {
                first = false;
                entry.cycle = c.cycles_ + executed;
                if constexpr (Obs) {
                    if (c.observeInstructions_ && c.observer_ && c.observer_->retired(entry)) {
                        stop = V830Stop::Observer;
                        break;
                    }
                }
                if (singleStep) break;
                continue;
            }
            if (c.pending_ & V830Cpu::kHaltBit) {
                stop = V830Stop::Halted;
                break;
            }
        }

        const uint32_t pc = c.pc_;
        if (checkBreaks && !(first && skipFirst) && in.breaks.maybe(pc) && !in.stringInProgress &&
            in.breaks.contains(pc)) [[unlikely]] {
            stop = V830Stop::Breakpoint;
            break;
        }
        first = false;

        curPc = pc;
        const V830Decoded* d = fetch(pc);
        if (!d) [[unlikely]] {
            stop = V830Stop::BusError;
            break;
        }
        r[0] = 0;
        if constexpr (Obs) {
            accessIndex = 0;
            observerStop = false;
        }
        uint32_t next = pc + d->length;
        V830Flow flow = V830Flow::Sequential;
        V830Stop after = V830Stop::None;  // a stop that follows the completed instruction
        const unsigned r1 = d->r1, r2 = d->r2;

        switch (d->op) {
        // --- register forms ---------------------------------------------------
        case V830Op::MOV_R: r[r2] = r[r1]; break;
        case V830Op::ADD_R: r[r2] = add(r[r2], r[r1]); break;
        case V830Op::SUB_R: r[r2] = sub(r[r2], r[r1]); break;
        case V830Op::CMP_R: sub(r[r2], r[r1]); break;
        case V830Op::SHL_R: case V830Op::SHL_I: {
            const unsigned n = (d->op == V830Op::SHL_R ? r[r1] : d->imm) & 31;
            const uint32_t v = r[r2];
            const uint32_t res = v << n;
            const uint32_t cy = n ? (v >> (32 - n)) & 1 : 0;
            r[r2] = res;
            setFlags((res == 0 ? psw::Z : 0) | (res >> 31 ? psw::S : 0) | (cy ? psw::CY : 0),
                     psw::Z | psw::S | psw::OV | psw::CY);
            break;
        }
        case V830Op::SHR_R: case V830Op::SHR_I: {
            const unsigned n = (d->op == V830Op::SHR_R ? r[r1] : d->imm) & 31;
            const uint32_t v = r[r2];
            const uint32_t res = v >> n;
            const uint32_t cy = n ? (v >> (n - 1)) & 1 : 0;
            r[r2] = res;
            setFlags((res == 0 ? psw::Z : 0) | (res >> 31 ? psw::S : 0) | (cy ? psw::CY : 0),
                     psw::Z | psw::S | psw::OV | psw::CY);
            break;
        }
        case V830Op::SAR_R: case V830Op::SAR_I: {
            const unsigned n = (d->op == V830Op::SAR_R ? r[r1] : d->imm) & 31;
            const uint32_t v = r[r2];
            const uint32_t res = static_cast<uint32_t>(s32(v) >> n);
            const uint32_t cy = n ? (v >> (n - 1)) & 1 : 0;
            r[r2] = res;
            setFlags((res == 0 ? psw::Z : 0) | (res >> 31 ? psw::S : 0) | (cy ? psw::CY : 0),
                     psw::Z | psw::S | psw::OV | psw::CY);
            break;
        }
        case V830Op::JMP:
            next = r[r1] & ~1u;
            flow = V830Flow::JumpRegister;
            break;
        case V830Op::MUL: {
            const int64_t prod = int64_t{s32(r[r2])} * s32(r[r1]);
            const uint32_t lo = static_cast<uint32_t>(prod);
            const bool ov = prod != int64_t{s32(lo)};
            r[30] = static_cast<uint32_t>(static_cast<uint64_t>(prod) >> 32);
            r[r2] = lo;
            setFlags((lo == 0 ? psw::Z : 0) | (lo >> 31 ? psw::S : 0) | (ov ? psw::OV : 0),
                     psw::Z | psw::S | psw::OV);
            break;
        }
        case V830Op::MULU: {
            const uint64_t prod = uint64_t{r[r2]} * r[r1];
            const uint32_t lo = static_cast<uint32_t>(prod);
            const bool ov = (prod >> 32) != 0;
            r[30] = static_cast<uint32_t>(prod >> 32);
            r[r2] = lo;
            setFlags((lo == 0 ? psw::Z : 0) | (lo >> 31 ? psw::S : 0) | (ov ? psw::OV : 0),
                     psw::Z | psw::S | psw::OV);
            break;
        }
        case V830Op::DIV: case V830Op::DIVU: {
            const uint32_t divisor = r[r1];
            if (divisor == 0) {
                flow = V830Flow::Exception;
                if (!raise(v830exc::kZeroDivision, pc, kVectorBase | v830exc::kZeroDivision, next)) {
                    stop = V830Stop::Fatal;
                    goto stopped;
                }
                break;
            }
            const uint32_t dividend = r[r2];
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
            r[r2] = q;
            setFlags((q == 0 ? psw::Z : 0) | (q >> 31 ? psw::S : 0) | (ov ? psw::OV : 0),
                     psw::Z | psw::S | psw::OV);
            break;
        }
        case V830Op::OR: r[r2] |= r[r1]; setLogical(r[r2]); break;
        case V830Op::AND: r[r2] &= r[r1]; setLogical(r[r2]); break;
        case V830Op::XOR: r[r2] ^= r[r1]; setLogical(r[r2]); break;
        case V830Op::NOT: r[r2] = ~r[r1]; setLogical(r[r2]); break;

        // --- 5-bit immediate forms and system instructions --------------------
        case V830Op::MOV_I: r[r2] = d->imm; break;
        case V830Op::ADD_I: r[r2] = add(r[r2], d->imm); break;
        case V830Op::CMP_I: sub(r[r2], d->imm); break;
        case V830Op::SETF: r[r2] = condition(r1) ? 1 : 0; break;
        case V830Op::TRAP:
            flow = V830Flow::Trap;
            if (!raise(v830exc::kTrap0 + d->imm, pc + 2,
                       kVectorBase | ((v830exc::kTrap0 + d->imm) & 0xFFF0), next)) {
                stop = V830Stop::Fatal;
                goto stopped;
            }
            break;
        case V830Op::RETI: {
            uint32_t& p = psw();
            if (p & psw::NP) {
                next = c.sr_[kFEPC] & ~1u;
                p = c.sr_[kFEPSW];
            } else {
                next = c.sr_[kEIPC] & ~1u;
                p = c.sr_[kEIPSW];
            }
            flow = V830Flow::Return;
            break;
        }
        case V830Op::BRKRET:
            next = c.sr_[kDPC] & ~1u;
            psw() = c.sr_[kDPSW];
            flow = V830Flow::DebugReturn;
            break;
        case V830Op::HALT: case V830Op::STBY:
            c.pending_ |= V830Cpu::kHaltBit;
            if (!interruptAcceptable()) after = V830Stop::Halted;
            break;
        case V830Op::LDSR: c.setSysReg(r1, r[r2]); break;
        case V830Op::STSR: r[r2] = c.sr_[r1]; break;
        case V830Op::EI: psw() &= ~psw::ID; break;
        case V830Op::DI: psw() |= psw::ID; break;
        case V830Op::BRKPNT:
            c.sr_[kDPC] = next;
            c.sr_[kDPSW] = psw();
            after = V830Stop::BreakInstruction;
            break;
        case V830Op::NOP:
        case V830Op::ICINV: case V830Op::DCINV: case V830Op::DCWB:  // no cache is simulated
            break;

        // --- branches ------------------------------------------------------------
        case V830Op::BCOND:
            if (condition(r2)) {
                next = d->imm;
                flow = V830Flow::BranchTaken;
            }
            break;
        case V830Op::BR: case V830Op::JR:
            next = d->imm;
            flow = V830Flow::Jump;
            break;
        case V830Op::JAL:
            r[31] = pc + 4;
            next = d->imm;
            flow = V830Flow::JumpAndLink;
            break;

        // --- 16-bit immediate forms ---------------------------------------------
        case V830Op::MOVEA: r[r2] = r[r1] + d->imm; break;
        case V830Op::MOVHI: r[r2] = r[r1] + d->imm; break;
        case V830Op::ADDI: r[r2] = add(r[r1], d->imm); break;
        case V830Op::ORI: r[r2] = r[r1] | d->imm; setLogical(r[r2]); break;
        case V830Op::ANDI: r[r2] = r[r1] & d->imm; setLogical(r[r2]); break;
        case V830Op::XORI: r[r2] = r[r1] ^ d->imm; setLogical(r[r2]); break;
        case V830Op::MULI: r[r2] = r[r1] * d->imm; break;
        case V830Op::MACI: r[r2] = r[r2] + r[r1] * d->imm; break;

        // --- loads, stores, ports -------------------------------------------------
        case V830Op::LD_B: {
            uint32_t v;
            if (!load<Obs>(r[r1] + d->imm, 1, v)) { stop = V830Stop::BusError; goto stopped; }
            r[r2] = static_cast<uint32_t>(static_cast<int8_t>(v));
            break;
        }
        case V830Op::LD_H: {
            uint32_t v;
            if (!load<Obs>(r[r1] + d->imm, 2, v)) { stop = V830Stop::BusError; goto stopped; }
            r[r2] = static_cast<uint32_t>(static_cast<int16_t>(v));
            break;
        }
        case V830Op::LD_W: {
            uint32_t v;
            if (!load<Obs>(r[r1] + d->imm, 4, v)) { stop = V830Stop::BusError; goto stopped; }
            r[r2] = v;
            break;
        }
        case V830Op::ST_B:
            if (!store<Obs>(r[r1] + d->imm, 1, r[r2])) { stop = V830Stop::BusError; goto stopped; }
            break;
        case V830Op::ST_H:
            if (!store<Obs>(r[r1] + d->imm, 2, r[r2])) { stop = V830Stop::BusError; goto stopped; }
            break;
        case V830Op::ST_W:
            if (!store<Obs>(r[r1] + d->imm, 4, r[r2])) { stop = V830Stop::BusError; goto stopped; }
            break;
        case V830Op::IN_B: r[r2] = in_<Obs>(r[r1] + d->imm, 1); break;
        case V830Op::IN_H: r[r2] = in_<Obs>(r[r1] + d->imm, 2); break;
        case V830Op::IN_W: r[r2] = in_<Obs>(r[r1] + d->imm, 4); break;
        case V830Op::OUT_B: out_<Obs>(r[r1] + d->imm, 1, r[r2]); break;
        case V830Op::OUT_H: out_<Obs>(r[r1] + d->imm, 2, r[r2]); break;
        case V830Op::OUT_W: out_<Obs>(r[r1] + d->imm, 4, r[r2]); break;
        case V830Op::CAXI: {
            const uint32_t address = (r[r1] + d->imm) & ~3u;
            uint32_t old;
            if (!load<Obs>(address, 4, old)) { stop = V830Stop::BusError; goto stopped; }
            const uint32_t compare = r[r2];
            sub(compare, old);
            if (!store<Obs>(address, 4, compare == old ? r[30] : old)) {
                stop = V830Stop::BusError;
                goto stopped;
            }
            r[r2] = old;
            break;
        }

        // --- bit strings ------------------------------------------------------------
        case V830Op::SCH0BSU: case V830Op::SCH0BSD: case V830Op::SCH1BSU: case V830Op::SCH1BSD:
        case V830Op::ORBSU: case V830Op::ANDBSU: case V830Op::XORBSU: case V830Op::MOVBSU:
        case V830Op::ORNBSU: case V830Op::ANDNBSU: case V830Op::XORNBSU: case V830Op::NOTBSU: {
            const int done = bitString<Obs>(d->op);
            if (done < 0) {
                stop = V830Stop::BusError;
                goto stopped;
            }
            in.stringInProgress = done == 0;
            if (done == 0) {
                // Not finished: the registers hold the progress and the same
                // instruction runs again, so interrupts can come in between.
                next = pc;
                if (singleStep) budget = executed + 2;  // a step finishes the whole instruction
            }
            break;
        }

        // --- floating point -------------------------------------------------------------
        case V830Op::CMPF_S: case V830Op::CVT_WS: case V830Op::CVT_SW: case V830Op::ADDF_S:
        case V830Op::SUBF_S: case V830Op::MULF_S: case V830Op::DIVF_S: case V830Op::TRNC_SW: {
            const V830FloatResult f = v830Float(d->op, r[r2], r[r1]);
            if (f.exception) {
                psw() |= f.flags & ~(psw::Z | psw::S | psw::OV | psw::CY);
                flow = V830Flow::Exception;
                if (!raise(f.exception, pc, kVectorBase | v830exc::kFpReservedOperand, next)) {
                    stop = V830Stop::Fatal;
                    goto stopped;
                }
                break;
            }
            if (f.writes) r[r2] = f.value;
            psw() = (psw() & ~f.flagMask) | f.flags;
            break;
        }

        // --- three-operand additions ---------------------------------------------------
        case V830Op::MUL3:
            r[d->imm] = static_cast<uint32_t>(int64_t{s32(r[r2])} * s32(r[r1]));
            break;
        case V830Op::MULT3:
            r[d->imm] = static_cast<uint32_t>(
                static_cast<uint64_t>(int64_t{s32(r[r2])} * s32(r[r1])) >> 32);
            break;
        case V830Op::MAC3:
            r[d->imm] += static_cast<uint32_t>(int64_t{s32(r[r2])} * s32(r[r1]));
            break;
        case V830Op::MACT3:
            r[d->imm] += static_cast<uint32_t>(
                static_cast<uint64_t>(int64_t{s32(r[r2])} * s32(r[r1])) >> 32);
            break;
        case V830Op::MAX3: r[d->imm] = static_cast<uint32_t>(std::max(s32(r[r2]), s32(r[r1]))); break;
        case V830Op::MIN3: r[d->imm] = static_cast<uint32_t>(std::min(s32(r[r2]), s32(r[r1]))); break;
        case V830Op::SATADD3: case V830Op::SATSUB3: {
            bool sat = false;
            const int64_t exact = d->op == V830Op::SATADD3 ? int64_t{s32(r[r2])} + s32(r[r1])
                                                            : int64_t{s32(r[r2])} - s32(r[r1]);
            r[d->imm] = saturate(exact, sat);
            if (sat) psw() |= psw::SAT;
            break;
        }
        case V830Op::SHLD3: {
            const unsigned n = r[r1] & 31;
            const uint32_t dst = r[d->imm];
            r[d->imm] = n ? (dst << n) | (r[r2] >> (32 - n)) : dst;
            break;
        }
        case V830Op::SHRD3: {
            const unsigned n = r[r1] & 31;
            const uint32_t dst = r[d->imm];
            r[d->imm] = n ? (dst >> n) | (r[r2] << (32 - n)) : dst;
            break;
        }

        case V830Op::ILLEGAL: {
            const uint32_t vector = (psw() & psw::EP) ? v830exc::kDuplexedVector
                                                      : kVectorBase | v830exc::kIllegalOpcode;
            if (!(psw() & psw::NP) && !fetchable(vector)) {
                // No handler to run: stop and show the instruction instead.
                c.stopPc_ = pc;
                stop = V830Stop::Unimplemented;
                goto stopped;
            }
            flow = V830Flow::Exception;
            if (!raise(v830exc::kIllegalOpcode, pc, kVectorBase | v830exc::kIllegalOpcode, next)) {
                stop = V830Stop::Fatal;
                goto stopped;
            }
            break;
        }

        default:
            // Block transfers, coprocessor, vector and packed operations.
            c.stopPc_ = pc;
            stop = V830Stop::Unimplemented;
            goto stopped;
        }

        c.pc_ = next;
        c.lastFlow_ = flow;
        ++executed;
        if constexpr (Obs) {
            if (c.observeInstructions_ && c.observer_) {
                if (!in.stringInProgress) {
                    const V830Retired rec{pc, static_cast<uint16_t>(d->raw),
                                          d->length == 4 ? static_cast<uint16_t>(d->raw >> 16)
                                                         : uint16_t{0},
                                          d->length, flow, next, c.cycles_ + executed};
                    if (c.observer_->retired(rec)) observerStop = true;
                }
            }
            if (observerStop) {
                stop = after != V830Stop::None ? after : V830Stop::Observer;
                break;
            }
        }
        if (after != V830Stop::None) [[unlikely]] {
            stop = after;
            break;
        }
    }
stopped:
    r[0] = 0;
    c.cycles_ += executed;
    return {stop, executed};
}

template V830Cpu::RunResult V830Exec::run<true>(uint64_t, bool, bool, bool);
template V830Cpu::RunResult V830Exec::run<false>(uint64_t, bool, bool, bool);

}  // namespace zelsim
