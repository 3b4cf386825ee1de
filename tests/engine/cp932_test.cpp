// The cp932 byte rules: the class boundaries of lead and trail bytes, the
// character step at a text's end, and cuts that never split a character.
#include <gtest/gtest.h>

#include <string>

#include "engine/cp932.h"

namespace orv {
namespace {

TEST(Cp932, LeadAndTrailBoundaries) {
    struct Case {
        unsigned char byte;
        bool lead, trail;
    } cases[] = {
        {0x3F, false, false}, {0x40, false, true}, {0x7E, false, true}, {0x7F, false, false},
        {0x80, false, true},  {0x81, true, true},  {0x9F, true, true},  {0xA0, false, true},
        {0xDF, false, true},  {0xE0, true, true},  {0xFC, true, true},  {0xFD, false, false},
        {0x00, false, false}, {0xFF, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCp932Lead(c.byte), c.lead) << int(c.byte);
        EXPECT_EQ(IsCp932Trail(c.byte), c.trail) << int(c.byte);
    }
}

TEST(Cp932, CharacterStepAndCut) {
    // "Aア" in cp932 ("ア" is 83 41), then a lone lead byte at the end.
    const std::string text = "A\x83\x41" "B\x83";
    EXPECT_EQ(Cp932CharLength(text, 0), 1u);
    EXPECT_EQ(Cp932CharLength(text, 1), 2u);
    EXPECT_EQ(Cp932CharLength(text, 3), 1u);
    EXPECT_EQ(Cp932CharLength(text, 4), 1u);  // nothing follows it

    EXPECT_EQ(Cp932Prefix(text, 1), "A");
    EXPECT_EQ(Cp932Prefix(text, 2), "A");  // would end inside "ア"
    EXPECT_EQ(Cp932Prefix(text, 3), "A\x83\x41");
    EXPECT_EQ(Cp932Prefix(text, 4), "A\x83\x41" "B");
    EXPECT_EQ(Cp932Prefix(text, 5), text);  // short enough: kept whole
    EXPECT_EQ(Cp932Prefix("", 0), "");
}

}  // namespace
}  // namespace orv
