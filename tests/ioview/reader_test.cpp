// The definition reader: every clause of the language, the records and
// layout numbers it stores, and its errors with the definition file's lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io_test_support.h"
#include "ioview/io_put_format.h"

namespace orv {
namespace {

using testing_support::IoDefinitionTest;

class ReaderTest : public IoDefinitionTest {};

// Each case loads one register with the given attribute clauses and compares the whole record, so
// a clause that changes a field it should leave alone is noticed too.
TEST_F(ReaderTest, RegisterAttributes) {
    struct Case {
        const char* attributes;
        uint32_t base;
        uint32_t address, second;
        uint16_t flags;
        uint32_t readMask, writeMask;
        uint16_t size;
        uint32_t value;
        uint16_t error = 0;
        uint16_t expected = 0;  // the character error 5 wants
    };
    // An offset is joined to the base by OR, not added: base 0x10 with offset 0x1F gives 0x1F, not
    // 0x2F. The base goes into the first address only; the second stays 0x20 under base 0x4000. An
    // address clause ignores the base. NOREAD may be shortened to n, and it sets two flags.
    const std::vector<Case> cases = {
        {"offset 0x10, 0x20;", 0x4000, 0x4010, 0x20, kIONodeSecondAddress, 0, 0, 0, 0},
        {"offset 0x1F;", 0x10, 0x1F, 0, 0, 0, 0, 0, 0},
        {"address 0x100, 0x104;", 0x4000, 0x100, 0x104, kIONodeSecondAddress, 0, 0, 0, 0},
        {"valid 0xFF : NOREAD, 0x0F;", 0, 0, 0, kIONodeNoAutoRead | kIONodeNotRead, 0xFF, 0x0F, 0, 0},
        {"valid 0xFF : n, 1;", 0, 0, 0, kIONodeNoAutoRead | kIONodeNotRead, 0xFF, 1, 0, 0},
        {"valid 0xFFFF, 0x00FF;", 0, 0, 0, 0, 0xFFFF, 0x00FF, 0, 0},
        {"size byte; default 0x5A;", 0, 0, 0, 0, 0, 0, 1, 0x5A},
        {"size word; read; write;", 0, 0, 0, 0, 0, 0, 2, 0},
        {"size long;", 0, 0, 0, 0, 0, 0, 4, 0},
        {"valid 0xFF : X, 0;", 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {"size dword;", 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {"bogus;", 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {"default;", 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {"address 0x100", 0, 0, 0, 0, 0, 0, 0, 0, 5, ';'},
        {"valid 1 2;", 0, 0, 0, 0, 0, 0, 0, 0, 5, ','},
    };
    for (const Case& c : cases) {
        // Set before the load, because the record already holds the finished address.
        S().config.IoBaseAddress = c.base;
        const uint16_t rows = Load(std::string("R : \"r\" = { ") + c.attributes + " }, {};");
        EXPECT_EQ(ErrorCode(), c.error) << c.attributes << ": " << Error();
        if (c.error) {
            // ErrorCode drops the value, so the state is read directly. For error 5 the value is
            // the character that was wanted, for error 3 it is 0.
            uint16_t value = 0;
            uint32_t line = 0;
            IODefErrorState(value, line);
            EXPECT_EQ(value, c.expected) << c.attributes;
            EXPECT_EQ(line, 1u) << c.attributes;
            EXPECT_EQ(rows, 0) << c.attributes;
            continue;
        }
        // Nodes are numbered from 1. Without a loaded register there is no record to look at, so
        // the case must stop here.
        ASSERT_EQ(rows, 1) << c.attributes;
        const IONode& n = *IONodeRecord(1);
        EXPECT_EQ(n.Address, c.address) << c.attributes;
        EXPECT_EQ(n.SecondAddress, c.second) << c.attributes;
        EXPECT_EQ(n.Flags, c.flags) << c.attributes;
        EXPECT_EQ(n.ReadMask, c.readMask) << c.attributes;
        EXPECT_EQ(n.WriteMask, c.writeMask) << c.attributes;
        EXPECT_EQ(n.Size, c.size) << c.attributes;
        EXPECT_EQ(n.Value, c.value) << c.attributes;
    }
}

TEST_F(ReaderTest, FieldsValuesTitlesAndFormats) {
    // The register combines the three field kinds so that their rows and value indexes depend on
    // each other: a change to one field's titles or values moves the numbers expected for those
    // after it.
    ASSERT_EQ(Load("REG : \"Register\" = { size byte; address 0x40; }, {\n"  // 1
                   "  flag (7-4, 0) \"MODE\" = title : \"A\", \"BC\",\n"     // 2
                   "      0 : \"off\", 1 : \"on\";\n"                          // 3
                   "  help = \"mode help\", \"a longer second line\";\n"       // 4
                   "  flag:S (1) \"S\" = 0 : \"x\", 1 : \"yy\", 2 : \"zzz\";\n"  // 5
                   "  value (3-2) \"A_VERY_LONG_FIELD_NAME\" = put : [%4x], get : [D:2-3];\n"  // 6
                   "};\n"),
              1)
        << Error();
    // Loading builds the tree; the fields and values come from this second pass over the selected
    // register. The value records read further down belong to it as well.
    const std::vector<IOField> f = Select("REG");
    ASSERT_EQ(f.size(), 3u);
    // The longest name has 22 characters and the name column holds 15, so 7 extra columns are
    // needed.
    EXPECT_EQ(IOLoadedNode().ExtraNameWidth, 22 - 15);

    EXPECT_EQ(f[0].Kind, kIOFieldFlag);
    // Bits 7 to 4 give 0xF0 and bit 0 gives 0x01.
    EXPECT_EQ(f[0].BitMask, 0xF1u);
    EXPECT_EQ(Text(f[0].Name), "MODE");
    EXPECT_EQ(f[0].FirstTitleRow, 4);
    EXPECT_EQ(f[0].Row, 6) << "the field row follows its two title rows";
    // Compared as raw bytes, since a control byte stands before each title. The literals are split
    // because "\x01A" would be read as the single byte 0x1A.
    EXPECT_EQ(IOStringText(f[0].Titles), std::string("\x01" "A" "\x02" "BC"));
    EXPECT_EQ(f[0].FirstValue, 0);
    EXPECT_EQ(f[0].CurrentValue, 0);
    // The end index is one past the last value: this field owns values 0 and 1, the next one 2 to
    // 4.
    EXPECT_EQ(f[0].EndValue, 2);
    EXPECT_EQ(f[0].HelpLineCount, 2);
    // The width is that of the longest help line, here the second with 20 characters.
    EXPECT_EQ(f[0].HelpWidth, 20);
    EXPECT_EQ(f[0].HelpAnchorColumn, 6);
    EXPECT_EQ(f[0].HelpAnchorRow, 7);
    EXPECT_EQ(Help(f[0].HelpOffset), (std::vector<std::string>{"mode help", "a longer second line"}));

    EXPECT_EQ(f[1].Kind, kIOFieldFlagS);
    EXPECT_EQ(f[1].BitMask, 0x2u);
    // Without titles the field takes the row right after the one before it.
    EXPECT_EQ(f[1].Row, 7);
    EXPECT_EQ(f[1].Titles, 0u);
    // Offset 0 stands for no help.
    EXPECT_EQ(f[1].HelpOffset, 0u);
    EXPECT_EQ(f[1].FirstValue, 2);
    EXPECT_EQ(f[1].EndValue, 5);

    struct V {
        uint16_t column, row;
        uint32_t value;
        const char* text;
        uint16_t next;
    };
    // Each text starts two columns after the end of the one before: "yy" at 1 + 2 = 3, "zzz" at 3
    // + 2 + 2 = 7. The last column links to the next value of the same field by its index among
    // all values; 0 ends the chain, which is unambiguous because value 0 follows no other.
    const std::vector<V> values = {{0, 6, 0, "off", 1}, {5, 6, 1, "on", 0},  {0, 7, 0, "x", 3},
                                   {3, 7, 1, "yy", 4},  {7, 7, 2, "zzz", 0}};
    for (size_t i = 0; i < values.size(); ++i) {
        const IOValue& v = *IOValueRecord(static_cast<uint32_t>(i));
        EXPECT_EQ(v.ColumnOffset, values[i].column) << i;
        EXPECT_EQ(v.Row, values[i].row) << i;
        EXPECT_EQ(v.Value, values[i].value) << i;
        EXPECT_EQ(Text(v.Text), values[i].text) << i;
        EXPECT_EQ(v.NextValue, values[i].next) << i;
    }

    EXPECT_EQ(f[2].Kind, kIOFieldValue);
    EXPECT_EQ(f[2].BitMask, 0xCu);
    EXPECT_EQ(f[2].Row, 8);
    EXPECT_EQ(Text(f[2].PutFormat), "%4lX");
    EXPECT_EQ(Text(f[2].GetFormat), "D:2-3");
}

// An l goes in after the percent sign and any digits, and an x directly behind it becomes a
// capital. In %-4x the minus ends the digits at once, so the l lands before it and the x stays
// small.
TEST_F(ReaderTest, PutFormatsAsStored) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"%4x", "%4lX"}, {"%08x", "%08lX"}, {"%d", "%ld"}, {"%-4x", "%l-4x"}, {"%x h", "%lX h"}, {"no conversion", "no conversion"},
    };
    for (const auto& [written, stored] : cases) EXPECT_EQ(IOPutFormatStored(written), stored) << written;
}

// A range may run either way and a repeated bit counts once, so (3, 3) is 8. Bit 31 is the
// highest; 32 is refused even as the end of a range.
TEST_F(ReaderTest, BitLists) {
    struct Case {
        const char* bits;
        uint32_t mask;
        uint16_t error = 0;
    };
    const std::vector<Case> cases = {
        {"(7-4, 0)", 0xF1}, {"(4-7, 0)", 0xF1}, {"(31-0)", 0xFFFFFFFF}, {"(0)", 1}, {"(3, 3)", 8},
        {"(32)", 0, 3},     {"(0-32)", 0, 3},   {"(1-)", 0, 3},         {"(x)", 0, 3}, {"(1 2)", 0, 5}, {"7", 0, 5},
    };
    for (const Case& c : cases) {
        // The load already checks the field part, so a wrong bit list is reported before any
        // register is selected. The mask itself needs the selection below.
        Load(std::string("R : \"r\" = {}, { value ") + c.bits + " \"v\" = put : [%x]; };");
        EXPECT_EQ(ErrorCode(), c.error) << c.bits << ": " << Error();
        if (c.error == 0) {
            EXPECT_EQ(Select("R").at(0).BitMask, c.mask) << c.bits;
        }
    }
}

TEST_F(ReaderTest, StringsAndBracketedTexts) {
    // 128 bytes are the most a string holds.
    ASSERT_EQ(Load("R : \"" + std::string(128, 'a') + "\" = {}, {};"), 1) << Error();
    EXPECT_EQ(Text(IONodeRecord(1)->Title).size(), 128u);
    EXPECT_EQ(Load("\nR : \"" + std::string(129, 'a') + "\" = {}, {};"), 0);
    EXPECT_EQ(Error(), "ZVQV831.IO:2: 文字列が長過ぎます");
    EXPECT_EQ(Load("R : \"r\" = {}, {\n value (0) \"v\" = put : [%x;\n};"), 0);
    // The missing bracket gives the message for a text that is too long, not one for a missing
    // character.
    EXPECT_EQ(Error(), "ZVQV831.IO:2: 文字列が長過ぎます") << "a text is closed on its own line";

    // Escapes; a two-byte character whose second byte is a backslash is
    // not an escape ("表" is 95 5C in cp932).
    ASSERT_EQ(Load("R : \"\\x41\\102\\t\\q\\x\" = {}, {};\nS : \"表示\" = {}, {};"), 2) << Error();
    // Hexadecimal 41 is A and octal 102 is B. A backslash before a letter without a meaning is
    // dropped, and \x without digits is just an x.
    EXPECT_EQ(IOStringText(IONodeRecord(1)->Title), "AB\tqx");
    EXPECT_EQ(Text(IONodeRecord(2)->Title), "表示");
}

TEST_F(ReaderTest, ErrorsWithTheirLines) {
    struct Case {
        const char* name;
        std::string source;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"an empty file", "", "対応するI/Oウインドウがありません"},
        {"nothing but comments and skipped lines", "// note\n#if 0\nR : \"r\" = {}, {};\n#endif\n/* end */",
         "対応するI/Oウインドウがありません"},
        {"a group with empty braces", "$G : \"g\" = {\n};", "ZVQV831.IO:2: 記述が誤っています"},
        {"no '=' after a title", "R : \"r\" { }, {};", "ZVQV831.IO:1: '=' がありません"},
        {"text after the entry list", "R : \"r\" = {}, {};\n;", "ZVQV831.IO:2: 記述が誤っています"},
        {"help before the first field", "R : \"r\" = {}, {\n  help = \"h\";\n};", "ZVQV831.IO:2: 記述が誤っています"},
        {"a flag item without its end, in the second register",
         "R : \"r\" = {}, {};\nS : \"s\" = {}, {\n  flag (0) \"F\" = 0 : \"a\"\n};", "ZVQV831.IO:4: ',' がありません"},
        {"a flag field that ends on a title", "R : \"r\" = {}, { flag (0) \"F\" = title : \"t\", ; };",
         "ZVQV831.IO:1: 記述が誤っています"},
        {"a flag qualifier other than S", "R : \"r\" = {}, { flag : T (0) \"F\" = 0 : \"a\"; };",
         "ZVQV831.IO:1: 記述が誤っています"},
        {"a value item other than put or get", "R : \"r\" = {}, { value (0) \"V\" = set : [x]; };",
         "ZVQV831.IO:1: 記述が誤っています"},
        {"a group without a name", "$ : \"g\" = { R : \"r\" = {}, {}; };", "ZVQV831.IO:1: 記述が誤っています"},
        {"a title that is no string", "R : 5 = {}, {};", "ZVQV831.IO:1: 記述が誤っています"},
        {"a str item with one number", "%T : \"t\" = { str(1) };", "ZVQV831.IO:1: ',' がありません"},
        {"a register left open", "R : \"r\" = {}, {\n  value (0) \"v\" = put : [%x];\n", "ZVQV831.IO:3: '}' がありません"},
        {"a help clause without a string", "R : \"r\" = {}, {};\nhelp = 5;", "ZVQV831.IO:2: 記述が誤っています"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.source), 0) << c.name;
        EXPECT_EQ(Error(), c.message) << c.name;
        // No rows remain, not even for a register that was read in full before the error.
        EXPECT_EQ(IOVisibleRowCount(), 0) << c.name;
    }
    // The next load starts afresh.
    EXPECT_EQ(Load("R : \"r\" = {}, {};"), 1);
    // A good load also clears the code and message of the failed one before it.
    EXPECT_EQ(ErrorCode(), 0);
    EXPECT_EQ(Error(), "");
}

TEST_F(ReaderTest, TreeOfGroupsRegistersAndTextRegisters) {
    // The load returns the visible rows, not the nodes: groups start collapsed, so only T1, G and
    // OPEN count among nine nodes. The items also show that a comma between them may be left out,
    // and that one may stand before the closing semicolon.
    ASSERT_EQ(Load("%T1 : \"text\" = { \"ab\", str(1, 8), CR, strd(2, 4) str(3, 2), ; };\n"
                   "$G : \"group\" = {\n"
                   "   R1 : \"r1\" = {}, {};\n"
                   "   help = \"r1 help\";\n"
                   "   $H : \"inner\" = {\n"
                   "      R2 : \"r2\" = {}, {};\n"
                   "   };\n"
                   "   help = \"inner help\", \"two\";\n"
                   "   %T2 : \"t2\" = { \"x\" };\n"
                   "};\n"
                   "$OPEN : \"open\" = {\n"
                   "   R3 : \"r3\" = {}, {};\n"
                   "   $E : \"empty\" = {\n"),
              3)
        << Error();
    // A group still open at the end of the file is closed there, and one
    // with no entries has no children.
    ASSERT_EQ(IONodeCount(), 9);
    EXPECT_EQ(Rows(), (std::vector<std::string>{" T1", "+G", "+OPEN"}));
    ExpandAll();
    // Each level adds two blanks before the marker. E is drawn as an expanded group although it
    // has nothing to show.
    EXPECT_EQ(Rows(), (std::vector<std::string>{" T1", "-G", "   R1", "  -H", "     R2", "   T2", "-OPEN", "   R3", "  -E"}));
    EXPECT_EQ(IONodeRecord(NodeNamed("E"))->FirstChild, 0);

    // Links: a first child points back to its parent, the others to the
    // sibling before them.
    EXPECT_EQ(IONodeRecord(NodeNamed("R1"))->BackLink, NodeNamed("G"));
    EXPECT_EQ(IONodeRecord(NodeNamed("H"))->BackLink, NodeNamed("R1"));
    EXPECT_EQ(IONodeRecord(NodeNamed("G"))->BackLink, NodeNamed("T1"));
    EXPECT_EQ(IONodeRecord(NodeNamed("G"))->NextSibling, NodeNamed("OPEN"));
    EXPECT_EQ(IONodeRecord(NodeNamed("T1"))->Flags, kIONodeTextRegister);

    // A help clause belongs to the entry that ended just before it, so the one after the inner
    // closing brace goes to H and not to R2.
    const IONode& h = *IONodeRecord(NodeNamed("H"));
    EXPECT_EQ(Help(h.HelpOffset), (std::vector<std::string>{"inner help", "two"}));
    EXPECT_EQ(h.HelpWidth, 10);
    EXPECT_EQ(h.HelpLineCount, 2);
    EXPECT_EQ(h.HelpAnchorColumn, 6);
    EXPECT_EQ(h.HelpAnchorRow, 3);
    EXPECT_EQ(Help(IONodeRecord(NodeNamed("R1"))->HelpOffset), std::vector<std::string>{"r1 help"});
    EXPECT_EQ(IONodeRecord(NodeNamed("R2"))->HelpOffset, 0u);

    // Text items: literals and str/strd widths move the column, CR starts row 1.
    const std::vector<IOField> t = Select("T1");
    struct Item {
        uint16_t kind, column, row, width, item;
        const char* text;
    };
    // Columns start at 1. "ab" takes two, so the first str begins at 3. After CR the column
    // returns to 1, and the strd of width 4 puts the last item at 5.
    const std::vector<Item> items = {{kIOItemLiteral, 1, 0, 2, 0, "ab"},
                                     {kIOItemStr, 3, 0, 8, 1, ""},
                                     {kIOItemStrd, 1, 1, 4, 2, ""},
                                     {kIOItemStr, 5, 1, 2, 3, ""}};
    // Stops the test on a different count, as the loop indexes both lists together.
    ASSERT_EQ(t.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(t[i].Kind, items[i].kind) << i;
        EXPECT_EQ(t[i].Column, items[i].column) << i;
        EXPECT_EQ(t[i].Row, items[i].row) << i;
        EXPECT_EQ(t[i].Width, items[i].width) << i;
        // A literal keeps its text in Name, while the other kinds are told apart by the number
        // given first in their parentheses.
        if (items[i].kind == kIOItemLiteral) {
            EXPECT_EQ(Text(t[i].Name), items[i].text) << i;
        } else {
            EXPECT_EQ(t[i].ItemNumber, items[i].item) << i;
        }
    }
    EXPECT_EQ(IOLoadedNode().CurrentItem, 1) << "the first str item";
    // This selection replaces the loaded node, so it must come before the check of CurrentItem
    // below.
    EXPECT_EQ(Select("T2").size(), 1u);
    EXPECT_EQ(IOLoadedNode().CurrentItem, 0) << "no str item";
}

TEST_F(ReaderTest, SelectingRegisters) {
    ASSERT_EQ(Load("$G : \"g\" = {\n"
                   "  R : \"r\" = {}, { value (0) \"" + std::string(128, 'n') + "\" = put : [%x]; };\n"
                   "  S : \"s\" = {}, { flag (1) \"" + std::string(128, 'm') + "\" = 0 : \"" + std::string(128, 'v') + "\"; };\n"
                   "};"),
              1);
    // Each selection replaces the strings of the one before: selecting over
    // and over never fills the pool.
    for (int i = 0; i < 5000; ++i) {
        // Even rounds take S and odd ones R. Names and value texts alone add up to 960,000 bytes
        // over the loop. The last round, 4999, is odd, so the checks after it find the strings of
        // R.
        ASSERT_EQ(IODefSelectRegister(NodeNamed(i % 2 ? "R" : "S"), true), 0) << i << ": " << Error();
    }
    EXPECT_EQ(Text(IOFieldRecord(0)->Name), std::string(128, 'n'));
    EXPECT_EQ(Text(IOFieldRecord(0)->PutFormat), "%lX");
    ASSERT_EQ(IODefSelectRegister(NodeNamed("S"), true), 0);
    EXPECT_EQ(Text(IOFieldRecord(0)->Name), std::string(128, 'm'));
    EXPECT_EQ(Text(IOValueRecord(0)->Text), std::string(128, 'v'));
    // Row 2 exists only once the group on row 1 is expanded.
    IOExpandRow(1);
    // With false the number is a visible row, with true a node index.
    EXPECT_EQ(IODefSelectRegister(2, false), 0);
    EXPECT_EQ(IOLoadedNode().Name, IONodeRecord(NodeNamed("R"))->Name);

    // A row without a node, an index outside the file, or a group: error 2,
    // which stands and empties the tree until the next load.
    EXPECT_EQ(IODefSelectRegister(IONodeCount() + 1, true), -1);
    EXPECT_EQ(ErrorCode(), 2);
    EXPECT_EQ(IOVisibleRowCount(), 0);
    Load("$G : \"g\" = { R : \"r\" = {}, {}; };");
    // Row 1 holds the group, which has no fields to select. The load before it was needed because
    // the earlier failure had emptied the tree.
    EXPECT_EQ(IODefSelectRegister(1, false), -1);
    EXPECT_EQ(Error(), "I/Oウインドウの内部エラー");
}

TEST_F(ReaderTest, MissingFileAndTheFileForEachCpu) {
    // The temporary folder is still empty here, so this is the case of the missing file.
    EXPECT_EQ(IODefLoad(), 0);
    EXPECT_EQ(Error(), "I/O定義ファイルが見つかりません");
    struct Case {
        uint16_t cpu;
        const char* file;
    };
    // Only the name is asked for, nothing is loaded; the CPU code alone decides it, and several
    // codes share one file.
    for (const Case& c : {Case{16, "ZVQV831.IO"}, Case{19, "ZVQV831.IO"}, Case{28, "ZVQV832.IO"}, Case{29, "ZVQV832.IO"},
                          Case{12, "ZVQV830.IO"}}) {
        S().config.CpuCode = c.cpu;
        EXPECT_EQ(IODefFileName(), c.file) << c.cpu;
    }
    // Found without regard to case, as on the file system it was made for.
    S().config.CpuCode = 28;
    // The name is written in small letters while the CPU code asks for ZVQV832.IO, so an exact
    // comparison would not find it.
    WriteDefinitions("R : \"r\" = {}, {};", "zvqv832.io");
    EXPECT_EQ(IODefLoad(), 1) << Error();
}

// A definition file far larger than any real one cannot be opened: the
// window program is neither held for the time it takes to read nor made to
// keep its bytes. (The file is sparse: 64 MB on no disk.)
TEST_F(ReaderTest, AFileFarTooLargeIsNotRead) {
    // The file starts with a valid register, so the failure can come only from the size. Growing
    // it to 67,108,864 bytes leaves that text in place.
    WriteDefinitions("R : \"r\" = {}, {};\n");
    std::filesystem::resize_file(dir_ / "ZVQV831.IO", 64 << 20);
    EXPECT_EQ(IODefLoad(), 0);
    // A file that is too large gives the same message as one that does not exist.
    EXPECT_EQ(Error(), "I/O定義ファイルが見つかりません");
}

TEST_F(ReaderTest, NodePoolLimit) {
    auto registers = [](int count) {
        std::string s;
        // One register per line, so the line in the error is also the number of the register that
        // no longer fits.
        for (int i = 0; i < count; ++i) s += "R" + std::to_string(i) + " : \"\" = {}, {};\n";
        return s;
    };
    // 8191 nodes are the most that load; index 0 is not among them, since it stands for no node.
    EXPECT_EQ(Load(registers(8191)), 8191) << Error();
    EXPECT_EQ(Load(registers(8192)), 0);
    EXPECT_EQ(Error(), "ZVQV831.IO:8192: メモリが確保できません");
}

}  // namespace
}  // namespace orv
