// What the tool-chain modes change in a load: the G tool chain's
// load-address map and functions at address 0, the C tool chain's names and
// bit fields, the start symbols, a file without code, and type references
// into a precompiled table that is not there.
#include <gtest/gtest.h>

#include "program/load_test_support.h"
#include "program/symbols/globals.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/type_records.h"
#include "target/registers/register_table.h"

namespace orv {
namespace {

using namespace testing_support;

// The four bytes go straight into a host integer, so the result is in the host's byte order. A
// failed read marks the test failed but still returns a value.
uint32_t TargetWordAt(uint32_t address) {
    uint32_t v = 0;
    EXPECT_EQ(ProbeReadBlock(&v, address, 4), 0);
    return v;
}

// SymbolByName gives the table index plus one and keeps 0 for "not found", hence the n - 1. A
// missing name becomes nullptr, so tests assert on the pointer before they read its fields.
const GlobalSymbol* Global(const char* name) {
    const uint32_t n = SymbolByName(name, 2);
    return n ? &GlobalAt(n - 1) : nullptr;
}

// Walks every scope record and compares the text of its name, so a match in any scope counts.
bool AnyScopeNamed(const char* name) {
    for (uint32_t i = 0; i < Symbols().ScopeCount; ++i)
        if (NameHandleToText(ScopeAt(i).Name) == name) return true;
    return false;
}


class ModeTest : public LoadTest {
protected:
    // The mode is set before the load so that it governs this load. It stays set afterwards, and a
    // test that loads again passes its mode again.
    std::string LoadMode(uint16_t mode, const char* fixture, const char* keyword = "L") {
        S().options.ToolChainMode = mode;
        const std::string out = Load(keyword, FixturePath(std::string("v830/") + fixture));
        return out;
    }
};

TEST_F(ModeTest, GToolChainDownloadsThroughTheLoadAddressMap) {
    const std::string out = LoadMode(4, "loadmap.elf");
    EXPECT_EQ(out.find(MessageString(44)), std::string::npos) << out;
    EXPECT_EQ(TargetWordAt(0x8000), 0x11111111u) << "data linked at 0x100000 lands at its load address";
    // Twelve bytes on from the first word, so the map has to hold for more than the start of the
    // data.
    EXPECT_EQ(TargetWordAt(0x800C), 0x44444444u);
}

TEST_F(ModeTest, GToolChainIgnoresFunctionsAtAddressZero) {
    const std::string out = LoadMode(4, "zero.elf");
    EXPECT_EQ(out.find(MessageString(44)), std::string::npos) << out;
    EXPECT_FALSE(AnyScopeNamed("p"));
    EXPECT_FALSE(AnyScopeNamed("q"));
    // Without this one, a load that dropped every scope would also pass the two checks above.
    EXPECT_TRUE(AnyScopeNamed("r"));
    // The symbol itself must survive. Only its type stays 0, while _main has one.
    ASSERT_NE(Global("_at_zero"), nullptr);
    EXPECT_EQ(Global("_at_zero")->Type, 0) << "no function record for it";
    EXPECT_NE(Global("_main")->Type, 0);
}

TEST_F(ModeTest, CToolChainNamesAndBitFields) {
    const std::string out = LoadMode(1, "mode1.elf");
    EXPECT_EQ(out.find(MessageString(44)), std::string::npos) << out;
    ASSERT_NE(Global("main"), nullptr) << "the function from the debug information";
    EXPECT_NE(Global("main")->Type, 0);
    EXPECT_EQ(Global("_main"), nullptr) << "the ELF symbol of a described function is not added twice";
    EXPECT_NE(Global("start"), nullptr) << "ELF symbols lose one '_'";
    EXPECT_EQ(SymbolByName("..halt", 2), 0u);
    EXPECT_EQ(Symbols().StripUnderscore, 1);
    // Bit positions as the C tool chain stores them.
    for (uint32_t i = 0; i < Symbols().ScopeCount; ++i) {
        const ScopeRecord& r = ScopeAt(i);
        if (NameHandleToText(r.Name) != "_g_bits") continue;
        // The scope's Type serves as the index from which the member list is expanded.
        const std::vector<MemberInfo> m = TypeMembers(static_cast<TypeIndex>(r.Type));
        // Stops here on a wrong count, since m[0] and m[1] are read next.
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(m[0].BitPosition, 0);
        // The second field starts three bits after the first.
        EXPECT_EQ(m[1].BitPosition, 3);
        // Leaving at the first match means the failure below is reached only when no scope has the
        // name.
        return;
    }
    ADD_FAILURE() << "no _g_bits scope";
}

TEST_F(ModeTest, StartSymbolsAndFilesWithoutCode) {
    LoadMode(16, "starts.elf");
    ASSERT_NE(Global("___start"), nullptr);
    EXPECT_EQ(ProgramCounter(), Global("___start")->Address) << "___start wins";

    // A marker value replaces the address the first load left, so any write to the program counter
    // by the next two loads would show.
    ProgramCounter() = 0x4242;
    const std::string out = LoadMode(16, "notext.elf");
    EXPECT_EQ(out.find(MessageString(44)), std::string::npos) << out;
    EXPECT_EQ(ProgramCounter(), 0x4242u);

    // The same file moved the program counter under L above, so the unchanged marker is down to
    // the keyword.
    LoadMode(16, "starts.elf", "LS");
    EXPECT_EQ(ProgramCounter(), 0x4242u) << "LS never sets the PC";
}

TEST_F(ModeTest, PrecompiledTypeReferencesNeedTheirTable) {
    const std::string out = LoadMode(16, "typetable.elf");
    // Here the message must appear, where the other loads of this suite require it to be absent.
    EXPECT_NE(out.find(MessageString(44)), std::string::npos) << out;
}

}  // namespace
}  // namespace orv
