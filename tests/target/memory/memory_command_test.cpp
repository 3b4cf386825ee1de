// The memory commands D, M, F, S, C, E and H and the dump line, typed into
// a session over the simulated board.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/errors.h"
#include "engine/host/host_text.h"
#include "engine/interp/command_line.h"
#include "engine/session_state.h"
#include "target/memory/memory_commands.h"
#include "target/memory/memory_map.h"
#include "target/memory/target_memory.h"
#include "tests/target/memory_test_session.h"

namespace orv::testing {
namespace {

// Types command lines into a session and compares the console text, and where memory changes, the
// bytes on the simulated board. Out and Type hand a line to the session and return what it
// printed. The session keeps state from line to line, such as the next dump address, the dump
// radix and an open interactive entry that takes the following lines as its input. The order of
// lines inside a test therefore matters. Failures show as numbered messages, and in some tests
// also through LastCommandError.
class MemoryCommands : public TargetSession {
protected:
    void SetUp() override {
        TargetSession::SetUp();
        // The byte at 1000 + n is the character of the hex digit n, so the text column of a dump
        // shows the last digit of each address.
        sim_->loadBytes(0x1000, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'});
    }
    // Reads the board itself, past the memory layer and its cache.
    std::vector<uint8_t> Bytes(uint32_t a, uint32_t n) { return sim_->readBytes(a, n); }
    // Fetches the expected text by number, so rewording a message does not break a test. Here 0
    // answers refused arguments, 1 a malformed or overlong list, 8 a failed write, 28 a search
    // without a hit and 108 an address outside the map.
    static std::string Msg(int n) { return MessageString(n); }
};

TEST_F(MemoryCommands, DumpLineTable) {
    // The values separate signed from unsigned output. The word FF80 is -128 in decimal but 177600
    // in octal, and the double word 007FFF80 is 8388480.
    sim_->loadBytes(0x2000, {0x80, 0xFF, 0x7F, 0x00, 0xB1, 0xDF, 0x82, 0xA0, 0x41, 0x82});
    struct Case {
        uint32_t address;
        uint16_t radix;
        char size;
        // Counts cells, not bytes: eight W cells cover 16 bytes. An even count puts an extra blank
        // in the middle of the line, an odd count such as 15 does not.
        int count;
        // Console lines start with a line feed, the watch and window forms do not, and the watch
        // form has no text column. A marked window line carries its mark in the flag value: adding
        // 3 prints +3, adding 16 prints +*, both in the place of two blanks.
        int flags;
        const char* text;
    } cases[] = {
        {0x1000, kDumpHex, 'B', 16, kDumpConsole,
         "\n00001000  30 31 32 33 34 35 36 37  38 39 41 42 43 44 45 46  0123456789ABCDEF"},
        {0x1000, kDumpHex, 'W', 8, kDumpConsole,
         "\n00001000  3130 3332 3534 3736  3938 4241 4443 4645  0123456789ABCDEF"},
        {0x1000, kDumpHex, 'D', 4, kDumpConsole, "\n00001000  33323130 37363534  42413938 46454443  0123456789ABCDEF"},
        {0x1000, kDumpHex, 'B', 15, kDumpConsole,
         "\n00001000  30 31 32 33 34 35 36 37 38 39 41 42 43 44 45  0123456789ABCDE"},
        {0x2000, kDumpDecimal, 'B', 3, kDumpConsole, "\n00002000  -128   -1  127  ..."},
        {0x2000, kDumpDecimal, 'W', 2, kDumpConsole, "\n00002000    -128     127  ...."},
        {0x2000, kDumpDecimal, 'D', 1, kDumpConsole, "\n00002000      8388480  ...."},
        {0x2000, kDumpOctal, 'B', 2, kDumpConsole, "\n00002000  200  377  .."},
        {0x2000, kDumpOctal, 'W', 1, kDumpConsole, "\n00002000  177600  .."},
        {0x2000, kDumpOctal, 'D', 1, kDumpConsole, "\n00002000  00037777600  ...."},
        // Katakana, a whole two-byte pair, and a lead byte in the last column.
        {0x2004, kDumpHex, 'B', 6, kDumpConsole, "\n00002004  B1 DF 82  A0 41 82  \xB1\xDF\x82\xA0" "A."},
        {0x1000, kDumpHex, 'A', 16, kDumpConsole, "\n00001000  0123456789ABCDEF"},
        {0x1000, kDumpHex, 'W', 2, kDumpWatch, "00001000  3130  3332  "},
        {0x1000, kDumpHex, 'B', 2, kDumpWindow, "00001000   30  31  01"},
        {0x1000, kDumpHex, 'B', 2, kDumpWindowMarked + 3, "00001000+3 30  31  01"},
        {0x1000, kDumpHex, 'B', 2, kDumpWindowMarked + 16, "00001000+* 30  31  01"},
        // Unbacked memory fails the probe read; unmapped cells end the line.
        {0x3FFFFF, kDumpHex, 'B', 1, kDumpConsole, "\n003FFFFF  00  ."},
    };
    EXPECT_EQ(DumpLineText(0x3FFFF8, kDumpHex, 'B', 16, kDumpConsole), "\n003FFFF8  ????" + std::string(49, ' '));
    for (const Case& c : cases) {
        EXPECT_EQ(DumpLineText(c.address, c.radix, c.size, c.count, c.flags), c.text)
            << std::hex << c.address << " " << c.size << " " << c.count;
    }
}

TEST_F(MemoryCommands, UnmappedCellsShowQuestionMarks) {
    ResetMemoryMap();
    AppendMapRange(0, 0x1003);
    EXPECT_EQ(DumpLineText(0x1000, kDumpHex, 'W', 4, kDumpConsole), "\n00001000  3130 3332  ????");
}

TEST_F(MemoryCommands, FloatsAndTheirTexts) {
    // The second argument sets the digits behind the point. With 6 the exponent has at least two
    // digits, with 15 it has three.
    EXPECT_EQ(FormatDouble(1.5, 6), "1.500000e+00");
    EXPECT_EQ(FormatDouble(-2.0, 15), "-2.000000000000000e+000");
    EXPECT_EQ(FormatDouble(1e100, 15), "1.000000000000000e+100");
    Type("EL 3000,1.5");
    EXPECT_DOUBLE_EQ(ReadTargetDouble(0x3000), 1.5);
    // 1.5 is 3FF80000 00000000 as a double, so the upper half lands at 3004.
    EXPECT_EQ(sim_->readWord(0x3004), 0x3FF80000u) << "the low word first";
    Type("ES 3010,-2");
    EXPECT_EQ(sim_->readWord(0x3010), 0xC0000000u);
    // The end address only has to reach into a cell: 3010 to 3010 still shows the whole four-byte
    // float.
    EXPECT_EQ(Out("DS 3010,3010"), "\n00003010  00 00 00 C0     -2.000000e+00\n");
}

TEST_F(MemoryCommands, DumpArguments) {
    struct Case {
        const char* line;
        const char* text;
    } cases[] = {
        {"DW 1000,1003", "\n00001000  3130  3332  0123\n"},
        {"DB 1000,100E,F", "\n00001000  30 31 32 33 34 35 36 37 38 39 41 42 43 44 45  0123456789ABCDE\n"},
        {"D 1000,,4", "\n00001000  30 31  32 33  0123\n"},
        {"D 1000,1007", "\n00001000  30 31 32 33  34 35 36 37  01234567\n"},
        {"DA 1000,100F", "\n00001000  0123456789ABCDEF\n"},
        // The radix stays for the next dumps.
        {"DD 1000,1007,/D", "\n00001000    858927408    926299444  01234567\n"},
        {"D 1000,1007", "\n00001000    48   49   50   51    52   53   54   55  01234567\n"},
        {"D 1000,1001,/H", "\n00001000  30  31  01\n"},
    };
    // The rows share one session and must run in this order. The radix set by DD with /D carries
    // over to the next D, but the size does not: that D shows bytes again. The column count of 4
    // in the third row is not kept either.
    for (const Case& c : cases) EXPECT_EQ(Out(c.line), c.text) << c.line;
    // In turn: an end below the start, no columns, too many columns (arguments are hex, so 21 is
    // 33), an unknown radix, and too many characters for DA.
    for (const char* bad : {"D 1000,0FFF", "D 1000,100F,0", "D 1000,100F,21", "D 1000,100F,/X", "DA 1000,,129"})
        EXPECT_NE(Out(bad).find(Msg(0)), std::string::npos) << bad;
    EXPECT_NE(Out("D 500000").find(Msg(108)), std::string::npos);

    // The continuation keeps the next address and switches the radix.
    Out("D 1000,1003");
    // The dump ended at 1003, so this one starts at 1004. It prints a full line of eight bytes,
    // not the four of the dump before.
    EXPECT_EQ(Out("D,,/D"), "\n00001004    52   53   54   55    56   57   65   66  456789AB\n");
    // Goes on at 100C in decimal, since the radix of the last line stays.
    EXPECT_EQ(Out("D"), "\n0000100C    67   68   69   70     0    0    0    0  CDEF....\n");
}

TEST_F(MemoryCommands, SearchSteps) {
    // The pair 22 33 appears twice, at 4002 and 4008, so the byte and word searches can show more
    // than one hit.
    sim_->loadBytes(0x4000, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x22, 0x33});
    EXPECT_EQ(Out("SB 4000,4009,22"), "\n00004002 \n00004008 \n");
    EXPECT_EQ(Out("SB 4000,4009,22,33"), "\n00004002 \n00004008 \n");
    // W and D step by two: a word at an odd address is not found, a double
    // word at 2 mod 4 is.
    EXPECT_NE(Out("SW 4000,4009,2211").find(Msg(28)), std::string::npos);
    EXPECT_EQ(Out("SW 4000,4009,3322"), "\n00004002 \n00004008 \n");
    EXPECT_EQ(Out("SD 4000,4009,77665544"), "\n00004004 \n");
    EXPECT_EQ(Out("SD 4000,4009,55443322"), "\n00004002 \n");
    // Three bytes cannot hold the four-byte pattern. That counts as not found, not as a bad
    // argument.
    EXPECT_NE(Out("SW 4000,4002,3322,5544").find(Msg(28)), std::string::npos) << "range shorter than the pattern";
    // L is no size for a search, and in the next line the range runs backwards. Both are refused
    // as bad arguments.
    EXPECT_NE(Out("SL 4000,4009,1").find(Msg(0)), std::string::npos);
    EXPECT_NE(Out("SB 4009,4000,1").find(Msg(0)), std::string::npos);

