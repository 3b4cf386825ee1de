// The execute step of the interpreter: one run of the fetch/decode/execute
// loop over a V830Cpu's state. Obs selects the loop that reports accesses and
// retired instructions to the observer; the other one never looks.
#pragma once

#include <cstring>

#include "v830_cpu.h"
#include "v830_internals.h"

namespace zelsim {

struct V830Exec {
    V830Cpu& c;
    V830Internals& in;
    uint32_t curPc = 0;       // the instruction in flight
    uint8_t accessIndex = 0;  // data accesses so far by that instruction
    bool observerStop = false;

    V830Exec(V830Cpu& cpu) : c(cpu), in(*cpu.in_) {}

    template <bool Obs>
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
    template <bool Obs>
    void note(uint32_t address, uint32_t value, unsigned size, bool write, bool io) {
        if constexpr (Obs) {
            if (c.observeAccesses_ && c.observer_) {
                const V830Access a{curPc, address, value, static_cast<uint8_t>(size), write, io,
                                   accessIndex};
                if (c.observer_->dataAccess(a)) observerStop = true;
            }
            ++accessIndex;
        }
    }
    template <bool Obs>
    bool load(uint32_t address, unsigned size, uint32_t& value) {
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
        note<Obs>(address, value, size, false, false);
        return true;
    }
    template <bool Obs>
    bool store(uint32_t address, unsigned size, uint32_t value) {
        address &= ~(size - 1);
        if (uint8_t* p = in.pages.writePtr(address)) {
            if (size == 4) {
                std::memcpy(p, &value, 4);
            } else if (size == 2) {
                const uint16_t h = static_cast<uint16_t>(value);
                std::memcpy(p, &h, 2);
            } else {
                *p = static_cast<uint8_t>(value);
            }
        } else {
            bool ok;
            if (size == 4) ok = c.bus_->write32(address, value);
            else if (size == 2) ok = c.bus_->write16(address, static_cast<uint16_t>(value));
            else ok = c.bus_->write8(address, static_cast<uint8_t>(value));
            if (!ok) {
                busError(address);
                return false;
            }
        }
        const uint32_t shown = size == 4 ? value : value & ((1u << (8 * size)) - 1);
        note<Obs>(address, shown, size, true, false);
        return true;
    }
    template <bool Obs>
    uint32_t in_(uint32_t port, unsigned size) {
        port &= ~(size - 1);
        uint32_t v = c.bus_->in(port, size);
        if (size < 4) v &= (1u << (8 * size)) - 1;
        note<Obs>(port, v, size, false, true);
        return v;
    }
    template <bool Obs>
    void out_(uint32_t port, unsigned size, uint32_t value) {
        port &= ~(size - 1);
        if (size < 4) value &= (1u << (8 * size)) - 1;
        c.bus_->out(port, size, value);
        note<Obs>(port, value, size, true, true);
    }

    // Whether instructions can be fetched at address (exception handlers).
    bool fetchable(uint32_t address) {
        if (in.pages.readPtr(address)) return true;
        uint16_t h;
        return c.bus_->fetch16(address, h);
    }

    // The decoded instruction at pc, or null after a fetch bus error. The
    // common case (same mapped page as the last fetch, cached decode) stays
    // inline.
    V830Decoded* fetch(uint32_t pc) {
        const uint32_t offset = pc & V830PageMap::kPageMask;
        if ((pc & ~V830PageMap::kPageMask) == in.fetchPage &&
            offset <= V830PageMap::kPageSize - 4) [[likely]] {
            uint32_t raw;
            std::memcpy(&raw, in.fetchHost + offset, 4);
            V830Decoded& d = in.decoded.slot(pc);
            if (d.pc == pc && d.raw == raw) [[likely]]
                return &d;
            d = v830Decode(pc, static_cast<uint16_t>(raw), static_cast<uint16_t>(raw >> 16));
            return &d;
        }
        return fetchSlow(pc);
    }
    V830Decoded* fetchSlow(uint32_t pc);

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
    template <bool Obs>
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
