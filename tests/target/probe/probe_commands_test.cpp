// The probe commands typed at the prompt over the simulated board: INIT,
// RESET, ESC, TG and TS, MAP, PATH, the native commands and "&" lines, and
// the commands this probe does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/host/trapped_request.h"
#include "target/trace/history_access.h"
#include "engine/errors.h"
#include "engine/session_state.h"
#include "target/memory/target_memory.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "target/trace/trace_recording.h"
#include "tests/target/run_test_support.h"

namespace orv {
namespace {

class ProbeCommands : public RunSession {
protected:
    static std::string Msg(int n) { return MessageString(n); }
    std::string CommandError() const { return Msg(msg::kCommandError); }
    // Writes the configuration file INIT reads again.
    static void Config(const std::string& text) { std::ofstream("ZVQV831Q.CFG", std::ios::binary) << text; }
};

int g_watchesRemoved = 0;

// INIT after breakpoints, the system-call hook and watches were set: the
// probe holds no breakpoint, the tables are empty, the settings are back.
TEST_F(ProbeCommands, InitClearsBreakpointsHookAndWatches) {
    Assemble(*sim_, 0x1500, {"nop", "jmp [lp]"});
    g_watchesRemoved = 0;
    S().watchList.removeAll = [] { ++g_watchesRemoved; };
    Out("BP 1002");
    Out("BP 1104,3");
    Out("SYSC 1500");
    Out("N 10");
    ASSERT_EQ(sim_->breakpoints().size(), 3u);
    ASSERT_EQ(Interp().Radix, 10);

    // INIT reads the configuration file again.
    Config("MAP 0,3FFFFF\r\nMAP 0FFF00000,0FFFFFFFF\r\nINIT_PC 0FFF00000\r\n");
    const size_t boxes = host_.services().boxes.size();
    const std::string out = Out("INIT");
    EXPECT_EQ(host_.services().boxes.size(), boxes) << "the file was read without complaint";
    EXPECT_EQ(out.find(Msg(msg::kCommandError)), std::string::npos) << out;
    EXPECT_TRUE(sim_->breakpoints().empty());
    EXPECT_EQ(Breaks().BreakpointCount, 0);
    EXPECT_EQ(Syscalls().SystemCallEntry, 0u);
    EXPECT_EQ(g_watchesRemoved, 1);
    EXPECT_EQ(Interp().Radix, 16);
    EXPECT_EQ(ProgramCounter(), 0xFFF00000u) << "INIT_PC of the configuration file";
    EXPECT_NE(Out("SYSC").find("SYSTEM CALL = OFF"), std::string::npos);

    // Breakpoints work again from an empty table.
    Out("BP 1002");
    EXPECT_EQ(sim_->breakpoints().size(), 1u);
    SetPc(0x1000);
    Out("G ,/W");
    EXPECT_EQ(Pc(), 0x1002u);
}

// INIT is the way out of a background run as well.
TEST_F(ProbeCommands, InitEndsABackgroundRun) {
    Out("G");
    ASSERT_EQ(orv::Run().RunState, 1u);
    Out("INIT");
    EXPECT_EQ(orv::Run().RunState, 0u);
    EXPECT_FALSE(sim_->running());
    EXPECT_EQ(Probe().RunActive, 0u);
    Idle(4);
    EXPECT_EQ(orv::Run().RunState, 0u) << "no stale stop is reported later";
}

// A failed start-up ends INIT before anything is cleared.
TEST_F(ProbeCommands, InitStopsWhenTheProbeFails) {
    g_watchesRemoved = 0;
    S().watchList.removeAll = [] { ++g_watchesRemoved; };
    Out("BP 1002");
    Out("N 10");
    sim_->injectFailure(zelsim::ZelFn::Init, ZEL_E_BAD_PARAMETER);
    Out("INIT");
    EXPECT_EQ(Breaks().BreakpointCount, 1);
    EXPECT_EQ(g_watchesRemoved, 0);
    EXPECT_EQ(Interp().Radix, 10);
}

TEST_F(ProbeCommands, ResetReadsTheRegistersAndRefreshes) {
    SetPc(0x1100);
    host_.clearRequests();
    Out("RESET");
    EXPECT_EQ(ProgramCounter(), 0xFFFFFFF0u) << "the reset vector, read back";
    const auto codes = host_.requestCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), GuiReqRefreshWindows), codes.end());
}

