// The CPU's trace recorder: while it is on, the interpreter writes one
// 16-byte entry per executed instruction (and per kept data access) into a
// ring in host memory, without calling out. Everything a trace frame shows
// later (status, disassembly, data, time) is derived from these entries when
// the trace is read, so that recording costs a few stores per instruction.
//
// The board steers recording between runs (start, pause, markers) and from
// its callbacks during a run (V830Observer::watchedPc for start, trigger and
// end addresses).
#pragma once

#include <cstddef>
#include <cstdint>

#include "../zero_pages.h"

namespace zelsim {

struct V830TraceEntry {
    uint32_t a;      // instruction: pc; access: address or port; others: see the kind
    uint32_t b;      // instruction: first halfword low, the next one high; access: value
    uint32_t cycle;  // low 32 bits of the cycle counter after the instruction or access
    uint32_t meta;   // kind in bits 0-2, the rest by kind (below)
};

namespace v830trace {

// Kinds.
constexpr uint32_t kInstruction = 0;  // bits 3-6 V830Flow, bit 7 a 32-bit instruction
constexpr uint32_t kAccess = 1;       // bits 3-4 size code (0 8-bit, 1 16-bit, 2 32-bit),
                                      // bit 5 write, bit 6 I/O, bits 8-15 index in the frame
constexpr uint32_t kInterrupt = 2;    // a = the interrupted pc, b = the handler
constexpr uint32_t kMarker = 3;       // bits 8-15 the marker code, a and b its data
constexpr uint32_t kKindMask = 7;

constexpr uint32_t kFlowShift = 3;
constexpr uint32_t kLong = 1u << 7;
constexpr uint32_t kSizeShift = 3;
constexpr uint32_t kWrite = 1u << 5;
constexpr uint32_t kIo = 1u << 6;
constexpr uint32_t kIndexShift = 8;
constexpr uint32_t kCodeShift = 8;

// Marker codes. Markers and accesses belong to the frame of the next
// instruction entry.
constexpr uint32_t kMarkStart = 1;     // a fresh recording: a, b = the full cycle count
constexpr uint32_t kMarkGap = 2;       // recording resumed after a pause: a, b = the full cycle count
constexpr uint32_t kMarkTrigger = 3;   // the next frame is the trigger frame
constexpr uint32_t kMarkOverflow = 4;  // the frame made more accesses than a frame keeps
constexpr uint32_t kMarkInputs = 5;    // the external inputs are now a (bits 0-3)
constexpr uint32_t kMarkPause = 6;     // recording paused: a, b = the full cycle count

inline uint32_t kindOf(const V830TraceEntry& e) { return e.meta & kKindMask; }
inline uint32_t markerCode(const V830TraceEntry& e) { return (e.meta >> kCodeShift) & 0xFF; }
// The full cycle count a start or gap marker carries.
inline uint64_t markerCycle(const V830TraceEntry& e) { return e.a | uint64_t{e.b} << 32; }

}  // namespace v830trace

// One data-trace condition: the accesses it matches are recorded (while any
// condition is active, only those), and it may act as the trigger.
struct V830DataCondition {
    bool active = false;
    bool io = false;
    uint8_t directions = 3;  // bit 0 reads, bit 1 writes
    bool triggers = false;
    uint32_t address = 0;

    bool matches(uint32_t at, unsigned size, bool write, bool inIo) const {
        return active && io == inIo && (directions & (write ? 2u : 1u)) &&
               static_cast<uint32_t>(address - at) < size;
    }
};

class V830TraceRecorder {
public:
    static constexpr unsigned kMaxAccessesPerFrame = 4;
    static constexpr uint64_t kNoLimit = ~uint64_t{0};

    V830TraceRecorder();

    // A ring for `frames` frames with room for their accesses (a power of
    // two of entries, at least twice the frames). Host memory is taken as
    // the ring is written, so a large ring costs nothing until it fills.
    void allocate(uint32_t frames);
    uint32_t size() const { return mask + 1; }
    uint32_t frameCapacity() const { return frameCapacity_; }

    // Empties the ring (recording off).
    void clear();
    // Empties the ring and starts recording at `cycle`.
    void start(uint64_t cycle);
    // Recording off for a while, and on again in the same recording (a gap).
    void pause(uint64_t cycle);
    void resume(uint64_t cycle);
    void mark(uint32_t code, uint32_t a, uint32_t b, uint32_t cycle);
    // The trigger: the next frame is the trigger frame, and with a delay
    // armed recording ends `delay` frames after it (the run stops then).
    // Only the first trigger of a recording counts.
    void trigger();
    // The frame about to be recorded is the last one (the end address).
    void endAfterNextFrame();

    // Reading: the entries held, oldest first.
    uint64_t written() const { return total_ + w; }
    uint32_t held() const { return written() < size() ? static_cast<uint32_t>(written()) : size(); }
    const V830TraceEntry& at(uint32_t index) const {
        return ring[(static_cast<size_t>(written() <= size() ? 0 : w) + index) & mask];
    }
    // Changes whenever an entry is written or the ring is emptied.
    uint64_t generation() const { return written() + (epoch_ << 40); }
    // The full cycle count at the end of the last run that wrote entries,
    // from which the reader rebuilds the full count of every entry, and the
    // count at which the recording started.
    uint64_t lastCycle = 0;
    uint64_t startCycle = 0;

    // Called by the interpreter when an entry wrapped the ring (w became 0)
    // or framesLeft reached 0. true = the run stops (the delay ran out).
    bool limitReached();

    // --- configuration by the board ---------------------------------------------
    bool stopWhenFull = false;  // false: the oldest frames give way
    bool delayArmed = false;
    uint64_t delay = 0;         // frames recorded after the trigger frame
    V830DataCondition conditions[2];
    bool filtering = false;     // a condition is active: only matching accesses
    bool armed = false;         // the interpreter records (or may start to)

    // --- what the board reads back ---------------------------------------------
    bool full = false;       // the frame capacity was reached (or the ring, stopping)
    bool wrapped = false;    // older entries gave way
    bool triggered = false;
    bool delayEnded = false;

    // --- the hot state of the interpreter ------------------------------------------
    bool on = false;
    V830TraceEntry* ring = nullptr;
    uint32_t mask = 0;
    size_t w = 0;                   // next entry to write
    uint64_t framesLeft = kNoLimit; // frames until limitReached()

    void put(uint32_t a, uint32_t b, uint32_t cycle, uint32_t meta) {
        V830TraceEntry& e = ring[w];
        e.a = a;
        e.b = b;
        e.cycle = cycle;
        e.meta = meta;
        w = (w + 1) & mask;
    }

private:
    uint64_t framesSoFar() const { return framesBase_ + (countdown_ - framesLeft); }
    void rearm();

    ZeroPages storage_;
    uint32_t frameCapacity_ = 0;
    uint64_t total_ = 0;      // entries written in earlier passes of the ring
    uint64_t epoch_ = 0;      // fresh recordings
    uint64_t framesBase_ = 0; // frames recorded when the countdown was armed
    uint64_t countdown_ = kNoLimit;
    uint64_t capacityAt_ = kNoLimit;
    uint64_t endAt_ = kNoLimit;
    uint64_t delayEndAt_ = kNoLimit;
};

}  // namespace zelsim
