// The probe settings commands typed at the prompt over the simulated board
// of each unit type: what they list, the records the probe receives, what a
// run does with them, and their dialogs over a fake dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "engine/console/input_state.h"
#include "engine/errors.h"
#include "engine/session_state.h"
#include "target/registers/register_table.h"
#include "target/settings/option_engine.h"
#include "target/settings/probe_settings.h"
#include "target/settings/settings_state.h"
#include "tests/target/run_test_support.h"
#include "tests/target/settings/fake_option_dialog.h"

namespace orv {
namespace {

// Raw copies of the event breakpoint records, in the order they were handed to the probe. It is a
// global because the plain function below has no fixture to reach, so SetUp empties it for each
// test.
std::vector<std::vector<uint8_t>> g_breakSpecs;

// Stands in the probe's function table in place of ZelSetBreakpoint. It copies the record before
// forwarding it, so a record the probe then refuses is kept too. Software breakpoints are passed
// on but not kept, so that a BP command or a step of a run cannot shift the size or the last entry
// the tests look at. The probe's own answer goes back unchanged.
int32_t RecordSetBreakpoint(uint32_t h, const void* spec) {
    const auto* b = static_cast<const uint8_t*>(spec);
    if (zel_get16(b, ZEL_BP_KIND) != ZEL_BP_KIND_SOFTWARE) g_breakSpecs.emplace_back(b, b + ZEL_BP_SIZE);
    return ZelSetBreakpoint(h, spec);
}

// Takes ints so that plain literals can be listed without casts; each value is cut to its low 8
// bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> v;
    for (int x : values) v.push_back(static_cast<uint8_t>(x));
    return v;
}

// Runs commands on the simulated board with the recorder above in the path of every breakpoint the
// debugger sets through the table. A test picks its board with UseUnit, then compares the text a
// command prints with the record the simulator received.
class ProbeSettings : public RunSession {
protected:
    void SetUp() override {
        RunSession::SetUp();
        g_breakSpecs.clear();
        // Set after the base class set-up, so that it lies over whatever entry that set-up leaves
        // in the table.
        Probe().Api.SetBreakpoint = RecordSetBreakpoint;
    }
    // The board of a unit type, started again as INIT starts it.
    void UseUnit(int type) {
        // The simulator must have its type, CPU code and emulation memory before INIT, since INIT
        // is where the debugger reads them. The ASSERT proves the type arrived. A fatal failure
        // here leaves only this helper; the calling test body carries on.
        const zelsim::UnitProfile profile = zelsim::UnitProfile::For(type);
        sim_->setUnitType(type);
        sim_->setCpuCode(profile.cpu_code);
        sim_->setEmem(profile.emem);
        Out("INIT");
        ASSERT_EQ(TargetConfig().ProbeUnitType, type);
    }
    std::string Msg(int n) const { return MessageString(n); }
};

// A number wider than 32 bits is refused with the command's message, never
// taken as what is left of it: no fill at 0, no break at 0, no delay of
// 276447231, no breakpoint at 1000.
TEST_F(ProbeSettings, NumbersWiderThan32BitsAreRefused) {
    UseUnit(2);
    // Cut to 32 bits, 100000000 to 10000000F would become 0 to F, which is exactly these 16 bytes.
    // They hold 11, so a fill with AB would show.
    sim_->loadBytes(0, std::vector<uint8_t>(16, 0x11));
    // Read beforehand rather than assumed, because the check below is that the refused command
    // leaves the delay as it was.
    const uint32_t delay = zel_get32(sim_->traceMode().data(), ZEL_TMODE_DELAY_COUNT);
    struct Case {
        const char* line;
        int message;
    } cases[] = {
        {"F 100000000,10000000F,AB", msg::kBadAddress},
        {"BH 100000000", msg::kBadData},
        {"TRC DELAY 99999999999999", msg::kBadData},
        {"BP 100001000", msg::kBadAddress},
    };
    for (const Case& c : cases) {
        const std::string out = Out(c.line);
        EXPECT_NE(out.find(Msg(c.message)), std::string::npos) << c.line << ": " << out;
    }
    EXPECT_EQ(sim_->readBytes(0, 16), std::vector<uint8_t>(16, 0x11));
    EXPECT_EQ(AccessBreakEventCount(), 0);
    EXPECT_EQ(zel_get32(sim_->traceMode().data(), ZEL_TMODE_DELAY_COUNT), delay);
    EXPECT_EQ(Out("B").find("1000"), std::string::npos) << "no breakpoint at 1000";
}

// The delay is a count: a negative number is refused with the data message,
// not taken as the count its bits make (4294967295), in the command as in
// its dialog's text field.
TEST_F(ProbeSettings, ANegativeDelayIsRefused) {
    UseUnit(2);
    // 100 differs both from 0 and from 4294967295, so a delay that was reset and one that was
    // taken from the bits of -1 would both be noticed.
    Out("TRC DELAY 100");
    for (const char* line : {"TRC DELAY -1", "TRC DELAY  -5"}) {
        const std::string out = Out(line);
        EXPECT_NE(out.find(Msg(msg::kBadData)), std::string::npos) << line << ": " << out;
        EXPECT_EQ(zel_get32(sim_->traceMode().data(), ZEL_TMODE_DELAY_COUNT), 100u) << line;
    }
    // The listing is checked as well as the probe's record, so the debugger's own setting must
    // have survived the refusals too.
    EXPECT_NE(Out("TRC").find(" Delay Count\t= 100\n"), std::string::npos);
}

TEST_F(ProbeSettings, AccessBreaksAddListDisableEnableDeleteAndRenumber) {
    UseUnit(2);
    EXPECT_EQ(Out("BH 1000 MEM"),
              "\n NO E/D Address  Mode             Symbol\n"
              "BH1   E 00001000 MEM                 \n");
    ASSERT_EQ(g_breakSpecs.size(), 1u);
    // The record is little-endian: a 16-bit kind, a 16-bit space flag and a 32-bit address. Kind 6
    // is event 0, flag 0 is memory, and 00 10 00 00 is 1000.
    EXPECT_EQ(g_breakSpecs[0], Bytes({6, 0, 0, 0, 0x00, 0x10, 0, 0})) << "event 0, memory";
    Out("BH 2000");
    // Without MEM the break goes to I/O space, so the flag is 1. The kind counts up with the
    // event: 7 for event 1.
    EXPECT_EQ(g_breakSpecs.back(), Bytes({7, 0, 1, 0, 0x00, 0x20, 0, 0})) << "event 1, I/O space";
    EXPECT_TRUE(sim_->events()[1].armed);
    EXPECT_TRUE(sim_->events()[1].io);

    // The command numbers breaks from 1 and the simulator from 0, so BH 2 is events()[1].
    // Disabling disarms the event in the probe but keeps its line in the list, marked D, so it can
    // be enabled again.
    Out("BH 2 D");
    EXPECT_FALSE(sim_->events()[1].armed);
    EXPECT_NE(Out("BH").find("BH2   D 00002000 IO "), std::string::npos);
    Out("BH * E");
    EXPECT_TRUE(sim_->events()[1].armed);

    Out("BH 3000 MEM");
    Out("BH 4000 MEM");
    // Four breaks are defined by now, so this would be the fifth. Only the start of the output is
    // compared, as more text may follow the message.
    EXPECT_EQ(Out("BH 5000 MEM").substr(0, Msg(msg::kTooManyAccessBreaks).size()), Msg(msg::kTooManyAccessBreaks));
    EXPECT_EQ(AccessBreakEventCount(), 4);

    // Deleting the first event moves the others down, in the probe as well.
    EXPECT_EQ(Out("BH 1 C"),
              "\n NO E/D Address  Mode             Symbol\n"
              "BH1   E 00002000 IO                  \n"
              "BH2   E 00003000 MEM                 \n"
              "BH3   E 00004000 MEM                 \n");
    // Events 2000, 3000 and 4000 move from slots 1 to 3 down to slots 0 to 2. Slot 3 must then be
    // disarmed, or 4000 would stay planted twice.
    EXPECT_EQ(sim_->events()[0].address, 0x2000u);
    EXPECT_EQ(sim_->events()[2].address, 0x4000u);
    EXPECT_FALSE(sim_->events()[3].armed);

    // An event past the defined ones is refused, not planted or deleted.
    const size_t planted = g_breakSpecs.size();
    // Three breaks remain, so 4 is the first number out of range although the probe has a fourth
    // slot. The count of recorded records shows that nothing was sent for it.
    EXPECT_EQ(Out("BH 4 E").substr(0, Msg(msg::kBadData).size()), Msg(msg::kBadData));
    EXPECT_EQ(Out("BH 4 C").substr(0, Msg(msg::kBadData).size()), Msg(msg::kBadData));
    EXPECT_EQ(g_breakSpecs.size(), planted);
    EXPECT_EQ(AccessBreakEventCount(), 3);

    // The letter may stand before the star here, as it stood after it in "BH * E".
    Out("BH C *");
    EXPECT_EQ(AccessBreakEventCount(), 0);
    for (const auto& e : sim_->events()) EXPECT_FALSE(e.armed);
    EXPECT_EQ(Out("BH 1 C").substr(0, Msg(msg::kBadData).size()), Msg(msg::kBadData));
    EXPECT_EQ(AccessBreakEventCount(), 0) << "the count never goes below 0";
}

// An access break stops the run after the accessing instruction and the
// stop shows its cause; the events go to the probe again before each go.
TEST_F(ProbeSettings, AnAccessBreakStopsTheRunWithItsCause) {
    UseUnit(2);
    // The instructions take 2, 4, 4 and 2 bytes, so the load is at 1402, the store at 1406 and the
    // branch, which jumps to itself, at 140A. The load reads 1800, a different word from the one
    // watched, and must not stop the run.
    Assemble(*sim_, 0x1400, {"mov 5,r2", "ld.w 0x1800[r0],r3", "st.w r2,0x1804[r0]", "br 0x140a"});
    Out("BH 1804 MEM");
    // Taken out of the probe behind the debugger's back: the go plants it again.
    uint8_t spec[ZEL_BP_SIZE] = {};
    // Only the kind is filled in, which is enough to name event 0. The call goes straight to the
    // probe library, so the debugger's own list still holds the break.
    zel_put16(spec, ZEL_BP_KIND, ZEL_BP_KIND_EVENT0);
    ZelRemoveBreakPoint(Probe().ProbeHandle, spec);
    SetPc(0x1400);
    Out("G ,/W");
    EXPECT_EQ(Pc(), 0x140Au) << "stopped after the store";
    // A run that missed the event would circle at 140A as well, so it is the cause bit and the
    // text below that prove the stop came from the access break. The text counts from 1 where the
    // bit counts from 0.
    EXPECT_NE(sim_->causeBits() & (1u << ZEL_CAUSE_EVENT0), 0u);
    EXPECT_EQ(PreparedText(), ZEL_TEXT_CAUSE_EVENT1);
}

// The older unit has two events: the probe refuses a third, which is then
// not counted.
TEST_F(ProbeSettings, AnEventTheProbeRefusesIsNotCounted) {
    UseUnit(0);
    Out("BH 1000 MEM");
    Out("BH 1004 MEM");
    Out("BH 1008 MEM");
    // The count follows what the probe accepted, not what was typed: three commands, two events.
    EXPECT_EQ(AccessBreakEventCount(), 2);
    EXPECT_EQ(PreparedText(), ZEL_TEXT_EVENT_UNIT);
}

TEST_F(ProbeSettings, TriggerRecordsAndListings) {
    UseUnit(2);
    EXPECT_EQ(Out("TRG"),
              "\n             Address  Kind  DataTRG\n"
              "TrgAddress = --------\n"
              "TrcData1   = -------- (--)\n"
              "TrcData2   = -------- (--)\n");
    // DTTRG1 follows the first condition and DTTRG2 is not given, hence Enable in the first row
    // and Disable in the second.
    EXPECT_EQ(Out("TRG 1200 ,TRADR1 1800 MW DTTRG1 ,TRADR2 0F00 IR"),
              "\n             Address  Kind  DataTRG\n"
              "TrgAddress = 00001200\n"
              "TrcData1   = 00001800 (MW)  Enable\n"
              "TrcData2   = 00000F00 (IR)  Disable\n");
    // Fields are little-endian, so 00 12 00 00 is 1200. The last row stays zero because the end
    // address is set by TRC, not by TRG.
    const std::array<uint8_t, ZEL_TRIG_SIZE> expected = {
        1, 0, 1, 0, 0x00, 0x12, 0, 0,  // one, address enable, address
        8, 0, 0, 0, 0x00, 0x18, 0, 0,  // kind 1 MW, data address 1
        1, 0, 0, 0, 0x00, 0x0F, 0, 0,  // kind 2 IR, data address 2
        0, 0, 0, 0, 0, 0, 0, 0,        // end address and its enable
    };
    EXPECT_EQ(sim_->lastTrigger(), expected);
    // The data-trace trigger has no place in the trigger record; it travels in the trace mode
    // record, so TRG has to update both.
    EXPECT_EQ(zel_get16(sim_->traceMode().data(), ZEL_TMODE_DT_TRIGGER), 1);

    // "!" switches a condition off; its kind is sent as 0 then.
    Out("TRG !TRADR2");
    EXPECT_EQ(zel_get16(sim_->lastTrigger().data(), ZEL_TRIG_KIND2), 0);
    EXPECT_NE(Out("TRG").find("TrcData2   = -------- (--)\n"), std::string::npos);

    // Without a unit type there is no data-trace trigger column.
    UseUnit(0);
    Out("TRG 1200");
    EXPECT_EQ(Out("TRG ,TRADR1 1800 MW"),
              "\n             Address  Kind\n"
              "TrgAddress = 00001200\n"
              "TrcData1   = 00001800 (MW)\n"
              "TrcData2   = -------- (--)\n");
    // One character that is no hex digit spoils the whole number; it is not read as 12.
    EXPECT_EQ(Out("TRG 12G").substr(0, Msg(msg::kBadData).size()), Msg(msg::kBadData));
}

// The trigger and a start address chosen, a go and a stop: the trace holds
// the frames from the start address on, the trigger frame marked.
TEST_F(ProbeSettings, TheTraceStartsAtTheTriggerAddress) {
    UseUnit(2);
    Out("TRG 1200");
    // ALL keeps every PC status bit, so the question about missing ones does not come up and the
    // run needs no answer.
    Out("TRC PCADDR 1200 ALL !DELAY");
    Out("BP 1106");
    SetPc(0x1100);
    Out("G");
    Idle(8);
    // Fatal, since the trace below is only meaningful once the run has reached the breakpoint.
    ASSERT_EQ(Pc(), 0x1106u);
    uint8_t pos[ZEL_TPOS_SIZE] = {};
    // Reading starts at frame 1; after the open, each read hands out the next frame until the
    // answer is something other than ZEL_OK.
    zel_put32(pos, ZEL_TPOS_FRAME, 1);
    zel_put16(pos, ZEL_TPOS_TS_MODE, ZEL_TS_ABSOLUTE);
    zel_put16(pos, ZEL_TPOS_128, 128);
    ASSERT_EQ(ZelOpenTraceEx2(Probe().ProbeHandle, pos), ZEL_OK);
    std::vector<uint32_t> addresses;
    std::vector<uint16_t> flags;
    uint8_t rec[ZEL_TREC_SIZE];
    while (ZelReadTraceEx2(Probe().ProbeHandle, rec) == ZEL_OK) {
        addresses.push_back(zel_get32(rec, ZEL_TREC_ADDRESS));
        flags.push_back(zel_get16(rec, ZEL_TREC_FLAGS));
    }
    // Must be fatal: front() on an empty vector is undefined.
    ASSERT_FALSE(addresses.empty());
    EXPECT_EQ(addresses.front(), 0x1200u) << "nothing before the start address";
    EXPECT_NE(flags.front() & ZEL_TREC_FLAG_TRIGGER, 0) << "the trigger frame";
    // The run begins at 1100, goes through 1200 and comes back to 1104 before it stops at 1106.
    // Frame 1100 must be missing and 1104 present, so the start address begins the trace without
    // limiting it to that one address.
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), 0x1104u), addresses.end()) << "the return";
}

