#include "v830_trace.h"

#include <algorithm>

namespace zelsim {

using namespace v830trace;

V830TraceRecorder::V830TraceRecorder() { allocate(16); }

void V830TraceRecorder::allocate(uint32_t frames) {
    frameCapacity_ = std::max<uint32_t>(frames, 1);
    uint64_t slots = 32;
    while (slots < 4ull * frameCapacity_) slots <<= 1;
    storage_ = ZeroPages(slots * sizeof(V830TraceSlot));
    ring = reinterpret_cast<V830TraceSlot*>(storage_.data());
    mask = static_cast<uint32_t>(slots - 1);
    clear();
}

void V830TraceRecorder::clear() {
    n = 0;
    repeats = 0;
    repeatAt = ~uint64_t{0};
    codeWords_.clear();
    ++epoch_;
    on = false;
    full = triggered = delayEnded = false;
    framesBase_ = 0;
    countdown_ = framesLeft = kNoLimit;
    endAt_ = delayEndAt_ = kNoLimit;
    setStopWhenFull(stopWhenFull_);
}

void V830TraceRecorder::setStopWhenFull(bool stop) {
    stopWhenFull_ = stop;
    // A stopping ring ends before a two-slot entry could overwrite its
    // oldest slot: at the end of the pass of the ring under way.
    slotLimit = stop ? (n / size() + 1) * size() - 1 : kNoLimit;
}

void V830TraceRecorder::markState(uint32_t code, uint64_t cycle, uint32_t pc) {
    mark(code, static_cast<uint32_t>(cycle), static_cast<uint32_t>(cycle >> 32), pc);
}

void V830TraceRecorder::start(uint64_t cycle, uint32_t pc) {
    clear();
    capacityAt_ = frameCapacity_;
    on = true;
    lastCycle = startCycle = cycle;
    lastPc = pc;
    markState(kMarkStart, cycle, pc);
    rearm();
}

void V830TraceRecorder::pause(uint64_t cycle, uint32_t pc) {
    if (!on) return;
    markState(kMarkPause, cycle, pc);
    on = false;
}

void V830TraceRecorder::resume(uint64_t cycle, uint32_t pc) {
    if (on) return;
    // A recording that stopped because it was full stays stopped.
    if (full && stopWhenFull_) return;
    on = true;
    lastCycle = cycle;
    lastPc = pc;
    markState(kMarkGap, cycle, pc);
}

void V830TraceRecorder::moved(uint32_t pc, uint64_t cycle) {
    if (!on) return;
    markState(kMarkEnd, lastCycle, lastPc);
    if (!on) return;
    markState(kMarkResume, cycle, pc);
    lastPc = pc;
    lastCycle = cycle;
}

void V830TraceRecorder::mark(uint32_t code, uint32_t a, uint32_t b, uint32_t c) {
    if (!room(2)) return;
    if (put2(a, b, c, kMarker | code << kCodeShift)) slotsFull();
}

void V830TraceRecorder::trigger(uint32_t pc) {
    if (!on || triggered) return;
    triggered = true;
    mark(kMarkTrigger, 0, 0, pc);
    if (delayArmed) {
        delayEndAt_ = framesSoFar() + 1 + delay;
        rearm();
    }
}

void V830TraceRecorder::endAfterNextFrame() {
    if (!on) return;
    endAt_ = std::min(endAt_, framesSoFar() + 1);
    rearm();
}

void V830TraceRecorder::rearm() {
    const uint64_t now = framesSoFar();
    framesBase_ = now;
    const uint64_t next = std::min({capacityAt_, endAt_, delayEndAt_});
    countdown_ = framesLeft = next == kNoLimit ? kNoLimit : std::max<uint64_t>(next - std::min(next, now), 1);
}

void V830TraceRecorder::slotsFull() {
    // No entry may give way: the recording ends with a full ring.
    full = true;
    on = false;
    slotLimit = n;  // no room for anything more
}

bool V830TraceRecorder::limitReached(uint32_t pc, uint64_t cycle) {
    bool stopRun = false;
    const bool wasOn = on;
    if (n >= slotLimit) slotsFull();
    if (framesLeft == 0) {
        const uint64_t now = framesSoFar();
        if (capacityAt_ <= now) {
            full = true;
            if (stopWhenFull_) on = false;
            capacityAt_ = kNoLimit;
        }
        if (endAt_ <= now) {
            on = false;
            endAt_ = kNoLimit;
        }
        if (delayEndAt_ <= now) {
            on = false;
            delayEnded = true;
            stopRun = true;
            delayEndAt_ = kNoLimit;
        }
        rearm();
    }
    // Where the recorded instructions ended, for the reader's rebuild of
    // their pcs and cycle counts when older slots give way.
    if (wasOn && !on) markState(kMarkEnd, cycle, pc);
    return stopRun;
}

void V830TraceRecorder::flushRepeats() {
    const uint32_t count = repeats;
    repeats = 0;
    if (put1(count, kRepeat)) slotsFull();
}

void V830TraceRecorder::keepCodeWord(uint32_t address, uint32_t old) {
    if (codeWords_.size() >= pruneAt_) {
        // Words kept before the oldest slot still held concern no entry.
        const uint64_t oldest = n > size() ? n - size() : 0;
        std::erase_if(codeWords_, [oldest](const CodeWord& w) { return w.at < oldest; });
        pruneAt_ = std::max<size_t>(1024, 2 * codeWords_.size());
    }
    codeWords_.push_back({n, address, old});
}

}  // namespace zelsim
