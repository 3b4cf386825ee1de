/*
 * Checks the listings of the X command character by character. RunX places an argument in the
 * command buffer, runs CmdX inside the headless host and returns the captured text. LoadSample
 * fills the store with globals, line records, scopes and a type, and finishes with
 * SymbolIndexUpdate, so each listing has known content. The last test goes through the command
 * line instead of calling CmdX directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/console/key_input.h"
#include "engine/errors.h"
#include "engine/interp/command_line.h"
#include "program/symbol_test_support.h"
#include "program/symbols/globals.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/type_records.h"
#include "program/symbols/user_symbols.h"
#include "program/symbols/x_command.h"
#include "support/headless_host.h"

namespace orv {
namespace {

using testing_support::CapturedOutput;

class XCommandTest : public testing_support::StoreTest {
protected:
    // Runs X with the argument text on the engine's stack; gives the output.
    std::string RunX(const std::string& argument) {
        CapturedOutput().clear();
        const bool finished = host_.runInEngine([&] {
            auto& buffer = S().interp.CommandBuffer;
            // Zeroing the whole buffer ends the argument and removes the rest of a longer one from
            // an earlier run. The argument must be shorter than the buffer.
            std::memset(buffer.data(), 0, buffer.size());
            std::memcpy(buffer.data(), argument.data(), argument.size());
            S().interp.ScanPointer = buffer.data();
            CmdX();
        });
        EXPECT_TRUE(finished);
        return CapturedOutput();
    }

    void LoadSample() {
        // The globals are added out of address order; the listings show them sorted, with _start
        // at 0x800 first.
        AddGlobalSymbol("main", 0x1000, 0);
        AddGlobalSymbol("_start", 0x800, 0);
        AddGlobalSymbol("data1", 0x2000, kBaseInt);
        ModuleBegin("main.c", "");
        AddLineRecord(3, 0x1000);
        AddLineRecord(4, 0x1004);
        ModuleEnd();
        ScopeRecord file{kScopeFile, 0x1000, 0, 0x10, 0, TextToNameHandle("main.c"), 0};
        ScopeRecord block{kScopeBlock, 0x1000, 0, 0x10, 0, 1, 0};
        ScopeRecord local{kScopeLocal, -4, static_cast<int32_t>(kBaseInt), 0, 0, TextToNameHandle("i"), 0};
        // The values 7 and 9 are there to be dropped: the %%LOCAL%% listing shows zeros for this
        // record.
        ScopeRecord end{kScopeEndLocals, 7, 9, 9, 9, TextToNameHandle(""), 0};
        for (const ScopeRecord& r : {file, block, local, end}) AddScopeRecord(r);
        const uint8_t pointer[] = {0x7A, 0x73, 0x83, 0x82, 0, 0, 0};
        TypeRecordAppend(pointer);
        SymbolIndexUpdate();
    }

    HeadlessHost host_;
};

TEST_F(XCommandTest, ListingsAreGolden) {
    LoadSample();
    struct Case {
        const char* argument;
        const char* output;
    };
    const std::vector<Case> cases = {
        {"", "\n00000800 _start\n00001000 main\n00002000 data1"},
        {"d*", "\n00002000 data1"},
        {"?ain", "\n00001000 main"},
        {"%%global%% *a*", "\n00000800 _start CHAIN=0(00000000)\n00001000 main CHAIN=0(00000000)"
                           "\n00002000 data1 CHAIN=130(00000082)"},
        {"%%LINE%%", "\n MAIN.C\n\t00001000 3\n\t00001004 4"},
        {"%%LOCAL%%", "\n   0 t:1        c:0        s:10   n:0     00001000 main.c"
                      "\n   1    t:2     c:0        s:10   n:0     00001000 "
                      "\n   2        t:4 c:82       s:0    n:0     FFFFFFFC i"
                      "\n   3    t:ff    c:0        s:0    n:0     00000000 "},
    };
    for (const Case& c : cases) EXPECT_EQ(RunX(c.argument), c.output) << c.argument;

    const std::string chain = RunX("%%CHAIN%%");
    // The listing starts at type index 512 (0x200), whose slot is empty; the first appended record
    // follows at 0x220 with its length, 7, and its bytes.
    EXPECT_EQ(chain.substr(0, 14), "\n00000200 NULL");
    EXPECT_NE(chain.find("\n00000220     7 7A 73 83 82 00 00 00"), std::string::npos);
}

TEST_F(XCommandTest, LongTypeRecordsAreCut) {
    std::vector<uint8_t> rec(40, 0x11);
    rec[0] = 'y';
    TypeRecordAppend(rec);
    const std::string out = RunX("%%CHAIN%%");
    std::string expected = "\n00000220    40";
    // The length column still says 40, but only 32 bytes are printed before the two dots.
    for (int i = 0; i < 32; ++i) expected += i == 0 ? " 79" : " 11";
    expected += " ..";
    EXPECT_NE(out.find(expected), std::string::npos);
}

TEST_F(XCommandTest, CaseRulesApplyToPatterns) {
    LoadSample();
    Symbols().CaseSensitiveSymbols = 1;
    // A pattern without a match prints nothing, not even a message.
    EXPECT_EQ(RunX("MAIN"), "");
    Symbols().CaseSensitiveSymbols = 0;
    EXPECT_EQ(RunX("MAIN"), "\n00001000 main");
}

TEST_F(XCommandTest, WithoutSymbolsReportsAndListsNothing) {
    const std::string out = RunX("");
    EXPECT_EQ(out, MessageString(43));
}

TEST_F(XCommandTest, PagesPauseAndStopOnEscape) {
    for (int i = 0; i < 12; ++i) AddGlobalSymbol("s" + std::to_string(i), 0x100 + i, 0);
    SymbolIndexUpdate();
    S().screen.RegionSlots[0].FirstRow = 0;
    S().screen.RegionSlots[0].EndRow = 6;  // five lines a page
    const std::string pause = MessageString(25);

    // Both keys are queued before RunX, which returns only when the listing has ended.
    host_.queueChar(' ');   // go on after the first page
    host_.queueChar(27);    // Esc at the second
    const std::string out = RunX("");
    const std::string erase = [] {
        std::string e;
        for (int i = 0; i < 35; ++i) e += "\b \b";
        return e;
    }();
    std::string expected;
    // Ten of the twelve symbols appear: s0 to s4, then s5 to s9 after the space. Esc at the second
    // pause stops the listing before s10, and the pause text is erased in both cases.
    for (int i = 0; i < 10; ++i) {
        // The sixth line starts behind the pause instead of a line break.
        expected += i == 5 ? pause + erase : "\n";
        char line[32];
        std::snprintf(line, sizeof line, "%08X s%d", 0x100 + i, i);
        expected += line;
    }
    expected += pause + erase;
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(Symbols().PageStopLatched);
}

TEST_F(XCommandTest, CommandLinesReachTheStore) {
    InstallXCommand();
    InstallUserSymbolHooks();
    ASSERT_TRUE(host_.runInEngine([] {
        ExecuteLineText("foo=1234");  // not a register: a user symbol
        ExecuteLineText("bar=20");
        // Clearing here leaves only the listing to compare. It is in address order, so bar at 0x20
        // comes before foo, which was defined first.
        CapturedOutput().clear();
        CmdLine().InputLine = "X *";
        RunBuiltinCommand(0xA4, 1);
    }));
    EXPECT_EQ(CapturedOutput(), "\n00000020 bar\n00001234 foo");
}

}  // namespace
}  // namespace orv