TEST_F(ProbeSettings, TraceModeListingRecordAndQuestion) {
    UseUnit(2);
    EXPECT_EQ(Out("TRC FORCE REAL ALL NOEXT !DELAY"),
              "\n Trace Mode\t= REAL\n"
              " Start Address\t= FORCE\n"
              " End Address\t= NONE\n"
              " PC Status\t= EXP, INT, CJMP, JMPR, JAL, RETI2, RETI1, JREG2, JREG1\n"
              " Ext Trigger\t= NOEXT\n"
              " Delay Mode\t= !DELAY\n"
              " Delay Count\t= 0\n");
    // A copy, to be compared with the record after the refused change.
    const auto before = sim_->traceMode();

    // Not all PC status bits: the question; No sends nothing and lists nothing.
    host_.services().boxAnswers.push_back(MbAnswerNo);
    const size_t boxes = host_.services().boxes.size();
    // The words work from left to right: !ALL clears the status bits and EXP sets one again, which
    // leaves the mask incomplete and brings up the question. The answer has to be queued
    // beforehand because the box is answered inside the command.
    EXPECT_EQ(Out("TRC !ALL EXP"), "\n");
    ASSERT_EQ(host_.services().boxes.size(), boxes + 1);
    EXPECT_EQ(host_.services().boxes.back().caption, "ORVANTE");
    EXPECT_EQ(sim_->traceMode(), before);

    // Yes sends it; the V832's end address goes out with the trigger.
    const std::string out = Out("TRC PCADDR 1200 ENDADDR 1300 !ALL EXP JREG1 !REAL POSI DELAY 100");
    EXPECT_NE(out.find(" Trace Mode\t= !REAL\n Start Address\t= PCADDR[00001200]\n End Address\t= 1300\n"
                       " PC Status\t= EXP, JREG1\n Ext Trigger\t= POSI\n Delay Mode\t= DELAY\n"
                       " Delay Count\t= 100\n"),
              std::string::npos)
        << out;
    const uint8_t* tm = sim_->traceMode().data();
    // The delay is read as decimal and the addresses as hex: DELAY 100 gives 100, while PCADDR
    // 1200 gives 0x1200.
    EXPECT_EQ(zel_get32(tm, ZEL_TMODE_DELAY_COUNT), 100u);
    EXPECT_EQ(zel_get32(tm, ZEL_TMODE_START_ADDR), 0x1200u);
    EXPECT_EQ(zel_get16(tm, ZEL_TMODE_MODE), 1);
    EXPECT_EQ(zel_get16(tm, ZEL_TMODE_PC_MASK), ZEL_PCS_EXP | ZEL_PCS_JREG1);
    EXPECT_EQ(zel_get16(tm, ZEL_TMODE_START_KIND), 1);
    EXPECT_EQ(zel_get16(tm, ZEL_TMODE_EXT_TRIGGER), 1);
    EXPECT_EQ(zel_get16(tm, ZEL_TMODE_DELAY), 1);
    // The end address is not part of the trace mode record, so TRC has to send the trigger record
    // too, with the enable flag set.
    EXPECT_EQ(zel_get32(sim_->lastTrigger().data(), ZEL_TRIG_END), 0x1300u);
    EXPECT_EQ(zel_get16(sim_->lastTrigger().data(), ZEL_TRIG_END_ENABLE), 1);

    host_.services().boxAnswers.push_back(MbAnswerYes);
    // With no status bit left the list of names would be empty, so the line reads None.
    EXPECT_NE(Out("TRC !ALL").find(" PC Status\t= None\n"), std::string::npos);

    // Only the V832 has an end address.
    UseUnit(1);
    EXPECT_EQ(Out("TRC").find("End Address"), std::string::npos);
    EXPECT_EQ(Out("TRC ENDADDR 1300").substr(0, Msg(msg::kBadData).size()), Msg(msg::kBadData));
}

