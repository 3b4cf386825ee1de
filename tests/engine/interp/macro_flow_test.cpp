// Macro calls and blocks typed at the keyboard: argument substitution, the
// loops and conditions, BREAK and Esc, and what an abort inside a loop
// leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "engine/host/host_text.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/keyword_table.h"
#include "tests/engine/interp_test_support.h"

namespace orv::testing {
namespace {

class MacroFlow : public EngineSession {
protected:
    void SetUp() override {
        EngineSession::SetUp();
        Type("N 10");
    }
    // Types the lines one after another; gives what the last one printed.
    std::string TypeLines(std::initializer_list<const char*> lines) {
        std::string out;
        for (const char* l : lines) out = Type(l);
        return out;
    }
    // A value printed in decimal (the line after the command's echo).
    std::string Value(const std::string& expr) {
        const std::string out = Type("PRINTF '&d'," + expr);
        const size_t from = out.find('\n') + 1;
        return out.substr(from, out.find('\n', from) - from);
    }
};

TEST_F(MacroFlow, ArgumentsAreSubstituted) {
    TypeLines({"{SHOW", "PRINTF '<%0|%1|%2|%3|%%|%x>'", "}"});
    const struct {
        const char* call;
        const char* shown;
    } rows[] = {
        {"SHOW a,b,c", "<a|b|c||%|x>"},
        {"SHOW   lead,[x,y],z", "<lead|x,y|z||%|x>"},  // blanks before %0 go; [ ] lose their brackets
        {"SHOW", "<||||%|x>"},                        // missing arguments insert nothing
        {"SHOW ,second", "<|second|||%|x>"},
    };
    for (const auto& r : rows) EXPECT_NE(Type(r.call).find(r.shown), std::string::npos) << r.call << Type(r.call);
}

TEST_F(MacroFlow, LoopsRunTheirBodiesAsOftenAsAsked) {
    // WHILE{ with a false condition runs nothing.
    TypeLines({". n=0", "WHILE{ 0", ". n=n+1", "}"});
    EXPECT_EQ(Value("n"), "0");
    // FOR{ runs three times.
    TypeLines({". n=0", "FOR{ i=0,i<3,i=i+1", ". n=n+1", "}"});
    EXPECT_EQ(Value("n"), "3");
    // DO{ runs the body before the first test.
    TypeLines({". n=0", "DO{", ". n=n+1", "}WHILE 0"});
    EXPECT_EQ(Value("n"), "1");
    // REPEAT{ gives each value to %0 in turn.
    TypeLines({". n=0", "REPEAT{ 1,2,3", ". n=n*10+%0", "}"});
    EXPECT_EQ(Value("n"), "123");
    // BREAK ends the inner loop only: the outer one goes round three times.
    TypeLines({". n=0", "FOR{ i=0,i<3,i=i+1", "WHILE{ 1", ". n=n+1", "BREAK", "}", "}"});
    EXPECT_EQ(Value("n"), "3");
}

// The smallest symbol store (-B4000: 10,920 symbol records).
class SmallStoreMacroFlow : public MacroFlow {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        StartEngine("-B4000");
        Type("N 10");
    }
};

TEST_F(SmallStoreMacroFlow, ALoopRedefiningItsCounterRunsPastTheStoreSize) {
    // Each i=i+1 used to add a symbol record; the store filled after some
    // ten thousand rounds and the loop stopped with message 45.
    const std::string out = TypeLines({". n=0", "FOR{ i=0,i<100000,i=i+1", ". n=n+1", "}"});
    EXPECT_EQ(out.find(MessageString(45)), std::string::npos);
    for (const char* name : {"n", "i"}) {
        const std::string shown = Type(std::string("PRINTF '&d',") + name);
        EXPECT_NE(shown.find("\n100000\n"), std::string::npos) << shown;
    }
}

TEST_F(MacroFlow, ConditionsNestInTakenAndSkippedBranches) {
    TypeLines({". r=0", "IF{ 0", "IF{ 1", ". r=1", "}", "}ELSEIF{ 1", "IF{ 0", ". r=2", "}ELSE{", ". r=3", "}",
               "}ELSE{", ". r=4", "}"});
    EXPECT_EQ(Value("r"), "3");
    // A loop inside a skipped branch is skipped whole, its } included.
    TypeLines({". r=0", "IF{ 0", "WHILE{ 1", ". r=9", "}", "}ELSE{", ". r=5", "}"});
    EXPECT_EQ(Value("r"), "5");
    // A stray }ELSE{ is a control keyword that fails (the command error);
    // an unopened } raises the error flag.
    EXPECT_NE(Type("}ELSE{").find(Utf8ToCp932("コマンド エラー")), std::string::npos);
    Type("}");
    EXPECT_EQ(Value("__ERR__"), "1");
}

TEST_F(MacroFlow, EscEndsEveryLevel) {
    const uint32_t freeBefore = KeywordFreePointer();
    // Each round waits 100 ms, so the engine looks at the keys.
    TypeLines({". n=0", "WHILE{ 1", "WHILE{ 1", ". n=n+1", "WAIT 1"});
    // The closing line starts both loops running for ever.
    host_.SendChar('}');
    host_.SendChar('\r');
    host_.SendChar('}');
    host_.SendChar('\r');
    ASSERT_NE(Runtime().InterpreterWait, 1) << "the loops run";
    host_.SendChar(27);
    for (int i = 0; i < 100 && Runtime().InterpreterWait != 1; ++i) host_.ProcessInput();
    EXPECT_EQ(Runtime().InterpreterWait, 1) << "back at the prompt";
    EXPECT_EQ(Interp().Macro.MacroDepth, 0);
    EXPECT_EQ(Interp().Macro.LoopBreak, 0);
    EXPECT_EQ(KeywordFreePointer(), freeBefore) << "the loop bodies' space is free again";
    EXPECT_NE(Value("n"), "0");
}

TEST_F(MacroFlow, AbortInsideALoopRestoresTheTextArea) {
    const uint32_t freeBefore = KeywordFreePointer();
    // A definition inside a running body aborts (message 4).
    const std::string out = TypeLines({"WHILE{ 1", "{INNER", "PRMPT x", "}", "}"});
    EXPECT_NE(out.find(MessageString(4)), std::string::npos) << out;
    EXPECT_EQ(KeywordFreePointer(), freeBefore);
    EXPECT_EQ(Interp().Macro.MacroDepth, 0);
    EXPECT_EQ(Interp().Macro.Frame, nullptr);
    // Nothing of it was defined, and the engine takes commands again.
    EXPECT_NE(Type("INNER").find(Utf8ToCp932("コマンド エラー")), std::string::npos);
    TypeLines({". n=0", "FOR{ i=0,i<2,i=i+1", ". n=n+1", "}"});
    EXPECT_EQ(Value("n"), "2");
}

}  // namespace
}  // namespace orv::testing
