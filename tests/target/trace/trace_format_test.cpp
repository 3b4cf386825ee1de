// The text forms of trace frames: the frame line of the list form for each
// address kind, data size and space, the inputs and trigger mark,
// continuation and gap lines, time lines by unit type; the dump line; the
// time text; and the capture that collects a frame's lines.
#include <string>
#include <vector>

#include "engine/console/console_output.h"
#include "engine/session_state.h"
#include "target/trace/history_text.h"
#include "target/trace/trace_format.h"
#include "target/trace/trace_state.h"
#include "tests/target/run_test_support.h"

namespace orv {
namespace {

using TraceFormat = testing::TempDirTest;

// Each case pairs a hand-built trace record with the exact text it must print, so a changed
// column, blank or newline fails. Record makes a bare record, Fetch and Access fill in an
// instruction or a data transfer, and With adds time, inputs, flags and the same count. The
// formatters print to the console, where a Capture collects the text for the comparison. The last
// test drives the history capture itself, in the order reset, begin, print, end, read.
struct FrameCase {
    const char* name;
    TraceFrame frame;
    bool continuation;
    uint16_t unitType;
    const char* text;
};

// The time is all ones in 40 bits, which stands for no time: records left like this print no time
// line. A case that wants one sets it through With.
TraceFrame Record(uint32_t status, uint32_t addressKind, uint32_t address) {
    TraceFrame f;
    f.status = status;
    f.addressKind = addressKind;
    f.address = address;
    f.timeLow = 0xFFFFFFFF;
    f.timeHigh = 0xFF;
    return f;
}

// The halfwords are stored low byte first, as in target memory. JAL, 0xAC00 and 0x0086, becomes 00
// AC 86 00 and prints as AC000086; for a 16-bit instruction the second halfword is not shown.
TraceFrame Fetch(uint32_t status, uint32_t address, uint16_t first, uint16_t second) {
    TraceFrame f = Record(status, 4, address);
    f.raw = {static_cast<uint8_t>(first), static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(second),
             static_cast<uint8_t>(second >> 8)};
    return f;
}

// In the cases below, dataKind 1, 2 and 3 print as 8, 16 and 32 bits and 0 as dashes. Access bit 2
// goes with WR and bit 0x100 with IO, so 0x102 is an I/O write.
TraceFrame Access(uint32_t status, uint32_t addressKind, uint32_t address, uint32_t data, uint32_t dataKind,
                  uint32_t access) {
    TraceFrame f = Record(status, addressKind, address);
    f.data = data;
    f.dataKind = dataKind;
    f.access = access;
    return f;
}

// Works on its own copy and overwrites all four fields, so arguments left out reset inputs, flags
// and same count to 0. Time counts tenths of a microsecond: 25 prints as 2.5us.
TraceFrame With(TraceFrame f, uint64_t time, uint32_t inputs = 0, uint32_t flags = 0, int32_t same = 0) {
    f.timeLow = static_cast<uint32_t>(time);
    f.timeHigh = static_cast<uint32_t>(time >> 32);
    f.inputs = inputs;
    f.flags = flags;
    f.sameCount = same;
    return f;
}

TEST_F(TraceFormat, FrameLines) {
    const uint64_t none = kTraceNoTime;
    // The address kind sets how many digits show: 1 gives two, 2 and 5 give four, 3 gives six, 4
    // and 6 give eight, with dashes in front. A time line needs a suitable status as well as a
    // time: status 5 prints one, 17 and 22 do not. Inputs print as four binary digits (9 is 1001),
    // flag 4 as the star, and a same count of -1 as the dotted gap line.
    const std::vector<FrameCase> cases = {
        {"16-bit fetch, sequential", Fetch(17, 0x1000, 0x9A00, 0), false, 2,
         "      5 00001000        0000 9A00       NOP"},
        {"32-bit fetch, trigger mark, inputs, time", With(Fetch(5, 0x1008, 0xAC00, 0x0086), 25, 0x9, 4), false, 2,
         "      5*00001008 JAL    1001 AC000086   JAL\t108E\n                 time = 000,000,000,002.5us"},
        {"address kind 6 fetch", Fetch(14, 0x2000, 0x9A00, 0), false, 0, "      5 00002000 CJMP   0000 9A00       NOP"},
        {"memory word write, continuation", With(Access(9, 6, 0x100, 3, 3, 2), 0), true, 2,
         "\n        00000100 WR#1   0000 00000003 (32) MEM\n                 time = 000,000,000,000.0us"},
        {"I/O byte read", Access(1, 1, 0x0F, 0x5A, 1, 0x100), false, 2, "      5 ------0F RD#1   0000 ------5A ( 8) IO"},
        {"I/O halfword, 16-bit address", Access(15, 2, 0x0F10, 0x1234, 2, 0x101), false, 2,
         "      5 ----0F10 RD#2   0000 ----1234 (16) IO"},
        {"24-bit address", Access(16, 3, 0x00123456, 0x89ABCDEF, 3, 0x102), false, 2,
         "      5 --123456 WR#2   0000 89ABCDEF (32) IO"},
        {"address kind 5, no data kind, no size", Access(9, 5, 0xFFFFABCD, 7, 0, 3), false, 2,
         "      5 ----ABCD WR#1   0000 -------- (--) MEM"},
        {"gap", With(Record(21, 0, 0), none, 0xF, 0, -1), false, 2, "      5 -------- TRCST  1111\n        ........"},
        {"status without a name", Record(30, 0, 0), false, 2, "      5 -------- ----    0000"},
        {"fetch, continuation of another kind", Fetch(12, 0x1010, 0x9A00, 0), true, 2,
         "\n        00001010        0000 9A00       NOP"},
        {"no time tags on this unit", With(Fetch(5, 0x1000, 0x9A00, 0), 25), false, 0,
         "      5 00001000 JAL    0000 9A00       NOP"},
        {"no time on sequential frames", With(Fetch(17, 0x1000, 0x9A00, 0), 25), false, 2,
         "      5 00001000        0000 9A00       NOP"},
        {"no time for an unknown status", With(Record(22, 0, 0), 25), false, 2, "      5 -------- ----    0000"},
    };
    // The frame number in the list form comes from here, not from the record, whose frame field
    // these cases leave alone.
    Trace().TraceCurrentFrame = 5;
    for (const FrameCase& c : cases) {
        // Set for each case because the unit type decides about time lines: the same status and
        // time print one on type 2 and none on type 0.
        S().config.ProbeUnitType = c.unitType;
        Capture out;
        // With continuation set, the line starts with a newline and has blanks in place of the
        // frame number.
        TraceListLine(c.frame, c.continuation ? 1 : 0);
        EXPECT_EQ(out.Text(), c.text) << c.name;
    }
}

// Here dataKind holds a count of nibbles, printed in decimal and rounded up to whole bytes: 5
// shows three bytes. The frame number is the record's own.
TEST_F(TraceFormat, DumpLineShowsTheValidBytesOfTheRecordOnly) {
    TraceFrame f;
    f.frame = 4;
    // Each byte prints low nibble first, so 0x21 in slot 2 shows as 12 and 0xF1 in slot 15 as 1F.
    for (int i = 0; i < kTraceRawBytes; ++i) f.raw[static_cast<size_t>(i)] = static_cast<uint8_t>(0x10 * i + 1);  // shown as 1i
    struct Case {
        uint32_t nibbles;
        const char* text;
    };
    const Case cases[] = {
        {5, "      4  05 10 11 12 "},
        {8, "      4  08 10 11 12 13 "},
        {0, "      4  00 "},
        // A count beyond the record's 16 bytes shows those 16.
        {200, "      4  200 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F "},
    };
    for (const Case& c : cases) {
        f.dataKind = c.nibbles;
        Capture out;
        TraceDumpLine(f);
        EXPECT_EQ(out.Text(), c.text) << c.nibbles;
    }
}

// The last digit is the tenth, and the rest is padded with zeros to twelve digits in groups of
// three. The largest case is one below the all-ones value that means no time.
TEST(TraceTimeText, Units) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "000,000,000,000.0us"},
        {1, "000,000,000,000.1us"},
        {123456789, "000,012,345,678.9us"},
        {10000000, "000,001,000,000.0us"},
        {0xFFFFFFFFFEull, "109,951,162,777.4us"},
    };
    for (const auto& [units, text] : cases) EXPECT_EQ(TraceTimeText(units), text) << units;
}

