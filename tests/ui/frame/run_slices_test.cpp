// A run started from the keyboard in the window program has the time while
// the target runs, not only a slice per heartbeat tick: with no tick given
// at all, only the event loop running, a counting loop typed away with G
// (in the background) runs to its HALT.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <fstream>
#include <vector>

#include "target/v830/v830_asm.h"
#include "ui/support/demo_frame_test.h"
#include "ui/windows/cmd_window.h"

namespace orv::ui::testing {
namespace {

constexpr uint32_t kLoop = 0x20000;

// r11 counts down from 5,000,000 to its HALT: ten million instructions,
// many slices of the probe's polls.
std::vector<uint16_t> CountDown() {
    std::vector<uint16_t> code;
    uint32_t address = kLoop;
    for (const char* line : {"MOVHI 4C, r0, r11", "MOVEA 4B40, r11, r11", "ADD -1, r11", "BNZ 20008", "HALT"}) {
        const AsmResult r = AssembleInstruction(line, address, NumberEvaluator(16));
        EXPECT_TRUE(r.ok) << line << ": " << r.error;
        code.insert(code.end(), r.halfwords.begin(), r.halfwords.end());
        address += static_cast<uint32_t>(2 * r.halfwords.size());
    }
    return code;
}

class RunSlices : public DemoFrameTest {
protected:
    void SetUp() override {
        DemoFrameTest::SetUp();
        // No host service hook: a plain G runs in the background.
        std::ofstream("init.mcr", std::ios::trunc) << "PRINTF 'no program'\n";
    }
};

TEST_F(RunSlices, ARunTypedAwayGoesOnWithoutHeartbeats) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(BeatUntil(frame, [&] { return OutputHas("no program") && Idle(); }, 300));
        zelsim::Simulator& board = zelsim::Simulator::instance();
        ASSERT_TRUE(board.loadHalfwords(kLoop, CountDown()));
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        QTest::keyClicks(command.Grid(), "G =20000");
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        // The heartbeat hands the line over and starts the run.
        ASSERT_TRUE(BeatUntil(frame, [&] { return engine_.TargetRunning(); }, 300));
        // Only the event loop from here: no heartbeat tick.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (engine_.TargetRunning() && std::chrono::steady_clock::now() < limit) QApplication::processEvents();
        EXPECT_FALSE(engine_.TargetRunning());
        EXPECT_EQ(board.reg(11), 0u);
        EXPECT_GE(board.cpu().cycles(), 10000000u);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }, 300));
    });
}

}  // namespace
}  // namespace orv::ui::testing
