#include "console/terminal_keys.h"

#include <gtest/gtest.h>

#include "console/program_args.h"

namespace orv::console {
namespace {

struct KeyCase {
    const char* what;
    std::string bytes;
    // Each event is a character, a key code and modifier bits. A key with a code has character 0,
    // and a multi-byte character takes one event per byte.
    std::vector<KeyEvent> keys;
};

TEST(TerminalKeys, DecodesToMailboxCodes) {
    // Modifiers follow the xterm parameter, one plus a bit sum of shift 1 and ctrl 4: "1;6R" is 6
    // - 1 = 5, so shift and ctrl. Up and down are turned round: the plain arrow carries kShift and
    // shift+up carries none.
    const std::vector<KeyCase> cases = {
        {"letters", "aB", {{'a', 0, 0}, {'B', 0, 0}}},
        {"enter and backspace", "x\r\x7f\n", {{'x', 0, 0}, {13, 0, 0}, {8, 0, 0}, {13, 0, 0}}},
        {"crlf is one enter", "\r\n", {{13, 0, 0}}},
        {"up and down recall history", "\x1b[A\x1b[B", {{0, 58, kShift}, {0, 61, kShift}}},
        {"shift+up scrolls", "\x1b[1;2A", {{0, 58, 0}}},
        {"left right", "\x1b[D\x1b[C", {{0, 59, 0}, {0, 60, 0}}},
        {"home end ss3", "\x1bOH\x1bOF", {{0, 62, 0}, {0, 63, 0}}},
        {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {{0, 56, 0}, {0, 57, 0}, {0, 55, 0}, {0, 54, 0}}},
        {"function keys", "\x1bOP\x1bOS\x1b[15~\x1b[21~", {{0, 98, 0}, {0, 101, 0}, {0, 102, 0}, {0, 107, 0}}},
        {"ctrl+shift+f3", "\x1b[1;6R", {{0, 100, kShift | kCtrl}}},
        {"shift+f5", "\x1b[15;2~", {{0, 102, kShift}}},
        {"control letters carry ctrl", "\x01\x12", {{1, 0, kCtrl}, {18, 0, kCtrl}}},
        {"tab completes as shift+f6", "ab\t", {{'a', 0, 0}, {'b', 0, 0}, {0, kKeyF6, kShift}}},
        {"utf-8 to cp932", "\xe3\x81\x82", {{0x82, 0, 0}, {0xA0, 0, 0}}},
        {"half-width katakana", "\xef\xbd\xb1", {{0xB1, 0, 0}}},
        {"ctrl+f7 shift+f9 ctrl+f10", "\x1b[18;5~\x1b[20;2~\x1b[21;5~", {{0, 104, kCtrl}, {0, 106, kShift}, {0, 107, kCtrl}}},
        {"ctrl+f1 shift+f4", "\x1b[1;5P\x1b[1;2S", {{0, 98, kCtrl}, {0, 101, kShift}}},
        {"f11 f12", "\x1b[23~\x1b[24~", {{0, 108, 0}, {0, 109, 0}}},
        {"linux console f1 f5", "\x1b[[A\x1b[[E", {{0, 98, 0}, {0, 102, 0}}},
        {"shift+pgup ctrl+insert shift+delete", "\x1b[5;2~\x1b[2;5~\x1b[3;2~", {{0, 55, kShift}, {0, 56, kCtrl}, {0, 57, kShift}}},
        {"shift+home ctrl+end", "\x1b[1;2H\x1b[1;5F", {{0, 62, kShift}, {0, 63, kCtrl}}},
        {"ctrl+0 (modifyOtherKeys, CSI u)", "\x1b[27;5;48~\x1b[48;5u", {{'0', 0, kCtrl}, {'0', 0, kCtrl}}},
    };
    for (const auto& c : cases) {
        // A new decoder for each row keeps undecided bytes of one case out of the next.
        KeyDecoder d;
        d.Feed(c.bytes);
        d.Flush();
        EXPECT_EQ(d.Take(), c.keys) << c.what;
    }
}

TEST(TerminalKeys, SplitSequencesWaitForTheirRest) {
    KeyDecoder d;
    d.Feed("\x1b[");
    EXPECT_TRUE(d.Take().empty());
    d.Feed("1;5");
    EXPECT_TRUE(d.Take().empty());
    d.Feed("D");
    // Take also removes what it returns, so the empty check after the next Feed sees new events
    // only.
    EXPECT_EQ(d.Take(), (std::vector<KeyEvent>{{0, 59, kCtrl}}));
    d.Feed("\xe3\x81");
    // Two of the three UTF-8 bytes give nothing yet; the third completes the character, which
    // comes out as its two CP932 bytes.
    EXPECT_TRUE(d.Take().empty());
    d.Feed("\x82");
    EXPECT_EQ(d.Take(), (std::vector<KeyEvent>{{0x82, 0, 0}, {0xA0, 0, 0}}));
    // A lone Esc is the Esc key once no more bytes come.
    d.Feed("\x1b");
    // Esc is held back because it may begin a longer sequence; only Flush decides.
    EXPECT_TRUE(d.Take().empty());
    d.Flush();
    EXPECT_EQ(d.Take(), (std::vector<KeyEvent>{{27, 0, 0}}));
}

TEST(ProgramArgs, StartDirectoryResponseFileAndOptions) {
    // The names are matched without quotes, so the parser must strip them before it asks for a
    // file.
    auto read = [](const std::string& name) -> std::optional<std::string> {
        if (name == "opts.rsp" || name == "my opts.rsp") return std::string("-TAB4\r\n-XG\n");
        return std::nullopt;
    };
    ProgramArgs a = ParseProgramArgs({"-D/tmp/x", "-KEYplay.key", "@opts.rsp", "prog.elf"}, read);
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.startDirectory, "/tmp/x");
    // The response file's text comes after prog.elf although its argument stood before it. CR and
    // LF each become a blank, so two follow -TAB4; after -XG they are the LF's and the one that
    // closes every entry.
    EXPECT_EQ(a.optionText, "-KEYplay.key prog.elf -TAB4  -XG  ");

