// The engine's character-cell screen as a host reads it: the command and
// code windows' cells, the rectangles that changed, the caret, the command
// output kept for scrolling back, and the window sizes the host gives.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// Screen windows a host draws.
inline constexpr int kScreenCommandWindow = 0;
inline constexpr int kScreenCodeWindow = 1;

// A rectangle of cells; right and bottom exclusive; bottom 0 means empty.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct ScreenCaret {
    int column = 0;
    int row = 0;
};

// The screen exists (the engine has laid it out).
bool ScreenReady();
int ScreenRowCount();
int ScreenColumnCount();
// Character and attribute of a cell (0 and 7 outside the screen).
uint8_t ScreenChar(int row, int column);
uint8_t ScreenAttribute(int row, int column);
// The changed cells of a screen window since the last call, then clean.
ScreenRect TakeChangedCells(int window);
// Rows of the code window and of the command window. Before the engine
// starts they size the screen; afterwards, with relayout, the screen is laid
// out again as after a window size change (never while a request is served).
int CodeWindowRowCount();
int CommandWindowRowCount();
void SetWindowRows(int codeRows, int commandRows, bool relayout = true);
// Where the caret stands: the line editor's caret, else the highlighted
// or the output cursor.
ScreenCaret CaretCell();
// Line n of the command output kept for scrolling back (cp932); false past
// the last. restart begins a new reading sequence.
bool OutputLine(int n, std::string& text, bool restart);

// The command output as a stream: the text the output ring received since
// the last Take. Carriage returns of progress lines keep only the last
// state of a line, other lines that end in one stay whole; highlight bytes
// are dropped.
class OutputStream {
public:
    // With partialLine the line still being written is taken too.
    std::string Take(bool partialLine);
    // Forgets what is there now (it will not be taken).
    void SkipToEnd();

private:
    uint32_t taken_ = 0;
    // The line being taken: a carriage return waits for what follows it;
    // the line's text came after a carriage return; it has text.
    bool crPending_ = false;
    bool progressLine_ = false;
    bool lineHasText_ = false;
};

}  // namespace orv