    // A long listing pauses after a screenful; Esc there ends it.
    Type("F 7000,70FF,55");
    const std::string page = Type("SB 7000,70FF,55");
    EXPECT_NE(page.find("\n00007000 "), std::string::npos);
    // The last hit must be missing here, which shows that the listing stopped to wait for a key.
    EXPECT_EQ(page.find("\n000070FF "), std::string::npos) << page;
    host_.SendChar(27);
    EXPECT_EQ(RingText().find("\n000070FF "), std::string::npos);
    EXPECT_EQ(Out("SB 4000,4001,11"), "\n00004001 \n") << "the next listing starts a new page";
}

TEST_F(MemoryCommands, MoveOverlapsBothWays) {
    // The destination starts four bytes into the source. Copying from the bottom up would
    // overwrite 1004 before it was read and repeat 0123 all the way.
    Type("M 1000,100F,1004");
    EXPECT_EQ(Bytes(0x1000, 20), (std::vector<uint8_t>{'0', '1', '2', '3', '0', '1', '2', '3', '4', '5', '6', '7',
                                                       '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'}));
    // The way back overlaps in the other direction, where copying from the top down would do the
    // damage.
    Type("M 1004,1013,1000");
    EXPECT_EQ(Bytes(0x1000, 16), (std::vector<uint8_t>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B',
                                                       'C', 'D', 'E', 'F'}));
    // 600 bytes in pieces of 256, moved upwards over themselves.
    std::vector<uint8_t> big(600);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    sim_->loadBytes(0x8000, big);
    // Range ends are inclusive: 8000 to 8257 is 258 (hex), or 600 bytes, which makes two pieces of
    // 256 and one of 88.
    Type("M 8000,8257,8100");
    EXPECT_EQ(Bytes(0x8100, 600), big);

