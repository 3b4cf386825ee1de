// The records of the C interface byte by byte, as the library receives them
// from a caller that knows only the byte offsets, and as it returns them.
#include "zelsim_test_util.h"

namespace zelsim::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes into a vector, so that a comparison covers the full length and a failure prints
// the contents.
Bytes Of(const uint8_t* p, size_t n) { return Bytes(p, p + n); }

TEST(ZelRecordBytes, OpenRecordAndErrorField) {
    Simulator::fresh();
    uint8_t rec[ZEL_OPEN_SIZE] = {0x01, 0x00, 0x00, 0x00};
    // Interface 3 has no probe, which makes the open fail and fill the error field. The choice
    // lasts until the next ZelSetIFNo, so it is set back to 0 before the open that must work.
    ASSERT_EQ(ZelSetIFNo(3), ZEL_OK);
    EXPECT_EQ(ZelOpen(rec), 0u);
    EXPECT_EQ(rec[10], 0x01) << "the error code (no probe) in the u16 at byte 10";
    EXPECT_EQ(rec[11], 0x00);
    ASSERT_EQ(ZelSetIFNo(0), ZEL_OK);
    // A new record, because the failed open has written its error code into the first one.
    uint8_t good[ZEL_OPEN_SIZE] = {0x01, 0x00, 0x00, 0x00};
    const uint32_t h = ZelOpen(good);
    EXPECT_NE(h, 0u);
    ZelClose(h);
}

TEST(ZelRecordBytes, MemoryAddressRecords) {
    Probe p;
    p.sim.loadBytes(0x00001234, {0x11, 0x22, 0x33, 0x44});
    // The record is two little-endian 32-bit words: the access unit at 0 and the address at 4, so
    // 34 12 00 00 means 0x1234. The count is passed separately, in bytes.
    const uint8_t unit4[8] = {0x04, 0x00, 0x00, 0x00, 0x34, 0x12, 0x00, 0x00};
    uint32_t count = 4;
    uint8_t out[4] = {};
    ASSERT_EQ(ZelReadMemory(p.h, unit4, &count, out), ZEL_OK);
    EXPECT_EQ(Of(out, 4), (Bytes{0x11, 0x22, 0x33, 0x44}));

    // Address 0x1236 is two bytes into the data loaded above, which makes the expected byte 0x33.
    const uint8_t unit1[8] = {0x01, 0x00, 0x00, 0x00, 0x36, 0x12, 0x00, 0x00};
    count = 1;
    ASSERT_EQ(ZelReadMemory(p.h, unit1, &count, out), ZEL_OK);
    EXPECT_EQ(out[0], 0x33);

    // I/O: unit 8 moves eight bytes of consecutive ports.
    const uint8_t port[8] = {0x08, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00};
    const uint8_t value[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    count = 8;
    ASSERT_EQ(ZelOutIo(p.h, port, &count, value), ZEL_OK);
    uint8_t back[8] = {};
    ASSERT_EQ(ZelInIo(p.h, port, &count, back), ZEL_OK);
    EXPECT_EQ(Of(back, 8), Of(value, 8));

    // The count matches the unit here, so the refusal is about the unit size itself.
    const uint8_t unit3[8] = {0x03, 0x00, 0x00, 0x00, 0x34, 0x12, 0x00, 0x00};
    count = 3;
    EXPECT_EQ(ZelReadMemory(p.h, unit3, &count, out), ZEL_E_BAD_PARAMETER);
}

TEST(ZelRecordBytes, BreakpointSpecsOfBothLengths) {
    Probe p;
    // Kind 0 is a software breakpoint, and the address follows at byte 4.
    const uint8_t software[8] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00};
    ASSERT_EQ(ZelSetBreakpoint(p.h, software), ZEL_OK);
    EXPECT_EQ(p.sim.breakpoints().count(0x1000u), 1u);
    const uint8_t odd[8] = {0x00, 0x00, 0x00, 0x00, 0x01, 0x10, 0x00, 0x00};
    EXPECT_EQ(ZelSetBreakpoint(p.h, odd), ZEL_E_BP_ADDRESS) << "no instruction starts at an odd address";

    // Event 2 (kind 7) on I/O port 0x40, the eight-byte form.
    const uint8_t io_event[8] = {0x07, 0x00, 0x01, 0x00, 0x40, 0x00, 0x00, 0x00};
    ASSERT_EQ(ZelSetBreakpoint(p.h, io_event), ZEL_OK);
    // events() counts from 0, so kind 7 is entry 1 and kind 9, further down, is entry 3.
    const AccessEvent& e2 = p.sim.events()[1];
    EXPECT_TRUE(e2.armed && e2.io);
    EXPECT_EQ(e2.address, 0x40u);
    // Without a range, the end is set equal to the address, and the event covers that one address.
    EXPECT_EQ(e2.end, 0x40u);
    // Bit 0 stands for reads and bit 1 for writes. The record names no direction, which means
    // both.
    EXPECT_EQ(e2.directions, 3);

    // Event 4 (kind 9): writes to 0x100-0x1FF whose low halfword is 0x1234.
    const uint8_t range_event[20] = {0x09, 0x00, 0x1C, 0x00, 0x00, 0x01, 0x00, 0x00, 0xFF, 0x01,
                                     0x00, 0x00, 0x34, 0x12, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00};
    ASSERT_EQ(ZelSetBreakpoint(p.h, range_event), ZEL_OK);
    const AccessEvent& e4 = p.sim.events()[3];
    EXPECT_FALSE(e4.io);
    EXPECT_EQ(e4.directions, 2);
    EXPECT_EQ(e4.address, 0x100u);
    EXPECT_EQ(e4.end, 0x1FFu);
    EXPECT_TRUE(e4.data);
    EXPECT_EQ(e4.value, 0x1234u);
    EXPECT_EQ(e4.mask, 0xFFFFu);

    // Removal takes the same record that planted the event.
    ASSERT_EQ(ZelRemoveBreakPoint(p.h, range_event), ZEL_OK);
    EXPECT_FALSE(p.sim.events()[3].armed);
}

