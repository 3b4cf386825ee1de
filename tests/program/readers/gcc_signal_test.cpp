// The signal program as gcc writes it at -O0 and -O2 (tests/fixtures/gcc/
// signal_*.c), loaded with L under -XG and looked at as a user would: the
// text of "? name" compared with what the C source defines, from the files
// that only include the header as well as from the defining one; static
// functions by name and in address texts; and the places of optimised
// variables checked against what readelf decodes.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "program/expr/expr_numeric.h"
#include "program/expr/expr_typed.h"
#include "program/load_test_support.h"
#include "program/symbols/globals.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "target/probe/probe_layer.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "target/stack/stack_walk.h"

namespace orv {
namespace {

using namespace testing_support;

std::string Readelf(const std::string& options, const std::string& path) {
    std::string out;
    FILE* p = popen(("readelf " + options + " '" + path + "' 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    pclose(p);
    return out;
}

// Address of each function symbol (the last one of a name wins).
std::map<std::string, uint32_t> ElfFunctions(const std::string& path) {
    std::map<std::string, uint32_t> out;
    const std::regex row(R"(^\s*\d+: ([0-9a-f]{8})\s+\d+ FUNC\s+\w+\s+\w+\s+\w+ (\S+)$)");
    const std::string text = Readelf("-sW", path);
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::smatch m;
        if (std::regex_match(line, m, row)) out[m[2]] = static_cast<uint32_t>(std::stoul(m[1], nullptr, 16));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

class SignalProgram : public LoadTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        path_ = FixturePath(std::string("gcc/") + GetParam());
        LoadGccProgram(GetParam());
        functions_ = ElfFunctions(path_);
        ASSERT_TRUE(functions_.count("filter_step")) << "readelf listed no functions";
    }
    std::string Print(const std::string& text) { return Run("? " + text, 0xB9, 1); }

    std::string path_;
    std::map<std::string, uint32_t> functions_;
};

INSTANTIATE_TEST_SUITE_P(Levels, SignalProgram, ::testing::Values("signal-O0.elf", "signal-O2.elf"));

// Globals declared in signal_tables.h (with and without the array size) and
// defined in signal_tables.c, with the C arithmetic over them, seen from the
// entry in signal_main.c, from a function of signal_filter.c and from the
// defining file.
TEST_P(SignalProgram, ShowsTheValuesTheSourceDefines) {
    const struct {
        const char* text;
        const char* shown;
    } rows[] = {
        {"bl_order[0]", "(uchar ) '\\x10'  16 (0x10)"},
        {"sizeof bl_order", "(uint ) 19 (0x13)"},
        {"limits[2]", "(ushort ) 40000 (0x9C40)"},
        {"offsets[0]", "(short ) -300 (0xFED4)"},
        {"seed", "(uint ) 4000000000 (0xEE6B2800)"},
        {"big_total", "(long long ) -5000000000 (0xFFFFFFFED5FA0E00)"},
        {"big_mask", "(unsigned long long ) 17361641481138401520 (0xF0F0F0F0F0F0F0F0)"},
        {"gcol", "(enum light ) GREEN (5)"},
        // Integer promotions and the usual arithmetic conversions.
        {"bl_order[0]*20", "(int ) 320 (0x140)"},
        {"bl_order[0]+250", "(int ) 266 (0x10A)"},
        {"-bl_order[1]", "(int ) -17 (0xFFFFFFEF)"},
        {"limits[2]*2", "(int ) 80000 (0x13880)"},
        {"offsets[0]*200", "(int ) -60000 (0xFFFF15A0)"},
        {"offsets[0]/7", "(int ) -42 (0xFFFFFFD6)"},
        {"offsets[0]%7", "(int ) -6 (0xFFFFFFFA)"},
        {"offsets[0]>>2", "(int ) -75 (0xFFFFFFB5)"},
        {"offsets[2]+1", "(int ) 32768 (0x8000)"},
        {"seed+1", "(uint ) 4000000001 (0xEE6B2801)"},
        {"seed/3", "(uint ) 1333333333 (0x4F790D55)"},
        {"offsets[0]<seed", "(int ) 0 (0x0)"},
        {"bl_order[0]<-1", "(int ) 0 (0x0)"},
        // Casts convert the value.
        {"(int)bl_order[0]", "(int ) 16 (0x10)"},
        {"(short)seed", "(short ) 10240 (0x2800)"},
        {"(unsigned char)offsets[0]", "(uchar ) '\xD4'    212 (0xD4)"},
        {"(int)big_total", "(int ) -705032704 (0xD5FA0E00)"},
        // long long is eight bytes.
        {"sizeof(long long)", "(uint ) 8 (0x8)"},
        {"sizeof(unsigned long long)", "(uint ) 8 (0x8)"},
        {"sizeof big_total", "(uint ) 8 (0x8)"},
        {"sizeof(long)", "(uint ) 4 (0x4)"},
        // An enumeration without negative constants is unsigned, as gcc
        // makes it, and computes as unsigned int.
        {"gcol+1", "(uint ) 6 (0x6)"},
        {"-gcol", "(uint ) 4294967291 (0xFFFFFFFB)"},
        // The structure main.c and signal_tables.c only declare.
        {"active->id", "(int ) 7 (0x7)"},
        {"active->taps[5]", "(uchar ) '\\x06'   6 (0x6)"},
        {"sizeof *active", "(uint ) 16 (0x10)"},
    };
    S().interp.Radix = 10;
    // Memory at 0 holds 42: a computed enumeration value is never read there.
    const uint8_t planted[4] = {42, 0, 0, 0};
    ASSERT_EQ(ProbeWriteBlock(planted, 0, 4), 0);
    for (const std::string scope : {"", ",filter_step", ",tables_checksum"}) {
        for (const auto& row : rows) EXPECT_EQ(Print(row.text + scope), std::string("\n") + row.shown) << row.text << scope;
    }
    EXPECT_EQ(Print("bl_order").rfind("\n(uchar [19]) @", 0), 0u) << Print("bl_order");
    EXPECT_NE(Print("bl_order").find("\"\\x10\\x11\\x12\\0\\b\\a\\t\\x06\\n\\x05\\v\\x04\\f\\x03\\r\\x02\\x0E\\x01\\x0F\""),
              std::string::npos)
        << Print("bl_order");
    EXPECT_EQ(Print("limits").rfind("\n(ushort [4]) @", 0), 0u);
    EXPECT_NE(Print("limits").find("{100,2000,40000,65535}"), std::string::npos) << Print("limits");
    EXPECT_EQ(Print("active").rfind("\n(struct channel *) *", 0), 0u) << Print("active");
    EXPECT_NE(Print("*active").find("{id=7,gain=-2,taps=\"\\x01\\x02\\x03\\x04\\x05\\x06\",next=*00000000}"),
              std::string::npos)
        << Print("*active");
}

// Static functions: their own names in every address text, names in
// numeric arguments when one file has them or the scope's file does.
TEST_P(SignalProgram, StaticFunctionsNameTheirAddresses) {
    const uint32_t tableSum = functions_.at("table_sum");
    EXPECT_EQ(AddressToSymbolText(tableSum + 3, true).value_or(""), "table_sum+3");
    // The saved breakpoint text names it after the function it lies in (by
    // its offset: the address lies inside a line).
    EXPECT_EQ(AddressText(tableSum + 3, 1), "table_sum+0x3");

    // Numeric arguments (x86 code has odd addresses, where the probe plants
    // no breakpoint, so the arguments are read as BP would read them).
    auto argument = [](const std::string& text, uint32_t& value) {
        ErrorFlag() = 0;
        const char* p = text.c_str();
        value = ExprArgument(p);
        return ErrorFlag() == 0;
    };
    uint32_t value = 0;
    EXPECT_TRUE(argument("table_sum+3", value));
    EXPECT_EQ(value, tableSum + 3);
    // Two files have a scale of their own: ambiguous from main.c.
    EXPECT_FALSE(argument("scale", value));
    // From inside signal_tables.c its own scale is meant.
    ProgramCounter() = tableSum;
    ASSERT_TRUE(argument("scale", value));
    EXPECT_LT(value, tableSum);
    EXPECT_EQ(AddressToSymbolText(value, false).value_or(""), "scale");
    // pick is "pick.constprop.0" among the ELF symbols at -O2.
    const uint32_t pick = functions_.count("pick") ? functions_.at("pick") : functions_.at("pick.constprop.0");
    EXPECT_TRUE(argument("pick", value));
    EXPECT_EQ(value, pick);
}

// A frame offset needs the stack walk, which finds no frame of an x86
// program: every local is refused, never read at a guessed address.
TEST_P(SignalProgram, LocalsWithoutTheirFrameAreRefused) {
    EXPECT_EQ(Print("w,pick"), MessageString(msg::kNoFrameForLocal));
    const std::string listing = Print("*,pick");
    std::string refusal = MessageString(msg::kNoFrameForLocal);
    refusal.erase(0, refusal.find_first_not_of("\n "));
    EXPECT_NE(listing.find("(struct window )w = " + refusal), std::string::npos) << listing;
    EXPECT_EQ(Run("VAL at = 5,pick", 0xB9, 3), MessageString(msg::kNoFrameForLocal));
}

// The -O2 build alone, where gcc writes location lists and computed places,
// with the stack walk of the -X modes in place as the debugger has it: it
// finds no frame of an x86 program and must leave no trace of its attempt.
class OptimisedSignal : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        InstallStackWalkHooks();
        path_ = FixturePath("gcc/signal-O2.elf");
        LoadGccProgram("signal-O2.elf");
        functions_ = ElfFunctions(path_);
    }
    std::string path_;
    std::map<std::string, uint32_t> functions_;
};

// Each entry of a location list is kept with its code range, as readelf
// decodes them; outside every range the place is not known.
TEST_F(OptimisedSignal, LocationListsGiveThePlaceAtEachAddress) {
    const std::string info = Readelf("--debug-dump=info", path_);
    const std::regex located(R"(: total\n(?:.*\n)*?\s+<\w+>\s+DW_AT_location\s+: 0x([0-9a-f]+) \(location list\))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, located)) << "total has no location list in the -O2 fixture";
    const uint32_t list = static_cast<uint32_t>(std::stoul(m[1].str(), nullptr, 16));
    const uint32_t record = LocalByName("total", functions_.at("filter_run") + 0x30);
    ASSERT_NE(record, 0u);
    ASSERT_EQ(ScopeAt(record).Kind, kScopeLocationList);

    // "    offset start end (DW_OP_regN (name))" or "... (DW_OP_bregN (name): offset)".
    const std::regex entry(R"(^\s+([0-9a-f]{8}) ([0-9a-f]{8}) ([0-9a-f]{8}) \(DW_OP_(b?)reg(\d+) \(\w+\)(?:: (-?\d+))?\)$)");
    const std::string loc = Readelf("--debug-dump=loc", path_);
    int checked = 0;
    bool inList = false;
    uint32_t lowest = 0xFFFFFFFF;
    size_t at = 0;
    while (at < loc.size()) {
        const size_t end = loc.find('\n', at);
        const std::string line = loc.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? loc.size() : end + 1;
        std::smatch e;
        const bool isEntry = std::regex_match(line, e, entry);
        if (!inList && isEntry && std::stoul(e[1].str(), nullptr, 16) == list) inList = true;
        if (!inList) continue;
        if (!isEntry) break;  // <End of list>
        const uint32_t start = static_cast<uint32_t>(std::stoul(e[2].str(), nullptr, 16));
        lowest = std::min(lowest, start);
        const ScopeRecord place = VariablePlaceAt(ScopeAt(record), start);
        SCOPED_TRACE(line);
        const int reg = std::stoi(e[5].str());
        if (e[4].str().empty()) {
            EXPECT_EQ(place.Kind, kScopeRegister);
            EXPECT_EQ(place.Location, reg);
        } else {
            EXPECT_EQ(place.Kind, kScopeLocal);
            EXPECT_EQ(place.BaseRegister, reg + 1);
            EXPECT_EQ(place.Location, std::stoi(e[6].str()));
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(VariablePlaceAt(ScopeAt(record), lowest - 1).Kind, kScopeUnknown);
    EXPECT_EQ(Run("? total,filter_run", 0xB9, 1), MessageString(msg::kPlaceNotKnown));
}

// -O2 writes a computed place for pick's chosen (a dereference, an AND
// with a one-byte constant, a shift and an addition): the variable is
// known, its place is not, and the rest of the program loads with it.
TEST_F(OptimisedSignal, VariableWithAComputedPlace) {
    const std::string info = Readelf("--debug-dump=info", path_);
    for (const char* op : {"DW_OP_deref", "DW_OP_const1u", "DW_OP_and", "DW_OP_lit2", "DW_OP_shl"})
        ASSERT_NE(info.find(op), std::string::npos) << op << " is no longer in the -O2 fixture";
    const std::map<std::string, uint32_t>& functions = functions_;
    const uint32_t chosen = LocalByName("chosen", functions.at("pick.constprop.0"));
    ASSERT_NE(chosen, 0u);
    EXPECT_EQ(ScopeAt(chosen).Kind, kScopeUnknown);
    EXPECT_EQ(Run("? chosen,pick", 0xB9, 1), MessageString(msg::kPlaceNotKnown));
    uint32_t address = 0;
    EXPECT_EQ(SymbolValue("filter_run", address), 1) << "the ELF symbols are there";
    EXPECT_EQ(address, functions.at("filter_run"));
}

// main lies in .text.startup, outside the range DWARF 2 gives its unit:
// its file still holds it, so its locals are found.
TEST_F(OptimisedSignal, FunctionOutsideItsUnitsRangeKeepsItsLocals) {
    const uint32_t main = functions_.at("main");
    EXPECT_NE(LocalByName("level", main + 4), 0u);
    EXPECT_EQ(Run("? level,main", 0xB9, 1).find(MessageString(msg::kNoSuchVariable)), std::string::npos);
}

// A relocatable object has every section at 0: refused as a format error.
TEST_F(LoadTest, RelocatableObjectIsRefused) {
    S().options.ToolChainMode = 4;
    const std::string out = Load("L", FixturePath("gcc/signal_tables.o"));
    EXPECT_NE(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
    EXPECT_EQ(Symbols().GlobalCount, 0u);
}

}  // namespace
}  // namespace orv
