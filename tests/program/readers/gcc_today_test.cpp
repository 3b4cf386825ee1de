// Programs as today's gcc writes them, loaded with L under -XG: without
// -gstrict-dwarf (DW_AT_ranges on lexical blocks, DW_AT_noreturn) the
// program loads whole, with its types, lines and values; with plain -g
// (DWARF 5) its units are passed over with a word on what to do, and the
// image and the ELF symbols are there all the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/console/format.h"
#include "program/load_test_support.h"
#include "program/symbols/globals.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/type_records.h"
#include "target/run/breakpoint_state.h"
#include "views/code/code_area.h"

namespace orv {
namespace {

using namespace testing_support;

class GccToday : public LoadTest {
protected:
    std::string Print(const std::string& expression) { return Run("? " + expression, 0xB9, 1); }
    std::string LoadAt4(const std::string& name) {
        S().options.ToolChainMode = 4;
        return Load("L", FixturePath("gcc/" + name));
    }
    static uint32_t Address(const char* name) {
        uint32_t a = 0;
        EXPECT_EQ(SymbolValue(name, a), 1) << name;
        return a;
    }
    // The code address of the first row of a source line.
    static uint32_t LineAddress(const char* file, uint32_t line) {
        uint32_t address = 0;
        EXPECT_EQ(AddressOfLine(file, line, address), static_cast<int>(line)) << file << ":" << line;
        return address;
    }
};

TEST_F(GccToday, WithoutStrictDwarfTheProgramLoadsWhole) {
    const std::string out = LoadAt4("today.elf");
    EXPECT_EQ(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
    EXPECT_EQ(out.find("DWARF"), std::string::npos) << out;

    // Types and values of the image.
    EXPECT_NE(Print("g_stats").find("(struct stats ) @"), std::string::npos) << Print("g_stats");
    EXPECT_NE(Print("g_stats.last").find("(short ) -2"), std::string::npos) << Print("g_stats.last");
    EXPECT_NE(Print("limits[2]").find("(int ) 27"), std::string::npos) << Print("limits[2]");
    // The noreturn function has its type, and its symbol takes a breakpoint.
    const uint32_t halt = SymbolByName("halt", 2);
    ASSERT_NE(halt, 0u);
    EXPECT_GE(static_cast<uint32_t>(GlobalAt(halt - 1).Type), kFirstRecordType);
    EXPECT_EQ(Run("BP halt", 0xA1, 2).find(MessageString(msg::kBadAddress)), std::string::npos);
    EXPECT_EQ(Breaks().BreakpointCount, 1);

    // Lines: the exchange of the cold path and the loop's sum.
    const uint32_t sinkOver = LineAddress("today.c", 24);
    EXPECT_NE(LineAddress("today.c", 27), 0u);
    // The variables of every block are in scope where the block's code is,
    // whether the block has a range of its own (the cold path) or a range
    // list the reader does not read (the loop's body, the first block).
    for (const char* name : {"n", "total", "i", "square", "over"})
        EXPECT_NE(LocalByName(name, sinkOver), 0u) << name;
    EXPECT_NE(LocalByName("first", Address("work")), 0u);
}

TEST_F(GccToday, DwarfFiveIsPassedOverAndTheProgramStillLoads) {
    const std::string out = LoadAt4("program-g.elf");
    const std::string word = FormatToString(MessageString(msg::kDwarfVersionNotRead).c_str(), 5);
    EXPECT_NE(out.find(word), std::string::npos) << out;
    EXPECT_NE(word.find("-gdwarf-2 -gstrict-dwarf"), std::string::npos);
    EXPECT_EQ(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
    EXPECT_EQ(out.find(MessageString(msg::kLoadDroppedState)), std::string::npos) << "the load did not fail";

    // The ELF symbols, and the image they name.
    for (const char* name : {"main", "scale", "g_int", "g_record"}) EXPECT_NE(SymbolByName(name, 2), 0u) << name;
    const std::vector<uint8_t> file = ReadFileBytes(FixturePath("gcc/program-g.elf"));
    for (const ElfSection& s : ElfSections(file)) {
        if (s.Name != ".text" && s.Name != ".data") continue;
        SCOPED_TRACE(s.Name);
        EXPECT_EQ(TargetBytes(s.Address, s.Size), std::vector<uint8_t>(file.begin() + s.Offset, file.begin() + s.Offset + s.Size));
    }
    EXPECT_EQ(Symbols().ModuleCount, 0u) << "no line program of version 2";
    // BP main and U work on the symbols.
    EXPECT_EQ(Run("BP main", 0xA1, 2).find(MessageString(msg::kBadAddress)), std::string::npos);
    EXPECT_EQ(Breaks().BreakpointCount, 1);
    EXPECT_EQ(Run("U main", 0xAA, 1).find(MessageString(msg::kBadAddress)), std::string::npos);
    EXPECT_EQ(CodeArea().CodeAreaMode, kCodeModeDisassembly);
}

// A name asked for after such a load is not said to be missing: the answer
// is why it has no type, as the load said it, until a program whose debug
// information is read takes its place.
TEST_F(GccToday, NamesOfAProgramWhoseDebugInformationWasPassedOver) {
    LoadAt4("program-g.elf");
    const std::string word = FormatToString(MessageString(msg::kDwarfVersionNotRead).c_str(), 5).substr(1);
    for (const char* name : {"g_int", "g_record.count", "nothere"}) {
        const std::string out = Print(name);
        EXPECT_NE(out.find(word), std::string::npos) << name << ": " << out;
        EXPECT_EQ(out.find(MessageString(msg::kNoSuchVariable)), std::string::npos) << name << ": " << out;
    }
    LoadAt4("program.elf");
    EXPECT_NE(Print("g_int").find("(int ) 123456"), std::string::npos) << Print("g_int");
    EXPECT_NE(Print("nothere").find(MessageString(msg::kNoSuchVariable)), std::string::npos) << Print("nothere");
}

}  // namespace
}  // namespace orv