    a = ParseProgramArgs({"-D\"/tmp/a b\"", "@\"my opts.rsp\""}, read);
    EXPECT_EQ(a.startDirectory, "/tmp/a b");
    EXPECT_EQ(a.optionText, "-TAB4  -XG  ");

    // "-D" and "@" inside other words are not looked for.
    a = ParseProgramArgs({"-XG-Dfoo", "x@y"}, read);
    EXPECT_EQ(a.startDirectory, "");
    EXPECT_EQ(a.optionText, "-XG-Dfoo x@y ");

    EXPECT_EQ(ParseProgramArgs({"-D\"/tmp/open"}, read).error, "OPTION ERROR");
    EXPECT_EQ(ParseProgramArgs({"@\"x"}, read).error, "OPTION ERROR");

    // The pipe's run wait is the program's own; the engine never sees it.
    a = ParseProgramArgs({"--run-wait=0.5", "-XG"}, read);
    // Seconds on the command line, milliseconds in the result: 0.5 gives 500, and no option gives
    // 5000.
    EXPECT_EQ(a.runWaitMs, 500);
    EXPECT_EQ(a.optionText, "-XG ");
    EXPECT_EQ(ParseProgramArgs({}, read).runWaitMs, 5000);
    // The value must be a whole non-negative number text: empty, letters, a minus sign or a
    // trailing unit are each refused.
    for (const char* bad : {"--run-wait=", "--run-wait=x", "--run-wait=-1", "--run-wait=2s"})
        EXPECT_EQ(ParseProgramArgs({bad}, read).error, "OPTION ERROR") << bad;
}

}  // namespace
}  // namespace orv::console
