#include "engine/console/key_input.h"

#include "engine/console/input_poll.h"
#include "engine/console/input_state.h"
#include "engine/host/host_files.h"
#include "engine/host/host_text.h"
#include "tests/engine/interp_test_support.h"

namespace orv::testing {
namespace {

using KeyFiles = TempDirTest;

TEST_F(KeyFiles, RecordingKeepsKeysOnlyThreeBytesEach) {
    HeadlessHost host;
    Input().SharedTextBuffer = "-LOGrec.key";
    ASSERT_TRUE(host.Start([] { InterpreterEntry(); }));
    host.SendChar('v');
    host.SendKey(kKeyUp, kModShift);
    host.SendCommand(GuiCmdUpdateScrollBars);  // a window-side command, not a key
    host.SendChar(1, kModCtrl);
    host.Shutdown();
    EXPECT_EQ(ReadFile("rec.key"), std::string("\x00\x00v" "\x01\x3A\x00" "\x10\x00\x01", 9));
}

TEST_F(KeyFiles, MissingPlaybackFileIsReported) {
    HeadlessHost host;
    Input().SharedTextBuffer = "-KEYnone.key";
    ASSERT_TRUE(host.Start([] { InterpreterEntry(); }));
    ASSERT_EQ(host.services().boxes.size(), 1u);
    EXPECT_NE(host.services().boxes[0].text.find(Utf8ToCp932("指定ファイルがありません")), std::string::npos);
    EXPECT_EQ(Input().KeyPlaybackFile, 0);
    host.Shutdown();
}

// Pacing: *TM_MAX ticks before each line, *TM_KEY ticks between characters.
// The clock moves one pacing tick (55 ms) per step.
TEST_F(KeyFiles, PlaybackPacingFollowsTheClock) {
    WriteFile("play.key", "*TM_MAX 3\r\n*TM_KEY 1\r\nab\r\n*CODE 10 62 0\r\ncd\r");
    HeadlessHost host;
    std::vector<std::pair<int, int>> keys;  // step, character or -code
    ASSERT_TRUE(host.runInEngine([&] {
        InputState& in = Input();
        in.KeyPlaybackFile = FileOpen("play.key", kFileModeRead);
        for (int step = 0; step < 40 && in.KeyPlaybackFile > 1; ++step) {
            if (KeyRecorder()) keys.emplace_back(step, in.KeyChar ? in.KeyChar : -in.KeyCode);
            host.services().tick += 55;
        }
    }));
    const std::vector<std::pair<int, int>> expected = {
        // Steps 1-3 wait *TM_MAX ticks (the counter starts at 0) before the
        // next line is read; a typed line waits *TM_KEY ticks per character
        // and *TM_MAX after its CR; a *CODE key comes at once.
        {5, 'a'}, {7, 'b'}, {9, 13}, {13, -0x62}, {14, 'c'}, {16, 'd'}, {18, 13},
    };
    EXPECT_EQ(keys, expected);
}

// A pace the 16-bit counter cannot hold is refused (with the data message,
// as the piped script test sees) and the pace stays; Esc during a pause ends
// the playback.
TEST_F(KeyFiles, PlaybackPacesAreBoundedAndEscEndsAPause) {
    WriteFile("play.key", "*TM_MAX 40\r\n*TM_MAX 32768\r\n*TM_KEY 99999999999\r\n*TM_MAX x\r\nab\r\n");
    HeadlessHost host;
    ASSERT_TRUE(host.runInEngine([&] {
        InputState& in = Input();
        in.KeyPlaybackFile = FileOpen("play.key", kFileModeRead);
        for (int step = 0; step < 6; ++step) EXPECT_EQ(KeyRecorder(), 0) << step;
        EXPECT_EQ(in.TmMax, 40) << "32768 and x refused";
        EXPECT_EQ(in.TmKey, 0);
        EXPECT_GT(in.KeyPlaybackFile, 1) << "pausing before ab";
        Runtime().InputChar = 27;
        EXPECT_EQ(KeyRecorder(), 0);
        EXPECT_EQ(in.KeyPlaybackFile, 0) << "the playback ended";
        EXPECT_EQ(Runtime().InputChar, 0) << "Esc is taken";
    }));
}

// The playback file of the fixtures (also the fuzz target's seed) types
// its lines and its key, paced, and no empty line for the line feed behind
// its last line.
TEST_F(KeyFiles, TheFixtureFilePlays) {
    WriteFile("paced.key", ReadFile(std::string(ORV_FIXTURES_DIR) + "/keys/paced.key"));
    HeadlessHost host;
    std::string typed;
    ASSERT_TRUE(host.runInEngine([&] {
        InputState& in = Input();
        in.KeyPlaybackFile = FileOpen("paced.key", kFileModeRead);
        for (int step = 0; step < 400 && in.KeyPlaybackFile > 1; ++step) {
            if (KeyRecorder()) typed += in.KeyChar ? std::string(1, static_cast<char>(in.KeyChar)) : "<F1>";
            host.services().tick += 55;
        }
        EXPECT_EQ(in.KeyPlaybackFile, 0) << "played to its end";
        EXPECT_EQ(in.TmMax, 2);
    }));
    EXPECT_EQ(typed, "N 10\rPRINTF 'played\\n'\r<F1>D 0,0F\r");
}

TEST_F(KeyFiles, StartupMacroIsTypedOnceWhenTheWindowsAreReady) {
    WriteFile("init.mcr", "PRINTF 'init-ran\\n'\r\n");
    HeadlessHost host;
    ASSERT_TRUE(host.Start([] { InterpreterEntry(); }));
    EXPECT_EQ(RingText().find("init-ran"), std::string::npos);
    SetWindowsReady();
    host.ProcessInput();
    auto count = [](const std::string& text) {
        int n = 0;
        for (size_t p = text.find("init-ran"); p != std::string::npos; p = text.find("init-ran", p + 1)) ++n;
        return n;
    };
    const int once = count(RingText());
    ASSERT_GT(once, 0) << RingText();
    host.SendChar('\r');
    host.SendChar('\r');
    EXPECT_EQ(count(RingText()), once);
    host.Shutdown();
}

TEST_F(KeyFiles, ShutdownSavesTheStateWhileACommandWaits) {
    HeadlessHost host;
    ASSERT_TRUE(host.Start([] { InterpreterEntry(); }));
    for (unsigned char c : std::string("WAIT\r")) host.SendChar(c);
    ASSERT_EQ(Runtime().InterpreterWait, kWaitBusy);
    EXPECT_TRUE(host.Shutdown());
    const std::string state = ReadFile("ZVQV831Q.DAT");
    ASSERT_GE(state.size(), 1448u);
    EXPECT_NE(state.find("WAIT"), std::string::npos);
}

class KeyCommands : public EngineSession {};

TEST_F(KeyCommands, ControlLettersMapToEditingOnlyInTheLineEditor) {
    // ^U clears the line (Ctrl-letter map), ^H stays a backspace.
    for (unsigned char c : std::string("abc")) host_.SendChar(c);
    host_.SendChar(8, kModCtrl);
    EXPECT_EQ(Input().EditBuffer, "ab");
    host_.SendChar(21, kModCtrl);
    EXPECT_EQ(Input().EditBuffer, "");
    // ^Q then ^R goes to the top of the output; the prefix lasts one key.
    host_.SendChar(17, kModCtrl);
    EXPECT_EQ(Input().PrefixState, 2);
    host_.SendChar(18, kModCtrl);
    EXPECT_EQ(Input().PrefixState, 3);
    host_.SendChar('x');
    EXPECT_EQ(Input().PrefixState, 0);
}

TEST_F(KeyCommands, FunctionKeyIndex) {
    const std::pair<int, int> cases[] = {{54, 1}, {63, 10}, {98, 11}, {107, 20}, {130, 11}, {155, 20}, {64, 0}, {97, 0}};
    for (auto [code, index] : cases) EXPECT_EQ(FunctionKeyIndex(code), index) << code;
}

TEST_F(KeyCommands, GetKeyPollsAtMostEveryHundredMilliseconds) {
    int polls = 0;
    ASSERT_TRUE(host_.runInEngine([&] {
        KeyPollThrottleStart();
        for (int ms = 0; ms <= 1000; ms += 10) {
            const uint32_t before = Input().PollLastTick;
            GetKey();
            if (Input().PollLastTick != before) ++polls;
            host_.services().tick += 10;
        }
    }));
    // The first poll after 300 ms, then one per 100 ms: 310, 420, ... 970.
    EXPECT_EQ(polls, 7);
}

}  // namespace
}  // namespace orv::testing