TEST(ZelRecordBytes, RunStatusAndBreakStatus) {
    Probe p;
    p.sim.loadHalfwords(0x1000, {0x6800});  // HALT
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    ASSERT_EQ(ZelRun(p.h), ZEL_OK);
    uint8_t status[ZEL_RUN_STATUS_SIZE];
    ASSERT_EQ(ZelInfo(p.h, status), ZEL_OK);
    // The HALT has already ended the run by the first status request, so no status bit is left.
    EXPECT_EQ(status[0], 0x00);
    uint32_t word = 0;
    ASSERT_EQ(ZelGetBreakStatus(p.h, &word), ZEL_OK);
    EXPECT_EQ(word, 0x00002000u) << "bit 13: text 173, the CPU halted";

    p.sim.loadHalfwords(0x1000, {0x8A00});  // BR 1000
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    // The branch jumps to itself and never stops. The budget is set before the run starts, and the
    // status after it must still say running.
    p.sim.setBudget(10, 0);
    ASSERT_EQ(ZelRun(p.h), ZEL_OK);
    ASSERT_EQ(ZelInfo(p.h, status), ZEL_OK);
    EXPECT_EQ(status[0], 0x08);
    p.sim.loseTarget();
    ASSERT_EQ(ZelInfo(p.h, status), ZEL_OK);
    // Only this bit is checked, since losing the target may leave others set.
    EXPECT_EQ(status[0] & 0x20, 0x20);
}

