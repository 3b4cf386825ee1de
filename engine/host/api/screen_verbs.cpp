/*
 * Gives a host read access to the shared ScreenState and turns the output ring into plain text.
 * Cell reads are checked against the cell buffer, so they also answer before the screen is laid
 * out. TakeChangedCells and OutputStream::Take consume what they return: the first resets the
 * shared dirty rectangle, the second moves only its own ring position, so several streams can read
 * the same ring.
 */
#include "engine/host/api/screen_verbs.h"

#include "engine/console/input_state.h"
#include "engine/console/screen.h"
#include "engine/console/screen_state.h"
#include "engine/host/trapped_request.h"
#include "engine/session_state.h"

namespace orv {

namespace {

// A cell is two bytes, the character and then its attribute, so row 0, column 3 starts at byte 6.
std::size_t ScreenCellOffset(int row, int column) {
    return static_cast<std::size_t>(row) * kScreenRowBytes + static_cast<std::size_t>(column) * 2;
}

// The sign tests come before the cast to size_t, which would turn -1 into a huge offset. The + 1
// makes the attribute byte fit as well, and an empty buffer fails for every cell.
bool InsideScreen(int row, int column) {
    const auto& cells = Screen().ScreenCells;
    return row >= 0 && column >= 0 && column < kScreenMaxColumns && ScreenCellOffset(row, column) + 1 < cells.size();
}

}  // namespace

bool ScreenReady() { return !Screen().ScreenCells.empty(); }
int ScreenRowCount() { return Screen().ScreenRows; }
int ScreenColumnCount() { return Screen().ScreenColumns; }

uint8_t ScreenChar(int row, int column) {
    return InsideScreen(row, column) ? Screen().ScreenCells[ScreenCellOffset(row, column)] : 0;
}

uint8_t ScreenAttribute(int row, int column) {
    return InsideScreen(row, column) ? Screen().ScreenCells[ScreenCellOffset(row, column) + 1] : kAttrNormal;
}

ScreenRect TakeChangedCells(int window) {
    DirtyRect& d = Screen().DirtyRects[static_cast<std::size_t>(window & 1)];
    const ScreenRect r{d.Left, d.Top, d.Right, d.Bottom};
    d = DirtyRect{};
    return r;
}

int CodeWindowRowCount() { return Screen().CodeWindowRows; }
int CommandWindowRowCount() { return Screen().CommandWindowRows; }

void SetWindowRows(int codeRows, int commandRows, bool relayout) {
    ScreenState& s = Screen();
    if (s.CodeWindowRows == codeRows && s.CommandWindowRows == commandRows) return;
    s.CodeWindowRows = static_cast<uint16_t>(codeRows);
    s.CommandWindowRows = static_cast<uint16_t>(commandRows);
    // Without cells there is nothing to lay out yet; the sizes stored above are enough.
    if (s.ScreenCells.empty() || !relayout) return;
    FitScreenRows(kWindowKindCommand);
    RunTrappedRequest("", TrappedRelayout);
}

ScreenCaret CaretCell() {
    const InputState& in = Input();
    const ScreenState& s = Screen();
    if (in.CaretRow >= 0) return {in.CaretColumn, in.CaretRow};
    if (in.HighlightRow >= 0) return {in.HighlightColumn, in.HighlightRow};
    return {s.CursorColumn, s.CursorRow};
}

bool OutputLine(int n, std::string& text, bool restart) {
    if (restart) ConsoleLineTextRestart();
    char line[1024] = {};
    if (ConsoleLineText(line, n) != 0) return false;
    text = line;
    return true;
}

std::string OutputStream::Take(bool partialLine) {
    ScreenState& s = Screen();
    if (s.OutputRing.empty()) return {};
    const uint32_t size = static_cast<uint32_t>(s.OutputRing.size());
    // Steps forward round the ring: with size 100, from 90 to 10 is 20. Measuring from RingOldest
    // puts positions in age order across the wrap.
    auto dist = [&](uint32_t from, uint32_t to) { return (to + size - from) % size; };
    // When more arrived than the ring holds, the text goes on from its oldest line.
    if (dist(s.RingOldest, taken_) > dist(s.RingOldest, s.RingWrite)) taken_ = s.RingOldest;
    const uint32_t end = partialLine ? s.RingWrite : s.RingLastLine;
    // After a partial take the position can lie ahead of RingLastLine; whole lines are then held
    // back until that mark catches up.
    if (dist(s.RingOldest, end) < dist(s.RingOldest, taken_)) return {};
    std::string bytes;
    for (uint32_t p = taken_; p != end; p = (p + 1) % size) bytes.push_back(static_cast<char>(s.OutputRing[p]));
    taken_ = end;
    std::string cleaned;
    size_t lineStart = 0;
    for (char c : bytes) {
        // Highlight on and off; never part of cp932 text.
        if (static_cast<uint8_t>(c) >= 0xFE) continue;
        // A carriage return is judged only by what follows, even in a later Take, so "\r\n" stays
        // a plain line end. "10%\r20%\r30%\n" gives "10%\n30%\n": the first return starts a new
        // line, the second cuts 20% back to lineStart.
        if (crPending_ && c != '\n' && c != '\r') {
            // Text after a carriage return: a progress line shows its new
            // state in place of the old one; any other line (the echo of a
            // macro or loop line ends with a carriage return) stays, and the
            // text goes on below it, as a log shows it.
            if (progressLine_ && cleaned.size() > lineStart) {
                cleaned.resize(lineStart);
            } else if (lineHasText_) {
                cleaned.push_back('\n');
                lineStart = cleaned.size();
            }
            progressLine_ = true;
            lineHasText_ = false;
        }
        crPending_ = c == '\r';
        if (c == '\r') continue;
        cleaned.push_back(c);
        if (c == '\n') {
            lineStart = cleaned.size();
            progressLine_ = false;
            lineHasText_ = false;
        } else {
            lineHasText_ = true;
        }
    }
    return cleaned;
}

void OutputStream::SkipToEnd() { taken_ = Screen().RingWrite; }

}  // namespace orv