TEST_F(ProbeSettings, TraceCommandsAnswerTheCommandErrorWhileTheHistoryHoldsTheTrace) {
    // The bit is set by hand, without a real history, and taken back at the end; the other history
    // options stay as they were.
    Trace().HistoryOptions |= kHistoryTraceUnavailable;
    EXPECT_EQ(Out("TRG 1200"), Msg(msg::kCommandError) + "\n");
    EXPECT_EQ(Out("TRC ALL"), Msg(msg::kCommandError) + "\n");
    Trace().HistoryOptions &= ~kHistoryTraceUnavailable;
}

TEST_F(ProbeSettings, EnvironmentListingsOfTheThreeUnits) {
    UseUnit(2);
    EXPECT_EQ(Out("ENV !AUTO VERIFY JTAG2M RA 200000 INT00 INT13 NMI"),
              "\nCPU Settings:\n"
              " Auto Run\t= OFF (!AUTO)\n"
              " JTAGCLOCK\t= 2.5MHz (JTAG2M)\n"
              " Verify Mode\t= ON (VERIFY)\n"
              " Ram Mode\t= 200000\n"
              "Signals Mask:\n"
              " INT00\t\t= MASK   (INT00)\n"
              " INT01\t\t= NO MASK (!INT01)\n"
              " INT02\t\t= NO MASK (!INT02)\n"
              " INT03\t\t= NO MASK (!INT03)\n"
              " INT10\t\t= NO MASK (!INT10)\n"
              " INT11\t\t= NO MASK (!INT11)\n"
              " INT12\t\t= NO MASK (!INT12)\n"
              " INT13\t\t= MASK   (INT13)\n"
              " NMI\t\t= MASK   (NMI)\n"
              " RESET\t\t= NO MASK (!RESET)\n"
              " HLDRQ\t\t= NO MASK (!HLDRQ)\n"
              "Probe Information:\n"
              " Unit type\t= ZEL-5200-QX\n"
              " EMEM No. EMEM Size  ROM Probe\n"
              "    1     16Mbytes   Extend\n"
              "    2     16Mbytes   Extend-2K\n");
    const uint8_t* env = sim_->env().data();
    EXPECT_EQ(zel_get16(env, ZEL_ENV_AUTO_RUN), 0);
    // The clock is sent as a code, not as a frequency: 3 for JTAG2M here, and 1 for JTAG25 further
    // down.
    EXPECT_EQ(zel_get16(env, ZEL_ENV_JTAG), 3);
    EXPECT_EQ(zel_get16(env, ZEL_ENV_VERIFY), 1);
    EXPECT_EQ(zel_get16(env, ZEL_ENV_RAM_MODE), 1);
    EXPECT_EQ(zel_get32(env, ZEL_ENV_RAM_ADDRESS), 0x200000u);
    // One bit per line within each group: INT00 is bit 0 of the first mask, giving 1, and INT13 is
    // bit 3 of the second, giving 8.
    EXPECT_EQ(zel_get16(env, ZEL_ENV_INT0_MASK), 1);
    EXPECT_EQ(zel_get16(env, ZEL_ENV_INT1_MASK), 8);
    EXPECT_EQ(zel_get16(env, ZEL_ENV_NMI_MASK), 1);
    // No word of the command sets this byte. It keeps its value only if ENV sends back the record
    // it got from the probe with its own fields changed, rather than a freshly built one.
    EXPECT_EQ(env[ZEL_ENV_UNIT_BITS], 0x90) << "the probe's own bytes travel unchanged";

    UseUnit(1);
    const std::string u1 = Out("ENV RS");
    EXPECT_EQ(u1.find("RAM Mode"), std::string::npos) << "the RAM mode is the V832's";
    EXPECT_NE(u1.find(" Unit type\t= ZEL-5100-QX\n EMEM No. EMEM Size  ROM Probe\n    1      8Mbytes   Extend\n"),
              std::string::npos)
        << u1;

    UseUnit(0);
    const std::string u0 = Out("ENV JTAG25");
    EXPECT_NE(u0.find(" JTAGCLOCK\t= 25MHz (JTAG25)\n"), std::string::npos);
    EXPECT_NE(u0.find(" Unit type\t= Legacy type\n ROM probe\t= None\n"), std::string::npos) << u0;
    // The slower clocks need a unit type.
    EXPECT_EQ(Out("ENV JTAG5M").substr(0, Msg(msg::kBadData).size()), Msg(msg::kBadData));
    // Still the code from JTAG25, so the refused clock did not reach the probe.
    EXPECT_EQ(zel_get16(sim_->env().data(), ZEL_ENV_JTAG), 1);
}

