// The execute step of the interpreter: one run of the fetch/decode/execute
// loop over a V830Cpu's state. The Mode bits select what the loop does
// besides executing: kRunObserve reports accesses and retired instructions
// to the observer, kRunTrace writes the trace recorder's entries. A loop
// without a bit never looks at what it does not do.
#pragma once

#include <algorithm>
#include <cstring>

#include "v830_cpu.h"
#include "v830_internals.h"

// The helpers of the interpreter's hot path are inlined into every handler.
#define ORV_HOT __attribute__((always_inline)) inline

namespace zelsim {

constexpr unsigned kRunObserve = 1;
constexpr unsigned kRunTrace = 2;

struct V830Exec {
    V830Cpu& c;
    V830Internals& in;
    uint32_t curPc = 0;       // the instruction in flight
    uint8_t accessIndex = 0;  // data accesses so far by this pass of the instruction
    uint8_t keptAccesses = 0; // accesses of the instruction at keptPc kept in the trace
    uint32_t keptPc = 1;      // 1 = none since the last instruction entry
    uint64_t curExecuted = 0; // instructions completed before the one in flight (recording)
    uint64_t framesSynced = 0;  // instructions completed when framesLeft was last counted off
    bool observerStop = false;

    V830Exec(V830Cpu& cpu) : c(cpu), in(*cpu.in_) {}

    template <unsigned Mode>
    V830Cpu::RunResult run(uint64_t budget, bool checkBreaks, bool skipFirst, bool singleStep);

    // --- flags ----------------------------------------------------------------
    uint32_t& psw() { return c.sr_[kPSW]; }
    void setFlags(uint32_t flags, uint32_t mask) { psw() = (psw() & ~mask) | flags; }
    void setZS(uint32_t v) {
        setFlags((v == 0 ? psw::Z : 0) | (v >> 31 ? psw::S : 0), psw::Z | psw::S);
    }
    // Logical results: Z, S from the value, OV cleared, CY kept.
    void setLogical(uint32_t v) {
        setFlags((v == 0 ? psw::Z : 0) | (v >> 31 ? psw::S : 0), psw::Z | psw::S | psw::OV);
    }
    uint32_t add(uint32_t a, uint32_t b) {
        const uint32_t r = a + b;
        uint32_t f = (r == 0 ? psw::Z : 0) | (r >> 31 ? psw::S : 0);
        if (((a ^ r) & (b ^ r)) >> 31) f |= psw::OV;
        if (r < a) f |= psw::CY;
        setFlags(f, psw::Z | psw::S | psw::OV | psw::CY);
        return r;
    }
    uint32_t sub(uint32_t a, uint32_t b) {
        const uint32_t r = a - b;
        uint32_t f = (r == 0 ? psw::Z : 0) | (r >> 31 ? psw::S : 0);
        if (((a ^ b) & (a ^ r)) >> 31) f |= psw::OV;
        if (a < b) f |= psw::CY;
        setFlags(f, psw::Z | psw::S | psw::OV | psw::CY);
        return r;
    }
    // Shifts: Z and S from the result, CY the last bit shifted out (0 for
    // a count of 0), OV cleared.
    uint32_t shifted(uint32_t res, uint32_t cy) {
        setFlags((res == 0 ? psw::Z : 0) | (res >> 31 ? psw::S : 0) | (cy ? psw::CY : 0),
                 psw::Z | psw::S | psw::OV | psw::CY);
        return res;
    }
    uint32_t shiftLeft(uint32_t v, unsigned n) { return shifted(v << n, n ? (v >> (32 - n)) & 1 : 0); }
    uint32_t shiftRight(uint32_t v, unsigned n) { return shifted(v >> n, n ? (v >> (n - 1)) & 1 : 0); }
    uint32_t shiftArithmetic(uint32_t v, unsigned n) {
        return shifted(static_cast<uint32_t>(static_cast<int32_t>(v) >> n), n ? (v >> (n - 1)) & 1 : 0);
    }
    bool condition(unsigned cond) const {
        const uint32_t p = c.sr_[kPSW];
        const bool z = p & psw::Z, s = p & psw::S, ov = p & psw::OV, cy = p & psw::CY;
        bool r;
        switch (cond & 7) {
        case 0: r = ov; break;
        case 1: r = cy; break;
        case 2: r = z; break;
        case 3: r = cy || z; break;
        case 4: r = s; break;
        case 5: r = true; break;
        case 6: r = s != ov; break;
        default: r = z || (s != ov); break;
        }
        return (cond & 8) ? !r : r;
    }