TEST_F(ProbeCommands, EscStopsABackgroundRunOnly) {
    EXPECT_EQ(Out("ESC"), "\n") << "nothing runs: nothing happens";
    Out("G");
    ASSERT_EQ(orv::Run().RunState, 1u);
    Out("ESC");
    Idle(8);
    EXPECT_EQ(orv::Run().RunState, 0u) << "stopped and reported";
    EXPECT_FALSE(sim_->running());
    EXPECT_TRUE(Pc() >= 0x1002u && Pc() <= 0x1004u);
}

// MAP lists the ranges the configuration file gave, numbered from 0, the
// later ones indented; without MAP lines the whole space.
TEST_F(ProbeCommands, MapListing) {
    Config("MAP 0,3FFFFF\r\nMAP 400000,4FFFFF\r\nMAP FFF00000,FFFFFFFF\r\n");
    Out("INIT");
    EXPECT_EQ(Out("MAP"),
              "\nMAP: [ 0] 00000000 - 003FFFFF\n"
              "     [ 1] 00400000 - 004FFFFF\n"
              "     [ 2] FFF00000 - FFFFFFFF\n");
    Config(";\r\n");
    Out("INIT");
    EXPECT_EQ(Out("MAP"), "\nMAP: [ 0] 00000000 - FFFFFFFF\n");
}

TEST_F(ProbeCommands, PathSetsAndShowsTheSearchPath) {
    EXPECT_EQ(Out("PATH src/fw"), "\n src/fw\n");
    EXPECT_EQ(Loader().PathDirectory, "src/fw");
    EXPECT_EQ(Out("PATH"), "\n src/fw\n") << "without text: shown, kept";
    // The command line itself ends at 255 characters; the path keeps what
    // reached it, never more than 255.
    const std::string longPath(300, 'p');
    Out("PATH " + longPath);
    const std::string& kept = Loader().PathDirectory;
    EXPECT_GE(kept.size(), 240u);
    EXPECT_LE(kept.size(), 255u);
    EXPECT_EQ(longPath.compare(0, kept.size(), kept), 0);
}

// What the probe receives for each native command, and its answer printed.
std::vector<std::string> g_received;
int32_t (*g_command)(uint32_t, void*, int32_t) = nullptr;

TEST_F(ProbeCommands, NativeCommandsAsTheProbeReceivesThem) {
    g_received.clear();
    g_command = Probe().Api.Command;
    Probe().Api.Command = [](uint32_t h, void* buffer, int32_t kind) {
        const auto* b = static_cast<const char*>(buffer);
        if (static_cast<uint8_t>(b[0]) == ZEL_CMD_NATIVE) g_received.emplace_back(b + 1);
        return g_command(h, buffer, kind);
    };
    const struct {
        const char* line;
        const char* received;
    } cases[] = {
        {"NC", "nc"},           {"NC abc", "nc abc"},     {"NROM", "nrom"},          {"NROMD 2", "nromd 2"},
        {"NSBP", "nsbp"},       {"NSBPD", "nsbpd"},       {"&sim status", "sim status"}, {"&  nsbp", "nsbp"},
    };
    for (const auto& c : cases) {
        g_received.clear();
        Out(c.line);
        ASSERT_EQ(g_received.size(), 1u) << c.line;
        EXPECT_EQ(g_received[0], c.received) << c.line;
    }
    EXPECT_NE(Out("NC").find("ZEL-SIM"), std::string::npos) << "the answer is printed";
    Out("BP 1002");
    EXPECT_NE(Out("&nsbp").find("00001002"), std::string::npos);
    Probe().Api.Command = g_command;
}