TEST_F(TraceFormat, CaptureCollectsLines) {
    // The tab after two characters fills up to column 8 with six blanks. The carriage return is
    // dropped, while leading blanks of a line are kept.
    HistoryTextReset();
    BeginHistoryCapture();
    ConsolePutString("\nab\tc\r\n\n  x\n");
    EndHistoryCapture();
    std::vector<std::string> lines;
    for (auto l : HistoryTextLines()) lines.emplace_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"ab      c", "  x"})) << "tabs to 8, empty lines dropped";

    // A long line is cut without splitting a two-byte character, and the
    // whole text stops growing at its bound.
    HistoryTextReset();
    BeginHistoryCapture();
    // One byte of room is left, so the first half of the character would fit alone; the line has
    // to end before it.
    std::string longLine(kHistoryLineMax - 1, 'n');
    longLine += "\x83\x41";  // a two-byte character that no longer fits
    longLine += "tail\n";
    // Enough lines for about twice the text bound, so the size check below is reached with the
    // limit in force.
    for (size_t i = 0; i < 2 * kHistoryTextMax / kHistoryLineMax; ++i) ConsolePutString(longLine);
    EndHistoryCapture();
    const auto cut = HistoryTextLines();
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(cut[0], std::string(kHistoryLineMax - 1, 'n'));
    EXPECT_LE(Trace().HistoryText.Text.size(), kHistoryTextMax);
    EXPECT_EQ(Interp().ConsoleToWindow, 0) << "the capture gave the console back";
}

}  // namespace
}  // namespace orv
