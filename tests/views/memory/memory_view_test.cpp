// The Memory window's model over the simulated board: going to an address,
// units and radixes, the lines as the window shows them, and data entered
// from the window.
#include <gtest/gtest.h>

#include "engine/errors.h"
#include "resources/string_names.h"
#include "target/memory/memory_map.h"
#include "target/run/run_state.h"
#include "tests/target/memory_test_session.h"
#include "views/memory/memory_view.h"

namespace orv::views {
namespace {

// Gives the tests a view of 10 rows by 120 columns over 64 known bytes at 0x2000. Each byte holds
// its own offset, so a printed value tells which address it came from; the exceptions are the two
// letters at 0x2010.
class MemoryViewTest : public testing::SimulatedTarget {
protected:
    void SetUp() override {
        // The base set-up comes first because sim_ is used a few lines below.
        SimulatedTarget::SetUp();
        std::vector<uint8_t> bytes(64);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
        bytes[16] = 'O', bytes[17] = 'K';
        sim_->loadBytes(0x2000, bytes);
        view_.Resize(10, 120);
    }
    // The row as the window draws it, without the blanks behind the text.
    std::string RowText(uint16_t row) {
        // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, which gives an
        // empty string.
        RowCells cells = view_.Row(row);
        return cells.text.substr(0, cells.text.find_last_not_of(' ') + 1);
    }
    // Replaces the map rather than adding to it. Both ends belong to a range: 0x1000 to 0x1FFF is
    // 4096 bytes.
    void Map(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
        ResetMemoryMap();
        for (auto [start, end] : ranges) AppendMapRange(start, end);
    }
    MemoryView view_;
};

TEST_F(MemoryViewTest, GoToAddress) {
    struct Case {
        const char* what;
        std::pair<uint32_t, uint32_t> range;   // {0, 0}: the whole space
        uint32_t address;
        uint32_t unit;
        uint32_t items;
        bool good;
        uint16_t message;
        // Start is the lowest mapped address that lies a whole number of lines before the chosen
        // one, top is the line index counted from there, and count is the number of lines up to
        // the end of the range, with a partial last line included.
        uint64_t start, top, count;
        uint16_t cursorRow;
    };
    // For the near-end case, lines of 16 bytes in step with 0x1FF8 begin at 0x1008, since 0x0FF8
    // is below the range. The address is then line (0x1FF8 - 0x1008) / 16 = 255 of 256. Ten rows
    // allow a top of at most 246, which leaves the cursor in row 9. The item limit does not go by
    // bytes: 33 bytes are refused, yet 32 double words make a line of 128.
    const std::vector<Case> cases = {
        {"33 bytes", {0, 0}, 0x2000, kMemByte, 33, false, msg::kBadData, 0, 0, 0, 0},
        {"32 double words", {0, 0}, 0x2000, kMemDouble, 32, true, 0, 0x2000 % 128, 0x2000 / 128, 0x2000000, 0},
        {"128 ASCII", {0, 0}, 0x2000, kMemAscii, 128, true, 0, 0, 0x40, 0x2000000, 0},
        {"129 ASCII", {0, 0}, 0x2000, kMemAscii, 129, false, msg::kBadData, 0, 0, 0, 0},
        {"floats take one", {0, 0}, 0x2004, kMemLongFloat, 4, true, 0, 4, 0x400, 0x20000000, 0},
        {"unmapped", {0x1000, 0x1FFF}, 0x3000, kMemByte, 16, false, msg::kBusAddressMapError, 0, 0, 0, 0},
        // The chosen address starts the top row though the range does not
        // start on a multiple of the line.
        {"odd range start", {0x1003, 0x1FFF}, 0x1010, kMemByte, 16, true, 0, 0x1010, 0, 0xFF, 0},
        // Near the range's end the window fills and the cursor sits lower.
        {"near the end", {0x1003, 0x1FFF}, 0x1FF8, kMemByte, 16, true, 0, 0x1008, 246, 256, 9},
        // One byte per line over 4 GB: 2^32 lines, not 0.
        {"4 GB of single bytes", {0, 0}, 0xFFFFFFFF, kMemByte, 1, true, 0, 0, 0xFFFFFFFF - 9, 0x100000000, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.range.second) Map({c.range});
        else ResetMemoryMap();
        // A new view for each case, so that no line layout or cursor carries over.
        MemoryView view;
        view.Resize(10, 120);
        view.SetUnit(c.unit);
        // Drops anything SetUnit may have left, so the message checked below comes from
        // GoToAddress.
        view.TakeMessage();
        EXPECT_EQ(view.GoToAddress(c.address, c.items), c.good);
        EXPECT_EQ(view.TakeMessage(), c.message);
        // After a refusal the position fields of the case are just zero fillers and are not
        // compared.
        if (!c.good) continue;
        EXPECT_EQ(view.Line().Start, c.start);
        EXPECT_EQ(view.Position().TopItem, static_cast<int64_t>(c.top));
        EXPECT_EQ(view.LineCount(), c.count);
        EXPECT_EQ(view.Position().CursorRow, c.cursorRow);
        EXPECT_EQ(view.CursorAddress(), c.address) << "the cursor is on the chosen address";
        if (c.unit == kMemLongFloat) {
            EXPECT_EQ(view.Line().Items, 1u);
        }
    }
}

// Lines in step with 0xFFFFFFF5 start at address 5, so the last one has 11 bytes before the space
// ends. The row must show question marks there and not go on with the bytes at address 0.
TEST_F(MemoryViewTest, TheTailOfTheAddressSpaceIsNotAddressZero) {
    ResetMemoryMap();
    ASSERT_TRUE(view_.GoToAddress(0xFFFFFFF5u, 16));
    view_.GoToBottom();
    const std::string last = RowText(view_.Position().CursorRow);
    EXPECT_EQ(last, "FFFFFFF5   FF FF FF FF FF FF FF FF FF FF FF ????");
    EXPECT_EQ(view_.LineCount(), 0x10000000u);
}

TEST_F(MemoryViewTest, LinesPerUnitAndRadix) {
    // An item count of 0 leaves the line length to the view. The rows below show 16 bytes in hex,
    // 8 in decimal and 32 in ASCII.
    ASSERT_TRUE(view_.GoToAddress(0x2000, 0));
    EXPECT_EQ(RowText(0), "00002000   00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  ................");
    EXPECT_EQ(RowText(1), "00002010   4F 4B 12 13 14 15 16 17  18 19 1A 1B 1C 1D 1E 1F  OK..............");
    ASSERT_TRUE(view_.SetRadix(kMemDecimal));
    EXPECT_EQ(RowText(0), "00002000      0    1    2    3     4    5    6    7  ........");
    ASSERT_TRUE(view_.SetUnit(kMemWord));
    // Words are little-endian: bytes 00 01 read as 0x0100 = 256, and 02 03 as 0x0302 = 770.
    EXPECT_EQ(RowText(0), "00002000      256    770    1284   1798  ........");
    ASSERT_TRUE(view_.SetRadix(kMemHex));
    EXPECT_EQ(RowText(0), "00002000   0100 0302 0504 0706  0908 0B0A 0D0C 0F0E  ................");
    ASSERT_TRUE(view_.SetUnit(kMemDouble));
    EXPECT_EQ(RowText(0), "00002000   03020100 07060504  0B0A0908 0F0E0D0C  ................");
    ASSERT_TRUE(view_.SetUnit(kMemAscii));
    // With 32 characters a line, row 1 starts at 0x2020. Its bytes 0x20 to 0x3F print as
    // themselves, the first one as a blank.
    EXPECT_EQ(RowText(1), "00002020    !\"#$%&'()*+,-./0123456789:;<=>?");
    ASSERT_TRUE(view_.SetUnit(kMemShortFloat));
    // The 23 characters are the address, three blanks and four raw bytes; the float text behind
    // them is not compared here.
    EXPECT_EQ(RowText(0).substr(0, 23), "00002000   00 01 02 03 ");
}

TEST_F(MemoryViewTest, SidewaysScrollMarksTheFirstItem) {
    ASSERT_TRUE(view_.GoToAddress(0x2000, 0));
    view_.Resize(10, 30);   // five byte items fit beside the ">>>"
    // Item 13 must be fully visible beside the mark. Five items fit, so the row starts at item 13
    // - 4 = 9, which the "+9" behind the address tells. The cursor is on the fifth shown item,
    // four steps of three cells from column 11.
    view_.Position().Column = 13;
    EXPECT_EQ(RowText(0), "00002000+9 09 0A 0B 0C 0D 0>>>");
    EXPECT_EQ(RowText(1), "00002010+9 19 1A 1B 1C 1D 1E 1") << "only the cursor row is marked";
    int column = 0, width = 0;
    ASSERT_TRUE(view_.CursorCells(column, width));
    EXPECT_EQ(column, 11 + 4 * 3);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(view_.CursorItemText(), "0D");
    // A line that fits has no mark.
    view_.Resize(10, 120);
    EXPECT_EQ(RowText(0).find(">>>"), std::string::npos);
    view_.Resize(10, 30);

    ASSERT_TRUE(view_.SetUnit(kMemAscii));
    ASSERT_TRUE(view_.GoToAddress(0x2000, 128));
    // The first shown item is now too far along for a one-digit offset, so an asterisk takes its
    // place.
    view_.Position().Column = 40;
    EXPECT_EQ(RowText(0).substr(0, 11), "00002000+* ");

    // A click puts the cursor on the item under the mouse.
    ASSERT_TRUE(view_.SetUnit(kMemByte));
    view_.Resize(10, 120);
    // Eight items of three cells follow the address part, then the extra blank between the halves;
    // the last 1 hits the second digit of item 8.
    view_.ClickColumn(11 + 8 * 3 + 1 + 1);
    EXPECT_EQ(view_.Position().Column, 8);
}

TEST_F(MemoryViewTest, TheCursorBandCoversAWholeFloatItem) {
    // A denormal float and doubles with a three-digit exponent and a sign:
    // the widest texts each unit shows.
    struct Case {
        uint32_t unit;
        std::vector<uint8_t> bytes;
        const char* item;   // the float text at the item's end
    };
    const Case cases[] = {
        {kMemShortFloat, {0x98, 0xE3, 0x0A, 0x00}, "1.000000e-39"},
        {kMemShortFloat, {0x00, 0x00, 0xC0, 0xBF}, "-1.500000e+00"},
        {kMemLongFloat, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}, "1.000000000000000e+000"},
        {kMemLongFloat, {0x83, 0xB6, 0x3A, 0xD2, 0x97, 0x12, 0xB0, 0x81}, "-1.500000000000000e-300"},
    };
    for (const Case& c : cases) {
        sim_->loadBytes(0x3000, c.bytes);
        ASSERT_TRUE(view_.SetUnit(c.unit));
        ASSERT_TRUE(view_.GoToAddress(0x3000, 0));
        const std::string row = RowText(view_.Position().CursorRow);
        int column = 0, width = 0;
        ASSERT_TRUE(view_.CursorCells(column, width)) << row;
        EXPECT_NE(row.find(c.item), std::string::npos) << row;
        // The band starts at the item's first byte and the item ends inside it.
        EXPECT_EQ(column, kMemAddressColumn) << row;
        // RowText has cut the trailing blanks, so the row's size is the column just behind the
        // float text.
        EXPECT_LE(row.size(), static_cast<size_t>(column + width)) << row;
    }
}

TEST_F(MemoryViewTest, UnitChangesKeepTheTopAndAreRefusedWhileRunning) {
    ASSERT_TRUE(view_.GoToAddress(0x2010, 0));
    ASSERT_TRUE(view_.SetUnit(kMemDouble));
    EXPECT_EQ(RowText(0).substr(0, 8), "00002010");
    EXPECT_EQ(view_.Line().Recompute, 2u);

    // Finds a command by id and returns its enabled and checked flags. An id that is not in the
    // list gives false for both.
    auto state = [&](uint16_t id) {
        for (const MenuCommand& c : view_.Commands())
            if (c.action == id) return std::pair{c.enabled, c.checked};
        return std::pair{false, false};
    };
    EXPECT_EQ(state(kCmdMemDouble), std::pair(true, true));
    EXPECT_EQ(state(kCmdMemHex), std::pair(true, true));
    ASSERT_TRUE(view_.SetUnit(kMemLongFloat));
    EXPECT_EQ(state(kCmdMemDecimal), std::pair(false, false)) << "no decimal floats";
    ASSERT_TRUE(view_.SetUnit(kMemAscii));
    EXPECT_FALSE(state(kCmdMemEnter).first) << "ASCII is not entered";
    EXPECT_FALSE(state(kCmdMemHex).first);

    // The flag is set by hand to stand for a running target, and must be cleared again before the
    // letter keys below can change the unit.
    S().run.RunState |= kRunRunning;
    EXPECT_FALSE(view_.SetUnit(kMemByte));
    EXPECT_EQ(view_.TakeMessage(), msg::kNotWhileTargetRuns);
    for (const MenuCommand& c : view_.Commands()) EXPECT_FALSE(c.enabled) << c.action;
    S().run.RunState &= ~kRunRunning;

    // The letter keys pick units in either case.
    view_.Char('w');
    EXPECT_EQ(view_.Line().Unit, kMemWord);
    view_.Char('F');
    EXPECT_EQ(view_.Line().Unit, kMemShortFloat);
    EXPECT_EQ(view_.Char('a'), (ViewActions{ViewAction::Dialog(kMemAddressDialog, 4, view_.CursorAddressText())}));
}

TEST_F(MemoryViewTest, EnteredWordsMoveTheCursor) {
    ASSERT_TRUE(view_.SetUnit(kMemWord));
    ASSERT_TRUE(view_.GoToAddress(0x2000, 0));
    // The result counts bytes: three words are 6. The cursor advances by the same amount, to
    // 0x2006, where the old bytes 06 07 still show as 0706.
    EXPECT_EQ(view_.WriteData(0x2000, "1111 2222 3333"), 6);
    EXPECT_EQ(view_.Position().Column, 3);
    EXPECT_EQ(view_.CursorAddressText(), "00002006");
    EXPECT_EQ(view_.CursorItemText(), "0706");
    EXPECT_EQ(RowText(0).substr(0, 31), "00002000   1111 2222 3333 0706 ");
    // readWord returns 32 bits, so the second entered word is the upper half.
    EXPECT_EQ(sim_->readWord(0x2000), 0x22221111u);

    // Past the line's end the cursor goes on in the next line.
    EXPECT_EQ(view_.WriteData(0x2006, "4 5 6 7 8 9"), 12);
    EXPECT_EQ(view_.CursorAddress(), 0x2012u);
    EXPECT_EQ(view_.Position().Column, 1);
    EXPECT_EQ(view_.Position().CursorRow, 1);

    // Elsewhere: the view goes there first.
    EXPECT_EQ(view_.WriteData(0x2101, "1"), 2);
    EXPECT_EQ(view_.CursorAddress(), 0x2103u);
    EXPECT_EQ(RowText(0).substr(0, 8), "00002101");

    const int column = view_.Position().Column;
    // Text that does not parse returns -1 and changes nothing: the view does not go to 0x2000 and
    // no memory is written.
    EXPECT_EQ(view_.WriteData(0x2000, "zz"), -1);
    EXPECT_EQ(view_.Position().Column, column);
    EXPECT_EQ(sim_->readWord(0x2000), 0x22221111u);
}

}  // namespace
}  // namespace orv::views