TEST(ZelRecordBytes, IdentificationEnvironmentAndEmulationMemoryByUnitType) {
    struct Case {
        int unit;
        // Each field is a little-endian 16-bit value. For unit 2 that gives CPU code 29, 4 events,
        // time step 1 and unit 2.
        Bytes ident;  // bytes 4-11: CPU code, events, time step, unit
        uint8_t env19;
        Bytes emem;   // count, size codes from 36, flags from 68 (every second byte)
    };
    const Case cases[] = {
        {0, {0x10, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00}, 0x00, {}},
        {1, {0x13, 0x00, 0x04, 0x00, 0x0A, 0x00, 0x01, 0x00}, 0x80, {0x02}},
        {2, {0x1D, 0x00, 0x04, 0x00, 0x01, 0x00, 0x02, 0x00}, 0x90, {0x03, 0x03}},
    };
    for (const Case& c : cases) {
        Probe p;
        std::string error;
        ASSERT_TRUE(p.sim.loadBoardText("unit " + std::to_string(c.unit) + "\n", "", error)) << error;
        uint8_t ident[ZEL_ID_SIZE], env[ZEL_ENV_SIZE];
        ASSERT_EQ(ZelGetEnv(p.h, ident, env), ZEL_OK);
        EXPECT_EQ(Of(ident + 4, 8), c.ident) << "unit " << c.unit;
        EXPECT_EQ(env[19], c.env19) << "unit " << c.unit;

        uint8_t emem[ZEL_EMEM_SIZE];
        // The filler makes any byte that the library does not write differ from the zeros expected
        // below.
        std::memset(emem, 0xEE, sizeof emem);
        ASSERT_EQ(ZelGetDataEx(p.h, ZEL_DATA_EMEM_INFO, emem, 0), ZEL_OK);
        Bytes want(ZEL_EMEM_SIZE, 0);
        // Byte 0 is the number of emulation memories. For unit 2 it is 2, with size codes at bytes
        // 36 and 38 and flags at 68 and 70.
        want[0] = static_cast<uint8_t>(c.emem.size());
        const uint8_t flags[2] = {0x80, 0xC0};
        for (size_t i = 0; i < c.emem.size(); ++i) {
            want[36 + 2 * i] = c.emem[i];
            want[68 + 2 * i] = flags[i];
        }
        EXPECT_EQ(Of(emem, ZEL_EMEM_SIZE), want) << "unit " << c.unit;
    }
}

TEST(ZelRecordBytes, EnvironmentFieldsRoundTripWithinTheUnitsRules) {
    Probe p;
    uint8_t ident[ZEL_ID_SIZE], env[ZEL_ENV_SIZE];
    ASSERT_EQ(ZelGetEnv(p.h, ident, env), ZEL_OK);
    // Pairs of byte offset and value. They are laid over the record just read, so the fields not
    // listed keep values the probe itself has supplied.
    const uint8_t fields[][2] = {
        {0, 0x01},  {2, 0x04},  {4, 0x0A},  {6, 0x01},  {8, 0x01},  {10, 0x01}, {12, 0x05},
        {28, 0x01}, {32, 0x00}, {36, 0x00}, {37, 0x00}, {38, 0x20}, {39, 0x00},
    };
    for (const auto& f : fields) env[f[0]] = f[1];
    ASSERT_EQ(ZelSetEnv(p.h, env), ZEL_OK);
    uint8_t back[ZEL_ENV_SIZE];
    ASSERT_EQ(ZelGetEnv(p.h, ident, back), ZEL_OK);
    // Compares every byte, so a field that is dropped or changed on the way fails, listed or not.
    EXPECT_EQ(Of(back, ZEL_ENV_SIZE), Of(env, ZEL_ENV_SIZE));

    // The slower JTAG clocks (codes 2-7) need a unit with a type.
    std::string error;
    // The board text changes the unit type under the open handle, so the same record can be sent
    // again under stricter rules.
    ASSERT_TRUE(p.sim.loadBoardText("unit 0\n", "", error));
    // This clock is accepted, which shows that the rest of the record suits unit 0 and that the
    // refusal below is due to byte 2 alone.
    env[2] = 0x01;  // 25 MHz
    EXPECT_EQ(ZelSetEnv(p.h, env), ZEL_OK);
    env[2] = 0x02;  // 5 MHz
    EXPECT_EQ(ZelSetEnv(p.h, env), ZEL_E_BAD_PARAMETER);
}

