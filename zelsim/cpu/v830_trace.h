// The CPU's trace recorder: while it is on, the interpreter writes an entry
// into a ring of 8-byte slots in host memory, without calling out, wherever
// the flow of execution leaves its sequence (a taken branch, a jump, an
// exception, an interrupt) and for each kept data access. Everything a trace
// frame shows later (status, disassembly, data, time) is derived from the
// ring when the trace is read, so that recording costs nothing for an
// instruction that goes on to the next one in memory.
//
// Such an instruction takes no slot at all: the reader rebuilds the
// instructions between two entries by walking the code from where the
// earlier one left the flow to the pc the later one names, reading their
// words back from memory. Every entry therefore names a pc: an instruction
// entry its own, an access, a pass or a marker the instruction whose frame
// it belongs to. Code that ran may be written over afterwards (by the
// program, the probe or a load): the words it held are kept first (see
// keepCodeWord), so the reader sees the words that ran.
//
// Every entry but a pass takes two slots, its data first and its kind last,
// so that the ring can be read from its newest slot backwards even after
// older slots gave way. Markers carry the pc and full cycle count wherever a
// stretch of recorded execution starts or ends, which anchors the rebuild of
// pcs and cycle counts (one cycle for each instruction and each unfinished
// pass of a bit-string instruction).
//
// The board steers recording between runs (start, pause, markers) and from
// its callbacks during a run (V830Observer::watchedPc for start, trigger and
// end addresses).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../zero_pages.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zelsim {

struct V830TraceSlot {
    uint32_t lo;  // kind slot: the entry's own word (below); data slot: the entry's first word
    uint32_t hi;  // kind slot: the kind in bits 0-2, the rest by kind; data slot: its second word
};

// Writes a slot of the ring. The ring is written far more than it is read
// and is larger than the caches, so on x86-64 the slot goes past the cache
// (a non-temporal store): reading each line of the ring in only to
// overwrite it would cost a recording run more than the rest of its work.
inline void storeSlot(V830TraceSlot* slot, uint32_t lo, uint32_t hi) {
#if defined(__x86_64__)
    _mm_stream_si64(reinterpret_cast<long long*>(slot), static_cast<long long>(uint64_t{hi} << 32 | lo));
#else
    *slot = {lo, hi};
#endif
}

namespace v830trace {

// Kinds, in the kind slot's high word. The words each kind holds are named
// a and b (its data slot) and c (its kind slot's low word).
constexpr uint32_t kInstruction = 0;  // an instruction that left the sequence: bits 3-6 V830Flow,
                                      // bit 7 a 32-bit instruction; a = pc, b = the instruction
                                      // word, c = the next pc
constexpr uint32_t kAccess = 1;       // bits 3-4 size code (0 8-bit, 1 16-bit, 2 32-bit),
                                      // bit 5 write, bit 6 I/O, bits 8-15 index in the frame;
                                      // a = address or port, b = value, c = the instruction's pc
constexpr uint32_t kInterrupt = 2;    // a = the interrupted pc, b = the handler
constexpr uint32_t kMarker = 3;       // bits 8-15 the marker code, a, b and c its data
constexpr uint32_t kPass = 4;         // one slot: an unfinished pass of the bit-string
                                      // instruction at the pc in its low word
constexpr uint32_t kRepeat = 5;       // one slot: the instruction entry before it and the
                                      // stretch leading to it ran again as many times as
                                      // its low word says (a loop without other entries)
constexpr uint32_t kKindMask = 7;

constexpr uint32_t kFlowShift = 3;
constexpr uint32_t kLong = 1u << 7;
constexpr uint32_t kSizeShift = 3;
constexpr uint32_t kWrite = 1u << 5;
constexpr uint32_t kIo = 1u << 6;
constexpr uint32_t kIndexShift = 8;
constexpr uint32_t kCodeShift = 8;

// Marker codes. The markers that carry a state have a, b = the full cycle
// count and c = the pc there; the others have c = the pc of the instruction
// whose frame they belong to.
constexpr uint32_t kMarkStart = 1;      // a fresh recording starts at the state
constexpr uint32_t kMarkGap = 2;        // recording resumed after a pause at the state
constexpr uint32_t kMarkTrigger = 3;    // the frame is the trigger frame
constexpr uint32_t kMarkOverflow = 4;   // the frame made more accesses than a frame keeps
constexpr uint32_t kMarkInputs = 5;     // the external inputs are now a (bits 0-3)
constexpr uint32_t kMarkPause = 6;      // recording paused at the state
constexpr uint32_t kMarkEnd = 7;        // the instructions before ended at the state
constexpr uint32_t kMarkResume = 8;     // the instructions after start at the state
constexpr uint32_t kMarkCodeWrite = 9;  // the instruction wrote over code that ran

inline uint32_t kindOf(uint32_t hi) { return hi & kKindMask; }
inline uint32_t markerCode(uint32_t hi) { return (hi >> kCodeShift) & 0xFF; }
// Slots an entry takes, from its kind slot.
inline unsigned slotsOf(uint32_t hi) { return kindOf(hi) == kPass || kindOf(hi) == kRepeat ? 1 : 2; }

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
    // two of slots, at least four for each frame). Host memory is taken as
    // the ring is written, so a large ring costs nothing until it fills.
    void allocate(uint32_t frames);
    uint32_t size() const { return mask + 1; }
    uint32_t frameCapacity() const { return frameCapacity_; }

