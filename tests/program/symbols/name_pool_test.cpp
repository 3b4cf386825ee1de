#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/symbol_test_support.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/symbol_store.h"

namespace orv {
namespace {

using testing_support::StoreTest;
using NamePoolTest = StoreTest;

TEST_F(NamePoolTest, FirstRecordAfterClearFollowsReservedAndHistoryAreas) {
    const PoolHandle h = PoolStore("abc");
    EXPECT_EQ(h, 5496u);  // page 0: 4096 reserved bytes, then the 1400-byte history area
    std::string text;
    EXPECT_EQ(PoolText(h, text), 3u);
    EXPECT_EQ(text, "abc");
}

TEST_F(NamePoolTest, PrefixFormsAndAppendRules) {
    const std::string s127(127, 'x'), s128(128, 'y');
    const PoolHandle short127 = PoolStore(s127);
    const PoolHandle long128 = PoolStore(s128);
    EXPECT_EQ(PoolAddress(short127)[0], 127);
    EXPECT_EQ(PoolAddress(long128)[0], 0x80);
    EXPECT_EQ(PoolAddress(long128)[1], 0x80);
    // A one-byte prefix cannot grow.
    EXPECT_EQ(PoolAppend(short127, 1, reinterpret_cast<const uint8_t*>("z")), 0u);
    // The newest record grows in place and keeps its handle.
    const PoolHandle grown = PoolAppend(long128, 2, reinterpret_cast<const uint8_t*>("zz"));
    EXPECT_EQ(grown, long128);
    std::string text;
    EXPECT_EQ(PoolText(grown, text), 130u);
    EXPECT_EQ(text, s128 + "zz");
    // An older record moves to the start of a new page when it grows.
    PoolStore("later");
    const PoolHandle moved = PoolAppend(long128, 1, reinterpret_cast<const uint8_t*>("!"));
    EXPECT_EQ(moved, 1u << 16);
    EXPECT_EQ(PoolText(moved, text), 131u);
    EXPECT_EQ(text, s128 + "zz!");
}

TEST_F(NamePoolTest, LongTextIsOneRecord) {
    std::string big;
    for (int i = 0; i < 5000; ++i) big.push_back(static_cast<char>('a' + i % 26));
    const PoolHandle h = PoolStoreLong(static_cast<uint32_t>(big.size()), reinterpret_cast<const uint8_t*>(big.data()));
    ASSERT_NE(h, 0u);
    std::string text;
    EXPECT_EQ(PoolText(h, text), 5000u);
    EXPECT_EQ(text, big);
}

TEST_F(NamePoolTest, RecordLargerThanAPageIsRefused) {
    std::vector<uint8_t> fits(32765, 1), tooBig(32766, 1);
    EXPECT_EQ(PoolStore(static_cast<uint32_t>(tooBig.size()), tooBig.data()), 0u);
    const PoolHandle h = PoolStore(static_cast<uint32_t>(fits.size()), fits.data());
    EXPECT_EQ(h & 0xFFFF, 0u);  // alone in a fresh page
    EXPECT_EQ(PoolRecord(h).size(), 32765u);
}

TEST_F(NamePoolTest, NameHandlesPackShortAsciiNamesAndRoundTrip) {
    struct Case {
        std::string name;
        bool packed;
        uint32_t value;
    };
    const std::vector<Case> cases = {
        {"ab", true, 0x61620000},
        {"main", true, 0x6D61696E},
        {"_main", true, 0xED61696E},
        {"_", true, 0x80000000},
        {"_mains", false, 0},
        {"abcde", false, 0},
        {"", false, 0},
        {"\x0F" "ab", false, 0},            // first character below 0x10
        {"\x82\xA0", false, 0},             // a cp932 character
        {"_\x82\xA0", false, 0},
        {"a\xB1", false, 0},                // half-width katakana
    };
    for (const Case& c : cases) {
        const NameHandle h = TextToNameHandle(c.name);
        ASSERT_NE(h, 0u) << c.name;
        EXPECT_EQ(!IsPoolName(h), c.packed) << c.name;
        if (c.packed) {
            EXPECT_EQ(h, c.value) << c.name;
        }
        EXPECT_EQ(NameHandleToText(h), c.name);
    }
    // The empty name is a pool record holding only its zero byte.
    const NameHandle empty = TextToNameHandle("");
    EXPECT_EQ(PoolRecord(empty).size(), 1u);
}

TEST_F(NamePoolTest, BlockBudgetFollowsSizeFactor) {
    // Size factor 4: five 1 MB blocks; the clear has opened the first.
    int pages = 0;
    while (!AllocPage().empty()) ++pages;
    EXPECT_EQ(pages, 5 * 32 - 1);
    EXPECT_EQ(Symbols().BlockCount, 5);
    EXPECT_TRUE(AllocLinePage().empty());

    // Never more than 200 blocks, whatever the factor (counted only, so the
    // test does not take 200 MB).
    SymbolStoreCreate(1000);
    int blocks = 1;
    while (ChargeBlockSpace(kBlockSize)) ++blocks;
    EXPECT_EQ(blocks, 200);
    EXPECT_EQ(Symbols().BlockCount, 200);
}

TEST_F(NamePoolTest, ResetKeepsParticipantRecords) {
    std::string saved;
    PoolHandle kept = PoolStore("bp command");
    SymbolStoreOnReset([&] { PoolText(kept, saved); }, [&] { kept = PoolStore(saved); });
    PoolStore("dropped");
    SymbolStoreReset();
    std::string text;
    PoolText(kept, text);
    EXPECT_EQ(text, "bp command");
    EXPECT_EQ(kept, 5496u);
}

}  // namespace
}  // namespace orv
