// The target configuration file and the probe identification at start-up
// and INIT, over the simulated board.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/errors.h"
#include "engine/host/host_text.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"
#include "target/memory/memory_map.h"
#include "target/registers/register_table.h"
#include "target/target_config.h"
#include "tests/target/memory_test_session.h"

namespace orv::testing {
namespace {

// Writes small configuration files, has ReadTargetConfig read them over the simulated board, and
// checks the resulting map, start values, quit state and message boxes. The argument tells the two
// situations apart: with 0, the first start, a failure gives -1; with 1, INIT, it is reported and
// the call still gives 0. Configuration, boxes and quit state live on between reads within a test,
// so the tests reset them wherever an earlier read would blur the next check.
class ConfigFile : public SimulatedTarget {
protected:
    void Write(const std::string& text) { WriteFile("ZVQV831Q.CFG", text); }
    const std::vector<FakeHostServices::Box>& Boxes() { return host_.services().boxes; }
    // The box text of the bad-line message for a line.
    static std::string BadLine(const std::string& line) {
        // Only the fixed message is converted to cp932; the line is appended byte for byte.
        return Utf8ToCp932("環境ファイル(ZVQV831Q.CFG)のフォーマットが異常です\nZVQV831Q.CFG:") + line;
    }
    // The map is a flat array of start and end words, so range 1 is words 2 and 3.
    std::pair<uint32_t, uint32_t> Range(int i) {
        return {Memory().MemoryMap[2 * i], Memory().MemoryMap[2 * i + 1]};
    }
};

TEST_F(ConfigFile, LineTable) {
    const std::string fullWidthSpace = "\x81\x40";
    std::string twentyOne;
    // The counter's decimal digits are read as hex, which still gives rising, separate ranges. The
    // last line, for i = 20, is "MAP 20000,200FF", the one the table expects to be refused: twenty
    // ranges fit and the twenty-first does not.
    for (int i = 0; i < 21; ++i) twentyOne += "MAP " + std::to_string(i) + "000," + std::to_string(i) + "0FF\r\n";
    // A file with a bad line leaves the configuration as it was before it:
    // here the default full map, which every case starts from.
    struct Case {
        std::string text;
        // An overlong line is reported only as far as it was read: "INIT_PC 1" is 9 characters and
        // 118 zeros follow, 127 in all. The case with 120 zeros is cut at the same place, before
        // its semicolon.
        std::string badLine;   // "" when every line is good
        int ranges;            // expected MAP ranges (0 = the default full map)
    } cases[] = {
        {"map 0,3fffff\r\n", "", 1},
        {"MAP FFF00000,FFFFFFFF\r\n", "", 1},
        {fullWidthSpace + "\tMAP 0,FFFF\r\n", "", 1},
        {"; comment\r\n\r\n   \r\nINIT_PC 100 ; start\r\nINIT_SP 200 stack\r\n", "", 0},
        {"MAP 0,0\r\nMAP 100,1FF\r\n", "", 2},
        {"FOO 1\r\n", "FOO 1", 0},
        {"MAP 100\r\n", "MAP 100", 0},
        {"MAP 200,100\r\n", "MAP 200,100", 0},
        {twentyOne, "MAP 20000,200FF", 0},
        {"INIT_PC (\r\n", "INIT_PC (", 0},
        {"MAP 0,FF\x1A" "FOO\r\n", "", 1},
        {"INIT_PC 1" + std::string(200, '0') + "\r\n", "INIT_PC 1" + std::string(118, '0'), 0},
        // Only what is read counts: a long comment behind the value is fine.
        {"MAP 0,FFFF ; " + std::string(150, '-') + "\r\n", "", 1},
        {"INIT_PC 1" + std::string(120, '0') + " ;\r\n", "INIT_PC 1" + std::string(118, '0'), 0},
    };
    for (const Case& c : cases) {
        // An empty file is good and brings back the default full map. Without this read, a case
        // with a bad line would keep the ranges of the case before it.
        Write("");
        ReadTargetConfig(1);
        Write(c.text);
        // Cleared after the resetting read, so the count below belongs to this case alone.
        host_.services().boxes.clear();
        EXPECT_EQ(ReadTargetConfig(1), 0) << c.text;
        if (c.badLine.empty()) {
            EXPECT_TRUE(Boxes().empty()) << c.text << (Boxes().empty() ? "" : Boxes()[0].text);
        } else {
            ASSERT_EQ(Boxes().size(), 1u) << c.text;
            EXPECT_EQ(Boxes()[0].text, BadLine(c.badLine));
            EXPECT_EQ(Boxes()[0].caption, "ORVANTE ERROR");
        }
        // The count is in words, two for each range: "MAP 0,0" with "MAP 100,1FF" gives 4. The
        // default full map has no ranges and counts 0.
        EXPECT_EQ(Memory().MapWordCount, 2 * c.ranges) << c.text;
        EXPECT_EQ(Errors().QuitState, 0) << "INIT goes on";
    }
    // A reversed range at INIT is reported, and the map in use stays.
    Write("MAP 0,3FFFFF\r\nINIT_PC 100\r\n");
    ReadTargetConfig(1);
    Write("MAP 1000,0\r\nINIT_PC 200\r\n");
    // The file's INIT_PC line is good, yet the value stays 100 below: one bad line discards the
    // whole file, not just that line.
    ReadTargetConfig(1);
    EXPECT_EQ(Memory().MapWordCount, 2);
    EXPECT_EQ(Range(0), std::make_pair(0u, 0x3FFFFFu));
    EXPECT_EQ(TargetConfig().InitPcValue, 0x100u);
    EXPECT_EQ(IsMapped(0x1000), 1);
    Write("MAP 0,0\r\nMAP 100,1FF\r\n");
    ReadTargetConfig(1);
    EXPECT_EQ(IsMapped(0x12345678), 1) << "0,0 ends the map: everything is mapped";
    Write("INIT_PC 100 ; start\r\nINIT_SP 200 stack\r\nBASE_PIO 0FFFF0000\r\n");
    ReadTargetConfig(1);
    EXPECT_EQ(TargetConfig().InitPcValue, 0x100u);
    EXPECT_EQ(TargetConfig().InitSpValue, 0x200u);
    EXPECT_EQ(TargetConfig().IoBaseAddress, 0xFFFF0000u);
    EXPECT_TRUE(TargetConfig().InitPcGiven && TargetConfig().InitSpGiven && TargetConfig().IoBaseGiven);
    Write("");
    ReadTargetConfig(1);
    // A good file replaces the whole configuration, so a key it leaves out loses its given mark
    // from the read before.
    EXPECT_FALSE(TargetConfig().InitPcGiven);
    EXPECT_EQ(IsMapped(0xFFFFFFFF), 1) << "no MAP line: the whole space";
}

TEST_F(ConfigFile, KeysMatchInOrderWithoutCase) {
    struct Case {
        const char* line;
        int key;
        // Index just behind the key, where the value's text begins with its space: 3 for "MAP
        // 0,1". FLASH_MEM is a prefix of FLASH_MEM2, so the longer key has to be tried first;
        // otherwise "FLASH_MEM2 1:2" would match at 9 instead of 10.
        size_t valueAt;
    } cases[] = {
        {"MAP 0,1", ConfigKeyMap, 3},          {"init_pc 5", ConfigKeyInitPc, 7},
        {"INIT_SP 5", ConfigKeyInitSp, 7},     {"Base_Pio 5", ConfigKeyBasePio, 8},
        {"FLASH_MEM2 1:2", ConfigKeyFlashMem2, 10}, {"FLASH_MEM 1,2,BOTTOM", ConfigKeyFlashMem, 9},
        {"FLASH 1", -1, 0},                    {"MA 1", -1, 0},
    };
    for (const Case& c : cases) {
        size_t at = 0;
        EXPECT_EQ(ConfigKeyOf(c.line, at), c.key) << c.line;
        // For an unknown key only the -1 is checked; the position is left open.
        if (c.key >= 0) {
            EXPECT_EQ(at, c.valueAt) << c.line;
        }
    }
}

TEST_F(ConfigFile, BadLineAtTheFirstStartEndsTheProgram) {
    Write("MAP 0,FFFF\r\nBAD\r\nINIT_PC 100\r\n");
    EXPECT_EQ(ReadTargetConfig(0), -1);
    EXPECT_EQ(Errors().QuitState, 1);
    // The good INIT_PC line behind the bad one has no effect either.
    EXPECT_FALSE(TargetConfig().InitPcGiven);

    // At INIT each bad line is reported and the configuration in use stays.
    Errors().QuitState = 0;
    // A baseline that differs from the next file in both the range end and the start address, so a
    // value leaking from the refused file would show.
    Write("MAP 0,FFFF\r\nINIT_PC 300\r\n");
    ReadTargetConfig(1);
    Write("MAP 0,FF\r\nBAD\r\nINIT_PC 100\r\nWORSE\r\n");
    host_.services().boxes.clear();
    EXPECT_EQ(ReadTargetConfig(1), 0);
    // Two boxes, in file order: reading goes on past BAD and finds WORSE too.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, BadLine("WORSE"));
    EXPECT_EQ(TargetConfig().InitPcValue, 0x300u);
    EXPECT_EQ(Range(0), std::make_pair(0u, 0xFFFFu));
}

TEST_F(ConfigFile, MissingFileInBothLanguages) {
    std::filesystem::remove("ZVQV831Q.CFG");
    EXPECT_EQ(ReadTargetConfig(0), -1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Utf8ToCp932("環境ファイル(ZVQV831Q.CFG)が見つかりません"));
    // Set back by hand, so that the zero checked after the INIT read shows that INIT itself did
    // not ask to quit.
    Errors().QuitState = 0;
    Options().JapaneseText = 0;
    EXPECT_EQ(ReadTargetConfig(1), 0);
    // The Japanese box is still in the list, so the newest one is looked at.
    EXPECT_EQ(Boxes().back().text, "Not found Configuration file(ZVQV831Q.CFG)");
    EXPECT_EQ(Errors().QuitState, 0);
    EXPECT_EQ(ConfigMessageText(kConfigBadLine), "\nWrong configuration file(ZVQV831Q.CFG) format\nZVQV831Q.CFG:");
    EXPECT_EQ(ConfigMessageText(kConfigBadHardware), "\nInvalid Hardware ID");
}

TEST_F(ConfigFile, CpuCodes) {
    struct Case {
        uint16_t code;
        bool supported;
    } cases[] = {{16, true}, {19, true}, {28, true}, {29, true}, {17, false}, {0, false}, {30, false}};
    for (const Case& c : cases) {
        sim_->setCpuCode(c.code);
        host_.services().boxes.clear();
        Errors().QuitState = 0;
        EXPECT_EQ(ReadTargetConfig(0), c.supported ? 0 : -1) << c.code;
        // The code is stored even when it is refused.
        EXPECT_EQ(TargetConfig().CpuCode, c.code);
        EXPECT_EQ(Boxes().size(), c.supported ? 0u : 1u) << c.code;
        if (!c.supported) {
            EXPECT_EQ(Boxes()[0].text, Utf8ToCp932("ハードウェアの識別が異常です"));
        }
    }
    // At INIT an unknown CPU is reported and the file is still read.
    sim_->setCpuCode(17);
    Errors().QuitState = 0;
    EXPECT_EQ(ReadTargetConfig(1), 0);
    // No file is written in this test, so the four words are the two ranges of the file already in
    // place.
    EXPECT_EQ(Memory().MapWordCount, 4);
}

TEST_F(ConfigFile, UnitTypeAndEnvironment) {
    struct Case {
        // The steps lie at 0x80 and 0x90: 0x7F still gives type 0, 0x8F type 1, and everything
        // tried from 0x90 up type 2.
        uint8_t byte19;
        uint16_t type;
    } cases[] = {{0x00, 0}, {0x10, 0}, {0x7F, 0}, {0x80, 1}, {0x8F, 1}, {0x90, 2}, {0xFF, 2}};
    for (const Case& c : cases) EXPECT_EQ(ProbeUnitTypeOf(c.byte19), c.type) << int(c.byte19);

    for (int type : {0, 1, 2}) {
        sim_->setUnitType(type);
        // A marker byte, so that writing back a blank or rebuilt environment would fail the
        // comparison.
        sim_->env()[100] = 0x5A;
        const auto before = sim_->env();
        // The simulator's call count runs on over the loop, so one write is checked as a
        // difference.
        const unsigned sets = sim_->callCount(zelsim::ZelFn::SetEnv);
        ReadTargetConfig(1);
        EXPECT_EQ(TargetConfig().ProbeUnitType, type);
        EXPECT_EQ(sim_->callCount(zelsim::ZelFn::SetEnv), sets + 1);
        EXPECT_EQ(sim_->env(), before) << "written back unchanged";
    }
}

TEST_F(ConfigFile, StartTargetSetsPcAndSp) {
    StartTarget(1);
    EXPECT_EQ(ProgramCounter(), 0xFFF00000u);
    EXPECT_EQ(RegisterValue(3), 0x3FFFF0u);
    EXPECT_EQ(Memory().MapWordCount, 4);
    // The first address behind the low range; the stack pointer above, 3FFFF0, lies just below it.
    EXPECT_EQ(IsMapped(0x400000), 0);
}

}  // namespace
}  // namespace orv::testing
