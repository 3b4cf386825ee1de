/*
 * Reads trace records through TraceFrameRead and writes them to the console as list or dump text.
 * TraceFramePrint finds the frame at TraceCurrentFrame, prints its records and steps past it. In
 * list form each record goes first through TraceCodeLine, which prints label and source line and
 * hands back the disassembly, then through TraceFrameFormat, which prints the columns.
 * TraceRangeBanner refreshes the frame range and reopens the trace, which is also needed when the
 * form changes.
 */
#include "target/trace/trace_format.h"

#include <algorithm>
#include <cstdio>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "program/source_files.h"
#include "program/symbols/symbol_lookup.h"
#include "target/trace/trace_reader.h"
#include "target/v830/v830_disasm.h"

namespace orv {

namespace {

constexpr uint64_t kUnitsPerSecond = 10000000;
constexpr const char* kTimePrefix = "                 time = ";
constexpr const char* kGapLine = "\n        ........";

// Output goes to a window's line buffer (the History window, a TD page).
bool Captured() { return Interp().ConsoleToWindow != 0; }

// Other kinds carry no address, so their address field must not be looked up.
bool HasAddress(uint32_t kind) { return kind >= 1 && kind <= 6; }

// Eight characters: the address as wide as its kind, dashes before it.
std::string AddressColumn(const TraceFrame& f) {
    // The masks keep the column at eight characters: kind 2 with address 0x12345 gives "----2345".
    char text[16];
    switch (f.addressKind) {
    case 1: std::snprintf(text, sizeof text, "------%02X", f.address & 0xFF); break;
    case 2:
    case 5: std::snprintf(text, sizeof text, "----%04X", f.address & 0xFFFF); break;
    case 3: std::snprintf(text, sizeof text, "--%06X", f.address & 0xFFFFFF); break;
    case 4:
    case 6: std::snprintf(text, sizeof text, "%08X", f.address); break;
    default: return "--------";
    }
    return text;
}

// The data of an access as wide as its kind, and its size.
std::string DataColumn(const TraceFrame& f) {
    // The digits follow dataKind and the size follows the low four bits of access, each on its
    // own; the column is 13 characters wide in every case.
    char text[16];
    switch (f.dataKind) {
    case 1: std::snprintf(text, sizeof text, "------%02X", f.data & 0xFF); break;
    case 2: std::snprintf(text, sizeof text, "----%04X", f.data & 0xFFFF); break;
    case 3: std::snprintf(text, sizeof text, "%08X", f.data); break;
    default: std::snprintf(text, sizeof text, "--------"); break;
    }
    std::string column = text;
    switch (f.access & 0xF) {
    case 0: column += " ( 8)"; break;
    case 1: column += " (16)"; break;
    case 2: column += " (32)"; break;
    default: column += " (--)"; break;
    }
    return column;
}

std::string InputsColumn(uint32_t inputs) {
    std::string text;
    // Highest input first: 5 gives "0101".
    for (int bit = 3; bit >= 0; --bit) text += (inputs >> bit) & 1 ? '1' : '0';
    return text;
}

// Sequential records, codes without a name and stamps with all 40 bits set get no time line.
bool WantsTimeLine(const TraceFrame& f) {
    return S().config.ProbeUnitType != 0 && f.status != kTraceStatusSequential && f.status <= kTraceStatusLast &&
           f.Time() != kTraceNoTime;
}

}  // namespace

std::string TraceTimeText(uint64_t stamp) {
    // A stamp of 123456789 is 12 s and 3456789 units, which gives "000,012,345,678.9us". A 40-bit
    // stamp stays below 110,000 seconds, so the thousands fit three digits.
    const uint64_t s = stamp / kUnitsPerSecond;
    const uint64_t r = stamp % kUnitsPerSecond;
    char text[48];
    std::snprintf(text, sizeof text, "%03llu,%03llu,%03llu,%03llu.%lluus", static_cast<unsigned long long>(s / 1000),
                  static_cast<unsigned long long>(s % 1000), static_cast<unsigned long long>(r / 10000),
                  static_cast<unsigned long long>(r % 10000 / 10), static_cast<unsigned long long>(r % 10));
    return text;
}

int TraceCodeLine(const TraceFrame& f, std::string& text, bool continuation) {
    // The raw bytes hold the halfwords low byte first.
    const auto first = static_cast<uint16_t>(f.raw[0] | f.raw[1] << 8);
    const auto second = static_cast<uint16_t>(f.raw[2] | f.raw[3] << 8);
    const DisasmText d = DisassembleWords(f.address, first, second, &S().disasm.Symbols);
    text = d.text;
    // A record without an address (a gap) has no label and no source.
    if (!HasAddress(f.addressKind)) return d.halfwords;
    if (const auto label = CodeLabelText(f.address, false, &S().disasm.Symbols)) {
        // The first record starts on a fresh row, so label and source line each end with a
        // newline. A further record follows directly on the text before it, so the newline goes in
        // front; TraceFrameFormat then begins with its own.
        if (continuation) ConsolePutChar('\n');
        ConsolePutString(*label);
        if (!continuation) ConsolePutChar('\n');
    }
    uint32_t line = 0;
    if (const auto file = LineOfAddress(f.address, line)) {
        if (continuation) ConsolePutChar('\n');
        ShowListingSourceLine(*file, static_cast<int>(line));
        if (!continuation) ConsolePutChar('\n');
    }
    return d.halfwords;
}

void TraceFrameFormat(const TraceFrame& f, const std::string& text, int halfwords, bool continuation) {
    if (!continuation) {
        // The number comes from TraceCurrentFrame and not from the record, so the caller must have
        // set it to the record's frame. Number and mark fill eight columns, the same as the blanks
        // of a further record.
        ConsolePrintf("%7d", Trace().TraceCurrentFrame);
        ConsolePutChar(f.flags & kTraceFlagMarked ? '*' : ' ');
    } else {
        ConsolePutString("\n        ");
    }
    ConsolePutString(AddressColumn(f));
    ConsolePutChar(' ');
    // A further record of a frame leaves its status blank, except a data
    // access: its status is the only thing that tells a read from a write.
    ConsolePutString(continuation && !f.IsDataAccess() ? "       " : TraceStatusText(f.status));
    ConsolePutString(InputsColumn(f.inputs));
    if (f.IsDataAccess()) {
        ConsolePutChar(' ');
        ConsolePutString(DataColumn(f));
        ConsolePutString(f.access & kTraceAccessIo ? " IO" : " MEM");
    } else if (f.IsFetch()) {
        const auto first = static_cast<uint16_t>(f.raw[0] | f.raw[1] << 8);
        const auto second = static_cast<uint16_t>(f.raw[2] | f.raw[3] << 8);
        char words[16];
        // Both forms are 12 characters wide, so the instruction text starts in the same column for
        // either length.
        if (halfwords == 2)
            std::snprintf(words, sizeof words, " %04X%04X   ", first, second);
        else
            std::snprintf(words, sizeof words, " %04X       ", first);
        ConsolePutString(words);
        ConsolePutString(text);
    }
    if (f.sameCount == -1) ConsolePutString(kGapLine);
    if (WantsTimeLine(f)) {
        ConsolePutChar('\n');
        ConsolePutString(kTimePrefix);
        ConsolePutString(TraceTimeText(f.Time()));
    }
}

void TraceListLine(const TraceFrame& f, int index) {
    std::string text;
    const int halfwords = TraceCodeLine(f, text, index > 0);
    TraceFrameFormat(f, text, halfwords, index > 0);
}

void TraceDumpLine(const TraceFrame& f) {
    // In dump form dataKind counts valid nibbles, and an odd count rounds up: 5 shows 3 bytes.
    ConsolePrintf("%7d  %02d ", f.frame, f.dataKind);
    // The probe's count of nibbles can claim more than the record holds.
    const uint32_t bytes = std::min<uint32_t>((f.dataKind + 1) / 2, kTraceRawBytes);
    for (uint32_t i = 0; i < bytes; ++i) {
        const uint8_t b = f.raw[i];
        // Swaps the two nibbles of the byte: 0x1A is shown as A1.
        ConsolePrintf("%02X ", static_cast<uint8_t>(b << 4 | b >> 4));
    }
}

int TraceRangeBanner() {
    TraceState& t = Trace();
    // Besides reading the range, this opens the trace again at the oldest frame and invalidates
    // the record cache. A range of 0 to 0 stands for no data.
    TraceFrameRange(t.TraceOldestFrame, t.TraceNewestFrame);
    const bool engine = Runtime().InInterpreter != 0;
    if (t.TraceOldestFrame == 0 && t.TraceNewestFrame == 0) {
        if (engine && t.TraceDisplayFlags == 0) ConsolePutString("\n No Trace Data");
        return 0;
    }
    // Once a listing has moved off frame 0, later calls leave ListOldest and ListNewest alone.
    if (engine && Screen().CurrentRegion == kRegionConsole && t.TraceListFrame == 0) {
        ConsolePrintf("\n Trace Data  = %d to %d", t.TraceOldestFrame, t.TraceNewestFrame);
        t.ListOldest = t.TraceOldestFrame;
        t.ListNewest = t.TraceNewestFrame;
    }
    return 1;
}

int TraceFramePrint(uint32_t flags) {
    TraceState& t = Trace();
    const uint16_t form = flags == kTracePrintWindow ? kTracePrintList : static_cast<uint16_t>(flags & 3);
    const bool list = (form & kTracePrintList) != 0;
    if (flags & kTracePrintHeader) {
        const char* header = list ? kTraceListHeader : kTraceDumpHeader;
        if (t.TraceDisplayFlags != 0)
            ConsolePrintf("\n%s\n%s", header, std::string(60, '-'));
        else
            ConsolePutString(header);
        return 0;
    }
    if (form != (t.TraceViewMode & 3)) {
        // The probe delivers other records for the other form.
        t.TraceViewMode = static_cast<uint16_t>((t.TraceViewMode & ~3u) | form);
        // Called for its reopening of the trace, without which records cached in the former form
        // would be printed.
        TraceRangeBanner();
    }

    const bool walkBack = (flags & kTracePrintWalkBack) != 0;
    TraceFrame f;
    for (;;) {
        const int r = TraceFrameRead(t.TraceCurrentFrame, 0, f);
        // Walking back ends at the oldest frame.
        const bool canStepBack = walkBack && t.TraceCurrentFrame > t.TraceOldestFrame;
        if (r == -1) {
            if (!canStepBack) return 1;
            --t.TraceCurrentFrame;
            continue;
        }
        if (r == kTraceEmptyFrame) {
            if (!canStepBack) {
                t.TraceCurrentFrame = kTraceEmptyFrame;
                return 0;
            }
            --t.TraceCurrentFrame;
            continue;
        }
        // The reader gives the next later frame when the wanted number has no records. With
        // records at 10 and 14 and 12 wanted, walking back goes on to 10; without the flag 14 is
        // printed.
        if (canStepBack && f.frame > t.TraceCurrentFrame && f.frame != t.TraceOldestFrame) {
            --t.TraceCurrentFrame;
            continue;
        }
        break;
    }

    // On the screen a newline opens the frame's row; in a capture one closes the last line at the
    // end instead, since a captured line ends at its line feed.
    if (flags != kTracePrintWindow && !Captured()) ConsolePutChar('\n');
    // Must come before the list lines, which print this number, and before the final increment,
    // from which callers work out the frame shown.
    t.TraceCurrentFrame = f.frame;
    if (!list) {
        TraceDumpLine(f);
    } else {
        // A gap's count is -1; it still has its one line.
        const int32_t frame = f.frame;
        const int count = std::max(f.sameCount, 0);
        for (int i = 0;; ++i) {
            TraceListLine(f, i);
            if (i >= count) break;
            const int r = TraceFrameRead(frame, i + 1, f);
            if (r == -1) return 1;
            if (r != 0) break;
        }
    }
    ++t.TraceCurrentFrame;
    if (Captured()) ConsolePutChar('\n');
    return 0;
}

}  // namespace orv
