// State of the trace shared by the run, the trace commands, the TD listing
// and the History window: whether the probe records, the latch of a full
// trace memory, what the History window asks of the trace, the frame cache
// of the reader, the frames being shown and the captured text of the frame
// formatted last.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// TraceFullState: 0 recording, 1 recording switched off (the full-trace
// poll then asks for the stop), 2 a full trace memory was reported.
inline constexpr uint16_t kTraceRecording = 0;
inline constexpr uint16_t kTraceSwitchedOff = 1;
inline constexpr uint16_t kTraceFullShown = 2;

// HistoryOptions bits.
inline constexpr uint16_t kHistoryStopWhenFull = 0x0001;
inline constexpr uint16_t kHistoryListForm = 0x0002;
inline constexpr uint16_t kHistoryWalkBack = 0x0010;
inline constexpr uint16_t kHistoryTraceUnavailable = 0x1000;

// HistoryRefreshState: 1 the History window waits for the trace memory to
// fill, 2 it is to be refreshed.
inline constexpr uint16_t kHistoryWaitsForFull = 1;
inline constexpr uint16_t kHistoryRefreshDue = 2;

// The frame number of an empty cache slot, and what the reader gives for it.
inline constexpr int32_t kTraceEmptyFrame = 0x10000000;

// The text of the frame formatted last, captured from the console: lines
// without their line ends, empty lines dropped. Both the line length and
// the whole text are bounded, so a frame with very long names (a C++
// symbol, a source line) is cut instead of growing without end.
inline constexpr size_t kHistoryLineMax = 255;
inline constexpr size_t kHistoryTextMax = 16384;

struct HistoryTextState {
    std::string Text;          // the lines, each ended by a NUL
    std::string Line;          // the line being written
    uint16_t LineCount = 0;
    uint16_t Column = 0;       // column of the line being written (tabs expand from it)
    bool TrailExpected = false;  // the next byte ends a two-byte character
    uint8_t PendingByte = 0;     // ... whose first byte this is
    bool SelectorMayFollow = false;  // an attribute escape was the last byte
    bool LineCut = false;        // the line reached its bound; the rest of it is dropped
};

struct TraceState {
    uint16_t TraceFullState = kTraceSwitchedOff;
    uint16_t HistoryOptions = kHistoryListForm;
    uint16_t HistoryRefreshState = 0;
    // The History window shows the sampling text until the target stops;
    // the engine's idle poll then asks for its refresh.
    bool HistoryAwaitsStop = false;

    // The reader's cache: 400 records in the probe layer's work buffer, the
    // frame the probe was last positioned at, and whether the records
    // belong to that position.
    int32_t CacheStart = 0;
    bool CacheValid = false;

    int32_t TraceCurrentFrame = 0;   // the frame shown or read next
    int32_t TraceNewestFrame = 0;
    int32_t TraceOldestFrame = 0;
    int32_t TraceLastIndex = 0;      // newest - oldest, once the reader met the end of the data
    uint16_t TraceViewMode = 0;      // bits 0-1: the form last read (2 list, 1 dump)
    uint16_t TraceTimeRelative = 0;
    uint32_t TraceDisplayFlags = 0;  // 0 while TD does not run
    int32_t TraceListFrame = 0;      // where a cut listing goes on
    int TraceListLine = 0;
    uint16_t TraceListPending = 0;   // 1 while a TD listing has frames left
    int32_t ListOldest = 0;          // the range TD announced
    int32_t ListNewest = 0;

    HistoryTextState HistoryText;
    uint16_t HistoryCaptureDepth = 0;  // >0 while console output goes to HistoryText
    uint16_t SavedConsoleToWindow = 0;  // the window capture the HistoryText capture stands in for
    void (*SavedCaptureSink)(int c) = nullptr;
};

TraceState& Trace();

}  // namespace orv