    // --- memory ---------------------------------------------------------------
    void busError(uint32_t address) {
        c.stopAddress_ = address;
        c.stopPc_ = curPc;
    }
    template <unsigned Mode>
    ORV_HOT void note(uint32_t address, uint32_t value, unsigned size, bool write, bool io) {
        if constexpr ((Mode & kRunObserve) != 0) {
            if (c.observeAccesses_ && c.observer_) {
                const V830Access a{curPc, address, value, static_cast<uint8_t>(size), write, io,
                                   accessIndex};
                if (c.observer_->dataAccess(a)) observerStop = true;
            }
            ++accessIndex;
        }
        if constexpr ((Mode & kRunTrace) != 0) {
            V830TraceRecorder& t = c.trace_;
            if (t.on) {
                if (curPc != keptPc) {
                    keptPc = curPc;
                    keptAccesses = 0;
                }
                if (!t.filtering && keptAccesses < V830TraceRecorder::kMaxAccessesPerFrame) [[likely]] {
                    keepAccess(address, value, size, write, io);
                } else {
                    recordAccess(address, value, size, write, io);
                }
            }
        }
    }
    // A data access into the trace: the common case inline, the filter
    // and the overflow of a frame apart.
    ORV_HOT void keepAccess(uint32_t address, uint32_t value, unsigned size, bool write, bool io) {
        V830TraceRecorder& t = c.trace_;
        const uint32_t kind = v830trace::kAccess | (size >> 1) << v830trace::kSizeShift |
                              (write ? v830trace::kWrite : 0) | (io ? v830trace::kIo : 0) |
                              uint32_t{keptAccesses} << v830trace::kIndexShift;
        ++keptAccesses;
        if (t.put2(address, value, curPc, kind)) [[unlikely]] t.slotsFull();
    }
    void recordAccess(uint32_t address, uint32_t value, unsigned size, bool write, bool io);
    // A store replaced code that ran, whose words were kept first: a
    // recording marks the place, so that the instructions before the store
    // read back the words they ran and those after it the new ones, even
    // where no data record splits the stretch.
    template <unsigned Mode>
    void markCodeWrite() {
        if constexpr ((Mode & kRunTrace) != 0) {
            V830TraceRecorder& t = c.trace_;
            if (t.on) t.mark(v830trace::kMarkCodeWrite, 0, 0, curPc);
        }
    }

