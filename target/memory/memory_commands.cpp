// The memory commands of the command window.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/console/console_input.h"
#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/console/input_poll.h"
#include "engine/console/input_state.h"
#include "engine/console/line_editor.h"
#include "engine/console/screen.h"
#include "engine/console/screen_state.h"
#include "engine/errors.h"
#include "engine/interp/command_line.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "program/values/page_break.h"
#include "target/memory/memory_commands.h"
#include "target/memory/memory_map.h"
#include "target/memory/target_memory.h"
#include "target/registers/register_table.h"
#include "target/run/run_control.h"
#include "target/memory/flash_routing.h"

namespace orv {

bool ReadValueList(uint16_t sizeLetter, ValueList& list);

namespace {

constexpr uint32_t kMovePiece = 256;
constexpr uint32_t kComparePiece = 1024;
constexpr uint32_t kSearchPiece = 1024;

// Returns a reference to the interpreter's own pointer, so assigning to or incrementing Scan()
// moves the position that the shared scan functions use next.
const char*& Scan() { return Interp().ScanPointer; }

bool CommandRuns() { return Interp().CommandState == 1; }

// Commands that change or scan ranges refuse a running target.
bool RefusedWhileRunning() {
    // True means the message is already out and the command has to end.
    if (!TargetRunning()) return false;
    ReportError(msg::kNotWhileTargetRuns);
    return true;
}

// start,end[,third] with the checks the range commands share.
bool ReadRange(uint32_t& start, uint32_t& end) {
    ErrorFlag() = 0;
    start = ScanAddress();
    end = ScanNextArgument();
    // A failed scan and a reversed range end in the same message; start equal to end is a valid
    // range of one byte.
    if (ErrorFlag() || end < start) {
        ErrorFlag() = 0;
        ReportError(msg::kBadAddress);
        return false;
    }
    // Only the two ends are tested against the map, so a range that passes can still have unmapped
    // gaps inside. RangeEndUnmapped reports its own error.
    return !RangeEndUnmapped(start) && !RangeEndUnmapped(end);
}

bool SizeAllowedForRanges() {
    const uint16_t s = Interp().SizeLetter;
    if (s == 'B' || s == 'W' || s == 'D') return true;
    ReportError(msg::kBadAddress);
    return false;
}

// Hex lines cover 16 bytes whatever the unit: 16 bytes, 8 halfwords or 4 words. Decimal and octal
// items are wider, so those lines take 8 bytes or 4 larger items.
int DefaultCount(uint16_t radix, uint16_t letter) {
    if (letter == 'S' || letter == 'L') return 1;
    if (letter == 'A') return 32;
    const int unit = SizeLetterUnit(letter);
    if (radix == kDumpHex) return 16 / unit;
    return unit == 1 ? 8 : 4;
}

// Groups the bits in fours counted from the right, with no blank at the end: A5h with 8 bits
// prints as 1010 0101.
void PrintBits(uint32_t value, int bits) {
    std::string text;
    for (int b = bits - 1; b >= 0; --b) {
        text.push_back((value >> b) & 1 ? '1' : '0');
        if (b % 4 == 0 && b != 0) text.push_back(' ');
    }
    ConsolePutString(text);
}

// The bytes of value as characters, most significant first; unprintable
// ones as '.'.
std::string CharsOf(uint32_t value, int bytes) {
    std::string s;
    for (int i = bytes - 1; i >= 0; --i) {
        const uint8_t c = static_cast<uint8_t>(value >> (8 * i));
        s.push_back(c >= 32 && c <= 126 ? static_cast<char>(c) : '.');
    }
    return s;
}

// Reinterprets the bits rather than converting the number: 3F800000h gives 1.0. The copy avoids
// reading the integer through a float pointer, which is undefined.
double FloatOfWord(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

void ScanCommandSizeLetter(int wordLength, bool allowAscii) {
    auto& in = Interp();
    const char* buffer = in.CommandBuffer.data();
    // A keyword such as DW or PIB leaves the scan position behind its size
    // letter: step back onto it.
    if (Scan() == buffer + wordLength + 1) {
        // wordLength is the length of the keyword without its size letter. For DW with wordLength
        // 1 the scan stands at index 2, index 1 holds the W, and the scan goes back to index 1.
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(buffer[wordLength])));
        if (std::strchr("BWDLSA", c)) Scan() = buffer + wordLength;
    }
    // 'A' is taken here only for callers that allow it; for the others it is left to
    // ScanSizeLetter.
    if (allowAscii && std::toupper(static_cast<unsigned char>(*Scan())) == 'A') {
        in.SizeLetter = 'A';
        ++Scan();
        return;
    }
    ScanSizeLetter();
}

// --- D -------------------------------------------------------------------------------

int DumpCommand(int store, DumpSpec* stored) {
    // Parses start, end, count and radix, all optional, and then prints. With store set it stops
    // after parsing and hands over the spec: nothing is printed and the continuation stays as it
    // was, but the radix is still remembered. A bad argument is reported and its message number
    // returned.
    auto& in = Interp();
    MemoryState& m = Memory();
    DumpContinuationState& cont = m.DumpContinuation;
    DumpSpec spec;
    spec.sizeLetter = in.SizeLetter;
    spec.radix = m.DumpRadix;
    ErrorFlag() = 0;
    SkipBlanks();
    // Without a start address the dump goes on where the previous one ended.
    spec.start = cont.NextAddress;
    if (*Scan() != 0 && *Scan() != ',') spec.start = ScanAddress();
    int count = 0;
    bool countGiven = false;
    SkipBlanks();
    if (!ErrorFlag() && *Scan() == ',') {
        if (Scan()[1] == ',') {
            // An empty end, as in 1000,,8: skipping the first comma leaves the scan on the second,
            // which then introduces the count.
            ++Scan();
        } else if (Scan()[1] != '/') {
            spec.end = ScanNextArgument();
            spec.hasEnd = true;
            if (!ErrorFlag() && spec.end < spec.start) ErrorFlag() = 1;
        }
        SkipBlanks();
        if (!ErrorFlag() && *Scan() == ',' && Scan()[1] != '/') {
            // A value of 80000000h or more turns negative in the cast and is refused by the count
            // <= 0 test below.
            count = static_cast<int>(ScanNextArgument());
            countGiven = true;
        }
        SkipBlanks();
        if (!ErrorFlag() && *Scan() == ',' && Scan()[1] == '/') {
            const char r = static_cast<char>(std::toupper(static_cast<unsigned char>(Scan()[2])));
            if (r == 'O') spec.radix = kDumpOctal;
            else if (r == 'D') spec.radix = kDumpDecimal;
            else if (r == 'H') spec.radix = kDumpHex;
            else ErrorFlag() = 1;
            Scan() += 3;
        }
        SkipBlanks();
        if (*Scan() != 0) ErrorFlag() = 1;
    } else if (!ErrorFlag() && *Scan() != 0) {
        ErrorFlag() = 1;
    }
    spec.unit = static_cast<uint16_t>(SizeLetterUnit(spec.sizeLetter));
    // Floats print one to a line, so a count given for them is overridden. Without a given count
    // DefaultCount also returns 1.
    if (spec.sizeLetter == 'S' || spec.sizeLetter == 'L') count = 1;
    if (!countGiven) count = DefaultCount(spec.radix, spec.sizeLetter);
    const int limit = spec.sizeLetter == 'A' ? 128 : 32;
    if (ErrorFlag() || count <= 0 || count > limit) {
        ErrorFlag() = 0;
        ReportError(msg::kBadAddress);
        return msg::kBadAddress;
    }
    spec.count = static_cast<uint16_t>(count);
    // Stored only after the checks, so a refused command leaves the remembered radix alone.
    m.DumpRadix = spec.radix;
    if (store) {
        if (stored) *stored = spec;
        return 0;
    }

    // The line count matters only without an end address: one line in the console region, eight
    // elsewhere. With an end address the -1 is not used.
    int lines = spec.hasEnd ? -1 : (Screen().CurrentRegion == kRegionConsole ? 1 : 8);
    // Cleared so that the test after each line sees only errors of this dump.
    m.MapStatus = 0;
    uint32_t address = spec.start;
    for (;;) {
        int n = spec.count;
        if (spec.hasEnd) {
            // Counts the items from address to the end, including one that begins inside the range
            // and reaches past it: 1000h to 1005h in words gives 5 / 4 + 1 = 2. The last line is
            // shortened to this number.
            const uint32_t left = (spec.end - address) / spec.unit + 1;
            if (left < static_cast<uint32_t>(n)) n = static_cast<int>(left);
        }
        const uint32_t next = DumpLine(address, spec.radix, spec.sizeLetter, n, kDumpConsole);
        // Leaves before address moves on, so the continuation points at the line that failed.
        if (m.MapStatus != 0) {
            m.MapStatus = 0;
            break;
        }
        // A line that reaches FFFFFFFF makes next wrap to 0 or beyond. Without this test a range
        // ending at FFFFFFFF would go on from the bottom of memory, as address could not exceed
        // the end.
        const bool wrapped = next <= address;
        address = next;
        if (wrapped || (spec.hasEnd ? address > spec.end : --lines == 0)) break;
        if (BreakPressed()) break;
    }
    // Also reached after a map error or a break key, so the dump can be continued from the address
    // where it stopped, in the same format.
    cont.Valid = true;
    cont.NextAddress = address;
    cont.Radix = spec.radix;
    cont.Unit = spec.unit;
    cont.Count = spec.count;
    cont.OutputOn = in.OutputOn;
    cont.SizeLetter = spec.sizeLetter;
    return 0;
}

void DumpHandler() {
    ScanCommandSizeLetter(1, true);
    DumpCommand(0);
}

bool DumpContinues() { return Memory().DumpContinuation.Valid; }

void DumpContinueLine() {
    DumpContinuationState& c = Memory().DumpContinuation;
    if (!c.Valid) return;
    // DumpLine returns the following address even for an unmapped line, so continuing steps past a
    // gap, whereas DumpCommand stays on the failing line.
    c.NextAddress = DumpLine(c.NextAddress, c.Radix, c.SizeLetter, c.Count, kDumpConsole);
    // Drops a map error of this line so that it does not carry over to whatever checks the status
    // next.
    Memory().MapStatus = 0;
}

void ClearDumpContinuation() { Memory().DumpContinuation.Valid = false; }

// True means the address is unmapped and the error is reported. Outside command state 1 nothing is
// tested and the result is false.
bool RangeEndUnmapped(uint32_t address) {
    if (!CommandRuns() || IsMapped(address)) return false;
    ReportMapError();
    return true;
}

// --- M -------------------------------------------------------------------------------

namespace {

// The arguments of M and C: a range and a second address. False when the
// command ends here (reported).
bool ReadRangeAndDestination(uint32_t& start, uint32_t& count, uint32_t& dest) {
    if (RefusedWhileRunning()) return false;
    uint32_t end = 0;
    if (!ReadRange(start, end)) return false;
    ErrorFlag() = 0;
    dest = ScanNextArgument();
    // Both ends belong to the range: 1000h to 10FFh gives 100h bytes. The sum is taken in 32 bits,
    // so 0 to FFFFFFFF comes out as 0, the value the next test looks for.
    count = end - start + 1;
    // The whole 4 GB has no count that fits: refused rather than doing
    // nothing. A destination range past FFFFFFFF would go on at address 0.
    if (ErrorFlag() || count == 0 || uint64_t{dest} + count - 1 > 0xFFFFFFFFu) {
        ErrorFlag() = 0;
        ReportError(msg::kBadAddress);
        return false;
    }
    return true;
}

}  // namespace

void MoveCommand() {
    uint32_t start = 0, count = 0, dest = 0;
    if (!ReadRangeAndDestination(start, count, dest)) return;
    std::vector<uint8_t> piece(kMovePiece);
    // Overlapping ranges decide the direction. Moving 1000h-11FFh to 1100h copies 1100h-11FFh
    // first and 1000h-10FFh second; the other way round, the first write would destroy source
    // bytes not yet read. Within a piece the order doesn't matter, because it is read completely
    // before it is written.
    if (dest > start) {
        uint32_t left = count;
        while (left > 0) {
            const uint32_t n = std::min(left, kMovePiece);
            left -= n;
            ReadTargetBlock(piece.data(), start + left, n);
            WriteTargetBlock(piece.data(), dest + left, n);
        }
    } else {
        for (uint32_t done = 0; done < count;) {
            const uint32_t n = std::min(count - done, kMovePiece);
            // Cleared for each piece, so the two tests below refer to this piece. After a failed
            // read nothing is written, since the buffer may not hold the source bytes.
            ErrorFlag() = 0;
            ReadTargetBlock(piece.data(), start + done, n);
            if (!ErrorFlag()) WriteTargetBlock(piece.data(), dest + done, n);
            if (ErrorFlag()) break;
            done += n;
        }
    }
    // Runs after a copy that broke off as well, because earlier pieces may already be in the
    // target. The flush comes last and passes on changes still held in the flash sector buffers.
    MemoryChanged();
    RefreshAfterMemoryChange();
    S().flash.flush(2);
}

// --- F -------------------------------------------------------------------------------

namespace {

// The arguments of F and S: the size letter, a range, one optional ',' and
// at least one value. False when the command ends here (reported).
bool ReadRangeAndValues(uint32_t& start, uint32_t& end, ValueList& list) {
    // The size letter sits on the command word, so it is read before the range. The size check and
    // the value list below both depend on it.
    ScanCommandSizeLetter(1);
    if (RefusedWhileRunning() || !SizeAllowedForRanges()) return false;
    if (!ReadRange(start, end)) return false;
    SkipBlanks();
    if (*Scan() == ',') ++Scan();
    if (!ReadValueList(Interp().SizeLetter, list) || list.Count == 0) {
        ErrorFlag() = 0;
        ReportError(msg::kBadData);
        return false;
    }
    return true;
}

}  // namespace

void FillCommand() {
    uint32_t start = 0, end = 0;
    // F reads its values into the shared list in the memory state, where they remain after the
    // command; S uses a list of its own and leaves this one alone.
    ValueList& list = Memory().Values;
    if (!ReadRangeAndValues(start, end, list)) return;
    const uint32_t count = end - start + 1;
    // As for M and C: the whole 4 GB has no count that fits.
    if (count == 0) {
        ReportError(msg::kBadAddress);
        return;
    }
    const uint16_t s = Interp().SizeLetter;
    // The code is the power of two of the unit: 0, 1 and 2 stand for 1, 2 and 4 bytes.
    const int unitCode = s == 'D' ? 2 : s == 'W' ? 1 : 0;
    TargetFill(start, count, list.Count, list.Words.data(), unitCode);
    MemoryChanged();
    RefreshAfterMemoryChange();
    S().flash.flush(2);
}

// --- S -------------------------------------------------------------------------------

void SearchCommand() {
    uint32_t start = 0, end = 0;
    ValueList list;
    if (!ReadRangeAndValues(start, end, list)) return;
    const int unit = SizeLetterUnit(Interp().SizeLetter);
    // Halfword and word patterns are both tried at every second address counted from start, so a
    // word is also found two bytes off a word boundary. An odd start means that odd addresses are
    // tried.
    const uint32_t step = unit == 1 ? 1 : 2;
    std::vector<uint8_t> pattern;
    // Lays the values out low byte first, as they lie in target memory: the halfword 1234h becomes
    // 34 12.
    for (int i = 0; i < list.Count; ++i)
        for (int b = 0; b < unit; ++b) pattern.push_back(static_cast<uint8_t>(list.Words[i] >> (8 * b)));
    // Taken in 64 bits, since the full address space has 100000000h bytes and would be 0 in 32.
    // The comparison also keeps lastStart from falling below start.
    const uint64_t span = static_cast<uint64_t>(end) - start + 1;
    if (span < pattern.size()) {
        ReportError(msg::kSearchDataNotFound);
        return;
    }
    // The last address where the pattern still fits: for 1000h to 10FFh and four bytes it is
    // 10FCh.
    const uint64_t lastStart = static_cast<uint64_t>(end) + 1 - pattern.size();

    // The range is read in pieces that overlap by the pattern's length.
    std::vector<uint8_t> window;
    uint64_t windowBase = 0;
    bool found = false;
    PageBreakReset();
    for (uint64_t a = start; a <= lastStart; a += step) {
        // Refills when the pattern at this address would run past the bytes held. The new window
        // begins at the address being tried, so a match across two pieces is not lost.
        if (window.empty() || a + pattern.size() > windowBase + window.size()) {
            if (BreakPressed()) return;
            windowBase = a;
            // Near the end only the remaining bytes are read. These are at least a pattern long,
            // because a does not exceed lastStart.
            const uint64_t n = std::min<uint64_t>(kSearchPiece + pattern.size(), static_cast<uint64_t>(end) + 1 - a);
            window.assign(static_cast<size_t>(n), 0);
            ReadTargetBlock(window.data(), static_cast<uint32_t>(a), static_cast<uint32_t>(n));
        }
        if (std::memcmp(window.data() + (a - windowBase), pattern.data(), pattern.size()) != 0) continue;
        found = true;
        if (PageBreak()) return;
        PrintAddress(static_cast<uint32_t>(a));
        // Continues directly behind the hit, so hits do not overlap: after a four-byte match at
        // 1000h the loop's own step brings the search to 1004h. The pattern is at least one step
        // long, so the subtraction cannot go negative.
        a += pattern.size() - step;
    }
    if (!found) ReportError(msg::kSearchDataNotFound);
}

// --- C -------------------------------------------------------------------------------

void CompareCommand() {
    uint32_t start = 0, count = 0, dest = 0;
    if (!ReadRangeAndDestination(start, count, dest)) return;
    ReportInfo(msg::kCompareStart);
    std::vector<uint8_t> a(kComparePiece), b(kComparePiece);
    bool differs = false;
    for (uint32_t done = 0; done < count;) {
        // The last piece may be shorter. Both ranges are read in equal lengths, so index i is the
        // same offset on both sides.
        const uint32_t n = std::min(count - done, kComparePiece);
        ReadTargetBlock(a.data(), start + done, n);
        ReadTargetBlock(b.data(), dest + done, n);
        for (uint32_t i = 0; i < n; ++i) {
            if (a[i] == b[i]) continue;
            differs = true;
            ConsolePutChar('\n');
            // Each differing byte gets a line with the source address and byte first, then the
            // destination byte and address.
            ConsolePrintf("%08lx ", start + done + i);
            ConsolePrintf(" %02x  %02x  ", a[i], b[i]);
            ConsolePrintf("%08lx ", dest + done + i);
        }
        done += n;
        if (BreakPressed()) break;
    }
    ReportInfo(differs ? msg::kCompareEnd : msg::kCompareOk);
}

// --- E -------------------------------------------------------------------------------

namespace {

// The columns correspond to what ShowEnterItem prints for the same letter, so a change in one
// needs the other changed too.
const char* EnterHeading(uint16_t letter) {
    switch (letter) {
    case 'W': return " asc   oct    dec  hex   data";
    case 'D': return "  asc      oct         dec       hex       data";
    case 'S': return "       float            data";
    case 'L': return "             float                data";
    default: return "asc oct  dec hex data";
    }
}

// Reads the item afresh from the target and shows one value in several notations. The characters
// come highest byte first: 4142h shows as 'AB', though 42 lies at the lower address. Unlike
// DumpLine, nothing here sign-extends bytes or halfwords for the decimal column.
void ShowEnterItem(uint32_t address, uint16_t letter) {
    ConsolePutChar('\n');
    ConsolePrintf("%08lx ", address);
    switch (letter) {
    case 'W': {
        const uint32_t v = ReadTargetHalf(address);
        ConsolePrintf("'%2s' %06lo %6ld %04lx", CharsOf(v, 2), v, v, v);
        break;
    }
    case 'D': {
        const uint32_t v = ReadTargetWord(address);
        ConsolePrintf("'%4s' %011lo %11ld %08lx", CharsOf(v, 4), v, v, v);
        break;
    }
    case 'S':
        ConsolePutString(FormatDouble(FloatOfWord(ReadTargetWord(address)), 6));
        break;
    case 'L':
        ConsolePutString(FormatDouble(ReadTargetDouble(address), 15));
        break;
    default: {
        const uint32_t v = ReadTargetByte(address);
        ConsolePrintf("'%1s' %03lo %4ld %02lx", CharsOf(v, 1), v, v, v);
        break;
    }
    }
    ConsolePutString("  ");
}

}  // namespace

// Works in two ways. Data after a comma is entered at once and the command ends; without it, each
// item is shown and a line is read from the keyboard until a lone '.' or an error. EnterData
// supplies the address to go on with in both cases.
void EnterCommand() {
    ScanCommandSizeLetter(1);
    auto& in = Interp();
    MemoryState& m = Memory();
    const uint16_t letter = in.SizeLetter;
    const uint32_t unit = static_cast<uint32_t>(SizeLetterUnit(letter));
    ErrorFlag() = 0;
    SkipBlanks();
    uint32_t address = m.EnterNextAddress;
    if (*Scan() != 0 && *Scan() != ',') {
        address = ScanAddress();
        if (ErrorFlag()) {
            ErrorFlag() = 0;
            ReportError(msg::kBadAddress);
            return;
        }
    }
    // Tested once, before the first item; addresses reached later by stepping or jumping do not
    // pass through here.
    if (RangeEndUnmapped(address)) return;
    SkipBlanks();
    if (*Scan() == ',') {
        ++Scan();
        m.EnterNextAddress = EnterData(address);
        return;
    }

    ConsolePrintf("\naddress  %s", EnterHeading(letter));
    for (;;) {
        // Saved on every round, so an error return further down leaves the next E at the item last
        // shown.
        m.EnterNextAddress = address;
        ShowEnterItem(address, letter);
        std::string line;
        ReadKeyboardLine(line);
        const char* p = SkipBlanksFrom(line.c_str());
        // An empty line keeps the value and moves to the next item.
        if (*p == 0) {
            address += unit;
            continue;
        }
        if (p[0] == '.' && SkipBlanksFrom(p + 1)[0] == 0) break;
        // Only a '-' on its own steps back. An entry such as -5 falls through and is read as data,
        // just as .5 is not taken for the end mark.
        if (p[0] == '-' && SkipBlanksFrom(p + 1)[0] == 0) {
            address -= unit;
            continue;
        }
        // The scan functions work on the shared position, so it is pointed at the keyboard line
        // for a moment. It must be put back before this round ends, because line is destroyed
        // then.
        const char* saved = Scan();
        Scan() = p;
        // A slash and an address jump to another item without writing anything.
        if (*p == '/') {
            ++Scan();
            ErrorFlag() = 0;
            const uint32_t to = ScanAddress();
            Scan() = saved;
            if (ErrorFlag()) {
                ErrorFlag() = 0;
                ReportError(msg::kBadAddress);
                return;
            }
            address = to;
            continue;
        }
        const uint32_t next = EnterData(address);
        Scan() = saved;
        // The flag is left set for the caller, and the next E starts again at this item.
        if (ErrorFlag()) return;
        address = next;
    }
    m.EnterNextAddress = address;
}

// --- H -------------------------------------------------------------------------------

void HexCommand() {
    ErrorFlag() = 0;
    const uint32_t a = ScanValue();
    uint32_t b = 0;
    bool two = false;
    SkipBlanks();
    if (!ErrorFlag() && *Scan() == ',') {
        b = ScanNextArgument();
        two = true;
    }
    SkipBlanks();
    // Anything left behind the one or two values makes the whole input invalid, so nothing is
    // calculated.
    if (ErrorFlag() || *Scan() != 0) {
        ErrorFlag() = 0;
        ReportError(msg::kBadData);
        return;
    }
    ConsolePutString("\n          oct           dec       hex      asc      float");
    auto line = [](const char* label, uint32_t v) {
        // One 32-bit value goes into all the columns. The float column takes the same bits as a
        // single-precision number: 3F800000h shows as 1 there.
        ConsolePrintf("\n%04s  %011lo  %11ld  %08lx  '%4s'  %s", label, v, v, v, CharsOf(v, 4),
                      FormatDouble(FloatOfWord(v), 6));
    };
    if (!two) {
        line("    ", a);
        return;
    }
    // Sum and difference wrap at 32 bits: 1 and 2 give FFFFFFFF for the difference, which the
    // decimal column shows as -1.
    line(" + :", a + b);
    line(" - :", a - b);
    // The first value is the upper half of the double: 3FF00000 and 0 together give 1.0.
    const uint64_t bits = static_cast<uint64_t>(a) << 32 | b;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    ConsolePrintf("\ndouble: %s", FormatDouble(d, 15));
}

// --- PI and PO -------------------------------------------------------------------------

namespace {

// Size letter and aligned port of PI and PO; false after msg::kBadAddress.
bool ReadPort(uint32_t& port, int& unit) {
    // The size must be known before the address, because the alignment test depends on it.
    ScanCommandSizeLetter(2);
    const uint16_t s = Interp().SizeLetter;
    if (s != 'B' && s != 'W' && s != 'D') {
        ReportError(msg::kBadAddress);
        return false;
    }
    unit = SizeLetterUnit(s);
    ErrorFlag() = 0;
    port = ScanAddress();
    // The port must be a multiple of the unit: 1002h is accepted for a halfword but refused for a
    // word, as 1002h % 4 is 2.
    if (ErrorFlag() || port % static_cast<uint32_t>(unit) != 0) {
        ErrorFlag() = 0;
        ReportError(msg::kBadAddress);
        return false;
    }
    return true;
}

// One reading; false when the read set the error flag.
bool ShowPortReading(uint32_t port, int unit) {
    // Cleared first, so the flag afterwards tells whether this read failed. In that case nothing
    // is printed and the flag stays set.
    ErrorFlag() = 0;
    uint32_t v;
    if (unit == 1) v = PortRead8(port);
    else if (unit == 2) v = PortRead16(port);
    else v = PortRead32(port);
    if (ErrorFlag()) return false;
    // The three formats differ in their blanks but are all 22 characters long, so the bits start
    // under the "bit data" heading for each size.
    if (unit == 1) ConsolePrintf("%08lx    %02x        ", port, v);
    else if (unit == 2) ConsolePrintf("%08lx   %04x       ", port, v);
    else ConsolePrintf("%08lx   %08lx   ", port, v);
    PrintBits(v, unit * 8);
    return true;
}

// Matches ",/x" at the scan position (any case) and moves behind it.
bool MatchSlashOption(char letter) {
    // The scan position moves only on a match, so after a failed try the caller can read the same
    // text as something else.
    const char* p = SkipBlanksFrom(Scan());
    if (p[0] == ',' && p[1] == '/' && std::toupper(static_cast<unsigned char>(p[2])) == letter) {
        Scan() = p + 3;
        return true;
    }
    return false;
}

}  // namespace

void PortInCommand() {
    if (RefusedWhileRunning()) return;
    uint32_t port = 0;
    int unit = 1;
    if (!ReadPort(port, unit)) return;
    if (MatchSlashOption('C')) {
        // /S is looked for only behind /C. It puts each reading on a new line; without it the
        // carriage return makes the readings overwrite one another.
        const bool lines = MatchSlashOption('S');
        ConsolePutString("\naddress  : data     : bit data\n");
        const UntilKeyScope untilKey;
        for (bool first = true;; first = false) {
            if (!first) ConsolePutChar(lines ? '\n' : '\r');
            if (!ShowPortReading(port, unit)) return;
            if (InputPoll(kPollBusy)) break;
        }
        return;
    }
    // Without a second address the range is the single port.
    uint32_t end = port;
    SkipBlanks();
    if (*Scan() == ',') {
        ErrorFlag() = 0;
        end = ScanNextArgument();
        if (ErrorFlag() || end < port) {
            ErrorFlag() = 0;
            ReportError(msg::kBadAddress);
            return;
        }
    }
    ConsolePutString("\naddress  : data     : bit data\n");
    // The counter has 64 bits because a 32-bit one would wrap to 0 at an end of FFFFFFFF and keep
    // going. Steps count from the first port: words from 1000h to 1005h read 1000h and 1004h.
    for (uint64_t p = port; p <= end; p += static_cast<uint32_t>(unit)) {
        if (p != port) ConsolePutChar('\n');
        if (!ShowPortReading(static_cast<uint32_t>(p), unit)) return;
    }
}

void PortOutCommand() {
    if (RefusedWhileRunning()) return;
    uint32_t port = 0;
    int unit = 1;
    if (!ReadPort(port, unit)) return;
    ErrorFlag() = 0;
    const uint32_t data = ScanNextArgument();
    if (ErrorFlag()) {
        ErrorFlag() = 0;
        ReportError(msg::kBadData);
        return;
    }
    bool repeat = false;
    // Milliseconds between repeated writes, used only with /C; without a number the wait is 1.
    uint32_t interval = 1;
    if (MatchSlashOption('C')) {
        repeat = true;
        SkipBlanks();
        if (*Scan() == ',') {
            ++Scan();
            interval = ScanDecimal();
            // The wait is a 16-bit count of milliseconds: a longer one is
            // refused, not cut.
            if (ErrorFlag() || interval > 0xFFFF) {
                ErrorFlag() = 0;
                ReportError(msg::kBadData);
                return;
            }
        }
    }
    ConsolePutChar('\n');
    const UntilKeyScope untilKey;
    for (;;) {
        // Cleared before each write, so the test below sees only the result of this one.
        ErrorFlag() = 0;
        // Data wider than the port is cut to its low bits: 1FFh written to a byte port sends FF.
        if (unit == 1) PortWrite8(port, static_cast<uint8_t>(data));
        else if (unit == 2) PortWrite16(port, static_cast<uint16_t>(data));
        else PortWrite32(port, data);
        // Without /C this ends the command after a single write. In a repeat, a failed write stops
        // the loop with the flag still set.
        if (!repeat || ErrorFlag()) return;
        // The interval is at most FFFFh after the check above, so the cast loses nothing.
        DelayMs(static_cast<uint16_t>(interval));
        if (InputPoll(kPollBusy)) return;
    }
}

}  // namespace orv
