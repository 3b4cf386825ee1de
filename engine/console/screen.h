// The console text screen: one grid of character cells that the command
// window and the code windows show. The engine writes cells and marks what
// changed; the window side paints the dirty rectangles when it gets control.
#pragma once

#include <cstdint>

#include "engine/console/screen_state.h"

namespace orv {

// Region indexes.
inline constexpr int kRegionConsole = 0;
inline constexpr int kRegionCode = 1;
inline constexpr int kRegionUnused = 2;
inline constexpr int kRegionSaved = 3;

// Window kinds that FitScreenRows distinguishes.
inline constexpr int kWindowKindCommand = 11;
inline constexpr int kWindowKindCode = 12;

// Allocates the zero-filled screen and the output ring (once, at start-up).
void AllocConsoleBuffers();

// Fits the screen rows to the window sizes; kind is the window being resized.
void FitScreenRows(int kind);

void ScreenSetCursor(int column, int row);
void SwitchScreenRegion(int fromRegion, int toRegion);
void RestoreConsoleRegion();
// Save (pop false) or restore (pop true) the current region around output
// that must not disturb the visible regions.
void PushPopScreenRegion(int attribute, bool pop);

void ScreenPutChar(int c);
void ScreenPutString(const char* text);
// Console output of one character (region 0 output, kept in the ring).
void ConsoleOutChar(int c);

// --- output ring -----------------------------------------------------------
void OutputRingAppend(int c);
// Position n lines back (n < 0) or forward (n > 0) from ring position p.
uint32_t MoveInOutputRing(int n, uint32_t p);
// Draws the ring line at p into a row (or captures it); gives the position
// of the next line.
uint32_t DrawRingLine(int row, uint32_t p);
void RedrawOutputArea(bool keep);
// Shows output lines b - rows + 1 .. b (1 = the oldest) in the history rows.
void ShowHistoryEndingAt(int b);
// The rows of the command output above its input row.
int HistoryRows();

// Scrolling of the command output, or of the code area while the input is
// in the code window. ScrollPageDown gives 3 when the view already shows the
// newest line, else 0.
void ScrollPageUp(bool toEnd);
int ScrollPageDown(bool toEnd);
void ScrollLineUp();
void ScrollLineDown();

// Scrolls the current region by one row (direction 0 up, 1 down), handing
// the pixel scroll to the window side with request 5.
void ScrollRegionLine(int direction);

void ClearRowFrom(int column, int row);
void ClearScreenRow(int row);

// --- dirty rectangles ---------------------------------------------------------
void MarkDirtyCell(int column, int row);
void MarkDirtyRect(int left, int top, int right, int bottom);

// --- row marks ------------------------------------------------------------------
void SetRowAttribute(int row, int attribute);
void ClearPcLineMark();
void ClearMarkedLine();
void MarkRowCells(int row);
void MarkCodeCursor(bool on);
void ShowCodeCursor();
void HideCodeCursor();
int CellAttributeAt(int column, int row);
void SetCellAttributeAt(int column, int row, int attribute);
int CellCharAt(int column, int row);

// Redraws both regions after a window size change.
void RelayoutScreen();
// Inside the engine: request 6 and yield; outside: nothing.
void RefreshAllWindows();

// Text of one line of the command output (or the code area) for the window
// side; buffer holds 1024 bytes. 0, or -1 when there is no such line.
// ConsoleLineTextRestart starts a new reading sequence.
void ConsoleLineTextRestart();
int ConsoleLineText(char* buffer, int line);

// --- cell helpers -------------------------------------------------------------------
// n cells from offset set to one character-and-attribute word (char low byte).
void FillCells(uint32_t offset, int n, uint16_t cell);
// Copy n bytes to or from every second byte of a cell run (from offset).
void TextToCells(uint32_t offset, const uint8_t* bytes, int n);
void CellsToText(uint32_t offset, uint8_t* bytes, int n);
void SetCellAttributes(int column, int row, int n, int attribute);
// Overlap-safe block move of up to 65,535 bytes.
void MoveMemoryShort(const void* src, void* dst, uint32_t n);
uint32_t SegmentToLinear(uint16_t segment, uint16_t offset);
uint32_t LinearToSegment(uint32_t address);
inline uint32_t PointerIdentity(uint32_t p) { return p; }

// Byte offset of a cell in ScreenCells.
inline uint32_t CellOffset(int column, int row) {
    return static_cast<uint32_t>(row) * kScreenRowBytes + static_cast<uint32_t>(column) * 2;
}

}  // namespace orv
