// The 10,000-line memory listing `D 0,270FF` typed into the window
// program's command window, timed as the user sees it: from the Enter key
// to the paint that shows the listing's last line. The reference is the
// same listing in the text-mode program through a pipe, from sessions that
// differ only in the number of listings. Goal: within 2x of the reference.
//
// The window program runs in this process (window_session.h): under
// xvfb-run for the X display, else offscreen.
#include <cstdio>
#include <string>
#include <vector>

#include "session_timing.h"
#include "spread.h"
#include "ui/frame/mdi_client.h"
#include "ui/windows/cmd_window.h"
#include "window_session.h"

namespace {

using benchwindow::Clock;

constexpr const char* kListing = "D 0,270FF";
// The address of the listing's last line.
constexpr const char* kLastLine = "000270F0";
constexpr int kRounds = 5;

using Figures = std::vector<double>;  // seconds, round by round

// Notes a paint of the command window's grid while the engine waits for a
// key: what it shows is the engine's last word.
class IdlePaint : public QObject {
public:
    explicit IdlePaint(orv::ui::EngineBridge& e) : engine_(e) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && benchwindow::Idle(engine_)) seen = true;
        return false;
    }
    bool seen = false;

private:
    orv::ui::EngineBridge& engine_;
};

bool ShowsLastLine(orv::ui::EngineBridge& e, orv::ui::TCMDWindow& command) {
    for (int row = command.FirstScreenRow(); row < e.ScreenRows(); ++row)
        if (e.RowText(row).rfind(kLastLine, 0) == 0) return true;
    return false;
}

// The listing in the window program, round by round; empty when a round
// did not end with its last line on screen.
Figures WindowRounds(orv::ui::VQ_Frame& frame, orv::ui::EngineBridge& e) {
    using benchwindow::LoopUntil;
    Figures f;
    orv::ui::TCMDWindow& command = *frame.CommandWindow();
    frame.Client()->setActiveSubWindow(&command);
    command.Grid()->setFocus();
    IdlePaint painted(e);
    command.Grid()->installEventFilter(&painted);
    for (int round = 0; round < kRounds; ++round) {
        // A short command first, so that every round starts alike.
        benchwindow::TypeLine(command.Grid(), e, "? 1");
        benchwindow::Type(command.Grid(), kListing);
        LoopUntil([] { return false; }, 0.2);
        painted.seen = false;
        const auto start = Clock::now();
        benchwindow::Key(command.Grid(), Qt::Key_Return, QStringLiteral("\r"));
        if (!LoopUntil([&] { return benchwindow::Idle(e) && painted.seen; }, 120)) return {};
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        if (!ShowsLastLine(e, command)) return {};
        f.push_back(s);
    }
    command.Grid()->removeEventFilter(&painted);
    return f;
}

}  // namespace

int main() {
    using namespace benchsession;
    // The text-mode program through a pipe: one listing is the difference
    // of sessions with three and with one, paired.
    const std::string pipeDir = DemoDir("listing-pipe");
    Figures pipe;
    for (int round = 0; round < kRounds; ++round) {
        auto session = [&](int listings) {
            std::string script;
            for (int i = 0; i < listings; ++i) script += std::string(kListing) + "\n";
            return TimeProcess(Console(), pipeDir, script + "EXIT\n");
        };
        const double one = session(1);
        const double three = session(3);
        if (one < 0 || three < 0) {
            std::printf("the text-mode session failed (is %s built?)\n", ConsoleProgram().c_str());
            return 1;
        }
        pipe.push_back((three - one) / 2);
    }
    RemoveDir(pipeDir);

    const std::string windowDir = DemoDir("listing-window");
    Figures window;
    std::string platform;
    const bool ran = benchwindow::RunOnDemo(windowDir, [&](orv::ui::VQ_Frame& frame, orv::ui::EngineBridge& e) {
        platform = QGuiApplication::platformName().toStdString();
        window = WindowRounds(frame, e);
    });
    RemoveDir(windowDir);
    if (!ran || window.empty()) {
        std::printf("the window program's listing did not come to its end on screen\n");
        return 1;
    }
    std::printf("10,000-line listing (%s), window program on the %s platform\n", kListing, platform.c_str());
    const benchspread::Spread w = benchspread::SpreadOf(window);
    const benchspread::Spread p = benchspread::SpreadOf(pipe);
    std::printf("  window program, Enter to the last line on screen: %.3f s (median of %d, %.3f-%.3f)\n", w.median,
                kRounds, w.low, w.high);
    std::printf("  text-mode program through a pipe:                 %.3f s (median of %d, %.3f-%.3f)\n", p.median,
                kRounds, p.low, p.high);
    std::printf("  ratio %.2fx (goal within 2x)\n", w.median / p.median);
    return 0;
}
