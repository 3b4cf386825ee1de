/*
 * Checks the text handling around a command line without starting an engine: cutting a line into
 * arguments, telling an assignment from a command, and the bytes that pass through the log and
 * input files. The first two work on plain strings. The file tests run in a temporary directory
 * and share the open handles kept by the command line state, so each log is closed before its
 * bytes are compared.
 */
#include "engine/interp/command_line.h"

#include <gtest/gtest.h>

#include "engine/host/host_files.h"
#include "engine/interp/argument_split.h"
#include "engine/keys_test_dir.h"

namespace orv {
namespace {

// An unsplit line is no error: it gives error 0 and an empty argument list, and the caller has to
// look at the flag.
struct SplitCase {
    const char* line;
    std::vector<std::string> args;
    int error = 0;
    bool unsplit = false;
};

TEST(SplitArguments, Table) {
    // The first argument keeps the command word, and blanks around a separating comma go. Commas
    // inside quotes or brackets do not separate, so "A 1,'q''r'[s,t],2" gives three arguments. An
    // empty last argument, an open quote or bracket, or text right after a closing bracket gives
    // error 2.
    const std::vector<SplitCase> cases = {
        {"D 1000 , 2000", {"D 1000", "2000"}},
        {"  D 1000,2000  ", {"D 1000", "2000"}},
        {"[a,b],c", {"[a,b]", "c"}},
        {"'x,y',z", {"'x,y'", "z"}},
        {"BP [1,[2,3]] ,x", {"BP [1,[2,3]]", "x"}},
        {"A 1,[2,3] , 4", {"A 1", "[2,3]", "4"}},
        {"A 1,'q''r'[s,t],2", {"A 1", "'q''r'[s,t]", "2"}},
        {"X 1,", {}, 2},
        {"X 1,   ", {}, 2},
        {"X [1,2", {}, 2},
        {"X 1,'ab", {}, 2},
        {"X 1,[2]3", {}, 2},
        {",", {}, 0, true},
        {"  * comment, with comma", {}, 0, true},
        // The second byte of a two-byte character is never a comma or bracket.
        {"P \x82\x2C\x82\x5B,2", {"P \x82\x2C\x82\x5B", "2"}},
        {"P [\x82\x5D],2", {"P [\x82\x5D]", "2"}},
    };
    for (const auto& c : cases) {
        SplitResult r = SplitCommandLine(c.line);
        EXPECT_EQ(r.error, c.error) << c.line;
        EXPECT_EQ(r.unsplit, c.unsplit) << c.line;
        if (!c.error) {
            EXPECT_EQ(r.args, c.args) << c.line;
        }
    }
}

TEST(SplitArguments, KeepsTheFirstFortyArguments) {
    std::string line = "X 0";
    // The line holds 41 arguments, "X 0" and then 1 to 40; the last is dropped without an error,
    // so index 39 holds "39".
    for (int i = 1; i < 41; ++i) line += "," + std::to_string(i);
    SplitResult r = SplitCommandLine(line);
    ASSERT_EQ(r.error, 0);
    ASSERT_EQ(r.args.size(), 40u);
    EXPECT_EQ(r.args[39], "39");
}

TEST(Assignment, Detection) {
    const std::pair<const char*, bool> cases[] = {
        {"R5=10", true},   {"foo=10", true},  {" \tfoo_1=x", true}, {"A==B", false},
        {"VAL=3", false},  {"G=100", false},  {"g=100", false},     {"R5 = 10", false},
        {"D 100=3", false}, {"x.y=3", false}, {"=5", true},
    };
    // The '=' must follow the name directly, which rules out "R5 = 10", and a second '=' makes it
    // a comparison. VAL and G are refused as names in either case shown, while an empty name as in
    // "=5" still counts as an assignment.
    for (auto [text, expected] : cases) EXPECT_EQ(LineIsAssignment(text), expected) << text;
}

using Redirection = testing::TempDirSession;

TEST_F(Redirection, LogFileBytes) {
    OpenLogFile("a.log", false);
    // LF is written as CR LF, the backspace takes back the 'y', and the control bytes 1 and 7 are
    // dropped. The two-byte character passes whole, and closing adds ^Z.
    for (unsigned char c : std::string("ab\tc\nxy\bz\n\x82\xA0\x01\x07!")) LogFilePutChar(c);
    CloseLogFile();
    EXPECT_EQ(ReadFile("a.log"), std::string("ab\tc\r\nxz\r\n\x82\xA0!\x1A"));

    // >> continues over the ^Z of the previous close.
    OpenLogFile("a.log", true);
    LogFilePutChar('q');
    CloseLogFile();
    EXPECT_EQ(ReadFile("a.log"), std::string("ab\tc\r\nxz\r\n\x82\xA0!q\x1A"));

    // A file that does not end with ^Z keeps its last byte.
    WriteFile("b.log", "keep");
    OpenLogFile("b.log", true);
    LogFilePutChar('!');
    CloseLogFile();
    EXPECT_EQ(ReadFile("b.log"), std::string("keep!\x1A"));

    // Opening a new log ends the open one with ^Z.
    OpenLogFile("c.log", false);
    LogFilePutChar('1');
    OpenLogFile("d.log", false);
    LogFilePutChar('2');
    CloseLogFile();
    EXPECT_EQ(ReadFile("c.log"), std::string("1\x1A"));
    EXPECT_EQ(ReadFile("d.log"), std::string("2\x1A"));
}

TEST_F(Redirection, InputFileRules) {
    // The literal is split before "d" because the hex escape would otherwise take that letter as
    // another digit.
    WriteFile("in.txt", std::string("a\nb\r\nc\x1A" "d"));
    OpenInputFile("in.txt");
    std::string got;
    for (int c; (c = InputFileReadByte()) >= 0;) got.push_back(static_cast<char>(c));
    // A bare LF is given as CR; ^Z ends the file.
    EXPECT_EQ(got, std::string("a\rb\r\nc"));
    // Reaching ^Z also lets go of the file, so a further read gives -1 instead of the 'd' behind
    // it.
    EXPECT_EQ(CmdLine().InputFile, 0);
    EXPECT_EQ(InputFileReadByte(), -1);
}

}  // namespace
}  // namespace orv