    // Empties the ring (recording off).
    void clear();
    // Empties the ring and starts recording at `cycle` with `pc` next.
    void start(uint64_t cycle, uint32_t pc);
    // Recording off for a while, and on again in the same recording (a gap).
    void pause(uint64_t cycle, uint32_t pc);
    void resume(uint64_t cycle, uint32_t pc);
    void mark(uint32_t code, uint32_t a, uint32_t b = 0, uint32_t c = 0);
    // A run that records begins: when the CPU is not where the last recorded
    // run left it (its pc or cycle count changed in between), the ring says
    // where the earlier instructions ended and the next ones start.
    void runFrom(uint32_t pc, uint64_t cycle) {
        if (pc != lastPc || cycle != lastCycle) [[unlikely]] moved(pc, cycle);
    }
    // A run that records ends with `pc` next at `cycle`.
    void runEnded(uint32_t pc, uint64_t cycle) {
        if (repeats != 0) flushRepeats();
#if defined(__x86_64__)
        _mm_sfence();  // the slots written past the cache are seen by any reader
#endif
        if (!on) return;
        lastPc = pc;
        lastCycle = cycle;
        ++runs_;  // the instructions since the last entry are frames now
    }
    // The trigger: the frame of the instruction at `pc` (in flight or next)
    // is the trigger frame, and with a delay armed recording ends `delay`
    // frames after it (the run stops then). Only the first trigger of a
    // recording counts.
    void trigger(uint32_t pc);
    // The frame about to be recorded is the last one (the end address).
    void endAfterNextFrame();

    // Reading: the slots written since the ring was emptied, and the one
    // with that number (held while it is among the newest size()).
    uint64_t written() const { return n; }
    const V830TraceSlot& slot(uint64_t number) const { return ring[number & mask]; }
    // Changes whenever a slot is written, a recording run ends or the ring
    // is emptied.
    uint64_t generation() const { return n + ((epoch_ + runs_) << 40); }
    // Where the last run that recorded left the CPU (the pc next and the
    // full cycle count), and the count at which the recording started.
    uint32_t lastPc = 0;
    uint64_t lastCycle = 0;
    uint64_t startCycle = 0;

    // Called by the interpreter when framesLeft reached 0 with `pc` next at
    // `cycle`. true = the run stops (the delay ran out).
    bool limitReached(uint32_t pc, uint64_t cycle);
    // Called when an entry reached slotLimit.
    void slotsFull();
    // Frames recorded past framesLeft (an overflow frame after the last
    // frame before a limit): the limits that follow count them.
    void framesPast(uint64_t extra) { framesBase_ += extra; }

