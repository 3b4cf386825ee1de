// Runs started from the keyboard, timed as a user sees them: the same
// counting loop (RD from an S-record file) is started by typing
// "G =1000" (the prompt stays usable while the target runs) and
// "G =1000,/W" (the command waits for the stop), and timed from the Enter
// key to the stop report. The text-mode program runs in a tmux terminal of
// its own; the window program under an Xvfb display of its own, typed into
// with xdotool. The stop report is watched for in the command log (the >
// command) that each session's start-up macro opens. The figure is the
// time of the waiting run over that of the background run, round by round
// (goal: at least 0.9 in both programs).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "loop_programs.h"
#include "session_timing.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using benchspread::Spread;
using benchspread::Text;
using benchsession::Shell;

// About 360 M instructions: a second or more of the simulated CPU.
constexpr uint32_t kIterations = 40000000;
constexpr int kRounds = 5;
// The register display that reports each stop in the log.
constexpr char kStopText[] = "    PC:";
constexpr auto kStopLimit = std::chrono::seconds(120);

// The text a shell command printed, its last line end removed.
std::string ShellOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// A folder with the board's configuration, the project file, the loop as
// S-records and a start-up macro that opens the command log and reads the
// loop into memory.
std::string LoopFolder(const std::string& name) {
    const std::string dir = benchsession::ScratchDir(name);
    fs::copy_file(benchsession::BuildDir() + "/examples/demo/ZVQV831Q.QPJ", dir + "/ZVQV831Q.QPJ");
    benchsession::WriteText(dir + "/loop.s",
                            benchloops::SRecords(benchloops::assemble(benchloops::aluLoop(kIterations))));
    benchsession::WriteText(dir + "/init.mcr", "> run.log\nRD loop.s\n");
    fs::create_directories(dir + "/run");
    fs::permissions(dir + "/run", fs::perms::owner_all);
    return dir;
}

// The session has read the loop and waits at its prompt.
bool Ready(const std::string& log) {
    if (!WaitUntil([&] { return benchsession::ReadText(log).find("RD loop.s") != std::string::npos; },
                   std::chrono::seconds(60)))
        return false;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return true;
}

// Seconds from typing the line (type sends it with its Enter) to the next
// stop report in the log; negative when none came.
double KeyToStop(const std::string& log, const std::function<void(const std::string&)>& type,
                 const std::string& line) {
    const size_t before = Count(benchsession::ReadText(log), kStopText);
    const auto t0 = Clock::now();
    type(line);
    while (Clock::now() - t0 < kStopLimit) {
        if (Count(benchsession::ReadText(log), kStopText) > before) {
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            // The waiting run's prompt comes back after its report.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return s;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

// Rounds of both runs, each round a background run and a waiting run.
struct Runs {
    Spread background;
    Spread waiting;
    Spread share;  // waiting time / background time, round by round
};

Runs Measure(const std::string& log, const std::function<void(const std::string&)>& type) {
    std::vector<double> g, w, share;
    for (int i = 0; i < kRounds; ++i) {
        const double a = KeyToStop(log, type, "G =1000");
        const double b = KeyToStop(log, type, "G =1000,/W");
        if (a <= 0 || b <= 0) return {};
        g.push_back(a);
        w.push_back(b);
        share.push_back(b / a);
    }
    return {benchspread::SpreadOf(g), benchspread::SpreadOf(w), benchspread::SpreadOf(share)};
}

void Report(const char* program, const Runs& r) {
    if (!r.share.valid) {
        std::printf("%s: the runs did not stop as expected\n", program);
        return;
    }
    std::printf("%s: G %s s, G ,/W %s s; G runs at %s of G ,/W (goal 0.9)\n", program,
                Text(r.background, "%.2f").c_str(), Text(r.waiting, "%.2f").c_str(),
                Text(r.share, "%.2f").c_str());
}

// The text-mode program in a tmux terminal of its own.
void Terminal() {
    if (!benchsession::HaveProgram("tmux")) {
        std::printf("terminal: tmux is missing\n");
        return;
    }
    const std::string dir = LoopFolder("kbd-term");
    const std::string tmux = "tmux -L orv-bench-kbd-" + std::to_string(getpid()) + " ";
    Shell(tmux + "new-session -d -s t -x 120 -y 40 \"cd '" + dir + "' && '" + benchsession::ConsoleProgram() +
          "' -XG\"");
    const std::string log = dir + "/run.log";
    if (Ready(log)) {
        Report("terminal", Measure(log, [&](const std::string& line) {
                   Shell(tmux + "send-keys -t t -l '" + line + "' \\; send-keys -t t Enter");
               }));
    } else {
        std::printf("terminal: the session did not come up\n");
    }
    Shell(tmux + "kill-server 2>/dev/null");
    benchsession::RemoveDir(dir);
}

// An X display of its own, for as long as it lives.
class Display {
public:
    Display() {
        int fds[2];
        if (pipe(fds) != 0) return;
        // A child must not write out what this process printed so far.
        std::fflush(stdout);
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~Display() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The window program under Xvfb, typed into with xdotool.
void Window() {
    if (!benchsession::HaveProgram("Xvfb") || !benchsession::HaveProgram("xdotool")) {
        std::printf("window program: Xvfb or xdotool is missing\n");
        return;
    }
    Display display;
    if (display.Name().empty()) {
        std::printf("window program: Xvfb did not start\n");
        return;
    }
    const std::string dir = LoopFolder("kbd-window");
    const std::string env = "DISPLAY=" + display.Name() + " ";
    std::fflush(stdout);
    const pid_t program = fork();
    if (program == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("DISPLAY", display.Name().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("ORVANTE_PRINT_POSITIONS", "1", 1);
        const std::string out = dir + "/program.log";
        if (!freopen(out.c_str(), "w", stdout) || !freopen(out.c_str(), "a", stderr)) _exit(127);
        const std::string bin = std::string(ORV_BIN_DIR) + "/orvante";
        execl(bin.c_str(), bin.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string log = dir + "/run.log";
    std::string window;
    WaitUntil(
        [&] {
            window = ShellOutput(env + "xdotool search --onlyvisible --name '^ORVANTE-V831/2-QX$' 2>/dev/null | head -1");
            return !window.empty();
        },
        std::chrono::seconds(60));
    if (!window.empty() && Ready(log)) {
        Shell(env + "xdotool windowfocus --sync " + window + " 2>/dev/null");
        // The command window takes the keys: its window-bar button.
        const std::string place = ShellOutput("grep '^button 542 ' '" + dir + "/program.log' | tail -1 | cut -d' ' -f3-");
        if (!place.empty()) Shell(env + "xdotool mousemove " + place + " click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Report("window program", Measure(log, [&](const std::string& line) {
                   // type takes every word after it as text: the Enter key is a command of its own.
                   Shell(env + "xdotool type --delay 0 '" + line + "' && " + env + "xdotool key Return");
               }));
    } else {
        std::printf("window program: the session did not come up\n");
    }
    kill(program, SIGTERM);
    waitpid(program, nullptr, 0);
    benchsession::RemoveDir(dir);
}

}  // namespace

int main() {
    std::printf("%u loop rounds (%u M instructions); median (range) of %d rounds\n", kIterations,
                kIterations / 1000000 * 9, kRounds);
    Terminal();
    Window();
    return 0;
}
