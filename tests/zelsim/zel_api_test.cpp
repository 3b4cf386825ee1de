// The probe library's C contract without running the CPU: open and close,
// texts, memory, I/O ports, registers, breakpoint sets, records of the
// settings, native commands and fault injection.
#include "zelsim_test_util.h"

namespace zelsim::test {
namespace {

// The same record serves both opens, so a failed open must leave it fit for the next one. A zero
// handle says only that the open failed; the reason is in the record's error field. Interface 3
// can be selected and fails only at open, while 4 is refused at selection.
TEST(ZelOpen, InterfaceThreeHasNoProbeAndTheErrorHasItsText) {
    Simulator::fresh();
    uint8_t rec[ZEL_OPEN_SIZE] = {};
    zel_put32(rec, ZEL_OPEN_FIRST, 1);
    ASSERT_EQ(ZelSetIFNo(3), ZEL_OK);
    EXPECT_EQ(ZelOpen(rec), 0u);
    EXPECT_EQ(zel_get16(rec, ZEL_OPEN_ERROR), ZEL_E_NO_PROBE);
    char text[100];
    ZelGetErrorString(0, zel_get16(rec, ZEL_OPEN_ERROR), text, sizeof text);
    EXPECT_STREQ(text, ZEL_TEXT_NO_PROBE);

    ASSERT_EQ(ZelSetIFNo(1), ZEL_OK);
    uint32_t h = ZelOpen(rec);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(ZelClose(h), ZEL_OK);
    // The handle keeps its old value after the close, so this call proves that a closed handle is
    // rejected rather than served.
    uint32_t status = 0;
    EXPECT_EQ(ZelGetBreakStatus(h, &status), ZEL_E_BAD_HANDLE);
    EXPECT_EQ(ZelSetIFNo(4), ZEL_E_BAD_PARAMETER);
}

TEST(ZelOpen, VersionQueryAnswersFromTheFirstByte) {
    Probe p;
    // The answer overwrites the command in the same buffer and is longer than the one byte sent,
    // so the buffer must have room for it. The 0xAA filler would show up in the comparison if the
    // answer lacked its terminating zero.
    std::vector<uint8_t> buf(ZEL_COMMAND_SIZE, 0xAA);
    buf[0] = ZEL_CMD_VERSION;
    ASSERT_EQ(ZelCommand(p.h, buf.data(), 1), ZEL_OK);
    EXPECT_STREQ(reinterpret_cast<char*>(buf.data()), ZEL_VERSION_TEXT "\r");
}

TEST(ZelErrorString, KnownCodesUnknownCodesAndShortBuffers) {
    struct Case {
        int32_t code;
        const char* text;
    } cases[] = {
        {ZEL_E_READ, ZEL_TEXT_READ},
        {ZEL_E_WRITE, ZEL_TEXT_WRITE},
        {ZEL_E_WARNING, ZEL_TEXT_WARNING},
        {ZEL_E_STEP_EXCEPTION, ZEL_TEXT_STEP_EXCEPTION},
        {ZEL_E_TRACE_ADJUSTED, ZEL_TEXT_TRACE_ADJUSTED},
        {ZEL_E_TRACE_END, ZEL_TEXT_TRACE_END},
        {ZEL_E_FLASH_PROGRAM, ZEL_TEXT_FLASH_PROGRAM},
        {ZEL_E_CAUSE_BASE + ZEL_CAUSE_EVENT0 + 2, ZEL_TEXT_CAUSE_EVENT3},
        {ZEL_E_CAUSE_BASE + ZEL_CAUSE_BUS_ERROR, ZEL_TEXT_CAUSE_BUS_ERROR},
        {ZEL_E_CAUSE_BASE + ZEL_CAUSE_ILLEGAL, ZEL_TEXT_CAUSE_ILLEGAL},
        {999, "Unknown error (999)"},
    };
    // Event causes count from 0 but their texts count from 1, so ZEL_CAUSE_EVENT0 + 2 pairs with
    // the text for event 3. A code without a text still gives a usable string that holds its
    // number.
    for (const auto& c : cases) {
        char text[128];
        ZelGetErrorString(0, c.code, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.code;
    }
    // Eight bytes hold seven characters and the terminator, so the text is cut after the space in
    // "Memory " and stays a valid C string.
    char small[8];
    ZelGetErrorString(0, ZEL_E_READ, small, sizeof small);
    EXPECT_STREQ(small, "Memory ");
}

TEST(ZelMemory, AnyAlignmentAndCountWithUnitFour) {
    Probe p;
    // Seven bytes from 0x1001 end at 0x1007. Reading nine from 0x1000 takes in one neighbour on
    // each side, and both must still be 0, so a write rounded out to whole words would be noticed.
    ASSERT_EQ(p.write(0x1001, {1, 2, 3, 4, 5, 6, 7}), ZEL_OK);
    uint8_t out[9] = {};
    ASSERT_EQ(p.read(0x1000, 9, out), ZEL_OK);
    const uint8_t expected[9] = {0, 1, 2, 3, 4, 5, 6, 7, 0};
    EXPECT_EQ(0, std::memcmp(out, expected, 9));
    ASSERT_EQ(p.read(0x1003, 1, out, 1), ZEL_OK);
    EXPECT_EQ(out[0], 3);
}

TEST(ZelMemory, UnbackedBytesFailAndReadAsFF) {
    Probe p;
    // 0x3FFFFF is the last backed byte here. The read of four from 0x3FFFFE gets two real bytes
    // and two from beyond the end; it reports the error but still fills the whole output, so
    // callers can use the part that exists.
    ASSERT_EQ(p.write(0x3FFFFE, {0x11, 0x22}), ZEL_OK);
    uint8_t out[4] = {};
    EXPECT_EQ(p.read(0x3FFFFE, 4, out), ZEL_E_READ);
    const uint8_t expected[4] = {0x11, 0x22, 0xFF, 0xFF};
    EXPECT_EQ(0, std::memcmp(out, expected, 4));
    EXPECT_EQ(p.write(0x3FFFFF, {1, 2}), ZEL_E_WRITE);
    EXPECT_EQ(p.sim.readBytes(0x3FFFFF, 1)[0], 1) << "the backed byte is still written";
    // Emulation ROM is writable by the probe.
    EXPECT_EQ(p.write(0xFFFFFFF0, {0x9A, 0x00}), ZEL_OK);
    EXPECT_EQ(p.sim.readBytes(0xFFFFFFF0, 1)[0], 0x9A);
    uint8_t a[ZEL_ADDR_SIZE] = {};
    // The count of 1 is acceptable, as an earlier test reads one byte, so the refusal comes from
    // the unit of 3.
    zel_put16(a, ZEL_ADDR_UNIT, 3);
    uint32_t n = 1;
    EXPECT_EQ(ZelReadMemory(p.h, a, &n, out), ZEL_E_BAD_PARAMETER);
}

TEST(ZelMemory, FillRepeatsThePatternAndCutsTheLastCopy) {
    Probe p;
    uint8_t a[ZEL_ADDR_SIZE] = {};
    zel_put16(a, ZEL_ADDR_UNIT, 4);
    zel_put32(a, ZEL_ADDR_ADDRESS, 0x2000);
    const uint8_t pattern[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    // The count is the total in bytes, not the number of copies: 10 bytes of a 4-byte pattern make
    // two full copies and then DE AD. The eleventh byte is read as well, to show that the fill
    // stops on time.
    uint32_t count = 10;
    ASSERT_EQ(ZelFillMemory(p.h, a, &count, 4, pattern), ZEL_OK);
    std::vector<uint8_t> want = {0xDE, 0xAD, 0xBE, 0xEF, 0xDE, 0xAD, 0xBE, 0xEF, 0xDE, 0xAD, 0x00};
    EXPECT_EQ(p.sim.readBytes(0x2000, 11), want);
    // One byte more than 64 KB (65536) is refused. The count must then go back to a small value,
    // or the next two calls could fail for their size instead of for the pattern length of 3 and
    // the unbacked address.
    count = 65537;
    EXPECT_EQ(ZelFillMemory(p.h, a, &count, 1, pattern), ZEL_E_BAD_PARAMETER);
    count = 4;
    EXPECT_EQ(ZelFillMemory(p.h, a, &count, 3, pattern), ZEL_E_BAD_PARAMETER);
    zel_put32(a, ZEL_ADDR_ADDRESS, 0x3FFFFE);
    EXPECT_EQ(ZelFillMemory(p.h, a, &count, 1, pattern), ZEL_E_WRITE);
}

TEST(ZelIo, PortsAreLittleEndianBytesWithTestDevices) {
    Probe p;
    p.sim.addPortDevice(0x80, PortDevice::Counter);
    p.sim.addPortDevice(0x90, PortDevice::Echo);
    auto io = [&](bool out, uint32_t port, uint16_t unit, uint8_t* buf) {
        uint8_t a[ZEL_ADDR_SIZE] = {};
        zel_put16(a, ZEL_ADDR_UNIT, unit);
        zel_put32(a, ZEL_ADDR_ADDRESS, port);
        // The count equals the unit, so each call through this helper moves exactly one unit.
        uint32_t n = unit;
        return out ? ZelOutIo(p.h, a, &n, buf) : ZelInIo(p.h, a, &n, buf);
    };
    // Written at port 0x10, these bytes land one per port: 0x12 holds 0x34 and 0x13 holds 0x12.
    // The two-byte read at 0x12 therefore gives 0x1234, the upper half of 0x12345678.
    uint8_t v[8] = {0x78, 0x56, 0x34, 0x12};
    ASSERT_EQ(io(true, 0x10, 4, v), ZEL_OK);
    uint8_t r[8] = {};
    ASSERT_EQ(io(false, 0x12, 2, r), ZEL_OK);
    EXPECT_EQ(zel_get16(r, 0), 0x1234);
    ASSERT_EQ(io(false, 0x10, 8, r), ZEL_OK);
    EXPECT_EQ(zel_get32(r, 0), 0x12345678u);
    EXPECT_EQ(zel_get32(r, 4), 0u) << "unwritten ports read 0";

    // The counter device answers with the CPU's cycle count, so setting the count makes the port
    // value predictable without running any code.
    p.sim.cpu().setCycles(0xABCD);
    ASSERT_EQ(io(false, 0x80, 4, r), ZEL_OK);
    EXPECT_EQ(zel_get32(r, 0), 0xABCDu);

    uint8_t ch[1] = {'A'};
    ASSERT_EQ(io(true, 0x90, 1, ch), ZEL_OK);
    EXPECT_EQ(p.sim.ports().EchoLog(), "A");

    uint8_t a[ZEL_ADDR_SIZE] = {};
    zel_put16(a, ZEL_ADDR_UNIT, 4);
    // The count must fit the unit: 2 bytes cannot be made of 4-byte units.
    uint32_t wrong = 2;
    EXPECT_EQ(ZelInIo(p.h, a, &wrong, r), ZEL_E_BAD_PARAMETER);
}

TEST(ZelRegisters, WriteRulesResetValuesAndTheBlockOrder) {
    Probe p;
    // The reset gives the registers known values; the ECR check further down relies on 0x0000FFF0
    // still being there.
    ASSERT_EQ(ZelReset(p.h), ZEL_OK);
    EXPECT_EQ(p.getReg(ZEL_REG_PC), 0xFFFFFFF0u);
    EXPECT_EQ(p.getReg(ZEL_REG_PSW), 0x00008000u);
    EXPECT_EQ(p.getReg(ZEL_REG_ECR), 0x0000FFF0u);

    // Three writes report success without storing the value as given: register 0 stays 0, PC loses
    // its lowest bit (0x1001 becomes 0x1000), and ECR ignores the write.
    EXPECT_EQ(ZelSetReg(p.h, 0, 5), ZEL_OK);
    EXPECT_EQ(p.getReg(0), 0u);
    EXPECT_EQ(ZelSetReg(p.h, ZEL_REG_PC, 0x1001), ZEL_OK);
    EXPECT_EQ(p.getReg(ZEL_REG_PC), 0x1000u);
    EXPECT_EQ(ZelSetReg(p.h, ZEL_REG_ECR, 0x1234), ZEL_OK);
    EXPECT_EQ(p.getReg(ZEL_REG_ECR), 0x0000FFF0u);

    // Register numbers for single access differ from positions in the block read. General
    // registers match in both, but the system registers sit elsewhere, and index 32 holds PC. Each
    // register gets its own value, 0x100, 0x104 and so on, so a swapped pair would be caught.
    const int numbers[] = {5, 31, ZEL_REG_EIPC, ZEL_REG_FEPSW, ZEL_REG_DPC, ZEL_REG_DPSW, ZEL_REG_HCCW};
    const int block_index[] = {5, 31, 33, 36, 41, 42, 43};
    for (size_t i = 0; i < std::size(numbers); ++i) ASSERT_EQ(ZelSetReg(p.h, numbers[i], 0x100 + i * 4), ZEL_OK);
    uint32_t regs[ZEL_ALL_REGS] = {};
    ASSERT_EQ(ZelReadAllReg(p.h, regs), ZEL_OK);
    for (size_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(regs[block_index[i]], 0x100 + i * 4) << numbers[i];
    EXPECT_EQ(regs[32], 0x1000u);

    uint8_t r64[8];
    ASSERT_EQ(ZelGetReg64(p.h, 5, r64), ZEL_OK);
    EXPECT_EQ(zel_get32(r64, 0), 0x100u);
    EXPECT_EQ(zel_get32(r64, 4), 0u);
}

TEST(ZelBreakpoints, ASetNotACountWithCapacityAndAddressChecks) {
    Probe p;
    EXPECT_EQ(p.breakpoint(true, 0, 0x1000), ZEL_OK);
    EXPECT_EQ(p.breakpoint(true, 0, 0x1000), ZEL_OK);
    EXPECT_EQ(p.sim.breakpoints().size(), 1u);
    EXPECT_EQ(p.breakpoint(false, 0, 0x1000), ZEL_OK);
    EXPECT_TRUE(p.sim.breakpoints().empty()) << "one remove clears a twice-set breakpoint";
    // Removing a breakpoint that is not set also succeeds, so callers need not track what is left.
    EXPECT_EQ(p.breakpoint(false, 0, 0x1000), ZEL_OK);
    EXPECT_EQ(p.breakpoint(true, 0, 0x10000000), ZEL_E_BP_ADDRESS);
    // The set is empty here and the addresses are distinct, 2 apart. Repeated addresses would
    // collapse into one entry and never fill it.
    for (uint32_t i = 0; i < Simulator::kBreakpointCapacity; ++i) ASSERT_EQ(p.breakpoint(true, 0, 0x100 + 2 * i), ZEL_OK);
    EXPECT_EQ(p.breakpoint(true, 0, 0x2000), ZEL_E_BP_FULL);
    EXPECT_EQ(p.sim.readBytes(0x100, 2), (std::vector<uint8_t>{0, 0})) << "breakpoints leave memory alone";

    // Events do not use up breakpoint capacity: this one is accepted while the set is full. The
    // last argument of 1 makes it an I/O event.
    EXPECT_EQ(p.breakpoint(true, ZEL_BP_KIND_EVENT0 + 2, 0x40, 1), ZEL_OK);
    EXPECT_TRUE(p.sim.events()[2].armed);
    EXPECT_TRUE(p.sim.events()[2].io);
    EXPECT_EQ(p.sim.events()[2].address, 0x40u);
    EXPECT_EQ(p.breakpoint(false, ZEL_BP_KIND_EVENT0 + 2, 0x40, 1), ZEL_OK);
    EXPECT_FALSE(p.sim.events()[2].armed);
    EXPECT_EQ(p.breakpoint(true, 5, 0x40), ZEL_E_BAD_PARAMETER);
}

TEST(ZelSettings, EnvironmentIdentificationAndRecordsRoundTrip) {
    Probe p;
    uint8_t id[ZEL_ID_SIZE], env[ZEL_ENV_SIZE];
    ASSERT_EQ(ZelGetEnv(p.h, id, env), ZEL_OK);
    EXPECT_EQ(zel_get16(id, ZEL_ID_CPU_CODE), 16);
    EXPECT_EQ(env[ZEL_ENV_UNIT_BITS], 0x90);
    p.sim.setCpuCode(17);
    p.sim.setUnitType(1);
    ASSERT_EQ(ZelGetEnv(p.h, id, env), ZEL_OK);
    EXPECT_EQ(zel_get16(id, ZEL_ID_CPU_CODE), 17);
    EXPECT_EQ(env[ZEL_ENV_UNIT_BITS], 0x80);
    // The caller tries to clear the unit bits and also changes an arbitrary byte and the JTAG
    // field. Only the unit bits may be overruled; the rest must come back as written.
    env[ZEL_ENV_UNIT_BITS] = 0x00;
    env[1000] = 0x5A;
    zel_put16(env, ZEL_ENV_JTAG, 5);
    ASSERT_EQ(ZelSetEnv(p.h, env), ZEL_OK);
    uint8_t back[ZEL_ENV_SIZE];
    ASSERT_EQ(ZelGetEnv(p.h, id, back), ZEL_OK);
    EXPECT_EQ(back[ZEL_ENV_UNIT_BITS], 0x80) << "the unit type is the unit's, not the caller's";
    // Putting the one overruled byte right in the expected copy lets the whole record be compared.
    env[ZEL_ENV_UNIT_BITS] = 0x80;
    EXPECT_EQ(0, std::memcmp(env, back, ZEL_ENV_SIZE));

    uint8_t mode[ZEL_TMODE_SIZE];
    ASSERT_EQ(ZelGetTraceModeEx(p.h, mode), ZEL_OK);
    EXPECT_EQ(zel_get16(mode, ZEL_TMODE_PC_MASK), ZEL_PCS_ALL);
    EXPECT_EQ(zel_get16(mode, ZEL_TMODE_START_KIND), 0);
    EXPECT_EQ(zel_get16(mode, ZEL_TMODE_MODE), 0);
    EXPECT_EQ(zel_get16(mode, ZEL_TMODE_DELAY), 0);
    // Multiplying by 7 gives values that do not repeat within 256 bytes, so a shifted or dropped
    // byte shows. The record is stored as given, even with arbitrary field contents.
    for (int i = 0; i < ZEL_TMODE_SIZE; ++i) mode[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(ZelSetTraceModeEx(p.h, mode), ZEL_OK);
    uint8_t mode_back[ZEL_TMODE_SIZE];
    ASSERT_EQ(ZelGetTraceModeEx(p.h, mode_back), ZEL_OK);
    EXPECT_EQ(0, std::memcmp(mode, mode_back, ZEL_TMODE_SIZE));

    uint8_t trig[ZEL_TRIG_SIZE] = {};
    zel_put16(trig, ZEL_TRIG_ONE, 1);
    zel_put32(trig, ZEL_TRIG_ADDRESS, 0x1234);
    ASSERT_EQ(ZelSetTrigPoint(p.h, trig), ZEL_OK);
    EXPECT_EQ(0, std::memcmp(trig, p.sim.lastTrigger().data(), ZEL_TRIG_SIZE));

    uint8_t emem[ZEL_EMEM_SIZE];
    ASSERT_EQ(ZelGetDataEx(p.h, ZEL_DATA_EMEM_INFO, emem, 0), ZEL_OK);
    // The record describes two memories, with their size codes and flags each 2 bytes apart.
    EXPECT_EQ(zel_get16(emem, ZEL_EMEM_COUNT), 2);
    EXPECT_EQ(zel_get16(emem, ZEL_EMEM_SIZE_CODE), 3);
    EXPECT_EQ(zel_get16(emem, ZEL_EMEM_SIZE_CODE + 2), 3);
    EXPECT_EQ(emem[ZEL_EMEM_FLAGS], 0x80);
    EXPECT_EQ(emem[ZEL_EMEM_FLAGS + 2], 0xC0);
}

TEST(ZelRomArea, RecordsMakeRegionsAndAreaNumbersAreChecked) {
    Probe p;
    uint8_t rec[ZEL_ROM_SIZE] = {};
    // The area number in the record is an input even for a query. Area 1 starts at 0xFFF00000 and
    // is 0x00100000 long, so it ends exactly at the top of the 32-bit address space.
    zel_put16(rec, ZEL_ROM_AREA, 1);
    ASSERT_EQ(ZelGetDataEx(p.h, ZEL_DATA_ROM_AREA, rec, 0), ZEL_OK);
    EXPECT_EQ(zel_get32(rec, ZEL_ROM_START), 0xFFF00000u);
    EXPECT_EQ(zel_get32(rec, ZEL_ROM_LENGTH), 0x00100000u);

    EXPECT_FALSE(p.sim.backed(0x00800000));
    std::memset(rec, 0, sizeof rec);
    zel_put16(rec, ZEL_ROM_AREA, 3);
    // This byte is not kept: the query below must return 0 in its place.
    rec[ZEL_ROM_CLEARED] = 0x77;
    zel_put32(rec, ZEL_ROM_START, 0x00800000);
    zel_put32(rec, ZEL_ROM_LENGTH, 0x10000);
    zel_put16(rec, ZEL_ROM_WIDTH, 1 | ZEL_ROM_WRITE_ENABLE);
    ASSERT_EQ(ZelSetDataEx(p.h, ZEL_DATA_ROM_AREA, rec, ZEL_ROM_SIZE), ZEL_OK);
    EXPECT_TRUE(p.sim.backed(0x00800000));
    // 0x00800000 plus 0x10000 is 0x00810000, the first address outside, so the last backed byte is
    // 0x0080FFFF.
    EXPECT_TRUE(p.sim.backed(0x0080FFFF));
    EXPECT_FALSE(p.sim.backed(0x00810000));
    uint8_t back[ZEL_ROM_SIZE] = {};
    zel_put16(back, ZEL_ROM_AREA, 3);
    ASSERT_EQ(ZelGetDataEx(p.h, ZEL_DATA_ROM_AREA, back, 0), ZEL_OK);
    EXPECT_EQ(zel_get16(back, ZEL_ROM_WIDTH), 1 | ZEL_ROM_WRITE_ENABLE);
    EXPECT_EQ(back[ZEL_ROM_CLEARED], 0);

    zel_put32(rec, ZEL_ROM_LENGTH, 0);
    ASSERT_EQ(ZelSetDataEx(p.h, ZEL_DATA_ROM_AREA, rec, ZEL_ROM_SIZE), ZEL_OK);
    EXPECT_FALSE(p.sim.backed(0x00800000)) << "length 0 frees the area";

    zel_put32(rec, ZEL_ROM_LENGTH, Simulator::kMaxRomArea + 1);
    EXPECT_EQ(ZelSetDataEx(p.h, ZEL_DATA_ROM_AREA, rec, ZEL_ROM_SIZE), ZEL_E_BAD_PARAMETER);

    // The record still carries the oversized length, yet the error is about the area, so the area
    // number is checked before the length.
    for (int area : {0, 9}) {
        zel_put16(rec, ZEL_ROM_AREA, static_cast<uint16_t>(area));
        EXPECT_EQ(ZelSetDataEx(p.h, ZEL_DATA_ROM_AREA, rec, ZEL_ROM_SIZE), ZEL_E_ROM_AREA);
        EXPECT_EQ(ZelGetDataEx(p.h, ZEL_DATA_ROM_AREA, rec, 0), ZEL_E_ROM_AREA);
    }
}

TEST(ZelCommandNative, ProbeCommandsAnswerAndSimCommandsSteerTheBoard) {
    Probe p;
    for (const char* text : {"nc", "nrom", "nromd", "nsbp", "nsbpd", "nc verbose"}) EXPECT_FALSE(p.native(text).empty()) << text;
    ASSERT_EQ(p.breakpoint(true, 0, 0x1234), ZEL_OK);
    EXPECT_NE(p.native("nsbp").find("00001234"), std::string::npos);

    // The arguments are the function, the error code and how many calls fail. Two reads fail and
    // the third works; the call count of 3 shows that failed calls are counted too.
    EXPECT_EQ(p.native("sim fail ZelReadMemory 101 2"), "OK\n");
    uint8_t out[4];
    EXPECT_EQ(p.read(0x1000, 4, out), ZEL_E_READ);
    EXPECT_EQ(p.read(0x1000, 4, out), ZEL_E_READ);
    EXPECT_EQ(p.read(0x1000, 4, out), ZEL_OK);
    EXPECT_EQ(p.sim.callCount(ZelFn::ReadMemory), 3u);

    // The function name also works in lower case and without its prefix, and the count may be left
    // out.
    EXPECT_EQ(p.native("sim fail writememory 116"), "OK\n");
    EXPECT_EQ(p.write(0x1000, {1}), ZEL_E_WARNING);
    EXPECT_NE(p.native("sim fail nosuch 1").find("Unknown function"), std::string::npos);

    // A lost connection persists across calls: status reports it and a run is refused until
    // ZelReset clears it.
    EXPECT_EQ(p.native("sim lose"), "OK\n");
    EXPECT_EQ(p.runStatus(), ZEL_RS_LOST);
    EXPECT_EQ(ZelRun(p.h), ZEL_E_LOST);
    EXPECT_NE(p.native("sim status").find("lost=1"), std::string::npos);
    ASSERT_EQ(ZelReset(p.h), ZEL_OK);
    EXPECT_EQ(p.runStatus(), 0);
}

TEST(ZelInit, DropsBreakpointsEventsTriggerAndTraceButKeepsMemory) {
    // The setup fills the state that ZelInit must drop, plus memory and a CPU code that must
    // survive. Without it the checks for empty sets would pass on a fresh probe anyway.
    Probe p;
    ASSERT_EQ(p.write(0x1000, {0x12, 0x34}), ZEL_OK);
    ASSERT_EQ(p.breakpoint(true, 0, 0x1000), ZEL_OK);
    ASSERT_EQ(p.breakpoint(true, ZEL_BP_KIND_EVENT0, 0x100), ZEL_OK);
    uint8_t trig[ZEL_TRIG_SIZE] = {1};
    ASSERT_EQ(ZelSetTrigPoint(p.h, trig), ZEL_OK);
    ASSERT_EQ(ZelSetReg(p.h, 7, 77), ZEL_OK);
    p.sim.setCpuCode(28);

    ASSERT_EQ(ZelInit(p.h), ZEL_OK);
    EXPECT_TRUE(p.sim.breakpoints().empty());
    EXPECT_FALSE(p.sim.events()[0].armed);
    EXPECT_EQ(p.sim.lastTrigger()[0], 0);
    // PC returns to the same address as after ZelReset.
    EXPECT_EQ(p.getReg(ZEL_REG_PC), 0xFFFFFFF0u);
    EXPECT_EQ(p.sim.readBytes(0x1000, 2), (std::vector<uint8_t>{0x12, 0x34}));
    EXPECT_EQ(p.sim.cpuCode(), 28);
}

}  // namespace
}  // namespace zelsim::test
