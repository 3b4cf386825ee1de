// The captured text of one trace frame: while the capture is on, console
// output goes into HistoryText line by line instead of to the screen. The
// TD pages and the History window format a frame this way and then take its
// lines one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The sink of captured output: a tab becomes blanks up to the next multiple
// of 8, a line feed or carriage return ends a line that holds a character
// (empty lines are dropped), other bytes are appended; attribute escapes
// take no column.
void CaptureOutputChar(int c);

// Empties HistoryText.
void HistoryTextReset();

// Console output goes to HistoryText from Begin to End; they nest.
void BeginHistoryCapture();
void EndHistoryCapture();
bool HistoryCaptureOn();

// The captured lines (views into HistoryText, valid until the next reset).
// They keep the screen's attribute escapes, which colour TD's labels.
std::vector<std::string_view> HistoryTextLines();
// A line without its attribute escapes, for a window that draws it in one
// colour.
std::string WithoutAttributes(std::string_view line);

// Formats the frame at TraceCurrentFrame into an emptied HistoryText under
// the engine's error trap (TraceFramePrint with these flags). Gives
// TraceFramePrint's result, or 1 when the formatting was aborted.
int FormatFrameToHistory(uint32_t flags);

}  // namespace orv
