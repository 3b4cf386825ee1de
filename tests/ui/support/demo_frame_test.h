// The window program on the demo with the real engine and the simulated
// probe: the demo's files copied into the test's folder, heartbeats given by
// hand, and what the command window shows.
#pragma once

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>

#include "ui/app/owl_main.h"
#include "ui/bridge/core_engine_bridge.h"
#include "ui/frame/mdi_client.h"
#include "ui/support/ui_test_support.h"
#include "ui/windows/cmd_window.h"
#include "zelsim/simulator.h"

namespace orv::ui::testing {

// What the status bar shows for a search that found nothing, and the
// register window's key hint that takes its place when its time is up.
inline const QString kNotFoundText = QStringLiteral("検索文字列が見つかりませんでした");
inline const QString kRegisterHint = QStringLiteral("1:Zoom 2:NxtWin 3:Init");

inline void SaveArtifact(QWidget& widget, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(ORV_BUILD_DIR) / "artifacts";
    std::filesystem::create_directories(dir);
    widget.grab().save(QString::fromStdString((dir / name).string()));
}

// The real engine, counting the switches into it.
class CountingBridge : public CoreEngineBridge {
public:
    void Resume() override {
        ++resumes;
        CoreEngineBridge::Resume();
    }
    void ProcessInput() override {
        ++resumes;
        CoreEngineBridge::ProcessInput();
    }
    int resumes = 0;
};

class DemoFrameTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path demo = fs::path(ORV_BUILD_DIR) / "examples/demo";
        for (const char* name : {"demo.elf", "demo.c", "crt0.s", "ZVQV831Q.CFG", "init.mcr"})
            fs::copy_file(demo / name, name);
        fs::copy_file(fs::path(ORV_SOURCE_DIR) / "examples/demo/ZVQV831Q.QPJ", "ZVQV831Q.QPJ");
        // A run polls its keys by the clock.
        host_.services().tickStep = 1;
        // The board of an earlier test keeps its memory and breaks.
        zelsim::Simulator::fresh();
    }
    ProgramStart Start() { return ProgramStart{"", "/opt/orv/bin/orvante", lockFolder_, ""}; }
    // Runs the program with check inside its event loop once the frame is
    // ready; the frame closes after it, a failed assertion included.
    void RunProgram(const std::function<void(VQ_Frame&)>& check) {
        bool checked = false;
        WhenFrameReady([&](VQ_Frame& frame) {
            check(frame);
            checked = true;
            frame.close();
        });
        EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
        EXPECT_TRUE(checked);
    }
    // The program in the build's bin folder, beside the I/O definition files
    // the build ships there.
    ProgramStart StartBesideDefinitions() { return ProgramStart{"", ORV_BUILD_DIR "/bin/orvante", lockFolder_, ""}; }

    // Heartbeats, each after an idle pass of the loop, until done says so.
    bool BeatUntil(VQ_Frame& frame, const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            QApplication::processEvents();
            frame.IdlePass();
            ticks_.Tick();
        }
        return done();
    }
    void Beats(VQ_Frame& frame, int n) {
        BeatUntil(frame, [] { return false; }, n);
    }
    // The demo's start-up has run to its end: the program is loaded (its
    // "SYSC" line shown) and the engine waits for a command.
    bool Loaded(VQ_Frame& frame) {
        return BeatUntil(frame, [&] { return OutputHas("SYSC") && Idle(); }, 300);
    }
    // A command line typed into the command window, run to its end.
    void TypeCommand(VQ_Frame& frame, const QString& line) {
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        QTest::keyClicks(command.Grid(), line);
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
    }
    bool Idle() {
        return engine_.InterpreterWait() == 1 && !engine_.FeedingTypeAhead() && !engine_.TargetRunning();
    }
    // The screen row of the code area that shows the line, or -1.
    int CodeRowOf(const std::string& number) {
        for (int row = 1; row < engine_.CodeScreenRows() - 1; ++row)
            if (engine_.RowText(row).find(number + "|") != std::string::npos) return row;
        return -1;
    }
    bool OutputHas(const std::string& text) {
        for (int row = 0; row < engine_.ScreenRows(); ++row)
            if (engine_.RowText(row).find(text) != std::string::npos) return true;
        std::string line;
        for (int n = 0; engine_.OutputLine(n, line, n == 0); ++n)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    CountingBridge engine_;
};

}  // namespace orv::ui::testing
