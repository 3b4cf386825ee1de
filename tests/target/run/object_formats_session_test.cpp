// The formats program loaded from each object and debug format (DWARF 2, DWARF 1 with and
// without .debug_srcinfo, the vendor format, COFF, and types from a precompiled table) in a
// tool-chain mode that reads it, then used as a user would: its globals printed, its symbols
// and line records listed, a breakpoint on a C line, source steps, the call chain and locals.
// Every format must show the same program.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>
#include <string>

#include "engine/session_state.h"
#include "program/symbols/symbol_lookup.h"
#include "tests/target/memory_test_session.h"

namespace orv {
namespace {

struct FormatCase {
    const char* Name;
    const char* File;     // under fixtures/v830/formats/
    const char* Options;  // start-up options: the tool-chain mode
    const char* Prefix;   // in front of the program's symbol names
    bool Frames;          // the mode walks the call stack (K and locals)
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.Name; }

const FormatCase kCases[] = {
    {"Dwarf2", "dwarf2.elf", "-XG", "", true},
    {"Dwarf1WithSrcinfo", "dwarf1.elf", "-XG", "", true},
    {"Dwarf1", "dwarf1u.elf", "", "_", false},
    {"Dwarf1ModeCW", "dwarf1u.elf", "-XCW", "_", true},
    {"Vendor", "vendor.elf", "-XN", "_", true},
    {"Coff", "coff.out", "-XG", "_", true},
    {"CoffNoMode", "coff.out", "", "_", false},
    {"TableDwarf2", "typetable/dwarf2.elf", "-XG", "", true},
    {"TableDwarf1", "typetable/dwarf1.elf", "-XG", "", true},
};

// What "? name" prints for each global of the program.
const std::map<std::string, std::string> kGlobals = {
    {"g_char", "(char ) 'V'     86 (0x56)"},
    {"g_short", "(short ) -300 (0xFED4)"},
    {"g_ushort", "(ushort ) 60000 (0xEA60)"},
    {"g_int", "(int ) -70000 (0xFFFEEE90)"},
    {"g_uint", "(uint ) 3000000000 (0xB2D05E00)"},
    {"g_long", "(int ) 123456 (0x1E240)"},
    {"g_ulong", "(uint ) 654321 (0x9FBF1)"},
    {"g_float", "(float ) 1.500000e+00"},
    {"g_double", "(double ) -2.250000000000000e+000"},
    {"g_flags", "(struct flags ) @00020024 {mode=5,ready=1,level=258,delta=FFFFFFF7}"},
    {"g_word", "(union word ) @0002002C {i=12345678,h={5678,1234},b=\"xV4\\x12\"}"},
    {"g_color", "(enum color ) BLUE (6)"},
    {"g_level", "(int ) 42 (0x2A)"},
    {"g_matrix", "(short [2][3]) @00020038 {{1,2,3},{4,5,6}}"},
    {"g_origin", "(struct point ) @00020044 {x=3,y=4}"},
    {"g_pp", "(struct point *) *00020044"},
    {"*g_pp", "(struct point ) @00020044 {x=3,y=4}"},
    {"g_pp->y", "(int ) 4 (0x4)"},
};

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.front() == '\n' || s.front() == '\r' || s.front() == ' ')) s.erase(0, 1);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

