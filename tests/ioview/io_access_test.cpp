// The guarded entry points and the register access of the window side,
// against the simulated board with the engine waiting at its prompt.
#include <gtest/gtest.h>

#include "engine/host/coroutine.h"
#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/host/runtime_state.h"
#include "io_pane_test_support.h"
#include "ioview/io_core.h"

namespace orv {
namespace {

using testing_support::IoPaneTest;

constexpr const char* kRegisters = R"(
R1 : "one address" = { size word; valid 0xFFFF, 0xFFFF; address 0x100; }, { value (15-0) "V" = put : [%04x]; };
R2 : "two addresses" = { size word; valid 0xFFFF, 0xFFFF; address 0x100, 0x104; }, { value (15-0) "V" = put : [%04x]; };
R0 : "no size" = { valid 0xFF, 0xFF; address 0x140; }, { value (7-0) "V" = put : [%02x]; };
RN : "not read" = { size long; valid 0xFFFFFFFF : NOREAD, 0; address 0x180; }, { value (31-0) "V" = put : [%08x]; };
)";

class IoAccessTest : public IoPaneTest {
protected:
    void SetUp() override {
        IoPaneTest::SetUp();
        ASSERT_EQ(Load(kRegisters), 4) << Cp932ToUtf8(IODefErrorMessage());
    }
};

TEST_F(IoAccessTest, SizedPortAccessInTheTargetsByteOrder) {
    SetPort(0x200, 0x89ABCDEF, 4);
    struct Case {
        uint16_t size;
        uint32_t read;
        bool touches;
    };
    for (const Case c : {Case{1, 0xEF, true}, Case{2, 0xCDEF, true}, Case{4, 0x89ABCDEF, true}, Case{0, 0, false},
                         Case{3, 0, false}}) {
        const unsigned before = PortReads();
        uint32_t value = 0xDEAD;
        EXPECT_TRUE(IOPortReadSized(0x200, c.size, value)) << c.size;
        EXPECT_EQ(value, c.read) << c.size;
        EXPECT_EQ(PortReads() - before, c.touches ? 1u : 0u) << c.size;
    }
    EXPECT_TRUE(IOPortWriteSized(0x300, 0x11223344, 2));
    EXPECT_EQ(Port(0x300, 4), 0x3344u) << "only the low 16 bits";
    EXPECT_TRUE(IOPortWriteSized(0x304, 0x11223344, 1));
    EXPECT_EQ(Port(0x304, 4), 0x44u);
    const unsigned writes = PortWrites();
    EXPECT_TRUE(IOPortWriteSized(0x308, 1, 0));
    EXPECT_EQ(PortWrites(), writes);
}

TEST_F(IoAccessTest, OneAddressIsReadBackAfterAWrite) {
    SetPort(0x100, 0x1234, 2);
    Select("R1");
    EXPECT_EQ(SelectedIONode().Value, 0x1234u);
    SelectedIONode().Value = 5;
    const unsigned reads = PortReads();
    EXPECT_TRUE(IORegisterWrite());
    EXPECT_EQ(Port(0x100, 2), 5u);
    EXPECT_EQ(PortReads() - reads, 1u) << "read back at once";
    EXPECT_EQ(SelectedIONode().Value, 5u);
}

TEST_F(IoAccessTest, TwoAddressesReadTheSecondAndWriteBoth) {
    SetPort(0x100, 0x1111, 2);
    SetPort(0x104, 0x2222, 2);
    Select("R2");
    EXPECT_EQ(SelectedIONode().Value, 0x2222u) << "read at the second address";
    EXPECT_EQ(Row(1).substr(0, 30), " Address : 00000100 (00000104)");
    SelectedIONode().Value = 5;
    const unsigned reads = PortReads();
    EXPECT_TRUE(IORegisterWrite());
    EXPECT_EQ(Port(0x100, 2), 5u);
    EXPECT_EQ(Port(0x104, 2), 5u);
    EXPECT_EQ(PortReads(), reads) << "nothing is read back";
}

TEST_F(IoAccessTest, ARegisterWithoutSizeIsNeverAccessed) {
    SetPort(0x140, 0x77, 1);
    const unsigned reads = PortReads();
    const unsigned writes = PortWrites();
    Select("R0");
    EXPECT_TRUE(IORegisterForceRead());
    EXPECT_EQ(SelectedIONode().Value, 0u);
    SelectedIONode().Value = 9;
    EXPECT_TRUE(IORegisterWrite());
    EXPECT_EQ(PortReads(), reads);
    EXPECT_EQ(PortWrites(), writes);
    EXPECT_EQ(Port(0x140, 1), 0x77u);
}

TEST_F(IoAccessTest, ARegisterMarkedNIsReadOnlyOnRequest) {
    SetPort(0x180, 0xCAFEF00D, 4);
    const unsigned reads = PortReads();
    Select("RN");
    EXPECT_EQ(PortReads(), reads) << "selecting it reads nothing";
    EXPECT_EQ(Row(2).substr(0, 19), " Data    : ????????");
    EXPECT_TRUE(IORegisterRead());
    EXPECT_EQ(PortReads(), reads) << "nor does an automatic read";
    EXPECT_TRUE(IORegisterForceRead());
    EXPECT_EQ(PortReads(), reads + 1);
    EXPECT_EQ(SelectedIONode().Value, 0xCAFEF00Du);
    EXPECT_EQ(SelectedIONode().Flags & kIONodeNotRead, 0) << "counts as read";
    EXPECT_NE(SelectedIONode().Flags & kIONodeNoAutoRead, 0) << "still never read automatically";
}

TEST_F(IoAccessTest, APendingMessageSkipsPortAccessUntilShown) {
    SetPort(0x100, 0x4321, 2);
    PendingMessage() = 5;
    const unsigned reads = PortReads();
    uint32_t value = 1;
    EXPECT_FALSE(IOPortReadSized(0x100, 2, value));
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(PortReads(), reads) << "the target is not touched";
    // Entries that do not access ports still run.
    uint32_t n = 0;
    EXPECT_EQ(IOEvalText("10", n, 16), 0);
    EXPECT_EQ(n, 0x10u);
    PendingMessage() = 0;  // shown by the heartbeat
    EXPECT_TRUE(IOPortReadSized(0x100, 2, value));
    EXPECT_EQ(value, 0x4321u);
}

TEST_F(IoAccessTest, TheEnginesErrorFlagSurvivesFailuresAndSuccesses) {
    ErrorFlag() = 7;
    sim_->injectFailure(zelsim::ZelFn::InIo, ZEL_E_READ);
    uint32_t value = 1;
    EXPECT_FALSE(IOPortReadSized(0x100, 2, value)) << "the failure reaches the caller";
    EXPECT_EQ(ErrorFlag(), 7);
    sim_->injectFailure(zelsim::ZelFn::OutIo, ZEL_E_WRITE);
    EXPECT_FALSE(IOPortWriteSized(0x100, 1, 2));
    EXPECT_EQ(ErrorFlag(), 7);
    EXPECT_TRUE(IOPortReadSized(0x100, 2, value));
    EXPECT_EQ(IOEvalText("nonsense(", value, 16), 1);
    EXPECT_EQ(ErrorFlag(), 7);
    ErrorFlag() = 0;
}

TEST_F(IoAccessTest, ValueTextsLeaveTheEnginesCommandLineAlone) {
    InterpState& ip = Interp();
    const std::string line = "D 100,200";
    std::copy(line.begin(), line.end() + 1, ip.CommandBuffer.begin());
    ip.ScanPointer = ip.CommandBuffer.data() + 2;
    ip.Radix = 10;
    struct Case {
        const char* text;
        int radix;
        int result;
        uint32_t value;
    };
    for (const Case c : {Case{"1F", 16, 0, 0x1F},       // hexadecimal although the command radix is 10
                         Case{"10+1", 16, 0, 0x11},     // an expression
                         Case{"48", 10, 0, 48},
                         Case{"$30", 10, 0, 0x30},      // a base prefix
                         Case{"17", 8, 0, 15},
                         Case{"1G", 16, 1, 0},
                         Case{"", 10, 1, 0}}) {
        uint32_t value = 0;
        EXPECT_EQ(IOEvalText(c.text, value, c.radix), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_STREQ(ip.CommandBuffer.data(), "D 100,200") << c.text;
        EXPECT_EQ(ip.ScanPointer, ip.CommandBuffer.data() + 2) << c.text;
        EXPECT_EQ(ip.Radix, 10) << c.text;
    }
    ip.Radix = 16;
    // The engine goes on as if nothing happened.
    EXPECT_NE(Out("? 2+3").find("5"), std::string::npos);
}

TEST_F(IoAccessTest, GuardsNestAndLeaveTheOuterTrapArmed) {
    const uint32_t depth = Runtime().TrapDepth;
    bool innerLanded = false;
    bool outerArmedAfterInner = false;
    const IoGuardOutcome outer = IoRunGuarded(false, [&] {
        innerLanded = !IoRunGuarded(false, [] { AbortToMainLoop(); }).Completed;
        outerArmedAfterInner = IsTrapSaved();
        AbortToMainLoop();  // must land in the outer guard, not escape
    });
    EXPECT_TRUE(innerLanded);
    EXPECT_TRUE(outerArmedAfterInner);
    EXPECT_FALSE(outer.Completed);
    EXPECT_EQ(Runtime().TrapDepth, depth);
    EXPECT_TRUE(host_.services().boxes.empty()) << "no abort without a landing point";
}

TEST_F(IoAccessTest, AReloadForgetsTheSelectedRegister) {
    Select("R1");
    ASSERT_EQ(SelectedIONode().Address, 0x100u);
    // The same node index now names a register at another address.
    ASSERT_EQ(Load(R"(R1 : "moved" = { size word; valid 0xFFFF, 0xFFFF; address 0x120; }, { value (15-0) "V" = put : [%04x]; };)"), 1);
    SetPort(0x120, 0xBEEF, 2);
    Select("R1");
    EXPECT_EQ(SelectedIONode().Address, 0x120u);
    EXPECT_EQ(SelectedIONode().Value, 0xBEEFu) << "read again";
    SelectedIONode().Value = 0x55;
    EXPECT_TRUE(IORegisterWrite());
    EXPECT_EQ(Port(0x120, 2), 0x55u);
    EXPECT_EQ(Port(0x100, 2), 0u) << "not the old file's address";
}

TEST_F(IoAccessTest, TextItemsShareOneTextOfEightCharacters) {
    std::string text;
    EXPECT_EQ(IOTextItemGet(3, text), 0);
    EXPECT_EQ(text, "12345678");
    EXPECT_EQ(IOTextItemSet(0, "abcdefghij"), 0);
    IOTextItemGet(7, text);
    EXPECT_EQ(text, "abcdefgh");
    // A two-byte character is never cut in half.
    IOTextItemSet(0, Utf8ToCp932("abcdefgあ"));
    IOTextItemGet(0, text);
    EXPECT_EQ(text, "abcdefg");
}

}  // namespace
}  // namespace orv
