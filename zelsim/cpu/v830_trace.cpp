#include "v830_trace.h"

#include <algorithm>

namespace zelsim {

using namespace v830trace;

V830TraceRecorder::V830TraceRecorder() { allocate(16); }

void V830TraceRecorder::allocate(uint32_t frames) {
    frameCapacity_ = std::max<uint32_t>(frames, 1);
    uint64_t entries = 16;
    while (entries < 2ull * frameCapacity_) entries <<= 1;
    storage_ = ZeroPages(entries * sizeof(V830TraceEntry));
    ring = reinterpret_cast<V830TraceEntry*>(storage_.data());
    mask = static_cast<uint32_t>(entries - 1);
    clear();
}

void V830TraceRecorder::clear() {
    w = 0;
    total_ = 0;
    ++epoch_;
    on = false;
    full = wrapped = triggered = delayEnded = false;
    framesBase_ = 0;
    countdown_ = framesLeft = kNoLimit;
    endAt_ = delayEndAt_ = kNoLimit;
}

void V830TraceRecorder::start(uint64_t cycle) {
    clear();
    capacityAt_ = frameCapacity_;
    on = true;
    lastCycle = startCycle = cycle;
    mark(kMarkStart, static_cast<uint32_t>(cycle), static_cast<uint32_t>(cycle >> 32),
         static_cast<uint32_t>(cycle));
    rearm();
}

void V830TraceRecorder::pause(uint64_t cycle) {
    if (!on) return;
    mark(kMarkPause, static_cast<uint32_t>(cycle), static_cast<uint32_t>(cycle >> 32),
         static_cast<uint32_t>(cycle));
    lastCycle = cycle;
    on = false;
}

void V830TraceRecorder::resume(uint64_t cycle) {
    if (on) return;
    // A recording that stopped because it was full stays stopped.
    if (full && stopWhenFull) return;
    on = true;
    lastCycle = cycle;
    mark(kMarkGap, static_cast<uint32_t>(cycle), static_cast<uint32_t>(cycle >> 32),
         static_cast<uint32_t>(cycle));
}

void V830TraceRecorder::mark(uint32_t code, uint32_t a, uint32_t b, uint32_t cycle) {
    put(a, b, cycle, kMarker | code << kCodeShift);
    if (w == 0) limitReached();
}

void V830TraceRecorder::trigger() {
    if (!on || triggered) return;
    triggered = true;
    mark(kMarkTrigger, 0, 0, 0);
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

bool V830TraceRecorder::limitReached() {
    bool stopRun = false;
    if (w == 0) {
        total_ += size();
        wrapped = true;
        if (stopWhenFull) {
            // No entry may give way: the recording ends with a full ring.
            full = true;
            on = false;
        }
    }
    if (framesLeft == 0) {
        const uint64_t now = framesSoFar();
        if (capacityAt_ <= now) {
            full = true;
            if (stopWhenFull) on = false;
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
    return stopRun;
}

}  // namespace zelsim
