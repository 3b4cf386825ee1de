// The text forms of trace frames: the list form (status mnemonics, data,
// disassembly, code labels, source lines and time stamps) and the dump form
// (raw bus bytes), written through the console, and the frame printer that
// the TD command and the History window share.
#pragma once

#include <cstdint>
#include <string>

#include "target/trace/trace_frame.h"

namespace orv {

// TraceFramePrint flags.
inline constexpr uint32_t kTracePrintHeader = 0x8000;   // the header of the form only
inline constexpr uint32_t kTracePrintList = 0x0002;     // list form (else dump form)
inline constexpr uint32_t kTracePrintDump = 0x0001;
inline constexpr uint32_t kTracePrintWalkBack = 0x0010; // back to the nearest frame that can be read
inline constexpr uint32_t kTracePrintWindow = 0x0080;   // alone: list form without the leading newline

inline constexpr const char* kTraceListHeader = "  Cycle Address  Status EXT  Data/Code  Instruction";
inline constexpr const char* kTraceDumpHeader = "  Cycle Cnt 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F";

// "sss,sss,uuu,uuu.uus" of a stamp in 100 ns units ("000,012,345,678.9us").
std::string TraceTimeText(uint64_t stamp);

// The disassembly of the record's halfwords into text; before it, the code
// label of the address and the source line starting there. Gives the
// instruction's length in halfwords.
int TraceCodeLine(const TraceFrame& frame, std::string& text, bool continuation);
// The frame line of a record, with the disassembly text of TraceCodeLine.
void TraceFrameFormat(const TraceFrame& frame, const std::string& text, int halfwords, bool continuation);
// Code line and frame line of record `index` of a frame.
void TraceListLine(const TraceFrame& frame, int index);
// "%7d  %02d " and the valid raw bytes.
void TraceDumpLine(const TraceFrame& frame);

// Reads the probe's frame range into TraceOldestFrame and TraceNewestFrame;
// 1 when there is trace data. Announces the range at the start of TD, and
// the lack of data outside TD.
int TraceRangeBanner();

// Prints the frame at TraceCurrentFrame in the form of the flags and
// advances TraceCurrentFrame; TraceCurrentFrame becomes kTraceEmptyFrame past
// the end of the data. Gives 1 when the trace cannot be read, else 0.
int TraceFramePrint(uint32_t flags);

}  // namespace orv
