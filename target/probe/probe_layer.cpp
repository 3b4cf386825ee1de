/*
 * Carries the debugger's requests to the probe library and turns its result codes into messages
 * and error state. ProbeOpen comes first, because the later calls use the handle it stores in the
 * session's probe state. ProbeGoOrStep marks a run active and starts it; ProbeStopCheck is then
 * called until it gives 1, and on that call it fetches registers, closes the recording where the
 * run is really over, and notes the cause. Callers learn of failures through return codes,
 * ErrorFlag and ProbeAccessFailed, and the functions differ in which of these they set.
 */
#include "target/probe/probe_layer.h"

#include <algorithm>
#include <cstring>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/console/line_editor.h"
#include "engine/console/screen_state.h"
#include "engine/errors.h"
#include "engine/host/host_services.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"
#include "target/probe/probe_records.h"
#include "target/probe/probe_state.h"
#include "target/probe/probe_wrappers.h"
#include "zel.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "target/run/run_state.h"

namespace orv {

namespace {

constexpr int kOpenTextSize = 100;
constexpr uint16_t kStopRequested = 252;       // command state: a stop was requested

uint32_t Handle() { return Probe().ProbeHandle; }

// The probe's text of a code into PreparedText.
void FetchPreparedText(int32_t code) {
    char text[kPreparedTextSize] = {};
    WZelGetErrorString(Handle(), code, text, kPreparedTextSize);
    text[kPreparedTextSize - 1] = '\0';
    PreparedText() = text;
}

// Gives the raw code and reports nothing; the sized reads report it themselves. The unit serves as
// both the access size in the record and the byte count.
int32_t ReadUnit(uint32_t address, uint16_t unit, uint8_t* out) {
    uint8_t record[ZEL_ADDR_SIZE];
    ProbeAddressRecord(record, unit, address);
    uint32_t count = unit;
    return WZelReadMemory(Handle(), record, &count, out);
}

int32_t WriteUnit(uint32_t address, uint16_t unit, const uint8_t* data) {
    uint8_t record[ZEL_ADDR_SIZE];
    ProbeAddressRecord(record, unit, address);
    uint32_t count = unit;
    int32_t rc = WZelWriteMemory(Handle(), record, &count, data);
    // Called for failures only: ProbeCheckVoid(0) would clear ProbeAccessFailed and so hide an
    // earlier refused access from a caller that checks the flag after several accesses.
    if (rc != 0) ProbeCheckVoid(rc);
    return rc;
}

int32_t BreakpointCall(bool set, uint32_t address) {
    uint8_t spec[ZEL_BP_SIZE] = {};
    zel_put16(spec, ZEL_BP_KIND, ZEL_BP_KIND_SOFTWARE);
    zel_put32(spec, ZEL_BP_ADDRESS, address);
    int32_t rc = set ? WZelSetBreakpoint(Handle(), spec) : WZelRemoveBreakPoint(Handle(), spec);
    int32_t result = ProbeCheck(rc);
    // Replaces what ProbeCheck left: success clears the flag, and any other code sets it to its
    // low 16 bits, a warning's included.
    ErrorFlag() = static_cast<uint16_t>(result);
    return result;
}

// Sends a native command text and prints the answer.
void SendNativeText(const std::string& text) {
    auto& buffer = Probe().ProbeCommandBuffer;
    buffer.fill(0);
    buffer[0] = ZEL_CMD_NATIVE;
    // Two bytes are kept back, the command byte in front and a closing zero behind; longer text is
    // cut.
    size_t n = std::min(text.size(), static_cast<size_t>(kProbeCommandBufferSize - 2));
    std::memcpy(buffer.data() + 1, text.data(), n);
    WZelCommand(Handle(), buffer.data(), 1);
    // The answer comes back in the same buffer, so the end is closed again before it is printed as
    // a string.
    buffer[kProbeCommandBufferSize - 1] = 0;
    ConsolePutString(reinterpret_cast<const char*>(buffer.data() + 1));
}

// A failed memory access is remembered as a read's or a write's; other
// codes leave what is remembered.
void NoteAccessFailure(ProbeState& p, int32_t code) {
    if (code == ZEL_E_READ) p.ProbeAccessFailed = kProbeReadFailed;
    else if (code == ZEL_E_WRITE) p.ProbeAccessFailed = kProbeWriteFailed;
}

}  // namespace

ProbeState& Probe() { return S().probe; }

// Gives the code back unchanged, warnings too, so a caller testing for nonzero treats a warning as
// a failure although ErrorFlag is set to 0 for it.
int32_t ProbeCheck(int32_t code) {
    ProbeState& p = Probe();
    if (code == 0) {
        p.ProbeAccessFailed = 0;
        return 0;
    }
    NoBeepOnce() = 1;
    FetchPreparedText(code);
    NoteAccessFailure(p, code);
    ErrorFlag() = static_cast<uint16_t>(code == ZEL_E_WARNING ? 0 : code);
    ReportErrorClass(kPreparedCode, ErrClassString);
    return code;
}

// Reports like ProbeCheck but does not set ErrorFlag itself; the sized accesses use it, so their
// callers have ProbeAccessFailed to go by.
void ProbeCheckVoid(int32_t code) {
    ProbeState& p = Probe();
    if (code == 0) {
        p.ProbeAccessFailed = 0;
        return;
    }
    NoBeepOnce() = 1;
    FetchPreparedText(code);
    NoteAccessFailure(p, code);
    ReportErrorClass(kPreparedCode, ErrClassString);
}

int ProbeOpen() {
    ProbeState& p = Probe();
    uint8_t record[ZEL_OPEN_SIZE] = {};
    zel_put32(record, ZEL_OPEN_FIRST, 1);
    // Runs before the option is read, so that a change it makes to the option still counts.
    S().probeSettings.probeInterfaceOption();
    uint32_t ifno = Options().ProbeInterface;
    // Interfaces 0 to 3 are passed on; a setting of 4 or more falls back to 0.
    if (ifno > 3) ifno = 0;
    p.Api.SetIFNo(static_cast<int32_t>(ifno));
    p.ProbeHandle = p.Api.Open(record);
    if (p.ProbeHandle == 0) {
        char text[kOpenTextSize] = {};
        // Without a handle the error code comes from the open record, and its text is asked for
        // with handle 0.
        WZelGetErrorString(0, zel_get16(record, ZEL_OPEN_ERROR), text, kOpenTextSize);
        text[kOpenTextSize - 1] = '\0';
        std::string box = std::string(text) + "\nExit ORVANTE";
        Host().MessageBox(box, "ORVANTE ERROR", MbOk | MbIconStop);
        return 1;
    }
    p.ProbeCommandBuffer.fill(0);
    p.ProbeCommandBuffer[0] = ZEL_CMD_VERSION;
    WZelCommand(p.ProbeHandle, p.ProbeCommandBuffer.data(), 1);
    // The version is the answer up to its first control or non-ASCII byte.
    p.ProbeVersionText.clear();
    for (int i = 0; i < kProbeVersionTextMax; ++i) {
        uint8_t c = p.ProbeCommandBuffer[i];
        if (c < 32 || c >= 0x80) break;
        p.ProbeVersionText.push_back(static_cast<char>(c));
    }
    return 0;
}

void ProbeInitState(int reinit) {
    // A re-initialised probe has no run out, whatever was running.
    if (reinit && ProbeCheck(WZelInit(Handle())) == 0) {
        // Cleared only after a successful initialisation; when it fails, a run that was out stays
        // marked as active.
        Probe().RunActive = 0;
        Probe().PluginTargetRunning = 0;
    }
    ReadRegisters();
    S().probeSettings.resetEventSettings();
    // Sized at the first start only; a re-initialisation leaves the buffer and its contents alone.
    if (!reinit) Probe().TraceWorkBuffer.assign(kTraceWorkBufferSize, 0);
}

void ProbeReset() { ProbeCheck(WZelReset(Handle())); }

void ProbeClose() { WZelClose(Handle()); }

void ProbeShutdown() {
    ProbeClose();
    // Cleared after the close, which still needs it. ProbeClose alone leaves the old handle in the
    // state.
    Probe().ProbeHandle = 0;
}

uint8_t ProbeReadByte(uint32_t address) {
    uint8_t b[1] = {0};
    if (int32_t rc = ReadUnit(address, 1, b)) {
        ProbeCheckVoid(rc);
        // A failed read looks like a true 0; ProbeAccessFailed tells them apart, provided the
        // caller cleared it beforehand, since a successful sized read does not.
        return 0;
    }
    return b[0];
}

uint16_t ProbeReadHalf(uint32_t address) {
    uint8_t b[2] = {0, 0};
    if (int32_t rc = ReadUnit(address, 2, b)) {
        ProbeCheckVoid(rc);
        return 0;
    }
    return zel_get16(b, 0);
}

uint32_t ProbeReadWord(uint32_t address) {
    uint8_t b[4] = {0, 0, 0, 0};
    if (int32_t rc = ReadUnit(address, 4, b)) {
        ProbeCheckVoid(rc);
        return 0;
    }
    return zel_get32(b, 0);
}

int32_t ProbeWriteByte(uint32_t address, uint8_t value) { return WriteUnit(address, 1, &value); }

int32_t ProbeWriteHalf(uint32_t address, uint16_t value) {
    uint8_t b[2];
    zel_put16(b, 0, value);
    return WriteUnit(address, 2, b);
}

int32_t ProbeWriteWord(uint32_t address, uint32_t value) {
    uint8_t b[4];
    zel_put32(b, 0, value);
    return WriteUnit(address, 4, b);
}

int32_t ProbeReadBlock(void* buffer, uint32_t address, uint32_t length) {
    uint8_t record[ZEL_ADDR_SIZE];
    ProbeAddressRecord(record, 4, address);
    // The count is 16 bits wide: 65,535 passes whole, but 65,536 would become 0, so longer ranges
    // must be split by the caller.
    uint32_t count = static_cast<uint16_t>(length);
    return ProbeCheck(WZelReadMemory(Handle(), record, &count, buffer));
}

int32_t ProbeWriteBlock(const void* data, uint32_t address, uint32_t length) {
    uint8_t record[ZEL_ADDR_SIZE];
    ProbeAddressRecord(record, 4, address);
    uint32_t count = static_cast<uint16_t>(length);
    // Unlike the sized writes, a block that succeeds clears ProbeAccessFailed, and one that fails
    // sets ErrorFlag.
    return ProbeCheck(WZelWriteMemory(Handle(), record, &count, data));
}

void ProbeGoOrStep(int kind) {
    ProbeState& p = Probe();
    p.RunActive = 1;
    const bool continuation = Run().RunMode == 3;
    if (continuation) {
        // After a stop at the hook's entry ReadRegisters fetched only these three, 32 being the
        // PC. The full transfer (-1) could put older values of the other registers back into the
        // target.
        RegisterTransferWrite(32);
        RegisterTransferWrite(1);
        RegisterTransferWrite(2);
    } else if (Run().SourceStepState != 2) {
        RegisterTransferWrite(-1);
    }
    if (!continuation) {
        // A continuation skips this because the plug-in was not told of the hook's stop;
        // notification 4 here pairs with 104 in ProbeStopCheck.
        p.PluginTargetRunning = 1;
        S().plugin.notify(4);
    }
    if (kind == 1) {
        int32_t rc = WZelStep(Handle());
        // This code is not handled as an error: its text is made ready, but nothing is reported
        // and ErrorFlag stays as it was.
        if (rc == ZEL_E_STEP_EXCEPTION)
            FetchPreparedText(rc);
        else if (rc != 0)
            ProbeCheck(rc);
    } else {
        ProbeCheck(WZelRun(Handle()));
    }
}

void ReadPc() { RegisterTransferRead(32); }

void ReadRegisters() {
    // The PC has to be fresh before the test below, which compares it with the hook's entry to
    // choose between the short and the full transfer.
    ReadPc();
    uint32_t entry = Syscalls().SystemCallEntry;
    int rc;
    if (Run().RunMode == 3 && entry != 0 && ProgramCounter() == entry) {
        rc = RegisterTransferRead(1);
        if (rc == 0) rc = RegisterTransferRead(2);
    } else {
        rc = RegisterTransferRead(-1);
    }
    // One failed transfer keeps the registers marked unknown if they were so before.
    if (rc == 0) Probe().RegistersUnknown = 0;
}

int ProbeStopCheck() {
    ProbeState& p = Probe();
    // No run is out, so the answer is "stopped" without asking the probe; 0 is given only while
    // the target still runs.
    if (!p.RunActive) return 1;
    // Zeroed so that a failed query which fills in nothing shows neither bit and is handled as a
    // stop.
    uint8_t status[ZEL_RUN_STATUS_SIZE] = {};
    ProbeCheck(WZelInfo(Handle(), status));
    // Tested before the running bit, so that a lost target ends the run even if both are set.
    if (status[0] & ZEL_RS_LOST) {
        ReportErrorClass(status::kPowerFailed, ErrClassStatusText);
        PendingMessage() = msg::kTargetHung + 1;
        // The run is over and the registers cannot be read: do not leave the
        // run marked active or the old register values looking current.
        p.RunActive = 0;
        p.RegistersUnknown = 1;
        return 1;
    }
    if (status[0] & ZEL_RS_RUNNING) return 0;

    uint32_t bits = 0;
    // A failed query leaves no cause bits, so no cause text is made up for the stop.
    if (ProbeCheck(WZelGetBreakStatus(Handle(), &bits)) != 0) bits = 0;

    const int step_state = Run().SourceStepState;
    const uint32_t entry = Syscalls().SystemCallEntry;
    uint32_t pc;
    if (step_state != 0) {
        // During a source step only the PC is fetched, except at the hook's entry; the rest of the
        // register table may then be older than the stop.
        ReadPc();
        pc = ProgramCounter();
        if (entry != 0 && pc == entry) ReadRegisters();
    } else {
        ReadRegisters();
        pc = ProgramCounter();
    }

    // The run is over before anybody hears of it: a plug-in reading memory
    // in its stop notification finds nothing to pause.
    p.RunActive = 0;
    // A stop that the run goes on from keeps the recording: the hook's (the
    // call is served) and a go's counted pass of a breakpoint (the trace
    // must hold what ran up to the stop the user sees).
    const bool countedPass = Interp().CommandState == kCmdStateGo && StopIsCountedPass(pc);
    // The entry is 0 when no hook is set; without that test a stop at address 0 would pass for a
    // hook stop.
    const bool goesOn = (entry != 0 && entry == pc) || countedPass;
    // A requested stop overrides this: even at the hook's entry the recording is closed and the
    // plug-in is told.
    if (!(goesOn && Interp().CommandState != kStopRequested)) {
        ProbeCheck(WZelTrace(Handle(), 0));
        p.PluginTargetRunning = 0;
        S().plugin.notify(104);
    }

    // A cause text belongs to this stop only.
    p.CauseTextPresent = 0;
    const uint32_t causes = bits & ZEL_BS_CAUSE_MASK;
    if (causes != 0) {
        // Finds the lowest cause bit: with bits 12 and 14 set it stops at 12, and the code is
        // ZEL_E_CAUSE_BASE + 12. The mask must hold no bit below 10, or the search could run past
        // the word.
        int bit = 10;
        while (!(causes & (1u << bit))) ++bit;
        const int code = ZEL_E_CAUSE_BASE + bit;
        // A software break, a step and a forced break are ordinary ends of a run and leave no
        // cause text.
        const bool silent = bit == ZEL_CAUSE_SWBREAK || bit == ZEL_CAUSE_STEP || bit == ZEL_CAUSE_FORCED;
        if (!silent) {
            FetchPreparedText(code);
            p.CauseText = PreparedText();
            p.CauseTextPresent = 1;
            // Another cause interrupts a source step in progress; a state of 0 stays 0.
            if (step_state != 0) Run().SourceStepState = static_cast<uint16_t>(16);
        }
    } else if (ErrorCode() == 0) {
        // With no cause and no error standing, old text must not be taken for this stop's; the
        // text of a standing error is kept.
        PreparedText().clear();
    }
    return 1;
}

int ProbeBreak() {
    if (!Probe().RunActive) return 0;
    // Only asks for the stop: RunActive stays set until ProbeStopCheck sees it, and 1 is given
    // even when the request failed.
    ProbeCheck(WZelBreak(Handle()));
    return 1;
}

// Sends the break without looking at RunActive and drops the result, so a refusal is neither
// reported nor recorded.
void ProbeBreakQuiet() { WZelBreak(Handle()); }

int32_t ProbeSetBreak(uint32_t address) { return BreakpointCall(true, address); }

int32_t ProbeRemoveBreak(uint32_t address) { return BreakpointCall(false, address); }

uint32_t ProbeBreakStatus() {
    uint32_t status = 0;
    // A failed query gives 0, the same as a status with no bits set.
    if (ProbeCheck(WZelGetBreakStatus(Handle(), &status)) != 0) return 0;
    return status;
}

int32_t ProbeTrace(int on) { return ProbeCheck(WZelTrace(Handle(), on)); }

int ProbeAlive() { return 0; }

void ProbeNativeCommand(const std::string& line) {
    ConsolePutChar('\n');
    size_t pos = 0;
    // One "&" and the blanks behind it are dropped: "& nc" sends "nc", while "&" alone leaves
    // nothing and starts the interactive loop.
    if (pos < line.size() && line[pos] == '&') ++pos;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    std::string text = line.substr(pos);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    if (!text.empty()) {
        SendNativeText(text);
        return;
    }
    // Interactive: typed lines go to the probe until a line "&".
    ScreenState& screen = Screen();
    const bool code_focus = screen.CodeWindowFocus;
    screen.CodeWindowFocus = false;
    for (;;) {
        ConsolePutString("#");
        std::string typed;
        ReadKeyboardLine(typed);
        // Only a line that is exactly "&" ends the loop; an empty line is sent to the probe like
        // any other.
        if (typed == "&") break;
        ConsolePutChar('\n');
        SendNativeText(typed);
    }
    // Reached by the loop's one exit, so the focus found at the start is put back.
    screen.CodeWindowFocus = code_focus;
}

void ShowProbeVersion() { ConsolePrintf("%s\n", Probe().ProbeVersionText.c_str()); }

}  // namespace orv