TEST(ZelRecordBytes, TriggerAndTraceModeRecordsAreKeptAsSent) {
    Probe p;
    const uint8_t trigger[ZEL_TRIG_SIZE] = {
        0x01, 0x00, 0x01, 0x00, 0x06, 0x10, 0x00, 0x00,  // filled, address enabled, 0x1006
        0x08, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,  // MW at 0x100
        0x04, 0x00, 0x00, 0x00, 0x04, 0x01, 0x00, 0x00,  // MR at 0x104
        0x20, 0x10, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // end 0x1020, enabled
    };
    ASSERT_EQ(ZelSetTrigPoint(p.h, trigger), ZEL_OK);
    EXPECT_EQ(Of(p.sim.lastTrigger().data(), ZEL_TRIG_SIZE), Of(trigger, ZEL_TRIG_SIZE));

    uint8_t mode[ZEL_TMODE_SIZE] = {};
    // Some pairs are the two halves of one value: bytes 8 and 9 make 0x1004, bytes 22 and 23 make
    // 0x01FB.
    const uint8_t fields[][2] = {
        {0, 0x05},  {8, 0x04},  {9, 0x10}, {16, 0x01}, {22, 0xFB}, {23, 0x01},
        {28, 0x01}, {38, 0x02}, {40, 0x01}, {42, 0x03},
    };
    for (const auto& f : fields) mode[f[0]] = f[1];
    ASSERT_EQ(ZelSetTraceModeEx(p.h, mode), ZEL_OK);
    uint8_t back[ZEL_TMODE_SIZE];
    // Any byte the library leaves unwritten stays 0xEE and fails the comparison.
    std::memset(back, 0xEE, sizeof back);
    ASSERT_EQ(ZelGetTraceModeEx(p.h, back), ZEL_OK);
    EXPECT_EQ(Of(back, ZEL_TMODE_SIZE), Of(mode, ZEL_TMODE_SIZE));
}

TEST(ZelRecordBytes, RomAreaRecordClearsByteTwelve) {
    Probe p;
    uint8_t rec[ZEL_ROM_SIZE] = {};
    const uint8_t fields[][2] = {
        {0, 0x02},  {12, 0x77}, {18, 0x80}, {26, 0x01}, {28, 0x00}, {30, 0x41}, {32, 0x02},
    };
    for (const auto& f : fields) rec[f[0]] = f[1];  // area 2, 0x00800000, 64 KB, ROM16 writable, BUS32
    ASSERT_EQ(ZelSetDataEx(p.h, ZEL_DATA_ROM_AREA, rec, ZEL_ROM_SIZE), ZEL_OK);
    // The buffer is input as well as output: its first byte says which area to read, here area 2.
    uint8_t back[ZEL_ROM_SIZE] = {0x02, 0x00};
    ASSERT_EQ(ZelGetDataEx(p.h, ZEL_DATA_ROM_AREA, back, 0), ZEL_OK);
    // The byte was sent as 0x77 and must come back as 0, while all others return as sent.
    rec[12] = 0;
    EXPECT_EQ(Of(back, ZEL_ROM_SIZE), Of(rec, ZEL_ROM_SIZE));
    // The last address of the area, 0x00800000 + 64 KB - 1. Setting the record has also given the
    // simulator memory there.
    EXPECT_TRUE(p.sim.backed(0x0080FFFF));
}

