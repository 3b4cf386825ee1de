#include "trace_store.h"

#include <cstring>

#include "zel.h"

namespace zelsim {

namespace {

uint8_t SwapNibbles(uint8_t b) { return static_cast<uint8_t>((b << 4) | (b >> 4)); }

void PutTime(uint8_t* rec, uint64_t units) {
    zel_put32(rec, ZEL_TREC_TIME_LO, static_cast<uint32_t>(units));
    rec[ZEL_TREC_TIME_HI] = static_cast<uint8_t>(units >> 32);
}

}  // namespace

void TraceStore::SetCapacity(uint32_t frames) {
    capacity_ = frames == 0 ? 1 : frames;
    ring_.clear();
    ring_.shrink_to_fit();
    Clear();
}

void TraceStore::Clear(uint64_t cycle) {
    head_ = 0;
    count_ = 0;
    next_number_ = 1;
    wrapped_ = false;
    start_cycle_ = cycle;
    opened_ = false;
    ring_.clear();
}

bool TraceStore::Add(TraceFrame frame, bool ring) {
    // Called for every executed instruction while recording: no divisions.
    if (next_number_ >= kNumberLimit) {
        // Frame numbers stay below the reader's empty-slot marker: a very
        // long recording renumbers the frames it holds from 1.
        next_number_ = count_ + 1;
        opened_ = false;
    }
    if (count_ == capacity_) {
        if (!ring) return false;
        frame.number = next_number_++;
        ring_[head_] = frame;
        if (++head_ == capacity_) head_ = 0;
        wrapped_ = true;
        return true;
    }
    frame.number = next_number_++;
    if (head_ == 0 && ring_.size() < capacity_) {
        ring_.push_back(frame);
    } else {
        uint32_t slot = head_ + count_;
        if (slot >= capacity_) slot -= capacity_;
        ring_[slot] = frame;
    }
    ++count_;
    return true;
}

const TraceFrame* TraceStore::Frame(int32_t number) const {
    if (count_ == 0 || number < Oldest() || number > Newest()) return nullptr;
    uint32_t offset = static_cast<uint32_t>(number - Oldest());
    return &ring_[(head_ + offset) % capacity_];
}

uint64_t TraceStore::TimeUnits(const TraceFrame& f) const {
    // Time since the recording started, in 100 ns units.
    return ((f.cycle - start_cycle_) * 10000000ull / clock_hz_) & 0xFFFFFFFFFFull;
}

int32_t TraceStore::Open(int32_t frame, unsigned ts_mode, uint64_t clock_hz) {
    if (count_ == 0) {
        opened_ = false;
        return ZEL_E_TRACE_END;
    }
    ts_mode_ = ts_mode;
    clock_hz_ = clock_hz == 0 ? 1 : clock_hz;
    read_index_ = 0;
    opened_ = true;
    if (frame < Oldest()) {
        read_frame_ = Oldest();
        return ZEL_E_TRACE_ADJUSTED;
    }
    if (frame > Newest()) {
        read_frame_ = Newest();
        return ZEL_E_TRACE_ADJUSTED;
    }
    read_frame_ = frame;
    return ZEL_OK;
}

int32_t TraceStore::Read(uint8_t* rec) {
    if (!opened_ || count_ == 0) return ZEL_E_TRACE_END;
    // Frames that gave way in the ring since the open are skipped.
    if (read_frame_ < Oldest()) {
        read_frame_ = Oldest();
        read_index_ = 0;
    }
    const TraceFrame* f = Frame(read_frame_);
    if (f == nullptr) return ZEL_E_TRACE_END;

    std::memset(rec, 0, ZEL_TREC_SIZE);
    const bool dump = ts_mode_ == ZEL_TS_PLAIN;
    zel_put32(rec, ZEL_TREC_FRAME, static_cast<uint32_t>(read_frame_));
    zel_put16(rec, ZEL_TREC_FLAGS, (f->flags & TraceFrame::kTrigger) ? ZEL_TREC_FLAG_TRIGGER : 0);
    if (read_index_ == 0 && (f->flags & TraceFrame::kGap)) zel_put16(rec, ZEL_TREC_SAME, 0xFFFF);

    if (read_index_ == 0) {
        zel_put32(rec, ZEL_TREC_ADDRESS, f->pc);
        zel_put32(rec, ZEL_TREC_DATA, f->halfword[0] | (static_cast<uint32_t>(f->halfword[1]) << 16));
        zel_put16(rec, ZEL_TREC_STATUS, f->status);
        zel_put16(rec, ZEL_TREC_ADDR_KIND, 4);
        zel_put16(rec, ZEL_TREC_ACCESS, f->length == 4 ? 2 : 1);
        uint8_t bytes[4] = {static_cast<uint8_t>(f->halfword[0]), static_cast<uint8_t>(f->halfword[0] >> 8),
                            static_cast<uint8_t>(f->halfword[1]), static_cast<uint8_t>(f->halfword[1] >> 8)};
        if (dump) {
            zel_put16(rec, ZEL_TREC_DATA_KIND, static_cast<uint16_t>(f->length * 2));
            for (unsigned i = 0; i < f->length; ++i) rec[ZEL_TREC_RAW + i] = SwapNibbles(bytes[i]);
        } else {
            zel_put16(rec, ZEL_TREC_DATA_KIND, f->length == 4 ? 3 : 2);
            std::memcpy(rec + ZEL_TREC_RAW, bytes, f->length);
        }
    } else {
        const TraceAccess& a = f->access[read_index_ - 1];
        unsigned bytes = 1u << a.size_code;
        zel_put32(rec, ZEL_TREC_ADDRESS, a.address);
        zel_put32(rec, ZEL_TREC_DATA, a.value);
        zel_put16(rec, ZEL_TREC_STATUS, a.status);
        zel_put16(rec, ZEL_TREC_ADDR_KIND, a.io && a.address <= 0xFFFF ? 5 : 6);
        zel_put16(rec, ZEL_TREC_ACCESS, static_cast<uint16_t>(a.size_code | (a.io ? ZEL_TREC_ACCESS_IO : 0)));
        for (unsigned i = 0; i < bytes; ++i) {
            uint8_t b = static_cast<uint8_t>(a.value >> (8 * i));
            rec[ZEL_TREC_RAW + i] = dump ? SwapNibbles(b) : b;
        }
        zel_put16(rec, ZEL_TREC_DATA_KIND, static_cast<uint16_t>(dump ? bytes * 2 : a.size_code + 1));
    }

    if (dump) {
        PutTime(rec, 0xFFFFFFFFFFull);
    } else if (ts_mode_ == ZEL_TS_RELATIVE) {
        const TraceFrame* prev = Frame(read_frame_ - 1);
        uint64_t now = TimeUnits(*f);
        PutTime(rec, prev == nullptr ? 0 : now - TimeUnits(*prev));
    } else {
        PutTime(rec, TimeUnits(*f));
    }

    if (++read_index_ > f->access_count) {
        read_index_ = 0;
        ++read_frame_;
    }
    return ZEL_OK;
}

}  // namespace zelsim
