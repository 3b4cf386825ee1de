// Access-break events: which accesses stop a run, with which cause, and what
// each probe unit type allows.
#include "zelsim_test_util.h"

namespace zelsim::test {
namespace {

// Stores a word at 0x100, reads a halfword at 0x102, stores a byte at 0x108,
// writes I/O port 0x40, then halts; at[] holds each instruction's address.
struct AccessProgram {
    // Filled through the pointer the constructor passes to Assemble, so a test can turn an
    // instruction index into the PC it expects.
    std::vector<uint32_t> at;
    explicit AccessProgram(Simulator& sim) {
        // Operands are hexadecimal without a prefix, so MOVEA 100 puts 0x100 in r6. The indexes
        // the cases use follow from this list: 2 is the word store, 3 the halfword load, 4 the
        // byte store and 5 the port write. The NOP gives a stop after the port write an address of
        // its own, before the HALT.
        Assemble(sim, 0x1000,
                 {"MOVEA 100,r0,r6", "MOV 7,r7", "ST.W r7,0[r6]", "LD.H 2[r6],r8", "ST.B r7,8[r6]",
                  "OUT.H r7,40[r0]", "NOP", "HALT"},
                 &at);
        sim.setReg(ZEL_REG_PC, 0x1000);
    }
};

struct EventSpec {
    uint16_t flags = 0;
    uint32_t address = 0, end = 0, data = 0, mask = 0;
};

// Fills the long form of the breakpoint record and hands back the library's result unchanged, so
// that refusals can be tested too. n counts from 0. The end, data and mask fields are always
// written, including when the flags select none of them.
int32_t Plant(Probe& p, unsigned n, const EventSpec& e) {
    uint8_t spec[ZEL_BP_EXT_SIZE] = {};
    zel_put16(spec, ZEL_BP_KIND, static_cast<uint16_t>(ZEL_BP_KIND_EVENT0 + n));
    zel_put16(spec, ZEL_BP_SPACE, e.flags);
    zel_put32(spec, ZEL_BP_ADDRESS, e.address);
    zel_put32(spec, ZEL_BP_END, e.end);
    zel_put32(spec, ZEL_BP_DATA, e.data);
    zel_put32(spec, ZEL_BP_MASK, e.mask);
    return ZelSetBreakpoint(p.h, spec);
}

TEST(ZelEvents, EachKindOfEventStopsAfterTheAccessItMatches) {
    struct Case {
        const char* what;
        EventSpec event;
        // An index rather than an address, because the same position also gives the expected PC:
        // the stop lies one entry further in at[].
        int stops_after;  // index of the accessing instruction, -1 = the run reaches HALT
    };
    // Each expectation follows from the bytes the program touches. The word store covers
    // 0x100-0x103, so a write event on 0x104-0x10F lets it pass and stops at the byte store to
    // 0x108, index 4. The masked case matches because only the mask bits count: 7 & 0x0F and 0xF7
    // & 0x0F are both 7.
    const Case cases[] = {
        {"any access to 0x100", {0, 0x100}, 2},
        {"a read of 0x102 (the word store also touches it)", {ZEL_BPF_READ, 0x102}, 3},
        {"a write to 0x104-0x10F", {ZEL_BPF_WRITE | ZEL_BPF_RANGE, 0x104, 0x10F}, 4},
        {"the value 7 written to 0x100", {ZEL_BPF_WRITE | ZEL_BPF_DATA, 0x100, 0, 7, 0xFF}, 2},
        {"a value whose low nibble is 7", {ZEL_BPF_DATA, 0x100, 0, 0xF7, 0x0F}, 2},
        {"the value 8 at 0x100", {ZEL_BPF_DATA, 0x100, 0, 8, 0xFF}, -1},
        {"a read of 0x100-0x101 (only written)", {ZEL_BPF_READ | ZEL_BPF_RANGE, 0x100, 0x101}, -1},
        {"an I/O write to port 0x40", {ZEL_BPF_IO | ZEL_BPF_WRITE, 0x40}, 5},
        {"memory at 0x40 (the port is I/O)", {0, 0x40}, -1},
    };
    for (const Case& c : cases) {
        // The lowest and the highest event number, so that a cause or text that ignores the number
        // fails in one of the two rounds.
        for (unsigned n : {0u, 3u}) {
            Probe p;
            AccessProgram prog(p.sim);
            ASSERT_EQ(Plant(p, n, c.event), ZEL_OK) << c.what;
            const int cause = p.sim.runUntilStop(1000);
            if (c.stops_after < 0) {
                EXPECT_EQ(cause, ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT) << c.what;
                continue;
            }
            EXPECT_EQ(cause, ZEL_E_CAUSE_BASE + ZEL_CAUSE_EVENT0 + static_cast<int>(n)) << c.what;
            // The access is finished when the run stops, so the PC is at the next instruction: an
            // event on the word store at[2] leaves it at at[3].
            EXPECT_EQ(p.sim.reg(ZEL_REG_PC), prog.at[c.stops_after + 1]) << c.what;
            char text[128];
            ZelGetErrorString(p.h, cause, text, sizeof text);
            // The text counts events from 1 where n counts from 0, so n = 3 reads BH4.
            EXPECT_EQ(std::string(text), "Access break BH" + std::to_string(n + 1)) << c.what;
        }
    }
}

TEST(ZelEvents, TheLowestMatchingEventIsTheCauseAndRemovedEventsAreQuiet) {
    Probe p;
    AccessProgram prog(p.sim);
    // The higher event is planted first, so the result cannot come from the order of planting.
    // Both match the word store to 0x100, and event 1 must win.
    ASSERT_EQ(Plant(p, 2, {0, 0x100}), ZEL_OK);
    ASSERT_EQ(Plant(p, 1, {ZEL_BPF_RANGE, 0x100, 0x1FF}), ZEL_OK);
    EXPECT_EQ(p.sim.runUntilStop(1000), ZEL_E_CAUSE_BASE + ZEL_CAUSE_EVENT0 + 1);
    EXPECT_EQ(p.breakStatus(), CauseBit(ZEL_CAUSE_EVENT0 + 1)) << "one cause bit";

    // Removal names only the kind. The address passed is 0 although both events were planted at
    // 0x100, and the run to HALT below shows that they are gone.
    for (uint16_t kind : {ZEL_BP_KIND_EVENT0 + 1, ZEL_BP_KIND_EVENT0 + 2}) EXPECT_EQ(p.breakpoint(false, kind, 0), ZEL_OK);
    // The first run stopped after the store, so the program has to start again for its accesses to
    // be repeated.
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    EXPECT_EQ(p.sim.runUntilStop(1000), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
}

TEST(ZelEvents, TheUnitTypeDecidesTheEventsAndWhatTheyCanDo) {
    struct Case {
        int unit;
        unsigned n;
        EventSpec event;
        int32_t result;
    };
    // The first number is the unit type, the second the event counted from 0. Read together, the
    // rows say that unit 0 has two events and refuses a direction, unit 1 has four and takes a
    // direction but neither a range nor a data value, and unit 2 takes a range and data in one
    // event.
    const Case cases[] = {
        {0, 1, {0, 0x100}, ZEL_OK},
        {0, 2, {0, 0x100}, ZEL_E_EVENT_UNIT},  // the older unit has two events
        {0, 0, {ZEL_BPF_WRITE, 0x100}, ZEL_E_EVENT_UNIT},
        {1, 3, {ZEL_BPF_READ, 0x100}, ZEL_OK},
        {1, 0, {ZEL_BPF_RANGE, 0x100, 0x1FF}, ZEL_E_EVENT_UNIT},
        {1, 0, {ZEL_BPF_DATA, 0x100, 0, 1, 1}, ZEL_E_EVENT_UNIT},
        {2, 3, {ZEL_BPF_RANGE | ZEL_BPF_DATA, 0x100, 0x1FF, 1, 1}, ZEL_OK},
        {2, 0, {ZEL_BPF_RANGE, 0x200, 0x1FF}, ZEL_E_BAD_PARAMETER},  // the range ends before it starts
        {2, 0, {0x20, 0x100}, ZEL_E_BAD_PARAMETER},                  // a flag nobody defined
    };
    for (const Case& c : cases) {
        Probe p;
        std::string error;
        // The unit type comes from the board text, so it has to be loaded before the event is
        // planted.
        ASSERT_TRUE(p.sim.loadBoardText("unit " + std::to_string(c.unit) + "\n", "", error));
        EXPECT_EQ(Plant(p, c.n, c.event), c.result) << "unit " << c.unit << " event " << c.n + 1;
        // A refused event must leave its slot unarmed. The slot can be looked up even for event 3
        // of unit 0, which that unit refuses.
        EXPECT_EQ(p.sim.events()[c.n].armed, c.result == ZEL_OK);
    }
    char text[128];
    // Handle 0 is used on purpose: the probes of the loop are closed, and the text must be
    // available without one.
    ZelGetErrorString(0, ZEL_E_EVENT_UNIT, text, sizeof text);
    EXPECT_STREQ(text, ZEL_TEXT_EVENT_UNIT);
}

TEST(ZelEvents, AJumpIntoUnbackedMemoryStopsWithTheBusErrorCause) {
    // However the CPU gets there, the stop is the probe's bus-error cause
    // with the PC at the unbacked address, not a failed memory read.
    const std::vector<std::vector<const char*>> programs = {
        {"MOVHI 80,r0,r6", "JMP [r6]"},
        {"JR 800000"},
        {"MOVHI 80,r0,r6", "LDSR r6,EIPC", "MOV 0,r7", "LDSR r7,EIPSW", "RETI"},
    };
    for (const auto& program : programs) {
        Probe p;
        uint32_t address = 0x1000;
        // Assemble returns the address after the line it wrote, which places the lines one behind
        // the other.
        for (const char* line : program) address = Assemble(p.sim, address, {line});
        p.sim.setReg(ZEL_REG_PC, 0x1000);
        // With EP set, RETI takes the PC and PSW from EIPC and EIPSW, the two registers the third
        // program loads.
        p.sim.setReg(ZEL_REG_PSW, psw::EP);
        ASSERT_EQ(ZelRun(p.h), ZEL_OK);
        // The body is empty because the condition does the polling. Ten polls are the limit, so a
        // run that never stops fails the checks below and does not hang the test.
        for (int i = 0; i < 10 && (p.runStatus() & ZEL_RS_RUNNING); ++i) {
        }
        EXPECT_EQ(p.breakStatus(), CauseBit(ZEL_CAUSE_BUS_ERROR)) << program.back();
        EXPECT_EQ(p.getReg(ZEL_REG_PC), 0x00800000u) << program.back();
        char text[128];
        ZelGetErrorString(p.h, ZEL_E_CAUSE_BASE + ZEL_CAUSE_BUS_ERROR, text, sizeof text);
        EXPECT_STREQ(text, ZEL_TEXT_CAUSE_BUS_ERROR);
    }
}

}  // namespace
}  // namespace zelsim::test