// MOV 5,r10 / ST.H r10,2[r0] / HALT, encoded by hand: the store is frame 2,
// with its write as a second record.
struct StoreTrace {
    // Everything happens in the constructor, so the trace is already complete when the test reads
    // it. Tracing is switched on before the run and off after the HALT.
    explicit StoreTrace(Probe& p) {
        // The MOV is at 0x1000, the two halfwords of the store at 0x1002 and the HALT at 0x1006.
        p.sim.loadHalfwords(0x1000, {0x4145, 0xD540, 0x0002, 0x6800});
        p.sim.setReg(ZEL_REG_PC, 0x1000);
        EXPECT_EQ(ZelTrace(p.h, 1), ZEL_OK);
        EXPECT_EQ(p.sim.runUntilStop(100), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
        EXPECT_EQ(ZelTrace(p.h, 0), ZEL_OK);
    }
};

TEST(ZelRecordBytes, TraceRecordsInTheListForm) {
    Probe p;
    StoreTrace trace(p);
    // Frame 2, absolute time stamps.
    const uint8_t position[ZEL_TPOS_SIZE] = {0x02, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0x01, 0x00, 0x80, 0x00};
    // Byte 0 of the position is the frame to start at, and byte 16 selects the form, 1 for the
    // list. The cast is needed because the function takes a pointer to writable bytes.
    ASSERT_EQ(ZelOpenTraceEx2(p.h, const_cast<uint8_t*>(position)), ZEL_OK);
    uint8_t rec[ZEL_TREC_SIZE];
    ASSERT_EQ(ZelReadTraceEx2(p.h, rec), ZEL_OK);
    Bytes want(ZEL_TREC_SIZE, 0);
    // Bytes not listed must be zero. Bytes 4-5 hold the address 0x1002, and the code 40 D5 02
    // appears twice, at 8 and at 32.
    const uint8_t instruction[][2] = {
        {0, 0x02},  {4, 0x02},  {5, 0x10},  {8, 0x40},  {9, 0xD5},  {10, 0x02}, {16, 0x11},
        {18, 0x04}, {20, 0x03}, {22, 0x02}, {32, 0x40}, {33, 0xD5}, {34, 0x02}, {48, 0x01},
    };
    for (const auto& f : instruction) want[f[0]] = f[1];
    EXPECT_EQ(Of(rec, ZEL_TREC_SIZE), want) << "the store: sequential, a 32-bit fetch at 00001002, 100 ns";

    // The second read moves on to the next record of the same frame, the write that belongs to the
    // store.
    ASSERT_EQ(ZelReadTraceEx2(p.h, rec), ZEL_OK);
    // Clears the fields of the instruction, which would otherwise be expected in the write as
    // well.
    want.assign(ZEL_TREC_SIZE, 0);
    // The value 5 appears at bytes 8 and 32, and the address 2 at byte 4 is the one in the store's
    // operand.
    const uint8_t write[][2] = {
        {0, 0x02}, {4, 0x02}, {8, 0x05}, {16, 0x09}, {18, 0x06}, {20, 0x02}, {22, 0x01}, {32, 0x05}, {48, 0x01},
    };
    for (const auto& f : write) want[f[0]] = f[1];
    EXPECT_EQ(Of(rec, ZEL_TREC_SIZE), want) << "its write: WR#1, 16 bits of memory at 00000002";
}

TEST(ZelRecordBytes, TraceRecordsInTheDumpForm) {
    Probe p;
    StoreTrace trace(p);
    // The same frame as in the list form, but with byte 16 at 0, which selects the dump form.
    const uint8_t position[ZEL_TPOS_SIZE] = {0x02, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0x00, 0x00, 0x80, 0x00};
    ASSERT_EQ(ZelOpenTraceEx2(p.h, const_cast<uint8_t*>(position)), ZEL_OK);
    uint8_t rec[ZEL_TREC_SIZE];
    ASSERT_EQ(ZelReadTraceEx2(p.h, rec), ZEL_OK);
    EXPECT_EQ(zel_get16(rec, ZEL_TREC_DATA_KIND), 8) << "eight valid nibbles";
    // The store's code 40 D5 02 00 becomes 04 5D 20 00.
    EXPECT_EQ(Of(rec + 32, 4), (Bytes{0x04, 0x5D, 0x20, 0x00})) << "each byte with its nibbles swapped";
    EXPECT_EQ(Of(rec + 48, 5), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF})) << "no time stamp";
    ASSERT_EQ(ZelReadTraceEx2(p.h, rec), ZEL_OK);
    // The write is a halfword, so four nibbles are valid. Its bytes 05 00 read 50 00 after the
    // swap.
    EXPECT_EQ(zel_get16(rec, ZEL_TREC_DATA_KIND), 4);
    EXPECT_EQ(Of(rec + 32, 2), (Bytes{0x50, 0x00}));
}

}  // namespace
}  // namespace zelsim::test
