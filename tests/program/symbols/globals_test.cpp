#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/symbol_test_support.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_lookup.h"

namespace orv {
namespace {

using testing_support::StoreTest;
using GlobalsTest = StoreTest;

std::string NameOf(uint32_t rec) { return rec ? GlobalName(GlobalAt(rec - 1)) : std::string("-"); }

TEST_F(GlobalsTest, LookupByNameModesAndCaseRules) {
    for (const char* n : {"_main", "x", "__y", "Count", "_z", "z"}) ASSERT_EQ(AddGlobalSymbol(n, 0x100, 0), 0);
    struct Case {
        const char* query;
        int mode;
        uint16_t caseSensitive;
        uint16_t strip;
        const char* found;
    };
    const std::vector<Case> cases = {
        {"main", 0, 1, 0, "_main"},   // a C name finds the symbol with the underscore
        {"_main", 0, 1, 0, "_main"},
        {"main", 1, 1, 0, "_main"},
        {"x", 1, 1, 0, "-"},          // mode 1 needs the stored underscore
        {"main", 2, 1, 0, "-"},       // mode 2 compares as stored
        {"_y", 0, 1, 0, "__y"},       // one more stored underscore before the next character
        {"__y", 0, 1, 0, "__y"},
        {"y", 0, 1, 0, "-"},
        {"z", 0, 1, 0, "_z"},         // the first loaded of the bucket wins
        {"COUNT", 0, 1, 0, "-"},
        {"COUNT", 0, 0, 0, "Count"},
        {"MAIN", 1, 0, 0, "_main"},
        {"main", 0, 1, 1, "-"},       // with StripUnderscore names compare as stored
        {"_main", 1, 1, 1, "_main"},
        {"", 0, 1, 0, "-"},
    };
    for (const Case& c : cases) {
        Symbols().CaseSensitiveSymbols = c.caseSensitive;
        Symbols().StripUnderscore = c.strip;
        EXPECT_EQ(NameOf(SymbolByName(c.query, c.mode)), c.found) << c.query << " mode " << c.mode;
    }
    Symbols().StripUnderscore = 1;
    Symbols().CaseSensitiveSymbols = 1;
    uint32_t address = 0;
    EXPECT_EQ(SymbolValueStripped("_x", address), 1);
    EXPECT_EQ(address, 0x100u);
}

TEST_F(GlobalsTest, LookupByAddressExactNearestAndTies) {
    AddGlobalSymbol("c", 0x3000, 0);
    AddGlobalSymbol("a", 0x1000, 0);
    AddGlobalSymbol("b1", 0x2000, 0);
    AddGlobalSymbol("b2", 0x2000, 0);
    SymbolIndexUpdate();
    EXPECT_EQ(Symbols().LowestSymbol, 0x1000u);
    EXPECT_EQ(Symbols().HighestSymbol, 0x3000u);
    struct Case {
        uint32_t address;
        uint32_t position;
    };
    for (const Case& c : {Case{0xFFF, 0}, Case{0x1000, 1}, Case{0x1FFF, 1}, Case{0x2000, 3}, Case{0x2FFF, 3},
                          Case{0x3000, 4}, Case{0x3001, 0}}) {
        EXPECT_EQ(SymbolByAddress(c.address), c.position) << std::hex << c.address;
    }
    // Of two symbols at one address the later in index order is found.
    const std::string tie = GlobalName(SortedGlobalAt(2));
    EXPECT_EQ(*AddressToSymbolText(0x2000, false), tie);
    EXPECT_EQ(*AddressToSymbolText(0x101A, true), "a+1A");
    EXPECT_FALSE(AddressToSymbolText(0x101A, false).has_value());
    EXPECT_EQ(Symbols().ExactHitMarker, 0xCC);
    EXPECT_EQ(FormatSymbolText("f", -0x12345, false, 0), "f-12345");
}

TEST_F(GlobalsTest, ManySymbolsSortAcrossIndexPages) {
    // More symbols than one index page, in a scrambled order.
    const uint32_t n = 9000;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t a = (i * 7919u) % n * 4;
        ASSERT_EQ(AddGlobalSymbol("s" + std::to_string(i), a, 0), 0);
    }
    SymbolIndexUpdate();
    for (uint32_t p = 1; p < n; ++p) ASSERT_LE(SortedGlobalAt(p - 1).Address, SortedGlobalAt(p).Address);
    EXPECT_EQ(SortedGlobalAt(SymbolByAddress(4 * 4321 + 2) - 1).Address, 4u * 4321);
    EXPECT_EQ(NameOf(SymbolByName("s8999", 0)), "s8999");
}

TEST_F(GlobalsTest, UserSymbolsAreInsertedAndDeletedInPlace) {
    AddGlobalSymbol("lo", 0x1000, 0);
    AddGlobalSymbol("hi", 0x5000, 0);
    SymbolIndexUpdate();
    ASSERT_EQ(DefineUserSymbol("mid", 0x3000, 0), 0);
    ASSERT_EQ(DefineUserSymbol("top", 0x9000, 0), 0);
    ASSERT_EQ(DefineUserSymbol("bottom", 0x10, 0), 0);
    std::vector<std::string> order;
    for (uint32_t p = 0; p < Symbols().GlobalCount; ++p) order.push_back(GlobalName(SortedGlobalAt(p)));
    EXPECT_EQ(order, (std::vector<std::string>{"bottom", "lo", "mid", "hi", "top"}));
    EXPECT_EQ(Symbols().LowestSymbol, 0x10u);
    EXPECT_EQ(Symbols().HighestSymbol, 0x9000u);

    // Deleting the highest lowers HighestSymbol to the next remaining one.
    EXPECT_EQ(DeleteUserSymbol("top"), 0);
    EXPECT_EQ(Symbols().HighestSymbol, 0x5000u);
    EXPECT_EQ(SymbolByName("top", 2), 0u);
    EXPECT_EQ(SymbolByAddress(0x9000), 0u);
    EXPECT_EQ(DeleteUserSymbol("top"), 1);
    // A new symbol above the highest goes in front of the deleted one.
    ASSERT_EQ(DefineUserSymbol("new", 0x6000, 0), 0);
    EXPECT_EQ(GlobalName(SortedGlobalAt(4)), "new");
    EXPECT_EQ(SortedGlobalAt(5).Address, 0xFFFFFFFFu);
    EXPECT_EQ(SymbolByAddress(0x6000), 5u);
    EXPECT_EQ(SymbolByAddress(0x6001), 0u);  // above the highest live symbol
}

TEST_F(GlobalsTest, RedefiningAUserSymbolReusesItsRecordAndMovesItInTheIndex) {
    AddGlobalSymbol("lo", 0x1000, 0);
    AddGlobalSymbol("hi", 0x5000, 0);
    SymbolIndexUpdate();
    ASSERT_EQ(RedefineUserSymbol("i", 0x3000, 0), 0);  // new: defined
    const uint32_t records = Symbols().GlobalCount;
    auto order = [] {
        std::vector<std::string> names;
        for (uint32_t p = 0; p < Symbols().GlobalCount; ++p) names.push_back(GlobalName(SortedGlobalAt(p)));
        return names;
    };
    struct Case {
        uint32_t address;
        std::vector<std::string> order;
        uint32_t lowest, highest;
    };
    const Case cases[] = {
        {0x10, {"i", "lo", "hi"}, 0x10, 0x5000},       // below the lowest
        {0x9000, {"lo", "hi", "i"}, 0x1000, 0x9000},   // above the highest
        {0x5000, {"lo", "hi", "i"}, 0x1000, 0x5000},   // equal: behind the other
        {0x1000, {"lo", "i", "hi"}, 0x1000, 0x5000},
        {0x2000, {"lo", "i", "hi"}, 0x1000, 0x5000},   // stays in place
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RedefineUserSymbol("i", c.address, 0), 0);
        EXPECT_EQ(order(), c.order) << std::hex << c.address;
        EXPECT_EQ(Symbols().LowestSymbol, c.lowest);
        EXPECT_EQ(Symbols().HighestSymbol, c.highest);
        EXPECT_EQ(SortedGlobalAt(SymbolByAddress(c.address) - 1).Address, c.address);
    }
    EXPECT_EQ(Symbols().GlobalCount, records);