    // The word at `address` (a multiple of 4) held code that ran and is
    // about to change: the instructions recorded before now read `old`.
    void keepCodeWord(uint32_t address, uint32_t old);
    struct CodeWord {
        uint64_t at;  // written() when the word changed
        uint32_t address;
        uint32_t old;
    };
    // In the order they changed; none older than the ring's oldest slot
    // needs to stay.
    const std::vector<CodeWord>& codeWords() const { return codeWords_; }

    // Writes of the entries (see the kinds above); true = the slots reached
    // slotLimit, and slotsFull() is due. The fields are read and written
    // before the slots, which the compiler must assume may overwrite them.
    bool put1(uint32_t c, uint32_t kind) {
        if (repeats != 0) [[unlikely]] flushRepeats();
        V830TraceSlot* const at = &ring[n & mask];
        const bool reached = ++n >= slotLimit;
        storeSlot(at, c, kind);
        return reached;
    }
    bool put2(uint32_t a, uint32_t b, uint32_t c, uint32_t kind) {
        if (repeats != 0) [[unlikely]] flushRepeats();
        V830TraceSlot* const first = &ring[n & mask];
        V830TraceSlot* const second = &ring[(n + 1) & mask];
        n += 2;
        const bool reached = n >= slotLimit;
        storeSlot(first, a, b);
        storeSlot(second, c, kind);
        return reached;
    }

    // --- configuration by the board ---------------------------------------------
    // false: the oldest frames give way
    bool stopWhenFull() const { return stopWhenFull_; }
    void setStopWhenFull(bool stop);
    bool delayArmed = false;
    uint64_t delay = 0;         // frames recorded after the trigger frame
    V830DataCondition conditions[2];
    bool filtering = false;     // a condition is active: only matching accesses
    bool armed = false;         // the interpreter records (or may start to)

    // --- what the board reads back ---------------------------------------------
    bool full = false;       // the frame capacity was reached (or the ring, stopping)
    bool triggered = false;
    bool delayEnded = false;

    // --- the hot state of the interpreter ------------------------------------------
    bool on = false;
    V830TraceSlot* ring = nullptr;
    uint32_t mask = 0;
    uint64_t n = 0;                   // slots written since the ring was emptied
    uint64_t slotLimit = kNoLimit;    // slots at which slotsFull() is due
    uint64_t framesLeft = kNoLimit;   // frames until limitReached(); the interpreter counts
                                      // them off in bulk (see V830Exec::syncFrames)
    // A loop without other entries repeats its last instruction entry: the
    // repeats are counted here and written as one entry before the next.
    uint32_t repeatPc = 1;            // the last instruction entry's pc and next pc
    uint32_t repeatNext = 0;
    uint64_t repeatAt = ~uint64_t{0}; // n just after it
    uint32_t repeats = 0;
    void flushRepeats();

private:
    uint64_t framesSoFar() const { return framesBase_ + (countdown_ - framesLeft); }
    void rearm();
    void moved(uint32_t pc, uint64_t cycle);
    void markState(uint32_t code, uint64_t cycle, uint32_t pc);
    bool room(unsigned count) const { return slotLimit == kNoLimit || n + count <= slotLimit + 1; }

    std::vector<CodeWord> codeWords_;
    size_t pruneAt_ = 1024;
    ZeroPages storage_;
    uint32_t frameCapacity_ = 0;
    bool stopWhenFull_ = false;
    uint64_t epoch_ = 0;      // fresh recordings
    uint64_t runs_ = 0;       // recording runs that ended
    uint64_t framesBase_ = 0; // frames recorded when the countdown was armed
    uint64_t countdown_ = kNoLimit;
    uint64_t capacityAt_ = kNoLimit;
    uint64_t endAt_ = kNoLimit;
    uint64_t delayEndAt_ = kNoLimit;
};

}  // namespace zelsim
