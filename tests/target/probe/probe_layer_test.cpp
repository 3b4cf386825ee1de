// The probe layer: the status check, the open, the stop check's decoding of
// break causes, step results and breakpoints against a scripted fake probe;
// the wrappers' stack switch; and the layer over the simulated probe.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"
#include "support/headless_host.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_state.h"
#include "target/probe/probe_wrappers.h"
#include "target/v830/v830_asm.h"
#include "zel.h"
#include "zelsim/simulator.h"

namespace orv {
namespace {

// What the fake probe answers; reset for every test.
struct Script {
    // Zero makes the fake open fail; openError is then put into the open record as the reason.
    uint32_t openHandle = 0x77;
    uint16_t openError = 0;
    std::string versionAnswer = "FAKE PROBE 1.0\r";
    uint8_t runStatus = 0;
    uint32_t breakStatus = 0;
    int32_t stepResult = 0;
    int32_t runResult = 0;
    int32_t breakpointResult = 0;
    int32_t readResult = 0;
    std::vector<int32_t> traceCalls;
    // Starts at -1 so that a test can tell interface number 0 from SetIFNo never having been
    // called.
    int32_t setIfNo = -1;
    // Starts as the wrong answer for the stack test, so the false expected there has to come from
    // a real call of Info.
    bool infoOnEngineStack = true;
    int infoCalls = 0;
};
Script g_script;

// Copies the library's table and replaces the entries below; an entry left alone still goes to the
// library. The lambdas capture nothing, so they convert to plain function pointers. They read
// g_script at each call, which lets a test change an answer after the table is bound.
ProbeApi FakeApi() {
    ProbeApi api = LibraryProbeApi();
    api.SetIFNo = [](int32_t n) -> int32_t {
        g_script.setIfNo = n;
        return 0;
    };
    api.Open = [](void* rec) -> uint32_t {
        if (g_script.openHandle == 0) zel_put16(rec, ZEL_OPEN_ERROR, g_script.openError);
        return g_script.openHandle;
    };
    // The version answer overwrites the buffer from byte 0, while the other commands keep their
    // kind byte and get the answer from byte 1. That answer is built in a string of its own first,
    // because it quotes the command text that strcpy then overwrites.
    api.Command = [](uint32_t, void* buf, int32_t) -> int32_t {
        auto* b = static_cast<char*>(buf);
        if (static_cast<uint8_t>(b[0]) == ZEL_CMD_VERSION)
            std::strcpy(b, g_script.versionAnswer.c_str());
        else
            std::strcpy(b + 1, (std::string("answer to ") + (b + 1)).c_str());
        return 0;
    };
    api.GetErrorString = [](uint32_t, int32_t code, char* text, int32_t size) {
        std::snprintf(text, static_cast<size_t>(size), "text %d", static_cast<int>(code));
    };
    // Notes the stack it is called on; the stack test relies on this entry being reached through
    // its wrapper.
    api.Info = [](uint32_t, void* st) -> int32_t {
        ++g_script.infoCalls;
        g_script.infoOnEngineStack = OnInterpreterStack();
        std::memset(st, 0, ZEL_RUN_STATUS_SIZE);
        static_cast<uint8_t*>(st)[0] = g_script.runStatus;
        return 0;
    };
    api.GetBreakStatus = [](uint32_t, uint32_t* s) -> int32_t {
        *s = g_script.breakStatus;
        return 0;
    };
    api.Trace = [](uint32_t, int32_t on) -> int32_t {
        g_script.traceCalls.push_back(on);
        return 0;
    };
    api.Step = [](uint32_t) { return g_script.stepResult; };
    api.Run = [](uint32_t) { return g_script.runResult; };
    api.SetBreakpoint = [](uint32_t, const void*) { return g_script.breakpointResult; };
    api.RemoveBreakPoint = [](uint32_t, const void*) { return g_script.breakpointResult; };
    // Fills the buffer even when readResult is an error. A caller that passed the buffer on would
    // return 5A5A5A5A, so a 0 after a failed read shows that the data was dropped.
    api.ReadMemory = [](uint32_t, const void*, uint32_t* count, void* buf) -> int32_t {
        std::memset(buf, 0x5A, *count);
        return g_script.readResult;
    };
    api.GetReg = [](uint32_t, int32_t, uint32_t* v) -> int32_t {
        *v = 0x1000;
        return 0;
    };
    api.SetReg = [](uint32_t, int32_t, uint32_t) -> int32_t { return 0; };
    api.ReadAllReg = [](uint32_t, uint32_t* regs) -> int32_t {
        for (int i = 0; i < ZEL_ALL_REGS; ++i) regs[i] = 0;
        regs[ZEL_REG_PC] = 0x1000;
        return 0;
    };
    return api;
}

uint32_t CauseBitOf(int bit) { return 1u << bit; }

// The session is declared before the host, so it is built first and destroyed last. SetUp stores
// the handle itself instead of calling ProbeOpen, so a test can script any answer before the layer
// makes its first call.
struct FakeProbeTest : ::testing::Test {
    SessionScope session;
    HeadlessHost host;
    void SetUp() override {
        g_script = Script{};
        BindProbeApi(FakeApi());
        Probe().ProbeHandle = 0x77;
    }
};

// A failing code comes back unchanged and has its text prepared for display. Read and write errors
// also leave the kind of access in ProbeAccessFailed. The warning is the odd one out for
// ErrorFlag: it clears a flag of 5 instead of setting its own code.
TEST_F(FakeProbeTest, StatusCheckSetsFlagsByCode) {
    struct Case {
        int32_t code;
        uint16_t flagBefore, flagAfter, accessFailed;
    } cases[] = {
        {ZEL_E_READ, 0, ZEL_E_READ, kProbeReadFailed},
        {ZEL_E_WRITE, 0, ZEL_E_WRITE, kProbeWriteFailed},
        {ZEL_E_WARNING, 5, 0, 0},
        {ZEL_E_STEP_EXCEPTION, 0, ZEL_E_STEP_EXCEPTION, 0},
        {ZEL_E_FLASH_PROGRAM, 0, ZEL_E_FLASH_PROGRAM, 0},
    };
    for (const auto& c : cases) {
        // Reset so that no case inherits the access failure of the one before.
        Probe().ProbeAccessFailed = 0;
        ErrorFlag() = c.flagBefore;
        ErrorCode() = 0;
        EXPECT_EQ(ProbeCheck(c.code), c.code);
        EXPECT_EQ(ErrorFlag(), c.flagAfter) << c.code;
        EXPECT_EQ(Probe().ProbeAccessFailed, c.accessFailed) << c.code;
        EXPECT_EQ(PreparedText(), "text " + std::to_string(c.code));
        EXPECT_EQ(ErrorCode(), kPreparedCode) << "shown as the prepared text";
    }
    EXPECT_EQ(host.services().beeps, 0) << "probe errors never beep";

    // Status 0 clears the access failure; the quiet form leaves the flag.
    EXPECT_EQ(ProbeCheck(0), 0);
    EXPECT_EQ(Probe().ProbeAccessFailed, 0);
    ErrorFlag() = 0;
    ProbeCheckVoid(ZEL_E_READ);
    EXPECT_EQ(ErrorFlag(), 0);
    EXPECT_EQ(Probe().ProbeAccessFailed, 1);
    ProbeCheckVoid(0);
    EXPECT_EQ(Probe().ProbeAccessFailed, 0);
}

// A single read returns the value itself and has no room for a status: a failure gives 0, leaves
// ErrorFlag alone and shows up only in ProbeAccessFailed. The block read returns the code and
// raises the flag, so the same probe error can end a command there.
TEST_F(FakeProbeTest, FailedSingleReadGivesZeroAndKeepsTheCommandGoing) {
    g_script.readResult = ZEL_E_READ;
    ErrorFlag() = 0;
    EXPECT_EQ(ProbeReadWord(0x1000), 0u);
    EXPECT_EQ(ErrorFlag(), 0);
    EXPECT_EQ(Probe().ProbeAccessFailed, 1);
    uint8_t block[6];
    EXPECT_EQ(ProbeReadBlock(block, 0x1000, 6), ZEL_E_READ);
    EXPECT_EQ(ErrorFlag(), ZEL_E_READ);
}

TEST_F(FakeProbeTest, FailedOpenShowsTheProbeTextAndEnds) {
    g_script.openHandle = 0;
    g_script.openError = ZEL_E_NO_PROBE;
    // Out of range on purpose: the open still has to pass a usable number to SetIFNo, and 7
    // becomes 0. The version test below passes 2, which goes through unchanged.
    Options().ProbeInterface = 7;
    EXPECT_EQ(ProbeOpen(), 1);
    EXPECT_EQ(g_script.setIfNo, 0) << "interface numbers above 3 give 0";
    ASSERT_EQ(host.services().boxes.size(), 1u);
    EXPECT_EQ(host.services().boxes[0].text, "text 1\nExit ORVANTE");
    EXPECT_EQ(host.services().boxes[0].caption, "ORVANTE ERROR");
    EXPECT_TRUE(host.services().boxes[0].style & MbIconStop);
}

// The text ends at the first control byte, so a leading 01 leaves it empty, and byte 85 ends it as
// well although it is above the ASCII range. Without such a byte it ends after 127 characters, as
// the answer of 200 shows.
TEST_F(FakeProbeTest, VersionTextIsCutAtControlBytesAnd127Characters) {
    struct Case {
        std::string answer, text;
    } cases[] = {
        {"FAKE PROBE 1.0\r\n", "FAKE PROBE 1.0"},
        {std::string(200, 'V'), std::string(127, 'V')},
        {"\x01rest", ""},
        {"ZEL\x85X", "ZEL"},
    };
    for (const auto& c : cases) {
        g_script.versionAnswer = c.answer;
        Options().ProbeInterface = 2;
        ASSERT_EQ(ProbeOpen(), 0);
        EXPECT_EQ(g_script.setIfNo, 2);
        EXPECT_EQ(Probe().ProbeVersionText, c.text);
    }
}

// When several causes are set, the lowest bit decides: a software break together with a bus error
// stays silent, while event 0 together with a bus error gives the event's text. The bits 3FF and
// FF000000 are no causes; set alone they leave no text at all.
TEST_F(FakeProbeTest, StopCheckDecodesTheLowestCauseBit) {
    struct Case {
        uint32_t status;
        uint16_t causeText;
        const char* prepared;
    } cases[] = {
        {CauseBitOf(ZEL_CAUSE_SWBREAK), 0, ""},
        {CauseBitOf(ZEL_CAUSE_STEP), 0, ""},
        {CauseBitOf(ZEL_CAUSE_FORCED), 0, ""},
        {CauseBitOf(ZEL_CAUSE_BUS_ERROR) | CauseBitOf(ZEL_CAUSE_SWBREAK), 0, ""},
        {CauseBitOf(ZEL_CAUSE_EVENT0) | CauseBitOf(ZEL_CAUSE_BUS_ERROR), 1, "text 176"},
        {0x3FFu | CauseBitOf(ZEL_CAUSE_ILLEGAL) | 0xFF000000u, 1, "text 171"},
        {0x3FFu | 0xFF000000u, 0, ""},
    };
    for (const auto& c : cases) {
        // The old text, like the CauseTextPresent of 1 below, is there to be replaced: an empty
        // text or a 0 afterwards can only come from this stop check.
        PreparedText() = "old";
        ErrorCode() = 0;
        g_script.breakStatus = c.status;
        g_script.traceCalls.clear();
        Probe().RunActive = 1;
        Probe().CauseTextPresent = 1;  // left from an earlier stop
        EXPECT_EQ(ProbeStopCheck(), 1);
        EXPECT_EQ(Probe().RunActive, 0u);
        EXPECT_EQ(Probe().CauseTextPresent, c.causeText) << std::hex << c.status;
        // For a silent stop that does have a cause bit the prepared text is left unchecked,
        // because only CauseTextPresent matters there. With no cause bit at all the text must have
        // been emptied.
        if (c.causeText || !(c.status & ZEL_BS_CAUSE_MASK)) {
            EXPECT_EQ(PreparedText(), c.prepared) << std::hex << c.status;
        }
        EXPECT_EQ(g_script.traceCalls, std::vector<int32_t>{0}) << "recording is switched off at the stop";
    }
}

// The answer 1 means stopped and 0 still running. Without an active run the check answers 1
// without asking the probe, hence no Info call; with one, a running status leaves RunActive set
// for the next poll.
TEST_F(FakeProbeTest, StopCheckWhileRunningAndWithoutARun) {
    EXPECT_EQ(ProbeStopCheck(), 1) << "no run active";
    EXPECT_EQ(g_script.infoCalls, 0);
    Probe().RunActive = 1;
    g_script.runStatus = ZEL_RS_RUNNING;
    EXPECT_EQ(ProbeStopCheck(), 0);
    EXPECT_EQ(Probe().RunActive, 1u);
}

TEST_F(FakeProbeTest, LostTargetEndsTheRunAndMarksRegistersUnknown) {
    Probe().RunActive = 1;
    // Both bits are set to show that the lost target takes precedence: the running bit alone would
    // keep the run active and answer 0.
    g_script.runStatus = ZEL_RS_LOST | ZEL_RS_RUNNING;
    EXPECT_EQ(ProbeStopCheck(), 1);
    EXPECT_EQ(Probe().RunActive, 0u);
    EXPECT_EQ(Probe().RegistersUnknown, 1);
    EXPECT_EQ(ErrorCode(), 0x8000 + 21 + status::kPowerFailed);
    EXPECT_EQ(PendingMessage(), 800) << "string 800 waits for the error box";
}

// ProbeGoOrStep steps for 1 and runs for 0. It leaves RunActive at 1 even when the probe reports
// an error, so ending the run stays the job of ProbeStopCheck. A step exception prepares its text
// without touching ErrorFlag or ErrorCode; other failures set the flag.
TEST_F(FakeProbeTest, StepResult22OnlyPreparesItsText) {
    ErrorFlag() = 0;
    ErrorCode() = 0;
    g_script.stepResult = ZEL_E_STEP_EXCEPTION;
    ProbeGoOrStep(1);
    EXPECT_EQ(Probe().RunActive, 1u);
    EXPECT_EQ(PreparedText(), "text 22");
    EXPECT_EQ(ErrorFlag(), 0);
    EXPECT_EQ(ErrorCode(), 0);

    g_script.stepResult = ZEL_E_RUNNING;
    ProbeGoOrStep(1);
    EXPECT_EQ(ErrorFlag(), ZEL_E_RUNNING);
    g_script.runResult = ZEL_E_LOST;
    ErrorFlag() = 0;
    ProbeGoOrStep(0);
    EXPECT_EQ(ErrorFlag(), ZEL_E_LOST);
    EXPECT_EQ(Probe().RunActive, 1u) << "the next stop check ends the run";
}

// Here the flag is overwritten with the result on every call, so an earlier error of 1 disappears
// after a success. ProbeCheck treats a warning differently: it would clear the flag, whereas a
// breakpoint call keeps the warning's code in it.
TEST_F(FakeProbeTest, BreakpointResultBecomesTheErrorFlag) {
    ErrorFlag() = 1;
    EXPECT_EQ(ProbeSetBreak(0x1000), 0);
    EXPECT_EQ(ErrorFlag(), 0) << "success clears the flag";
    g_script.breakpointResult = ZEL_E_BP_FULL;
    EXPECT_EQ(ProbeSetBreak(0x1000), ZEL_E_BP_FULL);
    EXPECT_EQ(ErrorFlag(), ZEL_E_BP_FULL);
    g_script.breakpointResult = ZEL_E_WARNING;
    // The result, not the check's flag rule, decides: even a warning counts.
    EXPECT_EQ(ProbeRemoveBreak(0x1000), ZEL_E_WARNING);
    EXPECT_EQ(ErrorFlag(), ZEL_E_WARNING);
}

// Info notes the stack it runs on. Called from the engine, the wrapper has to switch to the host
// stack and back; called from the test itself, it is already there and the same wrapper must work
// without a switch.
TEST_F(FakeProbeTest, WrappersCallTheProbeOnTheHostStack) {
    ASSERT_TRUE(host.runInEngine([] {
        uint8_t st[ZEL_RUN_STATUS_SIZE];
        WZelInfo(0x77, st);
    }));
    EXPECT_EQ(g_script.infoCalls, 1);
    EXPECT_FALSE(g_script.infoOnEngineStack);
    uint8_t st[ZEL_RUN_STATUS_SIZE];
    WZelInfo(0x77, st);
    EXPECT_FALSE(g_script.infoOnEngineStack);
}

std::string g_output;
void Collect(int c) { g_output.push_back(static_cast<char>(c)); }

TEST_F(FakeProbeTest, NativeCommandLinesAndTheInteractiveMode) {
    g_output.clear();
    Interp().ConsoleToWindow = 1;
    Interp().WindowCaptureSink = Collect;
    // The "&" and the blanks after it are removed before the probe gets the line, so the fake
    // quotes "nc now". The line break in front comes from the layer, not from the answer.
    ProbeNativeCommand("&  nc now");
    EXPECT_EQ(g_output, "\nanswer to nc now");

    g_output.clear();
    Screen().CodeWindowFocus = true;
    // Queued before the engine starts, since the interactive mode waits for keys: "nrom" goes to
    // the probe as a command, and the lone "&" leaves the mode. Without it the call would go on
    // waiting for input.
    host.queueText("nrom\r&\r");
    bool focusDuring = true;
    ASSERT_TRUE(host.runInEngine([&] {
        ProbeNativeCommand("&");
        focusDuring = false;
    }));
    EXPECT_NE(g_output.find("#"), std::string::npos);
    EXPECT_NE(g_output.find("answer to nrom"), std::string::npos) << g_output;
    EXPECT_TRUE(Screen().CodeWindowFocus) << "the focus comes back";
    Interp().ConsoleToWindow = 0;
}

// The layer over the simulated probe, as the debugger uses it.
struct SimProbeTest : ::testing::Test {
    SessionScope session;
    HeadlessHost host;
    zelsim::Simulator* sim = nullptr;
    void SetUp() override {
        sim = &zelsim::Simulator::fresh();
        sim->setBudget(100000, 0);
        ASSERT_EQ(ProbeOpen(), 0);
    }
    void TearDown() override { ProbeShutdown(); }
};

TEST_F(SimProbeTest, OpensReadsTheVersionAndAccessesMemory) {
    EXPECT_EQ(Probe().ProbeVersionText, ZEL_VERSION_TEXT);
    ProbeInitState(0);
    EXPECT_EQ(Probe().TraceWorkBuffer.size(), 32000u);

    // The target is little-endian: 12345678 is stored as 78 56 34 12, so the halfword at 1002 is
    // 1234 and the byte at 1001 is 56. Writing BEEF at the odd address 1001 changes the two middle
    // bytes, which gives 12BEEF78.
    ProbeWriteWord(0x1000, 0x12345678);
    EXPECT_EQ(ProbeReadWord(0x1000), 0x12345678u);
    EXPECT_EQ(ProbeReadHalf(0x1002), 0x1234);
    EXPECT_EQ(ProbeReadByte(0x1001), 0x56);
    ProbeWriteHalf(0x1001, 0xBEEF);
    EXPECT_EQ(ProbeReadWord(0x1000), 0x12BEEF78u);
    // Odd in both address and length, so the block cannot be moved in whole words or halfwords
    // alone.
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(ProbeWriteBlock(data, 0x2003, 5), 0);
    uint8_t back[5] = {};
    EXPECT_EQ(ProbeReadBlock(back, 0x2003, 5), 0);
    EXPECT_EQ(0, std::memcmp(data, back, 5));

    // No memory answers at 10000000. The single accesses still return normally, and the failure is
    // seen in ProbeAccessFailed and in the prepared text.
    ErrorFlag() = 0;
    EXPECT_EQ(ProbeReadWord(0x10000000), 0u);
    EXPECT_EQ(Probe().ProbeAccessFailed, 1);
    EXPECT_EQ(PreparedText(), ZEL_TEXT_READ);
    EXPECT_EQ(ErrorFlag(), 0);
    ProbeWriteByte(0x10000000, 1);
    EXPECT_EQ(PreparedText(), ZEL_TEXT_WRITE);
}

// The program occupies 1000 (MOV), 1002 (ST.W, four bytes), 1006 (NOP) and 1008 (HALT). The
// breakpoint stops it before the store, the event stops it after the store to 100, and one step
// over the NOP then ends at 1008. The operand 100 is hexadecimal because the evaluator is given
// base 16.
TEST_F(SimProbeTest, GoToABreakpointThenStopOnAnAccessEvent) {
    uint32_t address = 0x1000;
    for (const char* line : {"MOV 3,r10", "ST.W r10,100[r0]", "NOP", "HALT"}) {
        AsmResult r = AssembleInstruction(line, address, NumberEvaluator(16));
        ASSERT_TRUE(r.ok) << line;
        for (uint16_t h : r.halfwords) {
            ProbeWriteHalf(address, h);
            address += 2;
        }
    }
    WZelSetReg(Probe().ProbeHandle, ZEL_REG_PC, 0x1000);
    ASSERT_EQ(ProbeSetBreak(0x1002), 0);
    ProbeGoOrStep(0);
    // Bounds the waiting, so a target that does not stop fails the checks below instead of hanging
    // the test. The count carries on into the second loop, whose limit of 200 therefore covers
    // both.
    int polls = 0;
    while (!ProbeStopCheck() && ++polls < 100) {
    }
    EXPECT_EQ(sim->reg(ZEL_REG_PC), 0x1002u);
    EXPECT_EQ(Probe().CauseTextPresent, 0) << "a breakpoint stop is silent";
    EXPECT_EQ(ProbeRemoveBreak(0x1002), 0);

    // Zeroed first, so the fields of the record that are not set here are 0. The kind makes it an
    // access event on address 100, the word the ST.W writes, instead of a stop at an instruction.
    uint8_t spec[ZEL_BP_SIZE] = {};
    zel_put16(spec, ZEL_BP_KIND, ZEL_BP_KIND_EVENT0);
    zel_put32(spec, ZEL_BP_ADDRESS, 0x100);
    ASSERT_EQ(ProbeCheck(WZelSetBreakpoint(Probe().ProbeHandle, spec)), 0);
    ProbeGoOrStep(0);
    while (!ProbeStopCheck() && ++polls < 200) {
    }
    EXPECT_EQ(Probe().CauseTextPresent, 1);
    EXPECT_EQ(PreparedText(), ZEL_TEXT_CAUSE_EVENT1);
    EXPECT_EQ(ProbeReadWord(0x100), 3u);

    ProbeGoOrStep(1);
    EXPECT_EQ(ProbeStopCheck(), 1);
    EXPECT_EQ(sim->reg(ZEL_REG_PC), 0x1008u) << "one instruction stepped";
    EXPECT_EQ(Probe().CauseTextPresent, 0);
}

}  // namespace
}  // namespace orv
