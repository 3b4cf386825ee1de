// Runs the built program the way a person or a script does: fed from a pipe,
// and interactively under a real terminal (tmux).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

const std::string kProgram = std::string(ORV_BUILD_DIR) + "/bin/orvante-console";

class ConsoleProgram : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orv-console-XXXXXX";
        dir_ = mkdtemp(pattern);
        ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
        // The debugger starts only with a target configuration file.
        std::ofstream cfg(fs::path(dir_) / "ZVQV831Q.CFG", std::ios::binary);
        cfg << "; simulated board: the whole address space\r\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string Read(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    // Runs the program with input on a pipe; gives the exit status.
    int RunPiped(const std::string& input, std::string& output) {
        {
            std::ofstream f(fs::path(dir_) / "input.txt", std::ios::binary);
            f << input;
        }
        const std::string cmd = "cd '" + dir_ + "' && cat input.txt | '" + kProgram + "' > output.txt 2>&1";
        const int status = std::system(cmd.c_str());
        output = Read(fs::path(dir_) / "output.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The same under a file-size limit of fileLimit bytes, the signal of the
    // limit at its default as a shell leaves it. The output comes through a
    // pipe, which the limit does not touch. Gives the exit status, or 128 +
    // the signal that ended the program.
    int RunPipedUnderLimit(const std::string& input, rlim_t fileLimit, std::string& output) {
        {
            std::ofstream f(fs::path(dir_) / "input.txt", std::ios::binary);
            f << input;
        }
        int out[2];
        if (pipe(out) != 0) return -1;
        const pid_t child = fork();
        if (child == 0) {
            close(out[0]);
            const int in = open((dir_ + "/input.txt").c_str(), O_RDONLY);
            if (in < 0 || chdir(dir_.c_str()) != 0) _exit(126);
            dup2(in, STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{fileLimit, fileLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            execl(kProgram.c_str(), kProgram.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        output.clear();
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) output.append(buf, static_cast<size_t>(n));
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string dir_;
};

TEST_F(ConsoleProgram, PipedScriptRunsAndExits) {
    std::string out;
    ASSERT_EQ(RunPiped("VER\nN 10\nPRINTF '&d\\n',3\nPRINTF \"x=&d\\n\",3\nBOGUS\nEXIT\nVER\n", out), 0) << out;
    EXPECT_NE(out.find("ORVANTE"), std::string::npos) << out;
    EXPECT_NE(out.find("\n3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("x=3"), std::string::npos) << out;
    EXPECT_NE(out.find("コマンド エラー"), std::string::npos) << out;
    // Nothing after EXIT runs.
    EXPECT_EQ(out.find(">VER", out.find(">EXIT")), std::string::npos) << out;
    // The state file was written at shutdown, with the typed lines in it.
    const std::string state = Read(fs::path(dir_) / "ZVQV831Q.DAT");
    ASSERT_GE(state.size(), 1448u);
    EXPECT_NE(state.find("BOGUS"), std::string::npos);
}

TEST_F(ConsoleProgram, MissingConfigurationFileEndsTheProgram) {
    fs::remove(fs::path(dir_) / "ZVQV831Q.CFG");
    std::string out;
    EXPECT_EQ(RunPiped("VER\n", out), 255) << out;
    EXPECT_NE(out.find("ZVQV831Q.CFG"), std::string::npos) << out;
}

TEST_F(ConsoleProgram, EndOfInputEndsLikeExit) {
    std::string out;
    ASSERT_EQ(RunPiped("PRINTF 'a&db\\n',10", out), 0) << out;
    EXPECT_NE(out.find("a16b"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(fs::path(dir_) / "ZVQV831Q.DAT"));
}

TEST_F(ConsoleProgram, LogFileAndInputFile) {
    {
        std::ofstream f(fs::path(dir_) / "cmds.txt", std::ios::binary);
        f << "PRINTF 'from-file\\n'\n";
    }
    std::string out;
    ASSERT_EQ(RunPiped(">session.log\n<cmds.txt\nPRINTF 'done\\n'\n>\nEXIT\n", out), 0) << out;
    EXPECT_NE(out.find("from-file"), std::string::npos) << out;
    const std::string log = Read(fs::path(dir_) / "session.log");
    EXPECT_NE(log.find("from-file\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("done\r\n"), std::string::npos) << log;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\x1A');
}

// A log that grows past the file-size limit is the full disk: the message,
// the log closed at the limit, and the program goes on and saves its state.
TEST_F(ConsoleProgram, FileSizeLimitDuringALogWriteIsADiskFull) {
    std::string out;
    ASSERT_EQ(RunPipedUnderLimit(">big.log\nD 0,3FFF\nPRINTF 'still here\\n'\nEXIT\n", 8192, out), 0) << out;
    EXPECT_NE(out.find("ディスクがいっぱいです"), std::string::npos) << out;
    EXPECT_NE(out.find("still here"), std::string::npos) << out;
    EXPECT_EQ(fs::file_size(fs::path(dir_) / "big.log"), 8192u);
    const std::string state = Read(fs::path(dir_) / "ZVQV831Q.DAT");
    EXPECT_NE(state.find("still here"), std::string::npos) << "the state was saved at the end";
}

// The state file is saved at the end; when the disk is full the message is
// shown and the previous file stays for the next start.
TEST_F(ConsoleProgram, StateSaveOnAFullDiskKeepsThePreviousFile) {
    std::string out;
    ASSERT_EQ(RunPiped("PRINTF 'first run\\n'\nEXIT\n", out), 0) << out;
    const std::string previous = Read(fs::path(dir_) / "ZVQV831Q.DAT");
    ASSERT_NE(previous.find("first run"), std::string::npos);

    // #define texts long enough that the new file cannot fit.
    std::string script;
    for (int i = 0; i < 8; ++i) script += "DEF LONG" + std::to_string(i) + " " + std::string(150, '1') + "\n";
    ASSERT_EQ(RunPipedUnderLimit(script + "EXIT\n", 2048, out), 0) << out;
    EXPECT_NE(out.find("ディスクがいっぱいです"), std::string::npos) << out;
    EXPECT_EQ(Read(fs::path(dir_) / "ZVQV831Q.DAT"), previous);

    // The next start has the first run's history: Up recalls its line.
    ASSERT_EQ(RunPiped("N 10\n!PRINTF\nEXIT\n", out), 0) << out;
    EXPECT_NE(out.find("first run"), std::string::npos) << out;
}

// Every file the text-mode program writes, on a disk that takes nothing
// more: a small tmpfs filled up (where this process may mount one, in a
// mount namespace of its own) or a 1 KB file-size limit. WR and MLIST >
// report the full disk and keep the files they would have replaced, the
// state file keeps the previous run's, the log reports it and the program
// goes on; no work file is left behind.
class ConsoleFullDisk : public ConsoleProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConsoleFullDisk, EveryFileKeepsItsOldBytes) {
    const std::string mode = GetParam();
    if (mode == "tmpfs" && std::system("unshare -m --propagation private true > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "this process may not mount a file system";
    const fs::path dir(dir_);
    std::string out;
    ASSERT_EQ(RunPiped("PRINTF 'first run\\n'\nEXIT\n", out), 0) << out;
    fs::create_directories(dir / "seed");
    fs::create_directories(dir / "disk");
    for (const char* name : {"ZVQV831Q.CFG", "ZVQV831Q.DAT"}) fs::copy_file(dir / name, dir / "seed" / name);
    std::ofstream(dir / "seed/keep.s", std::ios::binary) << "S00600004844521B\r\nS70500000000FA\r\n";
    std::ofstream(dir / "seed/macros.mcr", std::ios::binary) << "* old macros\r\n";
    std::ofstream(dir / "seed/session.log", std::ios::binary) << "old log\r\n";

    std::string input;
    for (int i = 0; i < 12; ++i)
        input += "{M" + std::to_string(i) + "\nPRINTF '" + std::string(100, 'm') + "\\n'\n}\n";
    input += "WR keep.s,1000,1FFF\nMLIST > macros.mcr\n>session.log\nD 0,0FFF\n>\n"
             "PRINTF 'still here\\n'\nEXIT\n";
    std::ofstream(dir / "input.txt", std::ios::binary) << input;
    std::ofstream(dir / "full.sh", std::ios::binary)
        << "set -u\n"
           "cd '" << dir_ << "'\n"
           "if [ " << mode << " = tmpfs ]; then\n"
           "  mount -t tmpfs -o size=512k orv-full disk || exit 90\n"
           "fi\n"
           "cp seed/* disk/ && cd disk || exit 91\n"
           "limit=1\n"
           "if [ " << mode << " = tmpfs ]; then\n"
           "  dd if=/dev/zero of=filler bs=4096 > /dev/null 2>&1\n"
           "  limit=unlimited\n"
           "fi\n"
           "(ulimit -f $limit; exec '" << kProgram << "' < ../input.txt 2>&1) | cat > ../output.txt\n"
           "echo \"exit ${PIPESTATUS[0]}\"\n"
           "for f in keep.s macros.mcr ZVQV831Q.DAT; do\n"
           "  cmp -s $f ../seed/$f && echo \"$f kept\" || echo \"$f changed\"\n"
           "done\n"
           "ls -A | grep '^[.]' | sed 's/^/work file /'\n";
    const std::string run = mode == "tmpfs" ? "unshare -m --propagation private bash full.sh" : "bash full.sh";
    const std::string cmd = "cd '" + dir_ + "' && " + run + " > report.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string report = Read(dir / "report.txt");
    const std::string output = Read(dir / "output.txt");
    EXPECT_NE(report.find("exit 0\n"), std::string::npos) << report << output;
    for (const char* kept : {"keep.s kept", "macros.mcr kept", "ZVQV831Q.DAT kept"})
        EXPECT_NE(report.find(kept), std::string::npos) << report << output;
    EXPECT_EQ(report.find("work file"), std::string::npos) << report;
    size_t full = 0;
    for (size_t at = 0; (at = output.find("ディスクがいっぱいです", at)) != std::string::npos; ++at) ++full;
    EXPECT_GE(full, 4u) << "WR, MLIST, the log and the state file:\n" << output;
    EXPECT_EQ(output.find("Complete"), std::string::npos) << output;
    EXPECT_NE(output.find("still here"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Disk, ConsoleFullDisk, ::testing::Values("limit", "tmpfs"));

// WR killed in the middle of its write: the file it was replacing is whole.
// The board's 32 MB of RAM make a write of many seconds, killed as soon as
// its work file is there.
TEST_F(ConsoleProgram, AKilledWrKeepsTheOldFile) {
    const fs::path dir(dir_);
    std::ofstream(dir / "keep.s", std::ios::binary) << "S70500000000FA\r\n";
    std::ofstream(dir / "big.board", std::ios::binary) << "ram 0 0x1FFFFFF\n";
    std::ofstream(dir / "kill.sh", std::ios::binary)
        << "cd '" << dir_ << "'\n"
           "mkfifo input.fifo\n"
           "ZELSIM_BOARD=big.board '" << kProgram << "' < input.fifo > output.txt 2>&1 &\n"
           "pid=$!\n"
           "exec 3> input.fifo\n"
           "echo 'WR keep.s,0,1FFFFFF' >&3\n"
           "seen=no\n"
           "for i in $(seq 1 3000); do ls -A | grep -q '^[.]keep[.]s[.]' && { seen=yes; break; }; sleep 0.01; done\n"
           "kill -KILL $pid; wait $pid 2>/dev/null; exec 3>&-\n"
           "echo \"work file seen: $seen\"\n";
    ASSERT_EQ(std::system(("cd '" + dir_ + "' && bash kill.sh > report.txt 2>&1").c_str()), 0);
    EXPECT_NE(Read(dir / "report.txt").find("work file seen: yes"), std::string::npos)
        << Read(dir / "report.txt") << Read(dir / "output.txt");
    EXPECT_EQ(Read(dir / "keep.s"), "S70500000000FA\r\n");
}

// --help and --version answer and end: no session starts, so no state or
// memo file appears and no question waits for input. Any other unknown
// option still gets the option error and the session goes on.
TEST_F(ConsoleProgram, HelpAndVersionAnswerWithoutASession) {
    struct Case {
        const char* options;
        const char* says;
    };
    for (const Case c : {Case{"--help", "Usage: orvante-console"}, Case{"-XG --version", "orvante-console ORVANTE V831/V832 Version"}}) {
        const std::string cmd = "cd '" + dir_ + "' && timeout 10 '" + kProgram + "' " + c.options +
                                " < /dev/null > output.txt 2>&1";
        const int status = std::system(cmd.c_str());
        const std::string out = Read(fs::path(dir_) / "output.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.options << "\n" << out;
        EXPECT_EQ(out.find(c.says), 0u) << out;
        EXPECT_EQ(out.find("不正なオプション"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(fs::path(dir_) / "ZVQV831Q.DAT")) << c.options;
        EXPECT_FALSE(fs::exists(fs::path(dir_) / "Memo.VQ")) << c.options;
    }
    std::string out;
    ASSERT_EQ(system(("cd '" + dir_ + "' && '" + kProgram + "' --help > usage.txt").c_str()), 0);
    const std::string usage = Read(fs::path(dir_) / "usage.txt");
    for (const char* option : {"-D<folder>", "@<file>", "--run-wait=", "-XG", "-ZEL<n>", "-KEY<file>"})
        EXPECT_NE(usage.find(option), std::string::npos) << option << "\n" << usage;

    const std::string cmd = "cd '" + dir_ + "' && echo EXIT | '" + kProgram + "' --helpful > output.txt 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    out = Read(fs::path(dir_) / "output.txt");
    EXPECT_NE(out.find("不正なオプション指定 : --helpful"), std::string::npos) << out;
}

// The interactive program under a real terminal: type a line, recall it with
// the Up key, edit it and run it.
TEST_F(ConsoleProgram, InteractiveRecallEditAndRun) {
    if (std::system("command -v tmux > /dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t(dir_, kProgram);
    ASSERT_TRUE(t.WaitFor(">")) << t.Screen();
    t.Keys("\"N 10\" Enter");
    t.Keys("\"PRINTF '<&d>',12\" Enter");
    ASSERT_TRUE(t.WaitFor("<12>")) << t.Screen();
    // Up recalls the line; the cursor keys and Backspace edit it.
    t.Keys("Up");
    ASSERT_TRUE(t.WaitFor("<12>\n>PRINTF '<&d>',12")) << t.Screen();
    t.Keys("BSpace BSpace 34 Left Left 9 Enter");
    ASSERT_TRUE(t.WaitFor("<934>")) << t.Screen();
    t.Keys("EXIT Enter");
    for (int i = 0; i < 200 && !std::filesystem::exists(dir_ + "/ZVQV831Q.DAT"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/ZVQV831Q.DAT"));
}

}  // namespace
