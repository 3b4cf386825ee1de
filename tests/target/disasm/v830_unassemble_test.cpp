// The UX listing loop over a fake target.
#include <gtest/gtest.h>

#include <map>

#include "target/disasm/v830_unassemble.h"

namespace orv {
namespace {

// Runs the listing loop over a small program in memory that ends below 100A, and checks the exact
// text, the return value and the address left behind. Source lines and listing text are appended
// to one string, so their order is checked too. The callbacks point back into their Listing, which
// must outlive them.
struct Listing {
    std::map<uint32_t, uint16_t> memory = {
        {0x1000, 0xA020}, {0x1002, 0x1234},  // MOVEA 1234,r0,r1
        {0x1004, 0x0041},                    // MOV r1,r2
        {0x1006, 0x8BFA},                    // BR 1000
        {0x1008, 0x6800},                    // HALT
    };
    DisasmSymbols symbols;
    std::string out;
    int breakAfter = -1;

    UnassembleServices services() {
        symbols.addressToSymbolText = [](uint32_t a, bool) -> std::optional<std::string> {
            if (a == 0x1000) return std::string("main");
            return std::nullopt;
        };
        UnassembleServices s;
        s.mapped = [](uint32_t a) { return a < 0x100A; };
        s.read = [this](uint32_t a, uint16_t& v) {
            if (a >= 0x100A) return false;
            v = memory.count(a) ? memory[a] : 0;
            return true;
        };
        s.symbols = &symbols;
        s.printSourceLine = [this](uint32_t a) {
            if (a != 0x1004) return false;
            out += "   12: x = y;";
            return true;
        };
        // Counts polls down: 0 reports a break on the first poll, 2 on the third. It then rests at
        // -1, which never reports one.
        s.breakPressed = [this] { return breakAfter >= 0 && breakAfter-- == 0; };
        s.put = [this](std::string_view t) { out += t; };
        return s;
    }
};

TEST(V830Unassemble, ListsRangeWithLabelsAndSource) {
    Listing l;
    uint32_t address = 0x1000;
    EXPECT_EQ(UnassembleListing(l.services(), address, 0x1006, 100), -1);
    EXPECT_EQ(l.out,
              "\nmain:\n"
              "00001000 A0201234    MOVEA\t1234,r0,r1"
              "\n   12: x = y;\n"
              "00001004 0041        MOV\tr1,r2"
              "\n00001006 8BFA        BR\t1000");
    // The end address is inclusive: the row at 1006 is listed and the address moves past its two
    // bytes.
    EXPECT_EQ(address, 0x1008u);

    // Start and end on the same instruction: exactly one row.
    Listing one;
    address = 0x1004;
    EXPECT_EQ(UnassembleListing(one.services(), address, 0x1004, 100), -1);
    EXPECT_EQ(one.out, "\n   12: x = y;\n00001004 0041        MOV\tr1,r2");
}

TEST(V830Unassemble, StopsAtBudgetBreakAndMapEnd) {
    Listing l;
    uint32_t address = 0x1000;
    EXPECT_EQ(UnassembleListing(l.services(), address, std::nullopt, 3), -1);  // label, row, source
    // The source line of 1004 used up the budget before its row, so the address still names that
    // instruction.
    EXPECT_EQ(address, 0x1004u);

    Listing b;
    b.breakAfter = 0;
    address = 0x1004;
    EXPECT_EQ(UnassembleListing(b.services(), address, std::nullopt, 100), -1);
    EXPECT_EQ(b.out, "\n   12: x = y;\n");

    Listing m;
    address = 0x1008;
    // HALT is the last mapped halfword; the walk meets unmapped 100A before the end address and
    // returns 108 instead of -1.
    EXPECT_EQ(UnassembleListing(m.services(), address, 0x2000, 100), 108);
    EXPECT_EQ(m.out, "\n00001008 6800        HALT\n");
}

}  // namespace
}  // namespace orv
