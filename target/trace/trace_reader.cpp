#include "target/trace/trace_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/session_state.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_wrappers.h"
#include "target/trace/trace_recording.h"
#include "zel.h"

namespace orv {

namespace {

constexpr int32_t kPositionAdjusted = 95;
constexpr int32_t kEndOfData = 229;
constexpr int kMaxRefills = 999;
constexpr int kRefillBehind = 200;  // a refill starts this many frames before the wanted one
constexpr uint16_t kPositionMagic = 128;

uint32_t Handle() { return Probe().ProbeHandle; }

uint8_t* Slot(int i) { return Probe().TraceWorkBuffer.data() + static_cast<size_t>(i) * kTraceRecordSize; }

int32_t RecordFrame(const uint8_t* r) { return static_cast<int32_t>(zel_get32(r, ZEL_TREC_FRAME)); }

int32_t SlotFrame(int i) { return RecordFrame(Slot(i)); }

void MarkEmptyFrom(int first) {
    for (int i = first; i < kTraceCacheRecords; ++i) zel_put32(Slot(i), ZEL_TREC_FRAME, static_cast<uint32_t>(kTraceEmptyFrame));
}

// The run of records with one frame number is counted in its first record.
void CountSameFrame(int first) {
    uint8_t* r = Slot(first);
    const auto count = static_cast<int16_t>(zel_get16(r, ZEL_TREC_SAME));
    zel_put16(r, ZEL_TREC_SAME, static_cast<uint16_t>(count + 1));
}

uint16_t TimeStampMode(bool plain) {
    const TraceState& t = Trace();
    if (plain || !(t.TraceViewMode & 2)) return ZEL_TS_PLAIN;
    return t.TraceTimeRelative ? ZEL_TS_RELATIVE : ZEL_TS_ABSOLUTE;
}

bool OpenSucceeded(int32_t code) { return code == 0 || code == kPositionAdjusted; }

// Opens at a frame with a time-stamp mode; a real failure goes through the
// status check. The probe's read position moved, so the cache no longer
// follows it.
int32_t OpenAt(int32_t frame, uint16_t mode) {
    uint8_t position[ZEL_TPOS_SIZE] = {};
    zel_put32(position, ZEL_TPOS_FRAME, static_cast<uint32_t>(frame));
    zel_put32(position, ZEL_TPOS_ZERO, 0);
    zel_put16(position, ZEL_TPOS_TS_MODE, mode);
    zel_put16(position, ZEL_TPOS_128, kPositionMagic);
    Trace().CacheValid = false;
    const int32_t code = WZelOpenTraceEx2(Handle(), position);
    if (!OpenSucceeded(code) && code != kEndOfData) ProbeCheck(code);
    return code;
}

// One record at the read position into r; the frame number or nothing.
bool ReadOne(uint8_t* r, int32_t& frame) {
    const int32_t code = WZelReadTraceEx2(Handle(), r);
    if (code != 0) {
        if (code != kEndOfData) ProbeCheck(code);
        return false;
    }
    frame = RecordFrame(r);
    return true;
}

// Reads up to 400 records from the probe's position into the cache. 0 when
// done (the slots after the end of the data marked empty), else the empty
// frame code with the cache left invalid.
int FillCache() {
    TraceState& t = Trace();
    int runStart = 0;
    for (int i = 0; i < kTraceCacheRecords; ++i) {
        const int32_t code = WZelReadTraceEx2(Handle(), Slot(i));
        if (code != 0) {
            MarkEmptyFrom(i);
            if (code != kEndOfData) {
                ProbeCheck(code);
                return kTraceEmptyFrame;
            }
            if (i > 0) {
                t.TraceNewestFrame = SlotFrame(i - 1);
                t.TraceLastIndex = t.TraceNewestFrame - t.TraceOldestFrame;
            }
            break;
        }
        if (i > 0 && SlotFrame(i) == SlotFrame(i - 1))
            CountSameFrame(runStart);
        else
            runStart = i;
    }
    t.CacheValid = true;
    return 0;
}

bool InCache(int64_t frame) {
    const int64_t start = Trace().CacheStart;
    return frame >= start && frame < start + kTraceCacheRecords;
}

}  // namespace

int32_t ProbeTraceOpen(int32_t frame, bool plain) {
    Trace().CacheStart = frame;
    return OpenAt(frame, TimeStampMode(plain));
}

int32_t ProbeTraceRange(int32_t& oldest) {
    oldest = 0;
    uint8_t record[kTraceRecordSize];
    int32_t first = 0, last = 0;
    if (!OpenSucceeded(OpenAt(-kTraceFrameClamp, TimeStampMode(false))) || !ReadOne(record, first)) return 0;
    if (!OpenSucceeded(OpenAt(kTraceFrameClamp, ZEL_TS_PLAIN)) || !ReadOne(record, last)) return 0;
    oldest = first;
    return last;
}

void TraceFrameRange(int32_t& oldest, int32_t& newest) {
    oldest = newest = 0;
    if (TraceCommandsUnavailable()) return;
    if (!OpenSucceeded(ProbeTraceOpen(0, true))) return;
    newest = ProbeTraceRange(oldest);
    if (newest == 0) oldest = 0;
    ProbeTraceOpen(oldest, false);
}

int TraceFrameRead(int32_t frame, int offset, TraceFrame& out) {
    TraceState& t = Trace();
    if (Probe().TraceWorkBuffer.size() < static_cast<size_t>(kTraceCacheRecords) * kTraceRecordSize) return -1;

    int tries = 0;
    bool refill = !InCache(frame);
    int64_t refillFrom = static_cast<int64_t>(frame) - kRefillBehind;
    int slot = 0;
    for (;;) {
        if (refill) {
            refill = false;
            if (++tries > kMaxRefills) return -1;
            const auto start = static_cast<int32_t>(std::max<int64_t>(refillFrom, INT32_MIN));
            if (!OpenSucceeded(ProbeTraceOpen(start, false))) {
                MarkEmptyFrom(0);
                t.CacheValid = true;
                return -1;
            }
        }
        if (!t.CacheValid && FillCache() != 0) return kTraceEmptyFrame;

        if (frame <= t.TraceOldestFrame) {
            slot = 0;
            if (SlotFrame(0) != kTraceEmptyFrame) t.TraceOldestFrame = SlotFrame(0);
        } else {
            if (!InCache(frame)) {
                refill = true;
                refillFrom = static_cast<int64_t>(frame) - kRefillBehind;
                continue;
            }
            slot = static_cast<int>(frame - t.CacheStart);
            // Empty slots hold a number above every frame, so the walk
            // forward stops at the end of the data.
            while (SlotFrame(slot) < frame && slot < kTraceCacheRecords - 1) ++slot;
            if (SlotFrame(slot) < frame) {
                // The frame lies beyond the last slot.
                refill = true;
                refillFrom = frame;
                continue;
            }
            while (slot > 0 && SlotFrame(slot - 1) >= frame) --slot;
            if (slot == 0) {
                const int32_t first = SlotFrame(0);
                if (first != frame && first != kTraceEmptyFrame && frame != t.TraceOldestFrame) {
                    // The cache starts after the frame: open further back.
                    refill = true;
                    refillFrom = static_cast<int64_t>(frame) - 2 * tries;
                    continue;
                }
            }
        }
        // A frame whose records run into the last slot may go on beyond the
        // cache, and its count would be short: read it again from its start.
        // (A wanted number without records stands for the frame found.)
        const int32_t found = SlotFrame(slot);
        const bool cutByEnd = slot > 0 && found != kTraceEmptyFrame && SlotFrame(kTraceCacheRecords - 1) == found;
        if (cutByEnd || slot + offset > kTraceCacheRecords - 2) {
            if (found != kTraceEmptyFrame) frame = found;
            refill = true;
            refillFrom = frame;
            continue;
        }
        slot += offset;
        break;
    }
    out = TraceFrameFromRecord(Slot(slot));
    return out.frame == kTraceEmptyFrame ? kTraceEmptyFrame : 0;
}

}  // namespace orv
