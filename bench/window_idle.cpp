// What the idle window program costs: the demo loaded and stopped, and
// again after a run that stopped at a breakpoint, each over 30 s of its
// event loop (the user and system time of this process, which runs it; the
// X server's share is not counted), with the paints it made meanwhile. The
// references, measured alongside: the text-mode program idle on a pipe that
// stays open, and a bare Qt event loop with a shown window and the same
// 55 ms timer doing nothing (what any heartbeat costs on the machine). Goal:
// under 0.3 % of a core.
//
// The window program runs in this process (window_session.h): under
// xvfb-run for the X display, else offscreen.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "session_timing.h"
#include "ui/frame/mdi_client.h"
#include "ui/windows/cmd_window.h"
#include "window_session.h"

namespace {

constexpr double kSeconds = 30;
// Past the time a status text stays after the last command.
constexpr double kSettleSeconds = 4;

double OwnCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ProcessCpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), {});
    // The fields after the command name in parentheses; utime and stime are
    // the 14th and 15th of the line.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoul(field);
        if (i == 15) stime = std::stoul(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The text-mode program on the demo, its input a pipe held open.
struct IdleConsole {
    pid_t pid = -1;
    int input = -1;
    explicit IdleConsole(const std::string& dir) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(fds[0], 0);
            close(fds[1]);
            const int out = open("/dev/null", O_WRONLY);
            dup2(out, 1);
            dup2(out, 2);
            if (chdir(dir.c_str()) != 0) _exit(127);
            const std::string program = benchsession::ConsoleProgram();
            execl(program.c_str(), program.c_str(), "-XG", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[0]);
        input = fds[1];
    }
    ~IdleConsole() {
        if (pid <= 0) return;
        close(input);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

class PaintCount : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

// The bare event loop (this program run with --bare-loop): a shown window
// and a 55 ms timer that does nothing; prints its share of a core.
int BareLoop(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(400, 300);
    window.show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(55);
    double cpu = 0;
    auto start = benchwindow::Clock::now();
    QTimer::singleShot(static_cast<int>(kSettleSeconds * 1000), [&] {
        cpu = OwnCpuSeconds();
        start = benchwindow::Clock::now();
    });
    QTimer::singleShot(static_cast<int>((kSettleSeconds + 2 * kSeconds) * 1000), [&] {
        const double wall = std::chrono::duration<double>(benchwindow::Clock::now() - start).count();
        std::printf("%.3f\n", (OwnCpuSeconds() - cpu) / wall * 100);
        app.quit();
    });
    return app.exec();
}

struct Share {
    double percent = -1;
    int paints = 0;
};

Share MeasureIdle() {
    benchwindow::LoopUntil([] { return false; }, kSettleSeconds);
    PaintCount count;
    qApp->installEventFilter(&count);
    const double cpu = OwnCpuSeconds();
    const auto start = benchwindow::Clock::now();
    benchwindow::LoopUntil([] { return false; }, kSeconds);
    const double wall = std::chrono::duration<double>(benchwindow::Clock::now() - start).count();
    qApp->removeEventFilter(&count);
    return {(OwnCpuSeconds() - cpu) / wall * 100, count.paints};
}

}  // namespace

int main(int argc, char** argv) {
    using namespace benchsession;
    if (argc > 1 && std::string(argv[1]) == "--bare-loop") return BareLoop(argc, argv);
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    FILE* bare = popen(("'" + std::string(argv[0]) + "' --bare-loop 2>/dev/null").c_str(), "r");
    const std::string consoleDir = DemoDir("idle-console");
    const std::string windowDir = DemoDir("idle-window");
    Share loaded, stopped;
    double consoleShare = -1;
    std::string platform;
    bool ran = false;
    {
        IdleConsole console(consoleDir);
        ran = benchwindow::RunOnDemo(windowDir, [&](orv::ui::VQ_Frame& frame, orv::ui::EngineBridge& e) {
            platform = QGuiApplication::platformName().toStdString();
            const double consoleCpu = ProcessCpuSeconds(console.pid);
            const auto start = benchwindow::Clock::now();
            loaded = MeasureIdle();
            orv::ui::TCMDWindow& command = *frame.CommandWindow();
            frame.Client()->setActiveSubWindow(&command);
            command.Grid()->setFocus();
            benchwindow::TypeLine(command.Grid(), e, "BP .demo.c:35");
            benchwindow::TypeLine(command.Grid(), e, "G");
            stopped = MeasureIdle();
            const double wall = std::chrono::duration<double>(benchwindow::Clock::now() - start).count();
            consoleShare = (ProcessCpuSeconds(console.pid) - consoleCpu) / wall * 100;
        });
    }
    double bareShare = -1;
    if (bare != nullptr) {
        if (std::fscanf(bare, "%lf", &bareShare) != 1) bareShare = -1;
        pclose(bare);
    }
    RemoveDir(consoleDir);
    RemoveDir(windowDir);
    if (!ran || loaded.percent < 0) {
        std::printf("the window program did not load the demo\n");
        return 1;
    }
    std::printf("idle cost over %.0f s, window program on the %s platform (goal under 0.3 %% of a core)\n", kSeconds,
                platform.c_str());
    std::printf("  window program, demo loaded:           %.2f %% of a core, %d paints\n", loaded.percent,
                loaded.paints);
    std::printf("  window program, stopped after a run:   %.2f %% of a core, %d paints\n", stopped.percent,
                stopped.paints);
    std::printf("  text-mode program, idle on a pipe:     %.2f %% of a core\n", consoleShare);
    std::printf("  bare Qt event loop, 55 ms timer:       %.2f %% of a core\n", bareShare);
    return 0;
}