class ObjectFormats : public testing::SimulatedTarget, public ::testing::WithParamInterface<FormatCase> {
protected:
    void SetUp() override {
        SimulatedTarget::SetUp();
        Input().SharedTextBuffer = GetParam().Options;
        ASSERT_TRUE(host_.Start([] { InterpreterEntry(); }));
        const std::string out = Out(std::string("L ") + ORV_BUILD_DIR "/fixtures/v830/formats/" + GetParam().File);
        ASSERT_EQ(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
        ASSERT_NE(Loader().MainSymbol, 0u) << out;
        Loader().SourceLevel = 2;
    }
    void TearDown() override {
        host_.Shutdown();
        SimulatedTarget::TearDown();
    }
    std::string Out(const std::string& line) {
        std::string r = testing::TypeLine(host_, line);
        if (r.compare(0, line.size(), line) == 0) r.erase(0, line.size());
        if (!r.empty() && r.back() == '>') r.pop_back();
        return r;
    }
    // Types the line and lets the target run until the engine waits at its prompt again.
    std::string Step(const std::string& line) {
        std::string out = Out(line);
        for (int i = 0; i < 100 && Runtime().InterpreterWait != 1; ++i) {
            if ((ErrorCode() & 0xC000) == 0x4000) ErrorCode() = 0x2000;
            host_.ProcessInput();
        }
        return out;
    }
    // A listing as written to a log file, where it never pauses for a key.
    std::string Listing(const std::string& line) {
        const std::string log = dir_ + "/listing.log";
        Out(">" + log);
        Out(line);
        Out(">");
        std::string text = ReadFile(log);
        if (!text.empty() && text.back() == '\x1A') text.pop_back();
        return text;
    }
    std::string Where() {
        uint32_t line = 0;
        const auto file = LineOfAddress(sim_->reg(ZEL_REG_PC), line);
        return file ? *file + ":" + std::to_string(line) : "";
    }
    std::string Name(const std::string& name) const { return GetParam().Prefix + name; }
    uint32_t Address(const std::string& name) {
        uint32_t a = 0;
        EXPECT_EQ(SymbolValue(Name(name), a), 1) << name;
        return a;
    }
};

TEST_P(ObjectFormats, GlobalsPrintTheirTypesAndValues) {
    for (const auto& [expression, shown] : kGlobals) EXPECT_EQ(Trimmed(Out("? " + expression)), shown) << expression;
    // The unsigned char: its character is a half-width katakana in cp932.
    EXPECT_NE(Out("? g_uchar").find("(uchar ) "), std::string::npos);
    EXPECT_NE(Out("? g_uchar").find("200 (0xC8)"), std::string::npos);
}

TEST_P(ObjectFormats, XListsTheSymbolsAndTheLineRecords) {
    const std::string symbols = Listing("X " + Name("g_*"));
    for (const char* name : {"g_char", "g_double", "g_flags", "g_pp"}) {
        char line[64];
        std::snprintf(line, sizeof line, "%08X %s", Address(name), Name(name).c_str());
        EXPECT_NE(symbols.find(line), std::string::npos) << line << "\n" << symbols;
    }
    const std::string lines = Listing("X %%LINE%%");
    const size_t start = lines.find(" START.S");
    const size_t formats = lines.find(" FORMATS.C");
    ASSERT_NE(start, std::string::npos) << lines;
    ASSERT_NE(formats, std::string::npos) << lines;
    // Each module's line numbers in order; the first line of sum() at its address.
    std::string numbers;
    for (size_t p = lines.find('\t', formats); p != std::string::npos && p < (start > formats ? start : lines.size());
         p = lines.find('\t', p + 1))
        numbers += lines.substr(p + 10, lines.find_first_of("\r\n", p) - p - 10) + " ";
    EXPECT_EQ(numbers, "43 44 45 47 49 50 53 57 59 60 61 ");
    char sumLine[32];
    std::snprintf(sumLine, sizeof sumLine, "\t%08X 43", Address("sum"));
    EXPECT_NE(lines.find(sumLine), std::string::npos) << lines;
}

TEST_P(ObjectFormats, BreakpointOnACLineStopsThereAndSourceStepsGoByLines) {
    Step("BP .formats.c:49");
    Step("G ,/W");
    EXPECT_EQ(Where(), "FORMATS.C:49");
    EXPECT_EQ(Trimmed(Out("? calls")), "(int ) 1 (0x1)") << "the file's static";
    Step("P");
    EXPECT_EQ(Where(), "FORMATS.C:50");
    Step("P");
    EXPECT_EQ(Where(), "FORMATS.C:53");
}

// Only the tool-chain modes walk the call stack.
class ObjectFormatsWithFrames : public ObjectFormats {};

TEST_P(ObjectFormatsWithFrames, CallChainAndLocalsInTheNestedBlocks) {
    Step("BP .formats.c:50");
    Step("G ,/W");
    ASSERT_EQ(Where(), "FORMATS.C:50");
    const std::string chain = Out("K");
    const size_t main = chain.find(Name("main") + "+");
    const size_t sum = chain.find(Name("sum") + "+");
    ASSERT_NE(main, std::string::npos) << chain;
    ASSERT_NE(sum, std::string::npos) << chain;
    EXPECT_LT(main, sum) << "the caller first";
    EXPECT_NE(chain.find("(a=3,b=4)"), std::string::npos) << chain;
    const std::map<std::string, std::string> locals = {
        {"a", "(int ) 3 (0x3)"},      {"b", "(int ) 4 (0x4)"},       {"s", "(int ) 7 (0x7)"},
        {"twice", "(int ) 14 (0xE)"}, {"inner", "(int ) 15 (0xF)"},
    };
    for (const auto& [name, shown] : locals) EXPECT_EQ(Trimmed(Out("? " + name)), shown) << name;
    // Back in main the blocks of sum() are gone; its own local is there.
    Step("G @");
    EXPECT_NE(Out("? inner").find(MessageString(msg::kNoSuchVariable)), std::string::npos);
    Step("P");
    EXPECT_EQ(Trimmed(Out("? total")), "(int ) 15 (0xF)");
}

std::string CaseName(const ::testing::TestParamInfo<FormatCase>& info) { return info.param.Name; }

std::vector<FormatCase> WithFrames() {
    std::vector<FormatCase> out;
    for (const FormatCase& c : kCases)
        if (c.Frames) out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Formats, ObjectFormats, ::testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Formats, ObjectFormatsWithFrames, ::testing::ValuesIn(WithFrames()), CaseName);

}  // namespace
}  // namespace orv
