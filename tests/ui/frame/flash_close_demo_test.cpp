// Closing the window program while the flash buffer holds a sector not yet
// written (the README's flash example: the example board's device at
// 400000 and E into it), with the real engine and the simulated probe: the
// question warns and says that OK drops the sector; Cancel keeps it in the
// buffer, unwritten; OK ends the program without programming it. EXIT, by
// contrast, writes the sector back before its question.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/string_table.h"
#include "resources/string_names.h"
#include "ui/support/demo_frame_test.h"
#include "views/frame/window_side_state.h"
#include "zelsim/simulator.h"

namespace orv::ui::testing {
namespace {

class FlashClose : public DemoFrameTest {
protected:
    void SetUp() override {
        DemoFrameTest::SetUp();
        std::ofstream("ZVQV831Q.CFG", std::ios::binary | std::ios::app)
            << "MAP 400000,47FFFF\r\nFLASH_MEM 400000,47FFFF,BOTTOM,16\r\n";
        zelsim::Simulator::instance().useBoardFile(ORV_SOURCE_DIR "/tests/fixtures/zelsim/example.board");
        ASSERT_EQ(zelsim::Simulator::instance().boardError(), "");
    }
    // The device's erase and program requests since the board started.
    static bool Programmed() {
        for (const std::string& line : zelsim::Simulator::instance().flashLog())
            if (line.find("rase") != std::string::npos || line.find("rogram") != std::string::npos) return true;
        return false;
    }
    static bool Dirty() { return WindowSide().Flash.BufferDirty && WindowSide().Flash.BufferDirty(); }
    // A sector of the device changed in the buffer, not yet written.
    void DirtySector(VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        TypeCommand(frame, QStringLiteral("E 400000,12"));
        ASSERT_TRUE(Dirty());
        ASSERT_FALSE(Programmed());
    }
};

TEST_F(FlashClose, ClosingWarnsAndDropsTheUnwrittenSector) {
    RunProgram([&](VQ_Frame& frame) {
        DirtySector(frame);
        host_.services().boxAnswers.push_back(MbAnswerCancel);
        frame.close();
        ASSERT_EQ(Boxes().size(), 1u);
        const std::string& question = Boxes()[0].text;
        EXPECT_NE(question.find(StringTableEntry(str::kFlashBufferDirtyQuestion)), std::string::npos) << question;
        EXPECT_NE(question.find(StringTableEntry(str::kFlashSectorsDropped)), std::string::npos) << question;
        // Cancel: the session goes on with the sector in the buffer.
        EXPECT_TRUE(frame.isVisible());
        EXPECT_TRUE(Dirty());
        EXPECT_FALSE(Programmed());
        host_.services().boxAnswers.push_back(MbAnswerOk);
    });
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, Boxes()[0].text);
    EXPECT_FALSE(Programmed()) << "OK drops the sector, as the question says";
}

TEST_F(FlashClose, ExitWritesTheSectorBackBeforeItsQuestion) {
    RunProgram([&](VQ_Frame& frame) {
        DirtySector(frame);
        host_.services().boxAnswers.push_back(MbAnswerCancel);
        TypeCommand(frame, QStringLiteral("EXIT"));
        ASSERT_TRUE(BeatUntil(frame, [&] { return !Boxes().empty(); }, 50));
        EXPECT_EQ(Boxes()[0].text, StringTableEntry(str::kEndingProgram));
        EXPECT_TRUE(Programmed());
        EXPECT_FALSE(Dirty());
    });
}

}  // namespace
}  // namespace orv::ui::testing
