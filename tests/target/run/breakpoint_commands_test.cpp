// BP, BE, BD, BC, BS and BL typed at the prompt over the simulated board,
// the address texts and the probe breaks the table leaves planted.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/session_state.h"
#include "program/symbols/globals.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/symbol_store.h"
#include "target/run/breakpoints.h"
#include "target/run/syscalls.h"
#include "tests/target/memory_test_session.h"
#include "tests/target/run_test_support.h"

namespace orv {
namespace {

using testing::TargetSession;

// Table() reads the engine's breakpoint table and Planted() reads the breaks set in the simulated
// board. The tests compare both, so an edit that updates one side and forgets the other fails.
class BreakSession : public TargetSession {
protected:
    // "1E1000/1 2D1004/3" style summary: number, state letter, address, pass.
    static std::string Table() {
        std::string out;
        const BreakpointState& b = Breaks();
        for (int i = 0; i < b.BreakpointCount; ++i) {
            const BreakpointEntry& e = b.BreakpointTable[static_cast<size_t>(i)];
            if (!out.empty()) out += ' ';
            // Numbers are the index plus one, as typed in commands, and bit 0 of State picks the
            // letter. Index 1, enabled, at 0x1004 with pass count 3 gives "2E1004/3".
            out += std::to_string(i + 1) + ((e.State & 1) ? "E" : "D") + FormatHex(e.Address) + "/" +
                   std::to_string(e.PassCount);
        }
        return out;
    }
    static std::string FormatHex(uint32_t v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
        return buf;
    }
    // A set holds an address once, so it shows that a break is planted but not who asked for it.
    // The system call hook's break appears here too.
    std::set<uint32_t> Planted() const { return sim_->breakpoints(); }
    // Clears the table first because the loop below calls this for each case, and leftovers would
    // shift the numbers.
    void Three() {
        Out("BC *");
        Out("BP 1000");
        Out("BP 1004,3");
        Out("BP 1008");
    }
};

TEST_F(BreakSession, EditCommandsOnTheTable) {
    struct Case {
        const char* command;
        const char* table;
        std::set<uint32_t> planted;
        // An empty message means the output is not checked.
        const char* message;
    };
    const char* kNoSetting = "\n 指定された設定がありません";
    // Deleting closes the gap: after "BC 2" the entry at 1008 becomes number 2. "BC ,1,3" takes
    // both numbers from the table as it was before the command, leaving 1004. A pass count of 0
    // removes the entry at that address, or does nothing if there is none. Setting an address
    // again moves its entry to the end, so "BP 1004,7" lists it as number 3.
    const Case cases[] = {
        {"BD 2", "1E1000/1 2D1004/3 3E1008/1", {0x1000, 0x1008}, ""},
        {"BD 1,3", "1D1000/1 2E1004/3 3D1008/1", {0x1004}, ""},
        {"BD *", "1D1000/1 2D1004/3 3D1008/1", {}, ""},
        {"BC 2", "1E1000/1 2E1008/1", {0x1000, 0x1008}, ""},
        {"BC ,1,3", "1E1004/3", {0x1004}, ""},
        {"BC *", "", {}, ""},
        {"BE", "1E1000/1 2E1004/3 3E1008/1", {0x1000, 0x1004, 0x1008}, kNoSetting},
        {"BD 4", "1E1000/1 2E1004/3 3E1008/1", {0x1000, 0x1004, 0x1008}, kNoSetting},
        {"BC 0", "1E1000/1 2E1004/3 3E1008/1", {0x1000, 0x1004, 0x1008}, kNoSetting},
        {"BP 1004,0", "1E1000/1 2E1008/1", {0x1000, 0x1008}, ""},
        {"BP 2000,0", "1E1000/1 2E1004/3 3E1008/1", {0x1000, 0x1004, 0x1008}, ""},
        {"BP 1004,7", "1E1000/1 2E1008/1 3E1004/7", {0x1000, 0x1004, 0x1008}, ""},
        {"BP 1004,x", "1E1000/1 2E1004/3 3E1008/1", {0x1000, 0x1004, 0x1008}, "\n データ指定が誤りです"},
        {"BP zz", "1E1000/1 2E1004/3 3E1008/1", {0x1000, 0x1004, 0x1008}, "\n アドレス指定が誤りです"},
    };
    for (const Case& c : cases) {
        Three();
        Out("BE *");
        const std::string out = Out(c.command);
        EXPECT_EQ(Table(), c.table) << c.command;
        EXPECT_EQ(Planted(), c.planted) << c.command;
        if (*c.message) {
            // The engine's output is cp932, so the expected text is converted before the search.
            EXPECT_NE(out.find(ToCp932(c.message)), std::string::npos) << c.command << out;
        }
    }
}

TEST_F(BreakSession, ListShowsStatePassAndCommand) {
    Out("BP 1000");
    // The third field is a command kept with the breakpoint, and the listings show it after a
    // colon.
    Out("BP 1004,3,D 2000");
    Out("BD 1");
    // BP without arguments lists the table instead of setting anything.
    const std::string out = Out("BP");
    EXPECT_NE(out.find("\nNO E/D Address\t      Pass\t\t    Command"), std::string::npos) << out;
    EXPECT_NE(out.find(" 1  D  00001000          1 "), std::string::npos) << out;
    EXPECT_NE(out.find(" 2  E  00001004          3 "), std::string::npos) << out;
    EXPECT_NE(out.find(": D 2000"), std::string::npos) << out;
    EXPECT_EQ(BreakWindowLine(0), " NO E/D Address                   Pass  Command");
    EXPECT_EQ(BreakWindowLine(2), "  2  E  00001004                     3 :D 2000");
    EXPECT_EQ(BreakWindowLineCount(), 4);
}

TEST_F(BreakSession, SixteenthBreakpointIsRefused) {
    // Steps of two keep the addresses even, from 0x1000 to 0x101C, so 0x1100 below is a new
    // address.
    for (int i = 0; i < 15; ++i) Out("BP " + FormatHex(0x1000 + 2 * i));
    const std::string out = Out("BP 1100");
    EXPECT_NE(out.find(ToCp932("\n ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません（最大15ポイント）")), std::string::npos) << out;
    EXPECT_EQ(Breaks().BreakpointCount, 15);
    EXPECT_EQ(Planted().count(0x1100), 0u);
    // 0x1000 already has an entry, so this needs no free place.
    Out("BP 1000,4");
    EXPECT_EQ(Breaks().BreakpointCount, 15) << "replacing an entry still works with a full table";
}

TEST_F(BreakSession, SaveAndLoadRestoresTheTable) {
    // With an empty table BS answers with a command error.
    EXPECT_NE(Out("BS").find(ToCp932("\n コマンド エラー")), std::string::npos);
    Out("BP 1000");
    Out("BP 1004,3,D 2000");
    Out("BD 1");
    EXPECT_NE(Out("BS").find("\nSave Break Point"), std::string::npos);
    // Empties the table so that whatever is there after BL can only come from the saved text.
    Out("BC *");
    const std::string out = Out("BL");
    EXPECT_EQ(Table(), "1D1000/1 2E1004/3");
    EXPECT_EQ(Planted(), (std::set<uint32_t>{0x1004})) << "a D line comes back disabled and unplanted";
    // The entry holds a name handle rather than the text itself. Index 1 is breakpoint number 2.
    EXPECT_EQ(NameHandleToText(Breaks().BreakpointTable[1].Command), "D 2000");
    EXPECT_NE(out.find("NO E/D"), std::string::npos) << "BL lists the table";
}

TEST_F(BreakSession, HookBreakStaysPlantedWhateverTheTableDoes) {
    Assemble(*sim_, 0x1500, {"nop", "jmp [lp]"});
    // SYSC accepts only an address holding this halfword, so the setup is checked before the hook
    // is switched on.
    ASSERT_EQ(sim_->readWord(0x1500) & 0xFFFF, kSyscallEntryHalf);
    Out("SYSC 1500");
    EXPECT_EQ(Syscalls().SystemCallEntry, 0x1500u);
    // The hook and the table share one break at 1500. Each line here disables or removes the
    // table's claim, or sets it again, and the hook's claim must keep the break planted.
    for (const char* line : {"BP 1500", "BD 1", "BE 1", "BD *", "BE *", "BC 1", "BP 1500", "BC *", "BP 1500,0"}) {
        Out(line);
        EXPECT_EQ(Planted().count(0x1500), 1u) << "after " << line;
    }
    // The opposite direction: the hook goes while the table still wants the break. Only when BC *
    // drops the last claim is it removed.
    Out("BP 1500");
    Out("SYSC OFF");
    EXPECT_EQ(Planted().count(0x1500), 1u) << "the user's breakpoint keeps its break";
    Out("BC *");
    EXPECT_TRUE(Planted().empty());

    Out("SYSC 1500");
    // G plants a temporary break at its stop address, and clearing that must not take the hook's
    // break along.
    Out("G 1500");
    EXPECT_EQ(Planted().count(0x1500), 1u) << "the G break address left the hook's break";
}

TEST_F(BreakSession, SyscRefusesAnAddressWithoutTheHookInstruction) {
    // Only the halfword at 0x1500 is loaded, so 0x1502 lacks the instruction SYSC looks for.
    sim_->loadHalfwords(0x1500, {kSyscallEntryHalf});
    Out("SYSC 1500");
    const std::string out = Out("SYSC 1502");
    EXPECT_NE(out.find(ToCp932("\n アドレス指定が誤りです")), std::string::npos);
    EXPECT_EQ(Syscalls().SystemCallEntry, 0x1500u) << "the old hook stays";
    EXPECT_NE(Out("SYSC").find("\nSYSTEM CALL = ON Entry Point=00001500"), std::string::npos);
    Out("SYSC OFF");
    EXPECT_NE(Out("SYSC").find("\nSYSTEM CALL = OFF"), std::string::npos);
    EXPECT_TRUE(Planted().empty());
}

// Address texts over a small symbol store: main with two lines, a data
// symbol without lines and one behind it.
TEST_F(BreakSession, AddressTextForms) {
    ASSERT_EQ(AddGlobalSymbol("_main", 0x1000, 0), 0);
    ASSERT_EQ(AddGlobalSymbol("_table", 0x20000, 0), 0);
    ASSERT_EQ(AddGlobalSymbol("_end", 0x30000, 0), 0);
    ASSERT_EQ(ModuleBegin("loop.c", ""), 0);
    // Line records go in between ModuleBegin and ModuleEnd. The line tables are then finished and
    // the index updated before any lookup.
    AddLineRecord(10, 0x1000);
    AddLineRecord(12, 0x1006);
    ModuleEnd();
    LineTablesFinish();
    SymbolIndexUpdate();
    struct Case {
        uint32_t address;
        int mode;
        const char* text;
    };
    // Mode 1 gives the name, mode 2 adds the address, and mode 0 pads to 15 columns and prefers
    // file and line. In ".main+2" the offset counts source lines, 12 - 10, not the 6 bytes. An
    // address without a line record, such as 0x1004, gets a byte offset: "main+0x4".
    const Case cases[] = {
        {0x1000, 1, "main"},
        {0x1000, 2, "main (1000)"},
        {0x1006, 1, ".main+2"},
        {0x1006, 2, ".main+2 (1006)"},
        {0x1004, 1, "main+0x4"},
        {0x1008, 2, "main+0x8 (1008)"},
        {0x20010, 1, "table+0x10"},
        {0x20010, 2, "table+0x10 (20010)"},
        {0x800, 2, "0x800"},
        {0x1000, 0, "main           "},
        {0x1006, 0, "LOOP.C:12      "},
        {0x800, 0, "               "},
    };
    for (const Case& c : cases) EXPECT_EQ(AddressText(c.address, c.mode), c.text) << std::hex << c.address << " mode " << c.mode;
}

// BS writes each breakpoint so that BL plants it at the same address, also
// one inside a source line (a line's text would name the line's start).
TEST_F(BreakSession, SaveAndLoadKeepAddressesInsideLines) {
    ASSERT_EQ(AddGlobalSymbol("_main", 0x1000, 0), 0);
    ASSERT_EQ(AddGlobalSymbol("_end", 0x1100, 0), 0);
    ASSERT_EQ(ModuleBegin("loop.c", ""), 0);
    AddLineRecord(10, 0x1000);
    AddLineRecord(12, 0x1006);
    AddLineRecord(14, 0x1010);
    AddLineRecord(12, 0x1020);  // more code of line 12
    ModuleEnd();
    LineTablesFinish();
    SymbolIndexUpdate();
    // 1004 and 100A fall inside lines, and 1110 lies beyond _end.
    for (const char* line : {"BP 1000", "BP 1004", "BP 1006", "BP 100A,2", "BP 1010", "BP 1020", "BP 1110"}) Out(line);
    const std::string before = Table();
    Out("BS");
    Out("BC *");
    Out("BL");
    EXPECT_EQ(Table(), before);
    // Comparing with the earlier table alone would also pass if a BP had been refused, so the full
    // contents are spelled out.
    EXPECT_EQ(Table(), "1E1000/1 2E1004/1 3E1006/1 4E100A/2 5E1010/1 6E1020/1 7E1110/1");
    EXPECT_EQ(Planted(), (std::set<uint32_t>{0x1000, 0x1004, 0x1006, 0x100A, 0x1010, 0x1020, 0x1110}));
}

// An odd address is no instruction's: a break there would never stop.
TEST_F(BreakSession, OddAddressesAreRefused) {
    const std::string bad = ToCp932("\n アドレス指定が誤りです");
    EXPECT_NE(Out("BP 1001").find(bad), std::string::npos);
    EXPECT_NE(Out("G 1003").find(bad), std::string::npos);
    // Neither refused command may leave an entry, not even a temporary one from G.
    EXPECT_EQ(Breaks().BreakpointCount, 0);
    EXPECT_TRUE(Planted().empty());
    EXPECT_EQ(Out("BP 1002").find(bad), std::string::npos);
    EXPECT_EQ(Table(), "1E1002/1");
}

}  // namespace
}  // namespace orv