// Lets the real call fill the block, then claims 200 emulation memory units. Other requests pass
// untouched, so the rest of INIT works as usual.
int32_t TooManyEmemUnits(uint32_t h, int32_t code, void* block, uint32_t length) {
    const int32_t rc = ZelGetDataEx(h, code, block, length);
    if (code == ZEL_DATA_EMEM_INFO) zel_put16(block, ZEL_EMEM_COUNT, 200);
    return rc;
}

TEST_F(ProbeSettings, AnEmemCountBeyondTheRecordIsCut) {
    UseUnit(2);
    // Hooked in after UseUnit, whose own INIT must succeed normally; the second INIT is the one
    // that meets the false count.
    Probe().Api.GetDataEx = TooManyEmemUnits;
    Out("INIT");
    EXPECT_EQ(Settings().EmemUnits, 8);
    const std::string out = Out("ENV");
    // The hook changes the count but not the entries, so the eighth line prints an entry that is
    // present but unused. A ninth would lie past the record.
    EXPECT_NE(out.find("    8      0Mbytes   Normal\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("    9 "), std::string::npos);
}

TEST_F(ProbeSettings, EmulationRomAreas) {
    UseUnit(2);
    // The area number comes first, then start, length and size. Area 1 in the listing is the
    // board's own and must come through unchanged.
    EXPECT_EQ(Out("ROM 2 FFE00000 100000 1M ROM16 BUS16 WREN"),
              "\n No   Addr    Length  Kind  Size    BusSize Write\n"
              "  1 FFF00000 00100000 16bit   8M 32bit   Disable\n"
              "  2 FFE00000 00100000 16bit   1M 16bit   Enable\n");
    std::array<uint8_t, ZEL_ROM_SIZE> expected{};
    expected[0] = 2;                                   // area
    zel_put32(expected.data(), ZEL_ROM_START, 0xFFE00000);
    zel_put32(expected.data(), ZEL_ROM_LENGTH, 0x100000);
    expected[ZEL_ROM_SIZE_INDEX] = 1;                  // 1M
    // Width and write permission share one byte, so !WREN below must clear the flag and leave the
    // 1 for ROM16 in place.
    expected[ZEL_ROM_WIDTH] = 1 | ZEL_ROM_WRITE_ENABLE;  // ROM16, writable
    expected[ZEL_ROM_BUS] = 1;                         // BUS16
    EXPECT_EQ(sim_->memory().RomArea(2), expected);
    Out("ROM 2 !WREN");
    EXPECT_EQ(sim_->memory().RomArea(2)[ZEL_ROM_WIDTH], 1);
    EXPECT_EQ(Out("ROM 9").substr(0, Msg(msg::kBadData).size()), Msg(msg::kBadData));

    // The 5100 unit has one area, no number and no write protection.
    UseUnit(1);
    // With a single area the first number is already the start address. 80000 is 512K, matching
    // the size given.
    EXPECT_EQ(Out("ROM FFF00000 80000 512K ROM8 BUS32"),
              "\n No   Addr    Length  Kind  Size    BusSize\n"
              "  1 FFF00000 00080000  8bit 512K 32bit  \n");
    EXPECT_EQ(Out("ROM WREN").substr(0, Msg(msg::kBadData).size()), Msg(msg::kBadData));

    UseUnit(0);
    // A unit without areas still prints the heading, with no lines under it.
    EXPECT_EQ(Out("ROM"), "\n No   Addr    Length  Kind  Size    BusSize\n");
}

// The result is 0 when the text is accepted, 1 for an option of another name and -1 for text that
// is no option. 9 is a value no case asks for, so finding it afterwards means the setting was not
// touched. -ZEL7 is accepted but gives 0, and -zel1 is found behind another option and in lower
// case.
TEST_F(ProbeSettings, ProbeInterfaceOption) {
    struct Case {
        const char* text;
        int result;
        uint32_t probe;
    } const cases[] = {
        {"-ZEL2", 0, 2}, {"-XG -zel1 ", 0, 1}, {"-ZEL7", 0, 0}, {"-ZX1", 1, 9}, {"demo.elf", -1, 9}, {"", 0, 9},
    };
    for (const Case& c : cases) {
        // The function takes no argument; it reads the shared text buffer, so text, setting and
        // error flag are put back for each case.
        Input().SharedTextBuffer = c.text;
        Options().ProbeInterface = 9;
        ErrorFlag() = 0;
        EXPECT_EQ(ProbeInterfaceOption(), c.result) << c.text;
        EXPECT_EQ(Options().ProbeInterface, c.probe) << c.text;
    }
    ErrorFlag() = 0;
}

// The dialogs, driven from the window side as the settings dialog drives them.
class SettingsDialogs : public ProbeSettings {
protected:
    void SetUp() override {
        ProbeSettings::SetUp();
        // Replaces the modal dialog with one that ends within the call: the controls are loaded
        // from the option items, the script acts as the user, and OK stores the controls back. The
        // order matters, since the script must see the loaded values and its changes must precede
        // the store. The result of the store goes back to the command.
        S().optionDialog.run = [this](const OptionDialogRequest& r) {
            requests_.push_back(r.dialogId);
            // A fresh dialog for each request, so nothing typed in an earlier one remains. The
            // member outlives the call, so a test can look at the final state.
            dialog_ = testing::FakeOptionDialog{};
            LoadOptionControls(dialog_, 0, r.count, r.items);
            if (script_) script_(dialog_, r);
            return StoreOptionControls(dialog_, kOptOkControl, r.count, r.items);
        };
    }
    testing::FakeOptionDialog dialog_;
    // Stays in place between commands, so a repeated command repeats the same input. When empty,
    // the dialog is confirmed as loaded.
    std::function<void(testing::FakeOptionDialog&, const OptionDialogRequest&)> script_;
    std::vector<int> requests_;
};

TEST_F(SettingsDialogs, AccessBreakDialogAddsAndRefusesAFifth) {
    UseUnit(2);
    script_ = [](testing::FakeOptionDialog& d, const OptionDialogRequest&) {
        d.text[111] = "1800";
        d.checked[127] = true;   // MEM
        d.checked[128] = false;
    };
    // 1 means the dialog is done; 0, as for the fifth break below, means it stays open.
    EXPECT_EQ(AccessBreakCommand(nullptr, 0, kOptDialog, 0), 1);
    EXPECT_EQ(requests_, std::vector<int>{130});
    EXPECT_EQ(AccessBreakLine(0, false), "BH1   E 00001800 MEM                 \n");
    // The script types 1800 each time, so the same address may be defined more than once; four
    // equal breaks fill the list.
    for (int i = 0; i < 3; ++i) AccessBreakCommand(nullptr, 0, kOptDialog, 0);
    // Emptied so that the message checked next can only come from the fifth attempt.
    PreparedText().clear();
    EXPECT_EQ(AccessBreakCommand(nullptr, 0, kOptDialog, 0), 0) << "the dialog stays open";
    EXPECT_EQ(PreparedText(), Msg(msg::kTooManyAccessBreaksText));
    EXPECT_EQ(AccessBreakEventCount(), 4);
}

TEST_F(SettingsDialogs, TraceModeDialogGatesTheStartAddress) {
    UseUnit(2);
    host_.services().boxAnswers.push_back(MbAnswerYes);
    Out("TRC FORCE ALL");
    bool startEnabled = true;
    script_ = [&](testing::FakeOptionDialog& d, const OptionDialogRequest& r) {
        // Taken before the script changes anything, so it shows the state the load gave the field
        // while FORCE was chosen.
        startEnabled = d.IsEnabled(105);
        // The user picks PCADDR and types the address.
        d.checked[103] = false;
        d.checked[104] = true;
        // Changing the fake's buttons tells nobody; this call delivers the click on 104, which is
        // what enables the address field.
        OptionDialogCommand(d, 104, 0, r.count, r.items);
        d.text[105] = "1200";
    };
    EXPECT_EQ(TraceModeCommand(nullptr, 0, kOptDialog, 0), 1);
    EXPECT_EQ(requests_, std::vector<int>{222}) << "the V832's dialog";
    EXPECT_FALSE(startEnabled) << "FORCE: no start address";
    EXPECT_TRUE(dialog_.IsEnabled(105));
    EXPECT_EQ(zel_get16(sim_->traceMode().data(), ZEL_TMODE_START_KIND), 1);
    EXPECT_EQ(zel_get32(sim_->traceMode().data(), ZEL_TMODE_START_ADDR), 0x1200u);
}

TEST_F(SettingsDialogs, RomDialogSendsTheAreaAndStaysOpen) {
    UseUnit(2);
    script_ = [](testing::FakeOptionDialog& d, const OptionDialogRequest& r) {
        EXPECT_EQ(d.lists[120], (std::vector<std::string>{"ROM1", "ROM2"}));
        EXPECT_TRUE(d.IsEnabled(122)) << "the board's area 1 is in use";
        EXPECT_EQ(d.text[122], "FFF00000");
        // Area 2: read, not in use, and no 32-bit bus on an even area.
        d.selected[120] = "ROM2";
        // Passes on the changed selection, which reloads the other controls from area 2. The 1 is
        // the notification for a new selection in a list, the 0 further down that for a click.
        OptionDialogCommand(d, 120, 1, r.count, r.items);
        EXPECT_FALSE(d.checked[121]);
        EXPECT_FALSE(d.IsEnabled(122));
        // The area must be ticked as in use, and the click delivered, before the address field
        // opens for input.
        d.checked[121] = true;
        OptionDialogCommand(d, 121, 0, r.count, r.items);
        EXPECT_TRUE(d.IsEnabled(122));
        EXPECT_FALSE(d.IsEnabled(111)) << "BUS32";
        EXPECT_FALSE(d.IsEnabled(118)) << "BUS64";
        d.text[122] = "FFE00000";
        d.text[123] = "40000";
    };
    EXPECT_EQ(EmulationRomCommand(nullptr, 0, kOptDialog, 0), 0) << "OK sent the area and kept the dialog";
    EXPECT_EQ(zel_get32(sim_->memory().RomArea(2).data(), ZEL_ROM_START), 0xFFE00000u);
    EXPECT_EQ(zel_get32(sim_->memory().RomArea(2).data(), ZEL_ROM_LENGTH), 0x40000u);
    // The dialog opened on area 1, so this makes sure the values went to the area selected last
    // and not to the one first shown.
    EXPECT_EQ(zel_get32(sim_->memory().RomArea(1).data(), ZEL_ROM_START), 0xFFF00000u);
}

TEST_F(SettingsDialogs, RegisterDialog) {
    script_ = [](testing::FakeOptionDialog& d, const OptionDialogRequest&) {
        // The field names the register being edited, number 5, with its alias.
        EXPECT_EQ(d.text[136], "R5(tp)");
        // The value field takes an expression in hex: 1234+1 is worked out to 1235 before it is
        // written.
        d.text[135] = "1234+1";
    };
    EXPECT_EQ(RegisterWindowEdit(false, 0, 5), 1);
    EXPECT_EQ(requests_, std::vector<int>{110});
    EXPECT_EQ(sim_->reg(5), 0x1235u) << "written to the probe after OK";
}

}  // namespace
}  // namespace orv
