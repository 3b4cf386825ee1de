// Page and line scrolling of the code area while the input is in the code
// window.
#include <algorithm>

#include "views/code/code_area.h"
#include "engine/console/input_state.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/session_state.h"
#include "program/source_files.h"
#include "target/memory/memory_map.h"
#include "target/run/run_control.h"

namespace orv {

namespace {


// Disassembly scrolls need the target stopped.
bool RefusedWhileRunning() {
    // Scrolls the code area by line, by page or to a scroll-bar position. The row tables drive it:
    // the entry after the last row holds what follows, so moving down continues from there, while
    // disassembly moves up through DisassemblyRowsBack, which changes CodeAreaAddress and returns
    // the new first row's state. Page and thumb moves redraw the area, whereas a line move shifts
    // screen and tables together and draws one row. Disassembly moves that need new rows are
    // refused while the target runs.
    if (!TargetRunning()) return false;
    ReportErrorClass(msg::kNotWhileTargetRuns, ErrClassStatusMessage);
    return true;
}

bool Mapped(uint32_t address) { return IsMapped(address) != 0; }

// Drawing needs the code region current. The returned region must be handed to Back once the
// drawing is done.
int Previous() {
    auto& s = Screen();
    const int previous = s.CurrentRegion;
    if (previous != kRegionCode) SwitchScreenRegion(previous, kRegionCode);
    return previous;
}

void Back(int previous) {
    auto& s = Screen();
    if (s.CurrentRegion != previous) SwitchScreenRegion(s.CurrentRegion, previous);
}

// Learns the file's last line when it is not known yet.
int16_t EndLine() {
    auto& c = CodeArea();
    LoaderState& ld = Loader();
    // The end line belongs to the file the loader holds, so another file's value does not count.
    if (ld.SourceEofLine == kSourceEofUnknown || ld.SourceFileName != c.CodeAreaFile) {
        // The text is dropped; the request for so high a line is made for its effect on
        // SourceEofLine.
        SourceLineTextOf(c.CodeAreaFile, 0x7FFF);
    }
    return ld.SourceEofLine;
}

}  // namespace

// The toEnd flag matters in source mode only; disassembly moves by one page either way.
void CodeScrollPage(bool up, bool toEnd) {
    auto& c = CodeArea();
    auto& s = Screen();
    const int first = CodeFirstRow(), end = CodeEndRow();
    const int h = end - first;
    if (c.CodeAreaMode == kCodeModeDisassembly) {
        if (RefusedWhileRunning()) return;
        // PcRow 0 means that no row carries the program-counter mark.
        s.PcRow = 0;
        if (up) {
            // The step back overwrites CodeAreaAddress, so the old value is kept for when it lands
            // on unmapped memory.
            const uint32_t old = c.CodeAreaAddress;
            const int state = DisassemblyRowsBack(h);
            if (!Mapped(c.CodeAreaAddress)) {
                c.CodeAreaAddress = old;
                return;
            }
            ShowDisassembly(state);
        } else {
            c.CodeAreaAddress = c.CodeRowTable[end];
            if (!Mapped(c.CodeAreaAddress)) return;
            ShowDisassembly(c.RowKinds[end]);
        }
        return;
    }
    if (c.CodeAreaMode != kCodeModeSource) return;
    const uint32_t firstLine = c.CodeRowTable[first] & 0xFFFF;
    uint32_t line;
    if (up) {
        if (firstLine <= 1) return;
        line = firstLine > static_cast<uint32_t>(h) ? firstLine - static_cast<uint32_t>(h) : 1;
        if (toEnd) {
            line = 1;
            s.CodeCursorRow = static_cast<uint16_t>(first);
        }
    } else if (toEnd) {
        const int16_t eof = EndLine();
        // A file shorter than the window starts at line 1.
        line = static_cast<uint32_t>(std::max(1, eof - h + 2));
        s.CodeCursorRow = static_cast<uint16_t>(end - 1);
    } else {
        line = c.CodeRowTable[end] & 0xFFFF;
    }
    s.PcRow = 0;
    const int16_t eof = Loader().SourceEofLine;
    if (eof != kSourceEofUnknown && Loader().SourceFileName == c.CodeAreaFile && line > static_cast<uint32_t>(eof) &&
        line != 1)
        return;
    ShowSourceAt(c.CodeAreaFile, line);
}

// The cursor moves inside the window first; the text scrolls only when the cursor is at the edge
// or outside the area.
void CodeScrollLine(bool up) {
    auto& c = CodeArea();
    auto& s = Screen();
    const int first = CodeFirstRow(), end = CodeEndRow();
    if (end - first < 1) return;
    HideCodeCursor();
    const bool disassembly = c.CodeAreaMode == kCodeModeDisassembly;
    if (up) {
        if (s.CodeCursorRow > first && s.CodeCursorRow < end) {
            --s.CodeCursorRow;
            ShowCodeCursor();
            return;
        }
        uint32_t newFirst = 0;
        int state = 0;
        if (disassembly) {
            if (RefusedWhileRunning()) return;
            const uint32_t old = c.CodeAreaAddress;
            // Nothing precedes address 0, and a step back from there would leave the address
            // space.
            if (c.CodeRowTable[first] == 0 && c.RowKinds[first] == 0 && c.RowKinds[first + 1] == 0) return;
            state = DisassemblyRowsBack(1);
            if (!Mapped(c.CodeAreaAddress)) {
                c.CodeAreaAddress = old;
                return;
            }
            newFirst = c.CodeAreaAddress;
        } else {
            const uint32_t line = c.CodeRowTable[first] & 0xFFFF;
            if (line <= 1) return;
            newFirst = line - 1;
        }
        const int previous = Previous();
        ScrollRegionLine(1);
        // Copied from the bottom up, so each entry is read before it is overwritten. With rows 1
        // to 3, entry 4 takes 3, 3 takes 2 and 2 takes 1; the former last row becomes what follows
        // the window.
        for (int row = end; row > first; --row) {
            c.CodeRowTable[row] = c.CodeRowTable[row - 1];
            c.RowKinds[row] = c.RowKinds[row - 1];
        }
        // The mark moves down with its row and is dropped when that row leaves at the bottom.
        if (s.PcRow != 0) s.PcRow = s.PcRow + 1 < end ? static_cast<uint16_t>(s.PcRow + 1) : 0;
        c.CodeRowTable[first] = newFirst;
        c.RowKinds[first] = static_cast<uint8_t>(state);
        if (disassembly) {
            // Drawing the new first row writes the entry after it, which already holds the shifted
            // old first row; it is put back afterwards.
            const uint32_t keep = c.CodeRowTable[first + 1];
            const uint8_t keepKind = c.RowKinds[first + 1];
            DrawDisassemblyRow(first);
            c.CodeRowTable[first + 1] = keep;
            c.RowKinds[first + 1] = keepKind;
            // The step back left CodeAreaAddress at the new first row. It is set to the row after
            // the window, where CodeAreaListing takes its start.
            c.CodeAreaAddress = c.CodeRowTable[end];
        } else {
            DrawSourceRow(first);
            c.CodeRowTable[first + 1] = newFirst + 1;
        }
        s.CodeScrollFlags |= 1;
        Back(previous);
    } else {
        if (s.CodeCursorRow + 1 < end && s.CodeCursorRow >= first) {
            ++s.CodeCursorRow;
            ShowCodeCursor();
            return;
        }
        if (disassembly) {
            if (RefusedWhileRunning()) return;
            if (!Mapped(c.CodeRowTable[end])) return;
        } else {
            const uint32_t next = c.CodeRowTable[end] & 0xFFFF;
            const int16_t eof = Loader().SourceEofLine;
            if (eof != kSourceEofUnknown && Loader().SourceFileName == c.CodeAreaFile && next > static_cast<uint32_t>(eof))
                return;
            // While the end line is still unknown, reading the line itself shows whether there is
            // anything to scroll in.
            if (!SourceLineTextOf(c.CodeAreaFile, next)) return;
        }
        const int previous = Previous();
        ScrollRegionLine(0);
        // Copied from the top down, again reading each entry before it is replaced. The last row
        // takes the entry that followed the window, and drawing it in disassembly supplies the
        // next one.
        for (int row = first; row < end; ++row) {
            c.CodeRowTable[row] = c.CodeRowTable[row + 1];
            c.RowKinds[row] = c.RowKinds[row + 1];
        }
        if (s.PcRow != 0) s.PcRow = s.PcRow > first ? static_cast<uint16_t>(s.PcRow - 1) : 0;
        if (s.PcRow == first) s.PcRow = 0;
        if (disassembly) {
            DrawDisassemblyRow(end - 1);
        } else {
            DrawSourceRow(end - 1);
        }
        s.CodeScrollFlags |= 1;
        Back(previous);
    }
    if (disassembly) UpdateCodeTitle();
    ShowCodeCursor();
}

}  // namespace orv

