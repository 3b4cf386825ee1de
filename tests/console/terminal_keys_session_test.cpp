// The demo driven from the keyboard in a real terminal (tmux): the run and
// step keys, the input moved to the code window, its cursor, the breakpoint,
// inspect and run-to-cursor keys on a C line, and ^Q before page up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/tmux_session.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(ORV_BUILD_DIR) / "examples/demo";
const std::string kProgram = std::string(ORV_BUILD_DIR) + "/bin/orvante-console";

std::vector<std::string> Lines(const std::string& screen) {
    std::vector<std::string> lines;
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class KeyboardSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v tmux > /dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
        char pattern[] = "/tmp/orv-keys-XXXXXX";
        dir_ = mkdtemp(pattern);
        for (const char* name : {"demo.elf", "demo.c", "crt0.s", "ZVQV831Q.CFG", "init.mcr"})
            fs::copy_file(kDemo / name, fs::path(dir_) / name);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    static void Pause(int ms = 250) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // The source line number at the start of a row ("0026|..."), or 0.
    static int LineOfRow(TmuxSession& t, int row) {
        const auto lines = Lines(t.Screen());
        if (row < 0 || row >= static_cast<int>(lines.size())) return 0;
        const std::string& l = lines[static_cast<size_t>(row)];
        if (l.size() < 5 || l[4] != '|') return 0;
        return std::atoi(l.substr(0, 4).c_str());
    }
    // The first source line the code window shows.
    static int FirstLine(TmuxSession& t) { return LineOfRow(t, 1); }
    // The terminal row that shows a source line, or -1.
    static int RowOfLine(const std::string& screen, int line) {
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "%04d|", line);
        const auto lines = Lines(screen);
        for (size_t r = 0; r < lines.size(); ++r) {
            if (lines[r].find(prefix) != std::string::npos) return static_cast<int>(r);
        }
        return -1;
    }
    // The command's result, waited for after it is typed.
    static bool Shows(TmuxSession& t, const std::string& command, const std::string& text) {
        // The command window is cleared first: an earlier answer does not count.
        t.Keys("CLS Enter");
        Pause();
        t.Keys("\"" + command + "\" Enter");
        return t.WaitFor(text);
    }

    std::string dir_;
};

TEST_F(KeyboardSession, DemoFromTheKeyboard) {
    TmuxSession t(dir_, kProgram + " -XG");
    ASSERT_TRUE(t.WaitFor("SYSC morva_syscall")) << t.Screen();
    // PgUp pages the command output back, ^Q PgUp goes to its top.
    for (int i = 0; i < 6; ++i) t.Keys("R Enter");
    ASSERT_TRUE(t.WaitFor("R24-31")) << t.Screen();
    Pause();
    const std::string banner = "ORVANTE V831/V832";
    ASSERT_EQ(t.Screen().find(banner), std::string::npos) << t.Screen();
    const std::string before = t.Screen();
    t.Keys("PPage");
    Pause();
    EXPECT_NE(t.Screen(), before);
    EXPECT_EQ(t.Screen().find(banner), std::string::npos) << t.Screen();
    t.Keys("C-q PPage");
    EXPECT_TRUE(t.WaitFor(banner)) << t.Screen();
    t.Keys("C-q NPage");
    Pause();
    t.Keys("\"BP .demo.c:25\" Enter");
    Pause();
    // F5 runs to the breakpoint on line 25, F10 steps over to line 26.
    t.Keys("F5");
    ASSERT_TRUE(Shows(t, "R", "PC:00001058")) << t.Screen();
    t.Keys("F10");
    ASSERT_TRUE(Shows(t, "R", "PC:00001078")) << t.Screen();
    t.Keys("F5");
    ASSERT_TRUE(Shows(t, "? ticks", "(int ) 2 (0x2)")) << t.Screen();

    // Home moves the input to the code window; ^Q PgUp shows its first line.
    t.Keys("Home");
    Pause();
    ASSERT_GT(FirstLine(t), 10) << t.Screen();
    t.Keys("C-q PPage");
    Pause();
    EXPECT_EQ(FirstLine(t), 1) << t.Screen();

    // The cursor: up to the first row, then down to line 26.
    for (int i = 0; i < 12; ++i) t.Keys("Up");
    for (int i = 0; i < 25; ++i) t.Keys("Down");
    Pause(500);
    ASSERT_EQ(LineOfRow(t, t.CursorRow()), 26) << t.Screen();

    // F9 marks the line as a breakpoint (bright text) and unmarks it.
    auto rowWithAttributes = [&] {
        const auto lines = Lines(t.ScreenWithAttributes());
        const int row = RowOfLine(t.Screen(), 26);
        return row >= 0 && row < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(row)] : std::string();
    };
    t.Keys("F9");
    Pause(500);
    const std::string marked = rowWithAttributes();
    EXPECT_NE(marked.find("\x1b[1m"), std::string::npos) << marked;
    t.Keys("F9");
    Pause(500);
    EXPECT_EQ(rowWithAttributes().find("\x1b[1m"), std::string::npos) << rowWithAttributes();

    // F6 on "level" of probe.level: its value at the prompt (set by the
    // first call of record()).
    t.Keys("C-q Left");
    for (int i = 0; i < 10; ++i) t.Keys("Right");
    Pause();
    t.Keys("F6");
    EXPECT_TRUE(t.WaitFor("(short )probe.level = 2 (0x2)")) << t.Screen();

    // F7 runs to the cursor's line.
    t.Keys("F7");
    Pause(500);
    EXPECT_TRUE(Shows(t, "R", "PC:00001078")) << t.Screen();
}

// The demo's G waits for its stop (init.mcr turns the host-service hook
// on): a run key typed meanwhile is refused at once with the running status
// text, and after Esc has stopped the run nothing starts a new one.
TEST_F(KeyboardSession, RunKeysDuringAWaitedGoAreRefusedAndNotKeptForLater) {
    TmuxSession t(dir_, kProgram + " -XG");
    ASSERT_TRUE(t.WaitFor("SYSC morva_syscall")) << t.Screen();
    const std::string running = "[ターゲット実行中]";
    t.Keys("\"BC *\" Enter");
    Pause();
    t.Keys("G Enter");
    ASSERT_TRUE(t.WaitFor(running)) << t.Screen();
    Pause(1000);
    for (const char* key : {"F5", "F10", "F9"}) {
        t.Keys(key);
        EXPECT_TRUE(t.WaitFor("ﾀｰｹﾞｯﾄCPUは実行中です")) << key << "\n" << t.Screen();
        t.Keys("C-l");
        Pause();
    }
    t.Keys("Escape");
    for (int i = 0; i < 100 && t.Screen().find(running) != std::string::npos; ++i) Pause(50);
    ASSERT_EQ(t.Screen().find(running), std::string::npos) << "Esc stopped the run\n" << t.Screen();
    Pause(1500);
    EXPECT_EQ(t.Screen().find(running), std::string::npos) << "a refused key started a run\n" << t.Screen();
}

}  // namespace
