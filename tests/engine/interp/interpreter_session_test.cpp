// Whole command sessions: lines typed at the keyboard, output read back from
// the command region.
#include <gtest/gtest.h>

#include "engine/host/runtime_state.h"
#include "engine/interp/command_table.h"
#include "engine/interp/keyword_table.h"
#include "engine/interp/startup_options.h"
#include "tests/engine/interp_test_support.h"

namespace orv::testing {
namespace {

using InterpreterSession = EngineSession;

// The built-in keywords and the macro Q that comes with the table.
int TableEntries() { return static_cast<int>(BuiltinKeywordList().size()) + 1; }

TEST_F(InterpreterSession, StartsSilentlyAndShowsThePrompt) {
    // The prompt follows the banner's last line on screen as in the output
    // (the built-in definitions read in with output off leave no trace).
    const int last = Screen().ScreenRows - 1;
    const std::string ring = RingText();
    // The text after the last newline in the ring must be what the bottom row shows, so screen and
    // output agree on where the prompt stands.
    EXPECT_EQ(RowText(last), ring.substr(ring.rfind('\n') + 1));
    EXPECT_EQ(RowText(last).back(), '>');
    EXPECT_EQ(Runtime().InterpreterWait, kWaitInput);
    // The keywords and the macro Q were read in without a word on screen.
    EXPECT_EQ(KeywordEntryCount(), TableEntries());
    // Macro definitions open with '{', so one in the ring would mean that a definition had been
    // echoed.
    EXPECT_EQ(RingText().find('{'), std::string::npos);
}

TEST_F(InterpreterSession, VerPrintsTheBanner) {
    const std::string out = Type("VER");
    EXPECT_NE(out.find("\n\nORVANTE V831/V832 Version 0.1"), std::string::npos) << out;
}

TEST_F(InterpreterSession, OutputScrollIsHandedToTheWindowSide) {
    // The window side reports its sizes and fits the screen, as at start.
    Screen().CodeWindowRows = 12;
    Screen().CommandWindowRows = 8;
    FitScreenRows(kWindowKindCommand);
    // Requests from the start are dropped, so only scrolling caused by VER is examined.
    host_.clearRequests();
    Type("VER");
    bool seen = false;
    for (const auto& r : host_.requests()) {
        if (r.code != GuiReqScrollLine) continue;
        // With 12 code rows above it, the 8-row command region covers screen rows 12 to 19. A
        // scroll by one line moves 7 rows, from row 1 to row 0 counted within the region, and
        // leaves the cursor on row 19.
        const ScrollLineRequest q = ScrollLineRequest::From(r.args);
        EXPECT_EQ(q.codeWindow, 0);
        EXPECT_EQ(q.fromRow, 1);
        EXPECT_EQ(q.toRow, 0);
        EXPECT_EQ(q.rowCount, 7);
        seen = true;
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(Screen().RegionFirstRow, 12);
    EXPECT_EQ(Screen().CursorRow, 19);
}

TEST_F(InterpreterSession, NumberBaseCommand) {
    Type("N 10");
    EXPECT_EQ(Interp().Radix, 10);
    Type("N 16");
    EXPECT_EQ(Interp().Radix, 16);
    // The argument is not read in the current base: at base 16, "N 10" sets ten, not sixteen. A
    // refused base leaves the old one in force.
    const std::string out = Type("N 12");
    EXPECT_EQ(Interp().Radix, 16);
    EXPECT_NE(out.find(MessageString(1)), std::string::npos);
}

TEST_F(InterpreterSession, UnknownWordIsACommandError) {
    const std::string out = Type("JUNK");
    EXPECT_NE(out.find("\n \x83\x52\x83\x7d\x83\x93\x83\x68 \x83\x47\x83\x89\x81\x5b"), std::string::npos) << out;
}

TEST_F(InterpreterSession, CommandsWithoutAHandlerGiveTheCommandError) {
    for (const char* line : {"FS", "TASK", "!"}) {
        const std::string out = Type(line);
        EXPECT_NE(out.find(MessageString(34)), std::string::npos) << line;
    }
    // MEM differs from the three above: it prints neither output nor an error, just the echo and
    // the next prompt.
    EXPECT_EQ(Type("MEM"), "MEM\n>");
}

TEST_F(InterpreterSession, PluggedHandlerReadsItsArgumentsFromTheScanner) {
    // Static, so that the handler can reach them without capturing anything. They outlive the test
    // body, hence the clearing before use.
    static std::string seen;
    static int state = -1;
    seen.clear();
    const CommandHandler old = SetCommandHandler(0xD1, [] {
        seen = Interp().ScanPointer;
        state = Interp().CommandState;
    });
    Type("task 1 , 2");
    SetCommandHandler(0xD1, old);
    // The handler sees the rejoined line: the blanks around the comma are gone, but the one after
    // the command word is still there. The lower-case word found the same handler.
    EXPECT_EQ(seen, " 1,2");
    // CommandState is 1 only while the handler runs; it is back at 0 when the prompt returns.
    EXPECT_EQ(state, 1);
    EXPECT_EQ(Interp().CommandState, 0);
    EXPECT_EQ(CommandHandlerFor(0xD1), old);
}

TEST_F(InterpreterSession, PromptCharacter) {
    Type("PRMPT #");
    EXPECT_EQ(Interp().PromptChar, '#');
    // Without an argument the old character stays, and the prompt is still shown.
    Type("PRMPT");
    EXPECT_EQ(Interp().PromptChar, '#');
    EXPECT_EQ(RowText(Screen().ScreenRows - 1), "#");
}

TEST_F(InterpreterSession, MacroDefinitionCallListAndKill) {
    Type("{foo");
    Type("PRMPT %0");
    Type("}");
    // The name is found in either case, and the argument replaces %0, so the body runs as "PRMPT
    // $".
    Type("FOO $");
    EXPECT_EQ(Interp().PromptChar, '$');
    // This '>' reaches the macro as its argument and does not open a log; it also brings back the
    // usual prompt.
    Type("foo >");
    EXPECT_EQ(Interp().PromptChar, '>');

    EXPECT_NE(Type("MLIST").find("FOO"), std::string::npos);
    EXPECT_NE(Type("MLIST FOO").find("PRMPT %0"), std::string::npos);

    Type("KILL FOO");
    EXPECT_EQ(Type("MLIST").find("FOO"), std::string::npos);
    EXPECT_EQ(KeywordEntryCount(), TableEntries());
    // Not a user macro any more: message 66 after the name.
    EXPECT_NE(Type("KILL FOO").find("FOO" + MessageString(66)), std::string::npos);
    // A built-in keyword is refused with the same message as a name that does not exist.
    EXPECT_NE(Type("KILL BP").find("BP" + MessageString(66)), std::string::npos);
}

TEST_F(InterpreterSession, RedefinitionKeepsOneEntry) {
    Type("{BAR");
    Type("PRMPT 1");
    Type("}");
    Type("{BAR");
    Type("PRMPT 2");
    Type("}");
    // The second definition replaces the first, so the count rises by one and the call below runs
    // the newer body.
    EXPECT_EQ(KeywordEntryCount(), TableEntries() + 1);
    Type("BAR");
    EXPECT_EQ(Interp().PromptChar, '2');
}

TEST_F(InterpreterSession, BuiltinNameCannotBeAMacro) {
    const std::string out = Type("{BP");
    EXPECT_NE(out.find(MessageString(6)), std::string::npos);
    EXPECT_EQ(KeywordEntryCount(), TableEntries());
    // The table still works.
    Type("PRMPT +");
    EXPECT_EQ(Interp().PromptChar, '+');
}

TEST_F(InterpreterSession, KillStarRemovesUserMacrosOnly) {
    Type("{M1");
    Type("PRMPT 1");
    Type("}");
    Type("KILL *");
    EXPECT_EQ(KeywordEntryCount(), TableEntries());
    // Q is the one macro that comes with the table.
    EXPECT_EQ(Type("MLIST"), "MLIST\nQ\n>");
    Type("PRMPT 7");
    EXPECT_EQ(Interp().PromptChar, '7');
}

TEST_F(InterpreterSession, MacroFileWrittenAndReadBack) {
    Type("{ONE");
    Type("PRMPT 1");
    Type("}");
    Type("{TWO");
    Type("PRMPT 2");
    Type("N 10");
    Type("}");
    Type("MLIST > macros.mcr");
    // The listing comes in name order and includes Q. The nlist and list lines around the
    // definitions keep the screen quiet while the file is read back, and the final list is why
    // OutputOn is 1 again below.
    EXPECT_EQ(ReadFile("macros.mcr"),
              "* loading macros.mcr\r\nnlist\r\n{ONE\r\nPRMPT 1\r\n}\r\n{Q\r\nEXIT\r\n}\r\n{TWO\r\nPRMPT 2\r\nN 10\r\n}\r\n"
              "list\r\n* load end\r\n\x1a");
    Type("KILL ONE");
    Type("KILL TWO");
    Type("< macros.mcr");
    Type("MLIST");
    Type("TWO");
    EXPECT_EQ(Interp().PromptChar, '2');
    EXPECT_EQ(Interp().Radix, 10);
    EXPECT_EQ(Interp().OutputOn, 1);
    // Q is in the file too, but reading it redefines the existing entry, so only ONE and TWO add
    // to the count.
    EXPECT_EQ(KeywordEntryCount(), TableEntries() + 2);
}

class SmallMacroArea : public EngineSession {
protected:
    void SetUp() override {
        // EngineSession::SetUp is passed over so that the engine starts with this option instead.
        TempDirTest::SetUp();
        StartEngine("-B,1");
    }
};

TEST_F(SmallMacroArea, FullTextAreaAbortsAndUndoesTheDefinition) {
    EXPECT_EQ(Options().MacroAreaSize, 192u);
    const size_t textSize = Interp().Keywords.Text.size();
    // The area is 192 * 16 = 3072 bytes, less (48 + 100) * 4 = 592, which leaves 2480 bytes for
    // text.
    EXPECT_EQ(textSize, 192u * 16 - (192u * 16 / 64 + 100) * 4);
    Type("{KEEP");
    Type("PRMPT k");
    Type("}");
    const uint32_t free = KeywordFreePointer();
    const int count = KeywordEntryCount();
    Type("{BIG");
    std::string out;
    // Each line is 202 characters long, so thirteen of them (2626) exceed the 2480 bytes and 40
    // rounds are ample. The loop stops at message 9, because lines typed after the abort would run
    // as commands.
    for (int i = 0; i < 40 && out.find(MessageString(9)) == std::string::npos; ++i)
        out += Type("* " + std::string(200, 'a' + i % 26));
    ASSERT_NE(out.find(MessageString(9)), std::string::npos);
    // The abort takes back everything since "{BIG", the name included, while KEEP, defined before
    // it, stays callable.
    EXPECT_EQ(KeywordFreePointer(), free);
    EXPECT_EQ(KeywordEntryCount(), count);
    // At least 80 bytes stay free at the end, so the free pointer is at most 2400 here.
    EXPECT_LE(KeywordFreePointer() + 80, textSize);
    const std::string list = Type("MLIST");
    EXPECT_NE(list.find("KEEP"), std::string::npos);
    EXPECT_EQ(list.find("BIG"), std::string::npos);
    Type("KEEP");
    EXPECT_EQ(Interp().PromptChar, 'k');
}

TEST_F(InterpreterSession, HelpTopics) {
    struct Case {
        const char* line;
        int topic;
    } cases[] = {
        {"HELP", 0}, {"HELP D", 0x23}, {"HELP DEF", 0x4B}, {"HELP def", 0x4B},
        {"HELP IF{", 0x05}, {"HELP XYZ", 0x24}, {"HELP Q", 0},
    };
    for (const auto& c : cases) {
        // Cleared for each case, or the request of the case before could satisfy this one. Case
        // does not matter to the topic, and the macro Q gives topic 0 like HELP alone, while the
        // unknown word XYZ gives 0x24.
        host_.clearRequests();
        Type(c.line);
        bool found = false;
        for (const auto& r : host_.requests()) {
            if (r.code == GuiReqHelp) {
                EXPECT_EQ(SmallArgument(r.args), c.topic) << c.line;
                found = true;
            }
        }
        EXPECT_TRUE(found) << c.line;
    }
}

TEST_F(InterpreterSession, ViewStackNeedsDisassembly) {
    // Taking from an empty stack must not disturb the count that follows: nine pushes still stop
    // at eight.
    Type("UPOP");
    Type("UEND");
    for (int i = 0; i < 9; ++i) Type("UPUSH");
    EXPECT_EQ(Interp().ViewStackCount, 8);
    Type("UPOP");
    EXPECT_EQ(Interp().ViewStackCount, 7);
    // With no disassembly in the code window UPOP is refused before it takes anything, so the
    // count stays at 7.
    Screen().CodeShowsDisassembly = false;
    const std::string out = Type("UPOP");
    EXPECT_NE(out.find(MessageString(34)), std::string::npos);
    EXPECT_EQ(Interp().ViewStackCount, 7);
}

TEST_F(InterpreterSession, TimeStampAndLap) {
    host_.services().timeOfDay = TimeOfDay{10, 20, 30, 400};
    EXPECT_NE(Type("TIME").find("10:20:30.400  (LapTime= 0.000 sec)"), std::string::npos);
    host_.services().timeOfDay = TimeOfDay{10, 20, 32, 650};
    // The tick count and the clock both advance by 2.250 seconds, from 30.400 to 32.650, so the
    // lap time agrees with either.
    host_.services().tick += 2250;
    EXPECT_NE(Type("TIME").find("(LapTime= 2.250 sec)"), std::string::npos);
    EXPECT_NE(Type("TIME CLR").find("(LapTime= 0.000 sec)"), std::string::npos);
}

TEST_F(InterpreterSession, OnOffArguments) {
    struct Case {
        const char* text;
        int result;
        bool error;
    } cases[] = {{"", 2, false}, {" on", 1, false}, {"OFF", 0, false}, {"onward", 1, false}, {"maybe", 0, true}};
    for (const auto& c : cases) {
        // Neither result is -1, so a parser that never ran would be noticed. A result of 0 stands
        // for OFF and for a bad word alike, and only ErrorFlag tells them apart; it is cleared
        // first for that reason.
        int result = -1;
        ErrorFlag() = 0;
        ASSERT_TRUE(host_.runInEngine([&] {
            Interp().ScanPointer = c.text;
            result = ParseOnOff();
        }));
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(ErrorFlag() != 0, c.error) << c.text;
    }
}

TEST_F(InterpreterSession, ExitAsksTheHostToCloseTheFrame) {
    host_.clearRequests();
    // Q is a macro whose body is EXIT, so this passes through a macro call as well.
    Type("Q");
    EXPECT_TRUE(host_.FrameClosed());
}

TEST_F(InterpreterSession, BlocksAndNestedCalls) {
    // IF with ELSEIF and ELSE runs only the middle branch.
    Type("IF{ 0");
    Type("PRMPT a");
    Type("}ELSEIF{ 1");
    Type("PRMPT b");
    Type("}ELSE{");
    Type("PRMPT c");
    Type("}");
    EXPECT_EQ(Interp().PromptChar, 'b');
    // The record of which branch was taken must go with the closing brace, or a later block would
    // find a stale entry.
    EXPECT_TRUE(Interp().Macro.IfDecided.empty());

    // REPEAT{ gives each value to %0 of the body.
    Type("{SETP");
    Type("PRMPT %0");
    Type("}");
    // The body runs for x, y and z in turn, and each run hands its value on through SETP, so the
    // last one remains.
    Type("REPEAT{ x,y,z");
    Type("SETP %0");
    Type("}");
    EXPECT_EQ(Interp().PromptChar, 'z');

    // FOR{ over a user symbol; BREAK ends the innermost loop only.
    Type(". n=0");
    Type("FOR{ i=0,i<3,i=i+1");
    Type("WHILE{ 1");
    // Without BREAK the inner loop would not end. If it also left the FOR loop, n would stay 0,
    // the test for 3 would fail and the prompt would remain 'z'.
    Type("BREAK");
    Type("}");
    Type(". n=n+1");
    Type("}");
    Type("IF{ n==3");
    Type("PRMPT 3");
    Type("}");
    EXPECT_EQ(Interp().PromptChar, '3');

    // Sixteen nested calls are one too many.
    Type("{DEEP");
    Type("DEEP");
    Type("}");
    // DEEP calls itself until the nesting limit aborts it, and the abort must unwind the depth to
    // 0 so that later calls have the full nesting again.
    EXPECT_NE(Type("DEEP").find(MessageString(11)), std::string::npos);
    EXPECT_EQ(Interp().Macro.MacroDepth, 0);
}

TEST(InterpreterStartup, FailingOptionShowsTheBoxAndGoesOn) {
    SessionScope session;
    HeadlessHost host;
    // Options have to be in the buffer before the engine starts, so this test sets up its own host
    // instead of using the session fixture.
    Input().SharedTextBuffer = "-N -W5 -Q";
    ASSERT_TRUE(host.Start([] { InterpreterEntry(); }));
    ASSERT_EQ(host.services().boxes.size(), 1u);
    // The box quotes the line from the failing option onward. Reading stops there, so -Q is not
    // applied although it is well placed, and the buffer is emptied all the same.
    EXPECT_NE(host.services().boxes[0].text.find("-W5 -Q"), std::string::npos);
    EXPECT_EQ(Options().StartupOptionQ, 0);
    EXPECT_EQ(Options().SizeFactor, 64u);  // the default budget
    EXPECT_TRUE(Input().SharedTextBuffer.empty());
    host.Shutdown();
}

}  // namespace
}  // namespace orv::testing
