// The data image of tool-chain mode 4 on a loaded program: xfer.elf links
// its initialised data at 0x100000 and names its image at 0x8000 through
// the linker's symbols __xfer, __data, __edata and __erdata.
#include <gtest/gtest.h>

#include <vector>

#include "program/load_test_support.h"
#include "target/probe/probe_layer.h"

namespace orv {
namespace {

using namespace testing_support;

TEST_F(LoadTest, ModeFourDownloadsInitialisedDataToItsImage) {
    const std::vector<uint8_t> data = {0x0D, 0xF0, 0xFE, 0xCA, 0xEF, 0xBE, 0xAD, 0x0B};
    const std::vector<uint8_t> zeros(8, 0);
    S().options.ToolChainMode = 4;
    const std::string out = Load("L", FixturePath("v830/xfer.elf"));
    ASSERT_EQ(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
    EXPECT_EQ(TargetBytes(0x8000, 8), data);
    EXPECT_EQ(TargetBytes(0x100000, 8), zeros) << "nothing lands where the data is linked";

    // LP reloads the program through the image the last symbol load found.
    ASSERT_EQ(ProbeWriteBlock(zeros.data(), 0x8000, 8), 0);
    Load("LP", FixturePath("v830/xfer.elf"));
    EXPECT_EQ(TargetBytes(0x8000, 8), data);
    EXPECT_EQ(TargetBytes(0x100000, 8), zeros);

    // Other modes download the data where it is linked.
    S().options.ToolChainMode = 16;
    Load("L", FixturePath("v830/xfer.elf"));
    EXPECT_EQ(TargetBytes(0x100000, 8), data);
}

}  // namespace
}  // namespace orv