namespace orv::testing {
namespace {

class WindowCommands : public EngineSession {};

TEST_F(WindowCommands, ThumbShowsTheOutputFromItsPlace) {
    Type("N 10");
    for (int i = 0; i < 40; ++i) Type("PRINTF 'L&d\\n'," + std::to_string(i));
    const ScreenState& s = Screen();
    const int rows = s.RegionEndRow - s.RegionFirstRow - 1;
    const int total = s.RingLineCount;
    ASSERT_GT(total, rows);

    Input().ThumbPerMille = 0;
    host_.SendCommand(GuiCmdThumbPosition);
    EXPECT_EQ(s.RingViewLines, rows);
    const std::string ring = RingText();
    EXPECT_EQ(RowText(s.RegionFirstRow), ring.substr(0, ring.find('\n')));
    EXPECT_FALSE(s.RingViewFollowsEnd);

    Input().ThumbPerMille = 500;
    host_.SendCommand(GuiCmdThumbPosition);
    EXPECT_EQ(s.RingViewLines, total / 2 + rows - 1);

    host_.clearRequests();
    Input().ThumbPerMille = 1000;
    host_.SendCommand(GuiCmdThumbPosition);
    EXPECT_EQ(s.RingViewLines, total);
    EXPECT_TRUE(s.RingViewFollowsEnd);
    bool sent = false;
    for (const auto& r : host_.requests())
        if (r.code == GuiReqScrollBar && r.args.Word(0) == 1) sent = r.args.Word(1) == 1000;
    EXPECT_TRUE(sent);
}

TEST_F(WindowCommands, RedrawPromptPrintsTheSharedText) {
    Input().SharedTextBuffer = "inspected value";
    host_.SendCommand(GuiCmdRedrawPrompt);
    EXPECT_EQ(RowText(Screen().CursorRow - 1), "inspected value");
    EXPECT_EQ(RowText(Screen().CursorRow), ">");
}

}  // namespace
}  // namespace orv::testing
