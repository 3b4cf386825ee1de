// The probe's trace memory: one frame per executed instruction with the data
// accesses it made, numbered from 1 for each fresh recording, read back as
// 80-byte records in the list or the dump form.
#pragma once

#include <cstdint>
#include <vector>

namespace zelsim {

struct TraceAccess {
    uint32_t address = 0;
    uint32_t value = 0;
    uint8_t size_code = 0;  // 0 8-bit, 1 16-bit, 2 32-bit
    uint8_t status = 0;     // RD#1, WR#1, RD#2, WR#2
    bool io = false;
};

struct TraceFrame {
    static constexpr uint8_t kTrigger = 1;  // the trigger frame ("*")
    static constexpr uint8_t kGap = 2;      // first frame after recording was off
    static constexpr unsigned kMaxAccesses = 2;

    uint32_t number = 0;
    uint32_t pc = 0;
    uint16_t halfword[2] = {0, 0};
    uint8_t length = 2;
    uint8_t status = 0;
    uint8_t flags = 0;
    uint8_t access_count = 0;
    TraceAccess access[kMaxAccesses];
    uint64_t cycle = 0;
};

class TraceStore {
public:
    static constexpr uint32_t kDefaultCapacity = 0x40000;
    static constexpr uint32_t kNumberLimit = 0x10000000;  // the reader's empty-slot marker

    TraceStore() = default;

    void SetCapacity(uint32_t frames);
    uint32_t Capacity() const { return capacity_; }

    // Starts a fresh recording: empty, numbering from 1, time from `cycle`.
    void Clear(uint64_t cycle = 0);
    // Appends a frame and gives it the next number. With `ring` the oldest
    // frame gives way when the memory is full; without, a full memory keeps
    // the frame out and the result is false.
    bool Add(TraceFrame frame, bool ring);

    bool Empty() const { return count_ == 0; }
    uint32_t Count() const { return count_; }
    bool Wrapped() const { return wrapped_; }
    bool Full() const { return count_ == capacity_; }
    int32_t Oldest() const { return static_cast<int32_t>(next_number_ - count_); }
    int32_t Newest() const { return static_cast<int32_t>(next_number_ - 1); }
    const TraceFrame* Frame(int32_t number) const;
    TraceFrame* Frame(int32_t number) {
        return const_cast<TraceFrame*>(static_cast<const TraceStore*>(this)->Frame(number));
    }

    // Positions the read at the first record of a frame; a frame outside the
    // recorded ones is clamped (result 95), no data gives 229.
    int32_t Open(int32_t frame, unsigned ts_mode, uint64_t clock_hz);
    // Writes the record at the read position and advances; 229 past the end.
    int32_t Read(uint8_t* record);

private:
    uint64_t TimeUnits(const TraceFrame& f) const;

    std::vector<TraceFrame> ring_;
    uint32_t capacity_ = kDefaultCapacity;
    uint32_t head_ = 0;   // index of the oldest frame
    uint32_t count_ = 0;
    uint32_t next_number_ = 1;
    bool wrapped_ = false;
    uint64_t start_cycle_ = 0;

    // read position
    int32_t read_frame_ = 0;
    unsigned read_index_ = 0;
    unsigned ts_mode_ = 0;
    uint64_t clock_hz_ = 20000000;
    bool opened_ = false;
};

}  // namespace zelsim
