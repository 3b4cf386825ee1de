// The interactive program in a real terminal (tmux) on the demo project:
// a signal gives the terminal back, Esc answers a question at once, a
// background run is shown while what is typed meanwhile is kept, the first
// screen is laid out for the terminal's size, an idle terminal is left
// alone, Ctrl+C stops a run, Tab completes, help pages like a listing and
// ^C ends it, and the status line fits the terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/tmux_session.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(ORV_BUILD_DIR) / "examples/demo";
const std::string kProgram = std::string(ORV_BUILD_DIR) + "/bin/orvante-console";

class TerminalSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v tmux > /dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
        char pattern[] = "/tmp/orv-term-XXXXXX";
        dir_ = mkdtemp(pattern);
        for (const char* name : {"demo.elf", "demo.c", "crt0.s", "ZVQV831Q.CFG", "init.mcr"})
            fs::copy_file(kDemo / name, fs::path(dir_) / name);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    bool WaitForFile(const std::string& name) {
        for (int i = 0; i < 200; ++i) {
            if (fs::exists(fs::path(dir_) / name) && fs::file_size(fs::path(dir_) / name) > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    static void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    static std::vector<std::string> Lines(const std::string& screen) {
        std::vector<std::string> lines;
        std::istringstream in(screen);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The first row that holds text, or -1.
    static int RowWith(const std::vector<std::string>& lines, const std::string& text) {
        for (size_t r = 0; r < lines.size(); ++r)
            if (lines[r].find(text) != std::string::npos) return static_cast<int>(r);
        return -1;
    }

    // Waits until the screen stops changing (the program is idle).
    static std::string SettledScreen(TmuxSession& t) {
        std::string last = t.Screen();
        for (int i = 0; i < 40; ++i) {
            Pause(150);
            std::string now = t.Screen();
            if (now == last) return now;
            last = now;
        }
        return last;
    }

    std::string dir_;
};

// Ended by a signal the program does not take as a key, it leaves the
// terminal in the modes it found: line editing and echo on.
TEST_F(TerminalSession, ASignalGivesTheTerminalBack) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        fs::remove(fs::path(dir_) / "modes.txt");
        TmuxSession t(dir_, "'" + kProgram + "' -XG; stty -a > modes.txt; sleep 30");
        ASSERT_TRUE(t.WaitFor("SYSC morva_syscall")) << t.Screen();
        ASSERT_EQ(kill(t.ProgramPid(), sig), 0);
        ASSERT_TRUE(WaitForFile("modes.txt")) << sig;
        std::ifstream f(fs::path(dir_) / "modes.txt");
        const std::string modes((std::istreambuf_iterator<char>(f)), {});
        EXPECT_NE(modes.find(" icanon"), std::string::npos) << sig << modes;
        EXPECT_EQ(modes.find("-icanon"), std::string::npos) << sig << modes;
        EXPECT_EQ(modes.find("-echo "), std::string::npos) << sig << modes;
    }
}

// Esc at the chooser of earlier lines closes it at once; the next key is
// the first of a new line, not lost.
TEST_F(TerminalSession, EscAnswersTheChooserAtOnce) {
    TmuxSession t(dir_, kProgram + " -XG");
    ASSERT_TRUE(t.WaitFor("SYSC morva_syscall")) << t.Screen();
    t.Keys("\"N 10\" Enter");
    t.Keys("S-F2");
    ASSERT_TRUE(t.WaitFor("Choose")) << t.Screen();
    t.Keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    t.Keys("\"PRINTF '<&d>',5\" Enter");
    EXPECT_TRUE(t.WaitFor("<5>")) << t.Screen();
}

// While the target runs in the background the status line says so; keys
// typed during a run that waits are kept for the prompt after it.
TEST_F(TerminalSession, RunsShowAndTypedKeysAreKept) {
    TmuxSession t(dir_, kProgram + " -XG");
    ASSERT_TRUE(t.WaitFor("SYSC morva_syscall")) << t.Screen();
    t.Keys("SYSC OFF Enter");
    t.Keys("G Enter");
    ASSERT_TRUE(t.WaitFor("[ターゲット実行中]")) << t.Screen();
    t.Keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    t.Keys("\"G ,/W\" Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    t.Keys("\"N 10\" Enter \"PRINTF '<&d>',10\"");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    t.Keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    t.Keys("Enter");
    EXPECT_TRUE(t.WaitFor("<10>")) << t.Screen();
}

// The first screen is the one a resize gives: the code window, the
// Watch/Local box and the command window where the terminal's size puts
// them. After a stop at a breakpoint its line stands in the code window,
// clear of the box, and the command that ran is still in view above the
// stop report.
TEST_F(TerminalSession, TheFirstScreenIsTheOneAResizeGives) {
    struct Size {
        int columns, rows;
    };
    for (const Size size : {Size{80, 24}, Size{100, 40}, Size{200, 60}}) {
        const std::string at = std::to_string(size.columns) + "x" + std::to_string(size.rows);
        TmuxSession t(dir_, kProgram + " -XG", size.columns, size.rows);
        ASSERT_TRUE(t.WaitFor("SYSC morva_syscall")) << at << "\n" << t.Screen();
        const std::string first = SettledScreen(t);
        // A smaller terminal and back: the layout for this size again.
        t.Resize(size.columns - 10, size.rows - 6);
        SettledScreen(t);
        t.Resize(size.columns, size.rows);
        EXPECT_EQ(SettledScreen(t), first) << at;

        t.Keys("\"BP .demo.c:25\" Enter");
        t.Keys("G Enter");
        ASSERT_TRUE(t.WaitFor("record+C(level=2)")) << at << "\n" << t.Screen();
        const std::vector<std::string> lines = Lines(SettledScreen(t));
        const int pcRow = RowWith(lines, "0025|");
        const int box = RowWith(lines, "-- Watch / Local --");
        EXPECT_GT(pcRow, 0) << at << ": the line of the stop is in view\n" << t.Screen();
        EXPECT_LT(pcRow, box) << at << ": the box does not cover it\n" << t.Screen();
        EXPECT_GE(RowWith(lines, ">G"), 0) << at << ": the command stays in view\n" << t.Screen();
        // The program-counter row is drawn inverted.
        const std::vector<std::string> shown = Lines(t.ScreenWithAttributes());
        ASSERT_GT(static_cast<int>(shown.size()), pcRow) << at;
        EXPECT_NE(shown[static_cast<size_t>(pcRow)].find("\x1b[7m"), std::string::npos)
            << at << ": " << shown[static_cast<size_t>(pcRow)];
    }
}

// Nothing written while nothing changes: no redraw, no cursor shown and
// hidden again, at idle.
TEST_F(TerminalSession, AnIdleTerminalGetsNothingWritten) {
    TmuxSession t(dir_, kProgram + " -XG");
    ASSERT_TRUE(t.WaitFor("SYSC morva_syscall")) << t.Screen();
    SettledScreen(t);
    Pause(500);
    const fs::path written = fs::path(dir_) / "written.bin";
    t.RecordOutput(written.string());
    Pause(2000);
    const auto idle = fs::exists(written) ? fs::file_size(written) : 0;
    EXPECT_EQ(idle, 0u) << "bytes written in two idle seconds";
    // The recording itself works: a typed key is drawn.
    t.Keys("N");
    Pause(500);
    EXPECT_GT(fs::exists(written) ? fs::file_size(written) : 0, idle);
}

// Ctrl+C stops a running target as Esc does; Tab completes the word before
// the cursor from the global names, as Shift+F6 does.
TEST_F(TerminalSession, CtrlCStopsARunAndTabCompletes) {
    TmuxSession t(dir_, kProgram + " -XG");
    ASSERT_TRUE(t.WaitFor("SYSC morva_syscall")) << t.Screen();
    t.Keys("\"SYSC OFF\" Enter");
    t.Keys("G Enter");
    ASSERT_TRUE(t.WaitFor("[ターゲット実行中]")) << t.Screen();
    t.Keys("C-c");
    EXPECT_TRUE(t.WaitFor("PC:")) << "the stop is reported\n" << t.Screen();
    Pause(300);
    EXPECT_EQ(t.Screen().find("[ターゲット実行中]"), std::string::npos) << t.Screen();

    t.Keys("\"? tic\" Tab");
    EXPECT_TRUE(t.WaitFor(">? ticks")) << t.Screen();
    t.Keys("Enter");
    EXPECT_TRUE(t.WaitFor(">? ticks\n(int ) ")) << "the completed line ran\n" << t.Screen();
}

// HELP shows the command summary in the command window, paged as a
// listing; End, the help key, shows the page of the last command (HELP's
// own) while a line is typed, and the line stays.
TEST_F(TerminalSession, HelpPagesLikeAListing) {
    TmuxSession t(dir_, kProgram + " -XG", 80, 24);
    ASSERT_TRUE(t.WaitFor("SYSC morva_syscall")) << t.Screen();
    t.Keys("HELP Enter");
    ASSERT_TRUE(t.WaitFor("継続：その他のキー")) << "a screenful, then the pause\n" << t.Screen();
    EXPECT_NE(t.Screen().find("プログラムのロード"), std::string::npos) << t.Screen();
    t.Keys("Space");
    EXPECT_TRUE(t.WaitFor("でそのコマンドのヘルプを開きます")) << t.Screen();
    Pause(300);
    t.Keys("abc End");
    ASSERT_TRUE(t.WaitFor("HELP: show help")) << t.Screen();
    ASSERT_TRUE(t.WaitFor("Example:")) << t.Screen();
    const std::vector<std::string> lines = Lines(SettledScreen(t));
    EXPECT_GE(RowWith(lines, ">abc"), 0) << t.Screen();
    EXPECT_EQ(t.Screen().find("Help topic"), std::string::npos) << t.Screen();
}

// ^C at the listing's pause ends the listing, as the pause's prompt says.
TEST_F(TerminalSession, CtrlCAtTheListingPauseEndsTheListing) {
    TmuxSession t(dir_, kProgram + " -XG", 80, 24);
    ASSERT_TRUE(t.WaitFor("SYSC morva_syscall")) << t.Screen();
    t.Keys("HELP Enter");
    ASSERT_TRUE(t.WaitFor("継続：その他のキー")) << t.Screen();
    t.Keys("C-c");
    t.Keys("\"PRINTF '<&d>',7\" Enter");
    EXPECT_TRUE(t.WaitFor("<7>")) << t.Screen();
    EXPECT_EQ(t.Screen().find("でそのコマンドのヘルプを開きます"), std::string::npos) << t.Screen();
}

// At 80x24 the status line of a background run is cut to the terminal's
// width: the screen does not scroll, and the code window's title stays on
// its top row.
TEST_F(TerminalSession, TheStatusLineOfARunFitsTheWidth) {
    TmuxSession t(dir_, kProgram + " -XG", 80, 24);
    ASSERT_TRUE(t.WaitFor("SYSC morva_syscall")) << t.Screen();
    t.Keys("\"SYSC OFF\" Enter");
    t.Keys("G Enter");
    ASSERT_TRUE(t.WaitFor("[ターゲット実行中]")) << t.Screen();
    // A key typed meanwhile brings the key hints back behind the run field.
    t.Keys("a");
    ASSERT_TRUE(t.WaitFor("1:Module")) << t.Screen();
    Pause(300);
    const std::vector<std::string> lines = Lines(t.Screen());
    ASSERT_EQ(lines.size(), 24u) << t.Screen();
    EXPECT_NE(lines.front().find("CRT0.S"), std::string::npos) << t.Screen();
    EXPECT_NE(lines.back().find("[ターゲット実行中]"), std::string::npos) << t.Screen();
    t.Keys("Escape");
}

// The times the program was woken (it gave up the processor) so far.
long Wakeups(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// At the prompt with the target stopped, the program waits for a key
// instead of looking at the terminal every 55 ms (some 20 wakes a second);
// a key and a resized terminal are still answered at once.
TEST_F(TerminalSession, AnIdleProgramWaitsForAKeyOrAResize) {
    TmuxSession t(dir_, kProgram + " -XG");
    ASSERT_TRUE(t.WaitFor("SYSC morva_syscall")) << t.Screen();
    const int pid = t.ProgramPid();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long before = Wakeups(pid);
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_LE(Wakeups(pid) - before, 4);

    t.Keys("\"PRINTF '<&d>',6*7\" Enter");
    EXPECT_TRUE(t.WaitFor("<42>")) << t.Screen();
    // The resized terminal is cleared and drawn again without a key.
    t.Resize(100, 40);
    bool redrawn = false;
    for (int i = 0; i < 100 && !redrawn; ++i) {
        const std::string screen = t.Screen();
        redrawn = std::count(screen.begin(), screen.end(), '\n') >= 40 && screen.find("<42>") != std::string::npos;
        if (!redrawn) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(redrawn) << t.Screen();
}

}  // namespace