TEST_F(ProbeCommands, CommandsThisProbeLacks) {
    for (const char* line : {"RTM", "RTC", "PROF", "%WQR"})
        EXPECT_NE(Out(line).find(CommandError()), std::string::npos) << line;

    // While the History window holds the trace, TG and TS refuse.
    orv::Trace().HistoryOptions |= kHistoryTraceUnavailable;
    Out("G");
    for (const char* line : {"TG", "TS"})
        EXPECT_NE(Out(line).find(CommandError()), std::string::npos) << line;
    EXPECT_TRUE(sim_->traceOn()) << "TS did nothing";
    Out("ESC");
    Idle(8);
}

// TS keeps recording off for the rest of the run, through a pause for a
// memory access; TG switches it on again; a pause alone does not lose it.
TEST_F(ProbeCommands, TraceRecordingWhileRunning) {
    EXPECT_EQ(Out("TS"), "\n") << "not running: nothing to do";
    Out("G");
    ASSERT_EQ(orv::Run().RunState, 1u);
    EXPECT_TRUE(sim_->traceOn()) << "G records";

    WriteTargetByte(0x2000, 1);
    ASSERT_EQ(orv::Run().RunState, 1u) << "paused and resumed";
    EXPECT_TRUE(sim_->traceOn()) << "recording came back after the pause";

    Out("TS");
    EXPECT_FALSE(sim_->traceOn());
    WriteTargetByte(0x2000, 2);
    EXPECT_FALSE(sim_->traceOn()) << "TS holds through a pause";

    Out("TG");
    EXPECT_TRUE(sim_->traceOn());
    EXPECT_TRUE(orv::Run().HistoryChanged);
    WriteTargetByte(0x2000, 3);
    EXPECT_TRUE(sim_->traceOn());

    Out("TS");
    Out("ESC");
    Idle(8);
    ASSERT_EQ(orv::Run().RunState, 0u);
    Out("G");
    EXPECT_TRUE(sim_->traceOn()) << "the next run records again";
    Out("ESC");
    Idle(8);
}

// The History window's F7 while the target runs: the trace stops so that
// it can be read, and the next toggle records again.
TEST_F(ProbeCommands, HistoryTraceToggleWhileRunning) {
    EXPECT_TRUE(HistoryReadable()) << "stopped";
    EXPECT_EQ(RunTrappedRequest("", TrappedTraceToggle), 0);
    sim_->setBudget(50, 0);   // the trace memory does not fill meanwhile
    Out("G");
    ASSERT_EQ(orv::Run().RunState, 1u);
    EXPECT_FALSE(HistoryReadable()) << "recording into a trace that is not full";
    EXPECT_EQ(RunTrappedRequest("", TrappedTraceToggle), 0);
    EXPECT_FALSE(sim_->traceOn());
    EXPECT_TRUE(HistoryReadable());
    EXPECT_EQ(RunTrappedRequest("", TrappedTraceToggle), 0);
    EXPECT_TRUE(sim_->traceOn());
    EXPECT_TRUE(orv::Run().HistoryChanged);
    Out("ESC");
    Idle(8);
}

// While the History window waits for the trace memory to fill, the run's
// poll asks the latch: a full trace memory then calls for its refresh, or
// is reported in the status bar.
TEST_F(ProbeCommands, FullTraceMemoryWhileRunning) {
    sim_->setTraceCapacity(16);
    orv::Trace().HistoryOptions = kHistoryStopWhenFull;
    // The window starts waiting once the target runs: at the prompt the
    // engine's idle poll would take a waiting state as the stop's refresh.
    Out("G");
    orv::Trace().HistoryRefreshState = kHistoryWaitsForFull;
    host_.clearRequests();
    Idle(4);
    // The full trace made the refresh due; the engine, waiting for keys
    // beside the running target, asked the window for it at once.
    EXPECT_TRUE(std::any_of(host_.requests().begin(), host_.requests().end(),
                            [](const auto& r) { return r.code == GuiReqRefreshHistory; }));
    EXPECT_EQ(orv::Trace().HistoryRefreshState, 0u);
    Out("ESC");
    Idle(8);

    orv::Trace().HistoryOptions = kHistoryListForm;
    Out("G");
    orv::Trace().HistoryRefreshState = kHistoryWaitsForFull;
    Idle(4);
    EXPECT_EQ(DecodeErrorCode(ErrorCode()).text, ToCp932("トレースが終了しました。ブレークをしてください"));
    EXPECT_EQ(orv::Trace().HistoryRefreshState, kHistoryWaitsForFull);
    Out("ESC");
    Idle(8);
}