namespace orv {

// The position is in thousandths of the file, or of the mapped range around the first row.
int CodeScrollBarPosition() {
    auto& c = CodeArea();
    const int first = CodeFirstRow();
    const int rows = CodeRows();
    if (c.CodeAreaMode == kCodeModeSource) {
        const int f = static_cast<int>(c.CodeRowTable[first] & 0xFFFF);
        const int count = EndLine();
        // Returning here for the last screen and for files shorter than the window keeps the
        // divisor below above zero.
        if (count <= 0 || f + rows >= count) return 1000;
        return std::max(0, f - 1) * 1000 / (count - rows);
    }
    if (c.CodeAreaMode != kCodeModeDisassembly) return 0;
    const uint32_t address = c.CodeRowTable[first];
    const auto range = FindMappedRange(address);
    if (!range) return 0;
    // The end address is inclusive, and a range covering the whole 32-bit space has a size that
    // needs 64 bits.
    const uint64_t size = static_cast<uint64_t>(range->end) - range->start + 1;
    const uint64_t offset = address - range->start;
    // For a range of 0x400000 bytes and offset 0x200000 this is 2097152 / 4194 = 500. The max
    // guards against dividing by zero.
    if (offset >= 0x100000) return static_cast<int>(offset / std::max<uint64_t>(1, size / 1000));
    return static_cast<int>(offset * 1000 / size);
}

void CodeThumbPosition() {
    auto& c = CodeArea();
    const int perMille = Input().ThumbPerMille;
    const int rows = CodeRows();
    if (c.CodeAreaMode == kCodeModeSource) {
        const int count = EndLine();
        int line = std::max(1, perMille * std::max(count, 0) / 1000);
        // A screen from there would pass the end: the bottom instead.
        if (count > 0 && line + rows > count) line = std::max(1, count - rows + 1);
        HideCodeCursor();
        ShowSourceAt(c.CodeAreaFile, static_cast<uint32_t>(line));
        return;
    }
    if (c.CodeAreaMode != kCodeModeDisassembly || RefusedWhileRunning()) return;
    // The thumb moves within the mapped range that holds the present first row; it does not reach
    // other ranges.
    const auto range = FindMappedRange(c.CodeRowTable[CodeFirstRow()]);
    if (!range) return;
    const uint64_t size = static_cast<uint64_t>(range->end) - range->start + 1;
    uint64_t offset = size >= 0x100000 ? size / 1000 * static_cast<uint64_t>(perMille)
                                       : size * static_cast<uint64_t>(perMille) / 1000;
    // Rounded down to a multiple of four, so 0x1237 becomes 0x1234.
    uint64_t address = (range->start + offset) & ~uint64_t{3};
    // Keeps the start at least 48 bytes before the range's last address: an end of 0xFFFF limits
    // it to 0xFFCC. The first test prevents the subtraction from wrapping.
    if (range->end >= 48 && address > range->end - 48u) address = (range->end - 48u) & ~uint64_t{3};
    // In a range shorter than that, or with an unaligned start, the limit can fall below the
    // range, so the start is taken instead.
    if (address < range->start) address = range->start;
    const int previous = Previous();
    Screen().PcRow = 0;
    c.CodeAreaAddress = static_cast<uint32_t>(address);
    ShowDisassembly(0);
    Back(previous);
}

}  // namespace orv
