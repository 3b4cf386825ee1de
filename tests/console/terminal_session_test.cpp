// The interactive program in a real terminal (tmux) on the demo project:
// a signal gives the terminal back, Esc answers a question at once, and a
// background run is shown while what is typed meanwhile is kept.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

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
