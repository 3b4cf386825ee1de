// DWARF 2 location expressions: the places the scope records can hold, the
// computed ones optimising compilers write (kept as "not known" rather than
// half-read), and blocks cut short, which are a damaged file.
#include <gtest/gtest.h>

#include <vector>

#include "program/readers/dwarf2_location.h"
#include "program/symbols/symbol_state.h"

namespace orv {
namespace {

TEST(Dwarf2Location, PlacesComputationsAndCutBlocks) {
    constexpr uint16_t kNone = 0xFFFF;  // the decoder refuses the block
    const struct {
        const char* what;
        std::vector<uint8_t> block;
        uint16_t kind;
        int32_t location = 0;
        int32_t baseRegister = 0;
    } rows[] = {
        {"addr", {0x03, 0x00, 0x20, 0x01, 0x00}, kScopeStatic, 0x12000},
        {"addr, plus_uconst", {0x03, 0x00, 0x20, 0x01, 0x00, 0x23, 0x08}, kScopeStatic, 0x12008},
        {"fbreg -8", {0x91, 0x78}, kScopeLocal, -8},
        {"fbreg 256", {0x91, 0x80, 0x02}, kScopeLocal, 256},
        {"breg3 4", {0x73, 0x04}, kScopeLocal, 4, 4},
        {"bregx 7 -4", {0x92, 0x07, 0x7C}, kScopeLocal, -4, 8},
        {"reg5", {0x55}, kScopeRegister, 5},
        {"regx 31", {0x90, 0x1F}, kScopeRegister, 31},
        {"reg0, one piece", {0x50, 0x93, 0x04}, kScopeRegister, 0},
        {"plus_uconst alone (a member's offset)", {0x23, 0x10}, kScopeLocal, 16},
        {"nop around fbreg", {0x96, 0x91, 0x04, 0x96}, kScopeLocal, 4},
        // Computed places: the variable stays, its place is not known.
        {"fbreg, deref", {0x91, 0x60, 0x06}, kScopeUnknown},
        {"breg, deref, plus_uconst", {0x74, 0x78, 0x06, 0x23, 0x04}, kScopeUnknown},
        {"fbreg, deref, const1u, and, lit2, shl, fbreg, plus",
         {0x91, 0x80, 0x02, 0x06, 0x08, 0x3F, 0x1A, 0x32, 0x24, 0x91, 0x00, 0x22}, kScopeUnknown},
        {"lit0", {0x30}, kScopeUnknown},
        {"dup", {0x12}, kScopeUnknown},
        {"reg, plus_uconst (a value)", {0x50, 0x23, 0x04}, kScopeUnknown},
        {"two pieces", {0x50, 0x93, 0x04, 0x52, 0x93, 0x04}, kScopeUnknown},
        {"regx beyond r31", {0x90, 0x28}, kScopeUnknown},
        {"stack_value (DWARF 4)", {0x50, 0x9F}, kScopeUnknown},
        // Operands running past the block.
        {"addr cut short", {0x03, 0x00, 0x10}, kNone},
        {"fbreg without its offset", {0x91}, kNone},
        {"const1u cut short", {0x91, 0x00, 0x06, 0x08}, kScopeUnknown},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Dwarf2Place place;
        const bool read = Dwarf2Location(row.block, place);
        if (row.kind == kNone) {
            EXPECT_FALSE(read);
            continue;
        }
        ASSERT_TRUE(read);
        EXPECT_TRUE(place.Seen);
        EXPECT_EQ(place.Kind, row.kind);
        EXPECT_EQ(place.Location, row.location);
        EXPECT_EQ(place.BaseRegister, row.baseRegister);
    }
}

}  // namespace
}  // namespace orv