    // The trace entry of a retired instruction that left the sequence for
    // `next`. The ring does not move during a run, so the caller passes it.
    ORV_HOT void recordFlow(V830TraceSlot* ring, uint32_t mask, uint32_t pc, uint32_t next, const V830Decoded* d,
                            V830Flow flow) {
        V830TraceRecorder& t = c.trace_;
        if (!t.on) return;
        keptPc = 1;
        // The same entry again with nothing recorded since: a loop round.
        if (pc == t.repeatPc && next == t.repeatNext && t.n == t.repeatAt && t.repeats != ~0u) {
            ++t.repeats;
            return;
        }
        if (t.repeats != 0) {
            t.flushRepeats();
            if (!t.on) return;  // that filled the ring
        }
        // The recorder's fields are read and written before the slots,
        // which the compiler must assume may overwrite anything.
        const uint64_t n = t.n;
        const uint64_t limit = t.slotLimit;
        const uint32_t kind = v830trace::kInstruction | static_cast<uint32_t>(flow) << v830trace::kFlowShift |
                              (d->length == 4 ? v830trace::kLong : 0);
        t.n = n + 2;
        t.repeatPc = pc;
        t.repeatNext = next;
        t.repeatAt = n + 2;
        storeSlot(&ring[n & mask], pc, d->raw);
        storeSlot(&ring[(n + 1) & mask], next, kind);
        if (n + 2 >= limit) [[unlikely]] t.slotsFull();
    }
    // The frames recorded since the last count come off framesLeft: the
    // loop counts instructions, not frames, and the recorder's frame count
    // is brought up to date only where it is read or changed (a recorder
    // call, a limit, the end of the run). Unfinished passes of a bit-string
    // instruction are not frames (see the pass); overflow frames are.
    void syncFrames(uint64_t executed) {
        V830TraceRecorder& t = c.trace_;
        if (t.on && t.framesLeft != V830TraceRecorder::kNoLimit) {
            // An overflow frame may take the count one past the limit.
            const uint64_t frames = executed - framesSynced;
            if (frames > t.framesLeft) t.framesPast(frames - t.framesLeft);
            t.framesLeft -= std::min(t.framesLeft, frames);
        }
        framesSynced = executed;
    }
    // The instruction count at which the recorder's frame limit falls.
    uint64_t frameLimit(uint64_t executed) const {
        const V830TraceRecorder& t = c.trace_;
        if (!t.on || t.framesLeft == V830TraceRecorder::kNoLimit) return ~uint64_t{0};
        return executed + t.framesLeft;
    }
    // The observer's view of a retired instruction; true = the run stops.
    bool observeRetired(uint32_t pc, const V830Decoded* d, uint32_t next, V830Flow flow, uint64_t executed) {
        if (c.observeInstructions_ && c.observer_) {
            const V830Retired rec{pc, static_cast<uint16_t>(d->raw),
                                  d->length == 4 ? static_cast<uint16_t>(d->raw >> 16) : uint16_t{0},
                                  d->length, flow, next, c.cycles_ + executed};
            if (c.observer_->retired(rec)) observerStop = true;
        }
        return observerStop;
    }
    template <unsigned Mode>
    ORV_HOT bool load(uint32_t address, unsigned size, uint32_t& value) {
        address &= ~(size - 1);
        if (const uint8_t* p = in.pages.readPtr(address)) {
            if (size == 4) {
                std::memcpy(&value, p, 4);
            } else if (size == 2) {
                uint16_t h;
                std::memcpy(&h, p, 2);
                value = h;
            } else {
                value = *p;
            }
        } else {
            bool ok;
            if (size == 4) {
                ok = c.bus_->read32(address, value);
            } else if (size == 2) {
                uint16_t h = 0;
                ok = c.bus_->read16(address, h);
                value = h;
            } else {
                uint8_t b = 0;
                ok = c.bus_->read8(address, b);
                value = b;
            }
            if (!ok) {
                busError(address);
                return false;
            }
        }
        note<Mode>(address, value, size, false, false);
        return true;
    }
    static ORV_HOT void put(uint8_t* p, unsigned size, uint32_t value) {
        if (size == 4) {
            std::memcpy(p, &value, 4);
        } else if (size == 2) {
            const uint16_t h = static_cast<uint16_t>(value);
            std::memcpy(p, &h, 2);
        } else {
            *p = static_cast<uint8_t>(value);
        }
    }
    template <unsigned Mode>
    ORV_HOT bool store(uint32_t address, unsigned size, uint32_t value) {
        address &= ~(size - 1);
        if (uint8_t* p = in.pages.writePtr(address)) {
            put(p, size, value);
        } else if (uint8_t* g = in.pages.guardedPtr(address)) {
            const bool overCode = in.pages.ran(address);
            if (overCode) c.keepCodeWords(address, size);
            put(g, size, value);
            if (overCode) markCodeWrite<Mode>();
        } else {
            // The board keeps the words of code it writes over itself.
            const bool overCode = in.pages.ran(address);
            bool ok;
            if (size == 4) ok = c.bus_->write32(address, value);
            else if (size == 2) ok = c.bus_->write16(address, static_cast<uint16_t>(value));
            else ok = c.bus_->write8(address, static_cast<uint8_t>(value));
            if (!ok) {
                busError(address);
                return false;
            }
            if (overCode) markCodeWrite<Mode>();
        }
        const uint32_t shown = size == 4 ? value : value & ((1u << (8 * size)) - 1);
        note<Mode>(address, shown, size, true, false);
        return true;
    }
    template <unsigned Mode>
    uint32_t in_(uint32_t port, unsigned size) {
        port &= ~(size - 1);
        uint32_t v = c.bus_->in(port, size);
        if (size < 4) v &= (1u << (8 * size)) - 1;
        note<Mode>(port, v, size, false, true);
        return v;
    }
    template <unsigned Mode>
    void out_(uint32_t port, unsigned size, uint32_t value) {
        port &= ~(size - 1);
        if (size < 4) value &= (1u << (8 * size)) - 1;
        c.bus_->out(port, size, value);
        note<Mode>(port, value, size, true, true);
    }

    // Whether instructions can be fetched at address (exception handlers).
    bool fetchable(uint32_t address) {
        if (in.pages.readPtr(address)) return true;
        uint16_t h;
        return c.bus_->fetch16(address, h);
    }

    // The decoded instruction at pc when the interpreter's cache has none
    // (or its bytes changed); null after a fetch bus error.
    V830Decoded* fetchSlow(uint32_t pc);
    // Code runs from pc: the trace reads its words back from memory later,
    // so stores over them keep the words they replace.
    void markRan(uint32_t pc, unsigned length);

    // --- exceptions -----------------------------------------------------------
    // Enters the handler of an exception raised by the instruction at curPc.
    // false = fatal (PSW.NP was set): the CPU must stop.
    bool raise(uint32_t code, uint32_t restorePc, uint32_t vector, uint32_t& next);
    // Whether an interrupt or NMI would be accepted now.
    bool interruptAcceptable() const;
    // Accepts the most urgent acceptable interrupt; false when none is.
    bool acceptInterrupt(V830Retired& record);

    // --- instruction groups in their own files --------------------------------
    // Bit strings: returns 1 when the instruction completed, 0 when it made
    // progress and must run again (restartable), -1 on a bus error.
    template <unsigned Mode>
    int bitString(V830Op op);
};

// Floating point in IEEE single precision (v830_float.cpp).
struct V830FloatResult {
    uint32_t value;
    uint32_t flags;      // new Z, S, OV, CY and the sticky floating-point bits to OR in
    uint32_t flagMask;   // which of Z, S, OV, CY the instruction sets
    uint32_t exception;  // 0, or the exception code to raise (value not written)
    bool writes;         // CMPF.S writes no register
};
V830FloatResult v830Float(V830Op op, uint32_t reg2, uint32_t reg1);

}  // namespace zelsim
