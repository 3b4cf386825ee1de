/*
 * Runs requests from the host while the engine waits in its line editor with a half-typed line,
 * and checks that the engine can go on as if nothing had happened. The fixture plants a known
 * state, and the parsing and unknown-kind tests compare it once the request is back. A failing
 * request returns 1 and leaves its message number plus one in ErrorCode, so message 0 still
 * differs from no error.
 */
#include "engine/host/trapped_request.h"

#include "engine/console/key_input.h"
#include "engine/interp/command_line.h"
#include "tests/engine/interp_test_support.h"

namespace orv::testing {
namespace {

class TrappedRequest : public EngineSession {
protected:
    // The engine waits in its line editor; the request runs from the host.
    void SetUp() override {
        EngineSession::SetUp();
        for (unsigned char c : std::string("D 12")) host_.SendChar(c);
        // Marker text: a request that left its own scan position behind would show up here as
        // another string.
        Interp().ScanPointer = "engine's scan text";
        ErrorCode() = 0;
    }
    void ExpectEngineStateKept() {
        EXPECT_STREQ(Interp().ScanPointer, "engine's scan text");
        EXPECT_EQ(ErrorFlag(), 0);
        EXPECT_EQ(Interp().Radix, 16);
        EXPECT_EQ(PendingMessage(), 0);
        EXPECT_EQ(Input().EditBuffer, "D 12");
    }
};

TEST_F(TrappedRequest, ParseAddressGivesAddressAndDecimalCount) {
    ASSERT_EQ(RunTrappedRequest("1000,20", TrappedParseAddress), 0);
    EXPECT_EQ(Runtime().Args.Word(0), 0x1000u);
    // The base stays 16, yet the count is read as decimal: "20" gives 20 and not 0x20 = 32.
    EXPECT_EQ(Runtime().Args.Word(1), 20u);
    ExpectEngineStateKept();
    // The engine goes on editing its line as if nothing happened.
    host_.SendChar('\r');
    EXPECT_EQ(CmdLine().InputLine, "D 12");
}

TEST_F(TrappedRequest, ScanErrorReportsMessageZeroInTheStatusBar) {
    ASSERT_EQ(RunTrappedRequest("zz@@", TrappedParseAddress), 1);
    EXPECT_EQ(ErrorCode(), 1);  // message 0, class 0
    ExpectEngineStateKept();
}

TEST_F(TrappedRequest, UnknownKindReportsTheCommandError) {
    ASSERT_EQ(RunTrappedRequest("", 15), 1);
    EXPECT_EQ(ErrorCode(), 35);  // message 34 + 1
    ExpectEngineStateKept();
    EXPECT_EQ(RunTrappedRequest("x", 6), 0);  // kinds 1, 6, 12, 14 do nothing
}

TEST_F(TrappedRequest, AbortLandsAtTheTrapAndKeepsTheUsersFiles) {
    host_.SendChar(21, kModCtrl);  // clear the line
    Type(">user.log");
    const int log = CmdLine().LogFile;
    ASSERT_NE(log, 0);
    // Message 39 comes back as ErrorCode 40. An abort in a typed command closes the log, so the
    // unchanged handle below shows that the trap caught this one first.
    SetTrappedAction(TrappedSaveBreakpoints, [] { AbortWithError(39); });
    EXPECT_EQ(RunTrappedRequest("", TrappedSaveBreakpoints), 1);
    SetTrappedAction(TrappedSaveBreakpoints, nullptr);
    EXPECT_EQ(ErrorCode(), 40);
    EXPECT_EQ(PendingMessage(), 0);
    EXPECT_EQ(CmdLine().LogFile, log);
    Type(">");
}

TEST_F(TrappedRequest, ARequestLeftBehindIsReported) {
    SetTrappedAction(TrappedLoadBreakpoints, [] { Runtime().GuiRequest = GuiReqRefreshWindows; });
    Runtime().GuiRequest = 0;
    EXPECT_EQ(RunTrappedRequest("", TrappedLoadBreakpoints), 0);
    SetTrappedAction(TrappedLoadBreakpoints, nullptr);
    // The action itself succeeded, so the result is 0 and only ErrorCode tells of the GuiRequest
    // left set, which is cleared as well.
    EXPECT_EQ(ErrorCode(), 0x8000 + 21 + 8);
    EXPECT_EQ(Runtime().GuiRequest, 0);
}

TEST_F(TrappedRequest, SubmittedTextIsTypedAtTheNextKeyPoll) {
    host_.SendChar(21, kModCtrl);
    SubmitCommandText("PRINTF 'sub&d',7\r", 1);
    host_.ProcessInput();
    EXPECT_NE(RingText().find("sub7"), std::string::npos) << RingText();
    // Without the flag the text is only kept.
    SubmitCommandText("VER\r", 0);
    EXPECT_EQ(Input().ScratchText, "VER\r");
    EXPECT_FALSE(TypeAheadPending());
}

}  // namespace
}  // namespace orv::testing
