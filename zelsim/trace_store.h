// The probe's trace memory as the debugger reads it: the CPU recorder's
// entries turned into numbered frames, each an instruction with the data
// accesses it made (or a marker frame), read back as 80-byte records in the
// list or the dump form.
//
// Frames are numbered by their place in the trace memory, 1 for the oldest
// frame held, so that every number lies within the range the reader opens
// at (+-0x3FFFF). The frames are derived from the entries when the trace is
// opened after it changed; recording itself stays cheap.
#pragma once

#include <cstdint>
#include <vector>

#include "cpu/v830_cpu.h"
#include "cpu/v830_trace.h"

namespace zelsim {

// What the probe unit and the trace mode say about the frames.
struct TraceView {
    uint16_t pc_mask = 0x1FF;      // PC status bits recorded as such (others read sequential)
    unsigned time_step = 1;        // time tags in 100 ns units, 0 = the unit has none
    uint64_t clock_hz = 20000000;  // CPU clock, for the time tags
};

class TraceStore {
public:
    // The reader's frame numbers must stay inside +-0x3FFFF.
    static constexpr uint32_t kMaxCapacity = 0x3FFFF;
    static constexpr uint32_t kDefaultCapacity = kMaxCapacity;

    explicit TraceStore(V830Cpu& cpu) : cpu_(cpu), rec_(cpu.trace()) {}

    // Trace memory for `frames` frames (1..kMaxCapacity); empties it.
    void SetCapacity(uint32_t frames);
    uint32_t Capacity() const { return rec_.frameCapacity(); }
    // The PC status mask the recording started with.
    void SetPcMask(uint16_t mask);
    // How the unit stamps frames: in steps of `step` 100 ns units (0: no
    // time tags), counting a CPU clock of `hz`.
    void SetTiming(unsigned step, uint64_t hz);

    // The frames held now.
    uint32_t Count();
    bool Empty() { return Count() == 0; }

    // Positions the read at the first record of a frame; a frame outside
    // the recorded ones reads from the nearest one. No data gives 229.
    int32_t Open(int32_t frame, unsigned ts_mode);
    // Writes the record at the read position and advances; 229 past the end.
    int32_t Read(uint8_t* record);

private:
    enum class FrameKind : uint8_t { Instruction, Gap, Overflow };
    // An entry of the ring as read back, with the pc and cycle count of an
    // instruction rebuilt (see v830_trace.h for the words of each kind).
    struct Entry {
        uint32_t a = 0, b = 0, c = 0;
        uint32_t kind = 0;   // the kind slot's high word
        uint64_t cycle = 0;  // instructions: after it; markers with a state: theirs
        uint64_t at = 0;     // the number of its first slot
    };
    struct Access {
        uint32_t address = 0;
        uint32_t value = 0;
        uint32_t kind = 0;
    };
    struct Frame {
        uint32_t pc = 0;
        uint32_t raw = 0;           // the instruction word
        bool wide = false;          // a 32-bit instruction
        uint32_t first_access = 0;  // its accesses in accesses_
        uint8_t access_count = 0;
        FrameKind kind = FrameKind::Instruction;
        uint8_t status = 0;
        bool trigger = false;
        uint8_t inputs = 0;
        uint64_t cycle = 0;
    };

    void Index();
    uint64_t FramesWanted() const;
    std::vector<Entry> NewestEntries() const;
    std::vector<Entry> Decode() const;
    uint64_t TimeUnits(uint64_t cycle) const;
    void WriteInstruction(const Frame& f, uint8_t* rec, bool dump) const;
    void WriteAccess(const Access& e, uint8_t* rec, bool dump) const;
    void WriteTime(const Frame& f, size_t index, uint8_t* rec) const;

    const V830Cpu& cpu_;
    V830TraceRecorder& rec_;
    TraceView view_;
    std::vector<Frame> frames_;
    std::vector<Access> accesses_;
    uint64_t indexed_ = ~0ull;  // the recorder's generation the frames were built from

    // read position
    size_t read_frame_ = 0;  // index into frames_
    unsigned read_record_ = 0;
    unsigned ts_mode_ = 0;
    bool opened_ = false;
};

}  // namespace zelsim