    // Far more redefinitions than the store has records for.
    for (uint32_t k = 0; k < 100000; ++k) ASSERT_EQ(RedefineUserSymbol("i", k, 0), 0) << k;
    EXPECT_EQ(Symbols().GlobalCount, records);
    uint32_t a = 0;
    ASSERT_EQ(SymbolValue("i", a), 1);
    EXPECT_EQ(a, 99999u);
}

TEST_F(GlobalsTest, StoreFillsAtTheBudget) {
    // Size factor 4 allows 8 pages of 1365 symbols.
    uint32_t added = 0;
    while (AddGlobalSymbol("sym" + std::to_string(added), added, 0) == 0) ++added;
    EXPECT_EQ(added, 8u * 1365);
}


// Functions local to their file name the addresses inside them; by name
// they are found only when no global has the name and every file-local one
// of that name is the same function.
TEST_F(GlobalsTest, FileLocalFunctions) {
    ASSERT_EQ(AddGlobalSymbol("main", 0x100, 0), 0);
    ASSERT_EQ(AddGlobalSymbol("scale", 0x200, 0, true), 0);
    ASSERT_EQ(AddGlobalSymbol("scale", 0x300, 0, true), 0);
    ASSERT_EQ(AddGlobalSymbol("helper", 0x400, 0, true), 0);
    ASSERT_EQ(AddGlobalSymbol("helper", 0x400, 0, true), 0);  // one function, two names for it
    ASSERT_EQ(AddGlobalSymbol("both", 0x500, 0, true), 0);
    ASSERT_EQ(AddGlobalSymbol("both", 0x600, 0), 0);
    SymbolIndexUpdate();
    EXPECT_EQ(AddressToSymbolText(0x204, true).value_or(""), "scale+4");
    EXPECT_EQ(AddressToSymbolText(0x1FC, true).value_or(""), "main+FC");
    const struct {
        const char* name;
        int found;
        uint32_t address;
    } rows[] = {{"scale", 0, 0}, {"helper", 1, 0x400}, {"both", 1, 0x600}, {"main", 1, 0x100}};
    for (const auto& row : rows) {
        uint32_t address = 0;
        EXPECT_EQ(SymbolValue(row.name, address), row.found) << row.name;
        if (row.found) {
            EXPECT_EQ(address, row.address) << row.name;
        }
    }
    EXPECT_EQ(SymbolByName("helper", 0), 0u) << "not a global";
    EXPECT_TRUE(SymbolNamedAt("scale", 0x300));
    EXPECT_FALSE(SymbolNamedAt("scale", 0x400));
}

}  // namespace
}  // namespace orv