// A History window that showed the sampling text during the run is asked
// to refresh (request 27) once the run has ended and the engine waits for
// keys again, and only once.
TEST_F(ProbeCommands, HistoryWaitingForTheTraceIsRefreshedAfterTheStop) {
    auto refreshes = [&] {
        return std::count_if(host_.requests().begin(), host_.requests().end(),
                             [](const auto& r) { return r.code == GuiReqRefreshHistory; });
    };
    sim_->setBudget(50, 0);   // the trace memory does not fill meanwhile
    Out("G");
    ASSERT_EQ(orv::Run().RunState, 1u);
    orv::Trace().HistoryAwaitsStop = true;
    host_.clearRequests();
    Idle(4);
    EXPECT_EQ(refreshes(), 0) << "still running";
    Out("ESC");
    Idle(8);
    EXPECT_EQ(refreshes(), 1);
    EXPECT_FALSE(orv::Trace().HistoryAwaitsStop);
    EXPECT_EQ(orv::Trace().HistoryRefreshState, 0u);
    host_.clearRequests();
    Out("N 10");
    EXPECT_EQ(refreshes(), 0);
}

// The full-trace latch: what each state answers and where it goes.
uint32_t g_breakStatus = 0;
int g_statusReads = 0;

TEST_F(ProbeCommands, TracePollFullLatch) {
    const ProbeApi saved = Probe().Api;
    Probe().Api.GetBreakStatus = [](uint32_t, uint32_t* status) -> int32_t {
        ++g_statusReads;
        *status = g_breakStatus;
        return 0;
    };
    const uint16_t traceEnded = static_cast<uint16_t>(0x4000 + 21 + status::kTraceEnded);
    const struct {
        uint16_t latch;
        uint16_t options;
        uint32_t status;
        int result;
        uint16_t latchAfter;
        bool reads;
        bool shown;
    } cases[] = {
        {kTraceSwitchedOff, 0, ZEL_BS_TRACE_FULL, 0x80, kTraceSwitchedOff, false, false},
        {kTraceFullShown, 0, 0, 0, kTraceFullShown, false, true},
        {kTraceRecording, 0, 0, 0, kTraceRecording, true, false},
        {kTraceRecording, kHistoryStopWhenFull, ZEL_BS_TRACE_FULL, 0x80, kTraceSwitchedOff, true, false},
        {kTraceRecording, 0, ZEL_BS_TRACE_FULL, 0, kTraceFullShown, true, true},
        {kTraceRecording, kHistoryListForm, ZEL_BS_TRACE_FULL | (1u << 20), 0, kTraceFullShown, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "latch " << c.latch << " options " << c.options);
        orv::Trace().TraceFullState = c.latch;
        orv::Trace().HistoryOptions = c.options;
        g_breakStatus = c.status;
        g_statusReads = 0;
        ErrorCode() = 0;
        const int beeps = host_.services().beeps;
        EXPECT_EQ(TracePollFull(), c.result);
        EXPECT_EQ(orv::Trace().TraceFullState, c.latchAfter);
        EXPECT_EQ(g_statusReads > 0, c.reads);
        EXPECT_EQ(ErrorCode() == traceEnded, c.shown);
        EXPECT_EQ(host_.services().beeps, beeps) << "never a beep";
    }
    Probe().Api = saved;
    TraceOn();
    EXPECT_EQ(orv::Trace().TraceFullState, kTraceRecording);
    TraceOff();
    EXPECT_EQ(orv::Trace().TraceFullState, kTraceSwitchedOff);
}

TEST_F(ProbeCommands, KeyCommandsRefuseWhileRunning) {
    EXPECT_EQ(RefuseIfRunning(), 0);
    Out("G");
    ErrorCode() = 0;
    EXPECT_EQ(RefuseIfRunning(), 1);
    EXPECT_EQ(DecodeErrorCode(ErrorCode()).text, ToCp932("ﾀｰｹﾞｯﾄCPUは実行中です"));
    Out("ESC");
    Idle(8);
}

}  // namespace
}  // namespace orv
