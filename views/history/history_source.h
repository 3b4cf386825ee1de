// Where the History window's frames come from: the probe's trace through
// the trace reader and the frame printer, or a script in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv::views {

// A frame read: the frame number actually printed (a frame number without
// records reads the next one that has some, or with walkBack the previous
// one), and its text lines.
struct HistoryFrameText {
    bool ok = false;          // false: the trace could not be read
    bool end = false;         // no frame at or beyond the one asked for
    int32_t frame = 0;
    std::vector<std::string> lines;
};

class HistorySource {
public:
    virtual ~HistorySource() = default;
    // The trace commands are unavailable (no trace on this probe).
    virtual bool Unavailable() = 0;
    virtual bool TargetRuns() = 0;
    // The trace memory can be read now.
    virtual bool Readable() = 0;
    // Recording off for the rest of a run (TS's action).
    virtual void StopTrace() = 0;
    // Oldest and newest frame numbers; false when there is no trace data.
    virtual bool Range(int32_t& oldest, int32_t& newest) = 0;
    // The frame printer on one frame in the form of options (HistoryOptions).
    virtual HistoryFrameText Read(int32_t frame, uint16_t options) = 0;
    // The header of the form.
    virtual std::string Header(uint16_t options) = 0;
};

// The probe's trace.
class TraceHistorySource : public HistorySource {
public:
    bool Unavailable() override;
    bool TargetRuns() override;
    bool Readable() override;
    void StopTrace() override;
    bool Range(int32_t& oldest, int32_t& newest) override;
    HistoryFrameText Read(int32_t frame, uint16_t options) override;
    std::string Header(uint16_t options) override;
};

}  // namespace orv::views