    // The length would be 2^32, which does not fit in 32 bits.
    EXPECT_NE(Out("M 0,0FFFFFFFF,0").find(Msg(0)), std::string::npos) << "the whole 4 GB";
    EXPECT_NE(Out("M 1000,500000,0").find(Msg(108)), std::string::npos);
    EXPECT_NE(Out("M 1000,0FFF,0").find(Msg(0)), std::string::npos);
}

// A destination range that would pass FFFFFFFF and go on at address 0 is
// refused before anything is read or written.
TEST_F(MemoryCommands, MoveAndCompareRefuseADestinationThatWraps) {
    // Exactly the bytes a wrapping move would hit: of 256 bytes sent to FFFFFFF0, 16 fit below the
    // top and the other F0 (hex) would land at 0 to EF.
    const std::vector<uint8_t> low(0xF0, 0x5A);
    sim_->loadBytes(0, low);
    // The second line passes the top by a single byte: 10 + FFFFFFF0 is 100000000. The compare
    // writes nothing but has to refuse the range as well.
    for (const char* line : {"M 100,1FF,0FFFFFFF0", "M 0,0FFFFFFF0,10", "C 100,1FF,0FFFFFFF0"}) {
        const std::string out = Out(line);
        EXPECT_EQ(out, Msg(0) + "\n") << line;
        EXPECT_EQ(CmdLine().LastCommandError, 1) << line;
    }
    EXPECT_EQ(Bytes(0, 0xF0), low);
    // The last byte of the address space is a destination like any other.
    Type("M 1000,100F,0FFFFFFF0");
    EXPECT_EQ(Bytes(0xFFFFFFF0, 2), (std::vector<uint8_t>{'0', '1'}));
}

TEST_F(MemoryCommands, FillAndCompare) {
    // Ten bytes take the four-byte pattern two and a half times. The eleventh byte checked below
    // must stay 00.
    Type("FW 5000,5009,1234,ABCD");
    EXPECT_EQ(Bytes(0x5000, 11),
              (std::vector<uint8_t>{0x34, 0x12, 0xCD, 0xAB, 0x34, 0x12, 0xCD, 0xAB, 0x34, 0x12, 0x00}));
    // A quoted string is a pattern of its characters, two bytes here, so the even offset 510E
    // holds A.
    Type("F 5100,510F,'AB'");
    EXPECT_EQ(Bytes(0x510E, 2), (std::vector<uint8_t>{'A', 'B'}));
    EXPECT_NE(Out("FL 5000,5001,1").find(Msg(0)), std::string::npos);
    // The whole 4 GB has no count that fits: refused as M and C refuse it,
    // not taken as a fill of nothing.
    sim_->loadBytes(0, {0x11});
    EXPECT_NE(Out("F 0,FFFFFFFF,AA").find(Msg(0)), std::string::npos);
    EXPECT_EQ(Bytes(0, 1), std::vector<uint8_t>{0x11});
    EXPECT_EQ(CmdLine().LastCommandError, 1);

    // The fill repeats every four bytes, so the block equals the one four bytes higher. Message 31
    // closes a compare without differences, message 30 one with them.
    EXPECT_EQ(Out("C 5000,5003,5004"), Msg(29) + Msg(31) + "\n");
    sim_->loadBytes(0x5006, {0x77});
    // The ranges overlap, so the changed byte at 5006 shows up twice: as the destination for 5002
    // and as the source against 500A. From 500A on the destination is unfilled and reads 00.
    EXPECT_EQ(Out("C 5000,5009,5004"),
              Msg(29) + "\n00005002  CD  77  00005006 \n00005006  77  00  0000500A \n00005007  AB  00  0000500B "
                        "\n00005008  34  00  0000500C \n00005009  12  00  0000500D " +
                  Msg(30) + "\n");
}

TEST_F(MemoryCommands, EnterDirectAndInteractive) {
    Type("EB 100,'ABC'");
    EXPECT_EQ(Bytes(0x100, 3), (std::vector<uint8_t>{'A', 'B', 'C'}));
    // Points just behind the last byte entered.
    EXPECT_EQ(Memory().EnterNextAddress, 0x103u);
    // A blank separates values as well as a comma does.
    Type("ED 200,11223344 55667788");
    EXPECT_EQ(sim_->readWord(0x204), 0x55667788u);
    // Seventeen values are more than one line may carry.
    EXPECT_NE(Out("EB 100,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F,10,11").find(Msg(1)), std::string::npos);

    sim_->injectFailure(zelsim::ZelFn::WriteMemory, ZEL_E_WRITE);
    EXPECT_NE(Out("EW 300,1234,5678").find(Msg(8)), std::string::npos);
    // The second value would have gone to 302, the upper half of this word, so a zero word shows
    // that neither was written.
    EXPECT_EQ(sim_->readWord(0x300), 0u) << "stops at the failed value";

    // Without values the command shows the item at the address and waits. The lines typed next are
    // answers to that prompt, not commands, until a dot ends the entry.
    std::string out = Out("EW 1000");
    EXPECT_EQ(out, "\naddress   asc   oct    dec  hex   data\n00001000 '10' 030460  12592 3130  ");
    out = Out("-");
    EXPECT_EQ(out, "\n00000FFE '..' 000000      0 0000  ") << "'-' at the first item goes below the start";
    // An empty line leaves the item unchanged and steps forward, here from 0FFE back to 1000.
    Out("");
    // Two values fill 1000 and 1002, and the prompt moves on to 1004.
    out = Out("ABCD EF01");
    EXPECT_EQ(sim_->readWord(0x1000), 0xEF01ABCDu);
    EXPECT_EQ(out, "\n00001004 '54' 032464  13620 3534  ");
    // A slash with an address moves the entry there without writing.
    out = Out("/2000");
    EXPECT_EQ(out, "\n00002000 '..' 000000      0 0000  ");
    EXPECT_EQ(Out("."), "\n");
    // The item at 2000 was shown but not entered, so it remains the next address.
    EXPECT_EQ(Memory().EnterNextAddress, 0x2000u);

    // The A command's data words go through the same entry.
    ASSERT_TRUE(host_.runInEngine([] { EXPECT_EQ(EnterDataText('B', "'ABC", 0x100), -1); }));
    EXPECT_NE(RingText().rfind(Msg(1)), std::string::npos) << "an open quote";
}

// RAM ends at 3FFFFF: values that run past it are refused by the map, and
// the user is told so, not that the memory failed to take them.
TEST_F(MemoryCommands, EnterPastTheMapReportsTheMapError) {
    const std::string mapError = Msg(108);
    std::string out = Out("EB 3FFFFE,1,2,3,4");
    EXPECT_NE(out.find(mapError), std::string::npos) << out;
    EXPECT_EQ(out.find(Msg(8)), std::string::npos) << out;
    // The values are written one by one up to the map's end: 1 and 2 arrive, and 3 would have gone
    // to 400000.
    EXPECT_EQ(Bytes(0x3FFFFE, 2), (std::vector<uint8_t>{1, 2}));

    Out("EB 3FFFF0");
    out = Out("/400000");
    // Output of both lines is collected, so the test does not depend on which of them reports the
    // error.
    out += Out("12");
    EXPECT_NE(out.find(mapError), std::string::npos) << out;
    EXPECT_EQ(out.find(Msg(8)), std::string::npos) << out;
    EXPECT_EQ(Memory().MapStatus, 0) << "reported, not left for the next run";
}

TEST_F(MemoryCommands, HexArithmetic) {
    // Numbers are hex by default: 41 is 65, or 101 in octal. The float column reads the same bits
    // as a float, here 65 times the smallest denormal.
    EXPECT_EQ(Out("H 41"),
              "\n          oct           dec       hex      asc      float"
              "\n      00000000101           65  00000041  '...A'  9.108440e-44\n");
    const std::string out = Out("H 1,2");
    EXPECT_NE(out.find("\n + :  00000000003            3  00000003  '....'"), std::string::npos) << out;
    // 1 - 2 wraps to FFFFFFFF, shown signed in decimal and unsigned in octal. As a float these
    // bits are not a number, so the match stops before that column.
    EXPECT_NE(out.find("\n - :  37777777777           -1  FFFFFFFF  '....'  "), std::string::npos) << out;
    // The first value typed forms the upper word of the double, the second the lower one.
    const uint64_t bits = 0x0000000100000002ull;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    EXPECT_NE(out.find("\ndouble: " + FormatDouble(d, 15)), std::string::npos) << out;
    EXPECT_NE(Out("H 1,2,3").find(Msg(1)), std::string::npos);
}

// A whole session: the start-up read the configuration fixture (map, PC,
// SP); registers, ports and memory are worked on from the command line.
TEST_F(MemoryCommands, WholeSession) {
    // The fourth value is R3, which holds the configured stack pointer 003FFFF0.
    EXPECT_NE(Out("R").find("\nR 0- 7:00000000 00000000 00000000 003FFFF0 "), std::string::npos);
    EXPECT_NE(Out("R").find("\n    PC:FFF00000"), std::string::npos);
    Type("_R5=1234");
    EXPECT_NE(Out("R").find(" 003FFFF0 00000000 00001234 "), std::string::npos);
    // The register dump alone could come from a stored copy, so the board's own register is
    // checked too.
    EXPECT_EQ(sim_->reg(5), 0x1234u);
    Type("_PC=FFF00010");
    EXPECT_NE(Out("R").find("\n    PC:FFF00010"), std::string::npos);
    EXPECT_EQ(sim_->reg(ZEL_REG_PC), 0xFFF00010u);
    EXPECT_NE(Out("STAT").find("\nPSW(5)          = 00008000   IL:0000 NP:1 EP:0"), std::string::npos);

    Type("POB 40,5A");
    EXPECT_NE(Out("PIB 40").find("\n00000040    5A        0101 1010"), std::string::npos);

    Type("EW 1000,1234,5678");
    // The words lie in memory as 34 12 78 56, and 12 has no printable character, hence the dot.
    EXPECT_EQ(Out("DW 1000,1003"), "\n00001000  1234  5678  4.xV\n");
    Type("F 6000,600F,55");
    Type("M 6000,6007,6100");
    EXPECT_EQ(Out("D 6100,6107"), "\n00006100  55 55 55 55  55 55 55 55  UUUUUUUU\n");
    // Sixteen bytes of 55 fit only at 6000. From 6001 on the pattern would reach 6010, which was
    // not filled, and at 6100 only eight were moved.
    EXPECT_EQ(Out("S 6000,610F,55,55,55,55,55,55,55,55,55,55,55,55,55,55,55,55"),
              "\n00006000 \n");
    EXPECT_EQ(Out("C 6000,6007,6100"), Msg(29) + Msg(31) + "\n");
    EXPECT_NE(Out("D 400000").find(Msg(108)), std::string::npos) << "outside the configured map";
}

}  // namespace
}  // namespace orv::testing
