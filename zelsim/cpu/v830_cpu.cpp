/*
 * Holds the CPU's state between runs and starts the interpreter on it. run() and step() both go
 * through execute(), which drops stale decodes and then enters a V830Exec loop working on this
 * same object. Mapping changes mark the whole decode cache stale, while breakpoint and watch
 * changes forget single addresses at once. Interrupts, NMI and HALT share the word pending_, so
 * register writes and reset touch it too.
 */
#include "v830_cpu.h"

#include <algorithm>

#include "v830_exec.h"
#include "v830_internals.h"

namespace zelsim {
namespace {

// Has no state, so all CPUs can share it; with it in place bus_ is never null and codeHalfword()
// needs no check.
EmptyBus noBus;

// Processor identification and the task control word as the CPU reports
// them after reset.
constexpr uint32_t kPirValue = 0x00008300;
constexpr uint32_t kTkcwValue = 0x000000E0;
// PSW bits that exist; the others read as 0.
constexpr uint32_t kPswMask = 0x000FFFFF;

}  // namespace

// in_ has to exist before reset() runs, because reset() writes through it.
V830Cpu::V830Cpu() : bus_(&noBus), in_(std::make_unique<V830Internals>()) { reset(); }

// Defined here because the header only declares V830Internals, and unique_ptr needs the complete
// type to delete it.
V830Cpu::~V830Cpu() = default;

void V830Cpu::setBus(V830Bus* bus) {
    bus_ = bus ? bus : &noBus;
}

void V830Cpu::setObserver(V830Observer* observer) { observer_ = observer; }
void V830Cpu::observeAccesses(bool on) { observeAccesses_ = on; }
void V830Cpu::observeInstructions(bool on) { observeInstructions_ = on; }

void V830Cpu::mapMemory(uint32_t base, uint32_t size, uint8_t* host, bool writable) {
    in_->pages.map(base, size, host, writable);
    // Only marked here and cleared on the next execute(), so a series of mappings costs one clear.
    in_->decodedStale = true;
}

void V830Cpu::unmapMemory(uint32_t base, uint32_t size) {
    in_->pages.unmap(base, size);
    in_->decodedStale = true;
}

void V830Cpu::unmapAllMemory() {
    in_->pages.clear();
    in_->decodedStale = true;
}

void V830Cpu::setPc(uint32_t value) {
    pc_ = value & ~1u;
    pending_ &= ~kHaltBit;
    in_->stringInProgress = false;
}

void V830Cpu::setSysReg(unsigned n, uint32_t value) {
    switch (n) {
    case kECR: case kPIR: case kTKCW:
        return;  // read-only
    case kPSW:
        // Writing 0xFFF08000 stores 0x00008000, which is NP alone.
        sr_[kPSW] = value & kPswMask;
        return;
    default:
        if (n < 32) sr_[n] = value;
        return;
    }
}

bool V830Cpu::probeReg(unsigned n, uint32_t& value) const {
    if (n < 32) value = reg(n);
    else if (n == 32) value = pc_;
    else if (n < 65) value = sr_[n - 33];
    else return false;
    return true;
}

// Goes through the setters, so r0 stays 0, the PC stays even and PSW is masked. A write that a
// setter ignores still returns true; false means only that the number is above 64.
bool V830Cpu::setProbeReg(unsigned n, uint32_t value) {
    if (n < 32) setReg(n, value);
    else if (n == 32) setPc(value);
    else if (n < 65) setSysReg(n - 33, value);
    else return false;
    return true;
}

void V830Cpu::reset() {
    for (auto& r : r_) r = 0;
    for (auto& s : sr_) s = 0;
    pc_ = v830exc::kResetVector;
    // Stored directly, as setSysReg() would ignore ECR, PIR and TKCW. With NP set, an exception is
    // fatal until the program clears it.
    sr_[kPSW] = psw::NP;
    sr_[kECR] = v830exc::kReset;
    sr_[kPIR] = kPirValue;
    sr_[kTKCW] = kTkcwValue;
    pending_ = 0;
    lastFlow_ = V830Flow::Sequential;
    in_->stringInProgress = false;
}

void V830Cpu::raiseInterrupt(unsigned level) {
    // The bound protects the other flags in the word: level 16 would set the NMI bit and 17 the
    // HALT bit.
    if (level < 16) pending_ |= 1u << level;
}

void V830Cpu::clearInterrupt(unsigned level) {
    if (level < 16) pending_ &= ~(1u << level);
}

void V830Cpu::raiseNmi() { pending_ |= kNmiBit; }

// A decoded instruction carries the breakpoint filter's verdict for its
// address, so a change of the set forgets the decodes it concerns.
void V830Cpu::addBreakpoint(uint32_t address) {
    in_->breaks.add(address);
    in_->decoded.forget(address);
}
void V830Cpu::removeBreakpoint(uint32_t address) {
    in_->breaks.remove(address);
    in_->decoded.forget(address);
}
void V830Cpu::clearBreakpoints() {
    // Must precede the clear, which empties the list being walked.
    for (uint32_t address : in_->breaks.breaks()) in_->decoded.forget(address);
    in_->breaks.clear();
}
bool V830Cpu::hasBreakpoint(uint32_t address) const { return in_->breaks.contains(address); }
void V830Cpu::setWatches(std::vector<uint32_t> addresses) {
    // Sorted and without duplicates, {8, 4, 8} and {4, 8} compare equal and the second call
    // returns early.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    if (addresses == in_->breaks.watches()) return;
    for (uint32_t address : in_->breaks.watches()) in_->decoded.forget(address);
    for (uint32_t address : addresses) in_->decoded.forget(address);
    in_->breaks.setWatches(std::move(addresses));
}

// One interpreter loop per combination of observing and recording, so that
// a loop pays only for what it does.
V830Cpu::RunResult V830Cpu::execute(uint64_t budget, bool checkBreaks, bool skipFirst, bool singleStep) {
    if (in_->decodedStale) {
        in_->decoded.clear();
        in_->decodedStale = false;
    }
    V830Exec exec(*this);
    const bool observe = observer_ && (observeAccesses_ || observeInstructions_);
    if (trace_.armed) {
        if (observe) return exec.run<kRunObserve | kRunTrace>(budget, checkBreaks, skipFirst, singleStep);
        return exec.run<kRunTrace>(budget, checkBreaks, skipFirst, singleStep);
    }
    if (observe) return exec.run<kRunObserve>(budget, checkBreaks, skipFirst, singleStep);
    return exec.run<0>(budget, checkBreaks, skipFirst, singleStep);
}

V830Cpu::RunResult V830Cpu::run(uint64_t budget, bool skipBreakpointAtStart) {
    return execute(budget, true, skipBreakpointAtStart, false);
}

V830Cpu::RunResult V830Cpu::step() { return execute(1, false, true, true); }

// Through the bus, not the direct map: between runs the board's layout may
// have changed since the memory was mapped.
bool V830Cpu::codeHalfword(uint32_t address, uint16_t& value) const { return bus_->fetch16(address, value); }

void V830Cpu::keepCodeWords(uint32_t address, uint32_t count) {
    if (trace_.written() == 0 || count == 0) return;
    constexpr uint64_t kPage = V830PageMap::kPageSize;
    // 64 bits wide, so that a range ending at the top of memory gives 0x100000000 instead of
    // wrapping to 0.
    const uint64_t end = uint64_t{address} + count;
    for (uint64_t page = address & ~(kPage - 1); page < end; page += kPage) {
        const uint64_t blocks = in_->pages.ranBlocks(static_cast<uint32_t>(page));
        if (blocks == 0) continue;
        // Rounds down to a whole word: 4 bytes at 0x1002 keep the words at 0x1000 and 0x1004, both
        // partly overwritten.
        const uint64_t from = std::max<uint64_t>(page, address & ~uint64_t{3});
        const uint64_t to = std::min(end, page + kPage);
        for (uint64_t w = from; w < to; w += 4) {
            const auto at = static_cast<uint32_t>(w);
            if (!V830PageMap::blockIn(blocks, at)) continue;
            uint16_t lo = 0, hi = 0;
            // A word with either half unbacked is skipped, not kept in part.
            if (!codeHalfword(at, lo) || !codeHalfword(at + 2, hi)) continue;
            trace_.keepCodeWord(at, lo | uint32_t{hi} << 16);
        }
    }
}

void V830Cpu::invalidateDecodeCache() { in_->decoded.clear(); }

}  // namespace zelsim
