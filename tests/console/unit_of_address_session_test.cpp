// The source file of an address in an optimised program of two units
// (tests/fixtures/gcc/units_*.c, gcc -O2): main goes to .text.startup ahead
// of the first unit's helper, and the second unit's twice and _start come
// after it, so the span from one unit's lowest to its highest line holds
// the other unit's code. K and the code window name the file and line that
// gdb gives for the address (info line *address), or none where gdb has
// none.
#include <gtest/gtest.h>

#include <string>

#include "support/demo_pipe.h"

namespace {

using orv::testing::DemoPipe;

const std::string kProgram = std::string(ORV_BUILD_DIR) + "/fixtures/gcc/units-O2.elf";
// The sources, for the code window.
const std::string kSources = std::string(ORV_FIXTURES_DIR) + "/gcc";

TEST(UnitOfAddress, KNamesTheFileWhoseCodeHoldsTheAddress) {
    const struct {
        const char* pc;
        const char* frame;  // K's line for it: file, line, address, name
    } places[] = {
        {"helper+4", " UNITS_HELPER.C:   6 : 00010044 helper+4("},
        {"twice+4", " UNITS_MAIN.C:   8 : 00010064 twice+4("},
        // The padding behind helper's return belongs to no line.
        {"helper+1A", "                   : 0001005A helper+1A("},
    };
    std::string input = "L " + kProgram + "\n";
    for (const auto& p : places) input += std::string("_PC=") + p.pc + "\nK\n";
    DemoPipe demo;
    const std::string out = demo.Run(input);
    EXPECT_EQ(demo.Status(), 0) << out;
    size_t from = 0;
    for (const auto& p : places) {
        from = out.find(std::string(">_PC=") + p.pc + "\n", from);
        ASSERT_NE(from, std::string::npos) << p.pc << "\n" << out;
        const std::string k = DemoPipe::Answer(out, "K", from);
        EXPECT_NE(k.find(p.frame), std::string::npos) << p.pc << ":\n" << k;
    }
}

// V shows the source at the program counter: the file that holds it, with
// the mark on its line.
TEST(UnitOfAddress, TheCodeWindowShowsTheFileThatHoldsTheAddress) {
    DemoPipe demo;
    const std::string out =
        demo.Run("L " + kProgram + "\n_PC=helper+4\nU\nV\n", "-XG --run-wait=1 -SD" + kSources);
    EXPECT_EQ(demo.Status(), 0) << out;
    const std::string shown = DemoPipe::Answer(out, "V");
    EXPECT_NE(shown.find("| [UNITS_HELPER.C]"), std::string::npos) << shown;
    EXPECT_NE(shown.find("| =>0006|    helper_calls++;"), std::string::npos) << shown;
}

}  // namespace
