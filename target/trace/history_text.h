// The captured text of one trace frame: while the capture is on, console
// output goes into HistoryText line by line instead of to the screen. The
// TD pages and the History window format a frame this way and then take its
// lines one at a time.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orv {

// The sink of captured output: a tab becomes blanks up to the next multiple
// of 8, a line feed or carriage return ends a line that holds a character
// (empty lines are dropped), other bytes are appended.
void CaptureOutputChar(int c);

// Empties HistoryText.
void HistoryTextReset();

// Console output goes to HistoryText from Begin to End; they nest.
void BeginHistoryCapture();
void EndHistoryCapture();
bool HistoryCaptureOn();

// The captured lines (views into HistoryText, valid until the next reset).
std::vector<std::string_view> HistoryTextLines();

// Formats the frame at TraceCurrentFrame into an emptied HistoryText under
// the engine's error trap (TraceFramePrint with these flags). Gives
// TraceFramePrint's result, or 1 when the formatting was aborted.
int FormatFrameToHistory(uint32_t flags);

}  // namespace orv
