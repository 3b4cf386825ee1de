/*
 * zel.h - the probe library's C interface.
 *
 * Every function returns a status code (0 = success) unless noted.  Records
 * are byte blocks with fixed little-endian layouts; both sides read and
 * write them through the offset helpers at the end of this header rather
 * than through struct packing.
 *
 * The codes, break-cause bits and texts below are the library's own; the
 * debugger's tests use them from here so that the two sides never disagree.
 */
#ifndef ZEL_H
#define ZEL_H

#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status codes -------------------------------------------------- */
#define ZEL_OK                 0
#define ZEL_E_NO_PROBE         1   /* open: no probe on the interface */
#define ZEL_E_BAD_HANDLE       2   /* call with a handle that is not open */
#define ZEL_E_BAD_PARAMETER    3   /* unit, kind, register number, length */
#define ZEL_E_STEP_EXCEPTION  22   /* ZelStep entered an exception handler */
#define ZEL_E_TRACE_ADJUSTED  95   /* trace position adjusted (not returned by the simulator) */
#define ZEL_E_READ           101   /* memory read hit unbacked memory */
#define ZEL_E_WARNING        116   /* warning only */
#define ZEL_E_WRITE          117   /* memory write failed (unbacked or flash) */
#define ZEL_E_ROM_AREA       120   /* emulation ROM area number outside 1..8 */
#define ZEL_E_BP_FULL        130   /* too many software breakpoints */
#define ZEL_E_BP_ADDRESS     131   /* breakpoint address in no memory, or odd */
#define ZEL_E_EVENT_UNIT     132   /* access event not available on this probe unit */
#define ZEL_E_RUNNING        140   /* not allowed while the target runs */
#define ZEL_E_LOST           141   /* target lost (power down or hang-up) */
#define ZEL_E_FLASH_ADDRESS  150   /* flash: address not in a flash area */
#define ZEL_E_FLASH_BUSY     151   /* flash: an erase is still running */
#define ZEL_E_FLASH_TABLE    152   /* flash: invalid flash area table */
#define ZEL_E_FLASH_PROGRAM  153   /* flash: programming cannot set bits */
#define ZEL_E_FLASH_NO_DEVICE 154  /* flash: the board has no device for the area */
#define ZEL_E_BOARD_FILE     155   /* open: the board file named cannot be read */
#define ZEL_E_CAUSE_BASE     160   /* break-cause text code = 160 + bit */
#define ZEL_E_TRACE_END      229   /* no (more) trace data */

/* ---- Break status word (ZelGetBreakStatus) --------------------------- */
#define ZEL_BS_TRACE_FULL     (1u << 3)
#define ZEL_BS_CAUSE_MASK     0x00FFFC00u  /* bits 10-23 */

#define ZEL_CAUSE_SPARE        10
#define ZEL_CAUSE_ILLEGAL      11
#define ZEL_CAUSE_SWBREAK      12
#define ZEL_CAUSE_HALT         13
#define ZEL_CAUSE_STEP         14
#define ZEL_CAUSE_FORCED       15
#define ZEL_CAUSE_EVENT0       16  /* access event n: bit 16 + n, n = 0..3 */
#define ZEL_CAUSE_BUS_ERROR    20
#define ZEL_CAUSE_FATAL        21
#define ZEL_CAUSE_TRIGGER      22
#define ZEL_CAUSE_BRKPNT       23

/* ---- Run status block (ZelInfo) ---------------------------------------- */
#define ZEL_RUN_STATUS_SIZE    16
#define ZEL_RS_RUNNING         0x08
#define ZEL_RS_LOST            0x20

/* ---- Texts ----------------------------------------------------------- */
#define ZEL_TEXT_NO_PROBE        "Probe not connected"
#define ZEL_TEXT_BAD_HANDLE      "Probe not open"
#define ZEL_TEXT_BAD_PARAMETER   "Invalid parameter"
#define ZEL_TEXT_STEP_EXCEPTION  "Step ended in an exception handler"
#define ZEL_TEXT_TRACE_ADJUSTED  "Trace position adjusted"
#define ZEL_TEXT_READ            "Memory read error (no memory at address)"
#define ZEL_TEXT_WARNING         "Warning"
#define ZEL_TEXT_WRITE           "Memory write error"
#define ZEL_TEXT_ROM_AREA        "Invalid ROM area number"
#define ZEL_TEXT_BP_FULL         "Too many breakpoints"
#define ZEL_TEXT_BP_ADDRESS      "Breakpoint address invalid"
#define ZEL_TEXT_EVENT_UNIT      "Access break event not available on this probe unit"
#define ZEL_TEXT_RUNNING         "Not allowed while the target is running"
#define ZEL_TEXT_LOST            "Target lost (power down or hang-up)"
#define ZEL_TEXT_FLASH_ADDRESS   "Flash: address not in a flash area"
#define ZEL_TEXT_FLASH_BUSY      "Flash busy"
#define ZEL_TEXT_FLASH_TABLE     "Invalid flash area table"
#define ZEL_TEXT_FLASH_PROGRAM   "Flash program error (bits cannot be set by programming)"
#define ZEL_TEXT_FLASH_NO_DEVICE "Flash: the board has no flash device for this area"
#define ZEL_TEXT_BOARD_FILE      "The board file cannot be read"
#define ZEL_TEXT_TRACE_END       "No more trace data"
#define ZEL_TEXT_UNKNOWN_FMT     "Unknown error (%d)"

#define ZEL_TEXT_CAUSE_SPARE     "Break (reserved cause)"
#define ZEL_TEXT_CAUSE_ILLEGAL   "Illegal or unimplemented instruction"
#define ZEL_TEXT_CAUSE_SWBREAK   "Software breakpoint"
#define ZEL_TEXT_CAUSE_HALT      "CPU halted (HALT/STBY)"
#define ZEL_TEXT_CAUSE_STEP      "Single step complete"
#define ZEL_TEXT_CAUSE_FORCED    "Forced break"
#define ZEL_TEXT_CAUSE_EVENT1    "Access break BH1"
#define ZEL_TEXT_CAUSE_EVENT2    "Access break BH2"
#define ZEL_TEXT_CAUSE_EVENT3    "Access break BH3"
#define ZEL_TEXT_CAUSE_EVENT4    "Access break BH4"
#define ZEL_TEXT_CAUSE_BUS_ERROR "Bus error at memory access"
#define ZEL_TEXT_CAUSE_FATAL     "Fatal exception"
#define ZEL_TEXT_CAUSE_TRIGGER   "Trace trigger (delay end)"
#define ZEL_TEXT_CAUSE_BRKPNT    "BRKPNT instruction"

#define ZEL_VERSION_TEXT         "ZEL-SIM V830 simulator 1.00"

/* ---- Interface numbers (ZelSetIFNo) ------------------------------------ */
#define ZEL_IF_NONE            3   /* 0..2 reach the simulator, 3 has no probe */

/* ---- Record layouts (byte offsets) ------------------------------------- */
/* memory address record, 8 bytes */
#define ZEL_ADDR_SIZE          8
#define ZEL_ADDR_UNIT          0   /* u16 access unit 1, 2, 4 (8 for I/O) */
#define ZEL_ADDR_ADDRESS       4   /* u32 address or port */

/* breakpoint spec, 8 bytes (20 with the event extension below) */
#define ZEL_BP_SIZE            8
#define ZEL_BP_KIND            0   /* u16 0 software, 6 + n access event n */
#define ZEL_BP_SPACE           2   /* u16 events: flag bits below (1 I/O space, 0 memory) */
#define ZEL_BP_ADDRESS         4   /* u32 */
#define ZEL_BP_KIND_SOFTWARE   0
#define ZEL_BP_KIND_EVENT0     6
/* Access events stop the run after the instruction that touched them; the
 * cause is bit 16 + n.  Flags of an event (the u16 at ZEL_BP_SPACE): with
 * neither READ nor WRITE any access counts.  RANGE and DATA make the record
 * 20 bytes long; the library reads the longer fields only when they are
 * flagged.  What a unit allows: legacy 2 events on an address; the 5100
 * unit 4 events with READ/WRITE; the 5200 unit also RANGE and DATA (other
 * requests give ZEL_E_EVENT_UNIT). */
#define ZEL_BPF_IO          0x01
#define ZEL_BPF_READ        0x02   /* reads */
#define ZEL_BPF_WRITE       0x04   /* writes */
#define ZEL_BPF_RANGE       0x08   /* address .. ZEL_BP_END */
#define ZEL_BPF_DATA        0x10   /* the accessed value matches ZEL_BP_DATA under ZEL_BP_MASK */
#define ZEL_BP_EXT_SIZE       20
#define ZEL_BP_END             8   /* u32 last address of the range */
#define ZEL_BP_DATA           12   /* u32 value, as the access carries it (zero-extended) */
#define ZEL_BP_MASK           16   /* u32 1 bits are compared */

/* open record, 44 bytes */
#define ZEL_OPEN_SIZE         44
#define ZEL_OPEN_FIRST         0   /* u32 1 */
#define ZEL_OPEN_ERROR        10   /* u16 error code after a failed open */

/* command buffer.  Native commands: "nc", "nrom", "nromd", "nsbp", "nsbpd"
 * answer with the probe's state; "sim ..." steers the simulated board:
 *   sim status                     run state, PC, causes, cycles, trace
 *   sim irq <level> | sim nmi      raise an interrupt
 *   sim ext <bits>                 the four external trace inputs (0-15)
 *   sim lose                       the target is lost (run status bit 5)
 *   sim nobreak on|off             ZelBreak is (not) honoured
 *   sim fail <function> <code> [n] the next n calls of the function give code
 *   sim flasherr                   the next flash status reads 2
 *   sim erasepolls <k>             status polls before an erase completes
 *   sim flashlog [clear]           the flash requests so far (or forget them)
 *   sim clear                      drop every injected fault */
#define ZEL_COMMAND_SIZE    4096
#define ZEL_CMD_VERSION       13   /* buf[0]: version query, answer from buf[0] */
#define ZEL_CMD_NATIVE      0xFC   /* buf[0]: native text from buf[1], answer from buf[1] */

/* identification record, 20 bytes; beyond the CPU code the library's own */
#define ZEL_ID_SIZE           20
#define ZEL_ID_CPU_CODE        4   /* u16 */
#define ZEL_ID_EVENTS          6   /* u16 access-break events the unit has */
#define ZEL_ID_TIME_STEP       8   /* u16 time tag step in 100 ns units, 0 = no time tags */
#define ZEL_ID_UNIT           10   /* u16 unit type 0 legacy, 1 5100, 2 5200 */

/* environment block, 1088 bytes */
#define ZEL_ENV_SIZE        1088
#define ZEL_ENV_AUTO_RUN       0   /* u16 */
#define ZEL_ENV_JTAG           2   /* u16 clock code 0..7 */
#define ZEL_ENV_INT1_MASK      4   /* u16 INT10-INT13 bits 0-3 */
#define ZEL_ENV_NMI_MASK       6   /* u16 bit 0 */
#define ZEL_ENV_RESET_MASK     8   /* u16 bit 0 */
#define ZEL_ENV_HLDRQ_MASK    10   /* u16 bit 0 */
#define ZEL_ENV_INT0_MASK     12   /* u16 INT00-INT03 bits 0-3 */
#define ZEL_ENV_UNIT_BITS     19   /* u8 bit 7 current unit, bit 4 the 5200 unit */
#define ZEL_ENV_RAM_MODE      28   /* u16 0 RN, 1 RA, 2 RS, 3 RI */
#define ZEL_ENV_VERIFY        32   /* u16 */
#define ZEL_ENV_RAM_ADDRESS   36   /* u32 */

/* trigger point, 32 bytes */
#define ZEL_TRIG_SIZE         32
#define ZEL_TRIG_ONE           0   /* u16 1 */
#define ZEL_TRIG_ADDR_ENABLE   2   /* u16 */
#define ZEL_TRIG_ADDRESS       4   /* u32 */
#define ZEL_TRIG_KIND1         8   /* u16 data-trace kind 1 (0 off) */
#define ZEL_TRIG_DATA1        12   /* u32 */
#define ZEL_TRIG_KIND2        16   /* u16 */
#define ZEL_TRIG_DATA2        20   /* u32 */
#define ZEL_TRIG_END          24   /* u32 end address */
#define ZEL_TRIG_END_ENABLE   28   /* u16 */
/* data-trace kinds */
#define ZEL_DT_IR              1
#define ZEL_DT_IW              2
#define ZEL_DT_IA              3
#define ZEL_DT_MR              4
#define ZEL_DT_MW              8
#define ZEL_DT_MA             12

/* The trace.  ZelTrace(1) while the target is stopped starts a fresh
 * recording; while it runs after ZelTrace(0) the same recording goes on
 * after a gap.  What the records choose:
 *   start kind FORCE records from the start, PCADDR from the first
 *   execution of the start address;
 *   the trigger (the trigger address, a data-trace condition whose DTTRG
 *   bit is set, or an edge of external input 0: POSI rising, NEGA falling)
 *   marks its frame TRIG with flag bit 2, once per recording; with the
 *   delay flag recording ends delay-count frames after it and the run stops
 *   with cause 22;
 *   the end address (CPU code 29 only) ends recording after its frame;
 *   mode REAL keeps the newest frames, !REAL stops recording when full;
 *   the break status bit 3 is set once the frame capacity was reached;
 *   PC status bits that are clear record those frames as sequential (17);
 *   while a data-trace condition is set only the accesses it matches are
 *   recorded (IR IW IA MR MW MA at the exact address an access covers).
 * Frames are numbered 1 (the oldest held) to at most 0x3FFFF.  An
 * instruction frame (address kind 4) may have up to four data records
 * (RD#1/WR#1 for an instruction's first access, RD#2/WR#2 for the others;
 * memory address kind 6, I/O ports kind 1, 2 or 3 by their width, 6
 * beyond), then an OVRFLW frame says that more accesses were made.  JMP
 * [lp] shows JREG2, other JMPs JREG1, BRKRET RETI2, RETI RETI1; the first
 * frame of a recording shows TRCST, a gap a TRCST frame of its own without
 * an address and with count -1.  Time tags count from the start of the
 * recording in the unit's steps (ZEL_ID_TIME_STEP); without time tags and
 * in the dump form they are all ones.  An open outside the frames reads
 * from the nearest frame and succeeds; 229 means no trace data. */

/* trace mode record: callers pass 64 bytes (the fields end at 44) */
#define ZEL_TMODE_SIZE        64
#define ZEL_TMODE_DELAY_COUNT  0   /* u32 */
#define ZEL_TMODE_START_ADDR   8   /* u32 */
#define ZEL_TMODE_MODE        16   /* u16 0 REAL (ring), 1 !REAL (stop when full) */
#define ZEL_TMODE_PC_MASK     22   /* u16 nine PC status bits */
#define ZEL_TMODE_START_KIND  28   /* u16 0 FORCE, 1 PCADDR */
#define ZEL_TMODE_EXT_TRIGGER 38   /* u16 0 NOEXT, 1 POSI, 2 NEGA */
#define ZEL_TMODE_DELAY       40   /* u16 delay flag */
#define ZEL_TMODE_DT_TRIGGER  42   /* u16 bit 0 DTTRG1, bit 1 DTTRG2 */
/* PC status mask bits */
#define ZEL_PCS_EXP        0x001
#define ZEL_PCS_INT        0x002
#define ZEL_PCS_CJMP       0x004
#define ZEL_PCS_JMPR       0x008
#define ZEL_PCS_JAL        0x010
#define ZEL_PCS_RETI2      0x020
#define ZEL_PCS_RETI1      0x040
#define ZEL_PCS_JREG2      0x080
#define ZEL_PCS_JREG1      0x100
#define ZEL_PCS_ALL        0x1FF

/* trace position record (ZelOpenTraceEx2), 20 bytes */
#define ZEL_TPOS_SIZE         20
#define ZEL_TPOS_FRAME         0   /* i32 */
#define ZEL_TPOS_ZERO          4   /* u32 0 */
#define ZEL_TPOS_TS_MODE      16   /* u16 0 dump form, 1 absolute, 3 relative */
#define ZEL_TPOS_128          18   /* u16 128 */
#define ZEL_TS_PLAIN           0
#define ZEL_TS_ABSOLUTE        1
#define ZEL_TS_RELATIVE        3

/* trace record, 80 bytes */
#define ZEL_TREC_SIZE         80
#define ZEL_TREC_FRAME         0   /* i32 */
#define ZEL_TREC_ADDRESS       4   /* u32 */
#define ZEL_TREC_DATA          8   /* u32 */
#define ZEL_TREC_DATA2        12   /* u32 */
#define ZEL_TREC_STATUS       16   /* u16 0..21 */
#define ZEL_TREC_ADDR_KIND    18   /* u16 */
#define ZEL_TREC_DATA_KIND    20   /* u16 list: 1 byte/2 half/3 word; dump: nibble count */
#define ZEL_TREC_ACCESS       22   /* u16 bits 0-3 size 0/1/2, bit 8 I/O */
#define ZEL_TREC_FLAGS        24   /* u16 bit 2 trigger frame */
#define ZEL_TREC_EXT          26   /* u16 the four external inputs */
#define ZEL_TREC_SAME         28   /* i16 0, or -1 for the frame that marks a gap */
#define ZEL_TREC_SPARE        30   /* u16 */
#define ZEL_TREC_RAW          32   /* 16 bytes */
#define ZEL_TREC_TIME_LO      48   /* u32 */
#define ZEL_TREC_TIME_HI      52   /* u8 bits 32-39 */
#define ZEL_TREC_FLAG_TRIGGER 0x0004
#define ZEL_TREC_ACCESS_IO    0x0100
#define ZEL_TRACE_EMPTY_FRAME 0x10000000
#define ZEL_TRACE_CLAMP       0x3FFFF

/* trace status codes */
#define ZEL_TS_NOP     0
#define ZEL_TS_RD1     1
#define ZEL_TS_TRIG    2
#define ZEL_TS_OVRFLW  3
#define ZEL_TS_JMPR    4
#define ZEL_TS_JAL     5
#define ZEL_TS_RETI1   6
#define ZEL_TS_JREG1   7
#define ZEL_TS_FTRC    8
#define ZEL_TS_WR1     9
#define ZEL_TS_RETI2  10
#define ZEL_TS_JREG2  11
#define ZEL_TS_INT    12
#define ZEL_TS_EXP    13
#define ZEL_TS_CJMP   14
#define ZEL_TS_RD2    15
#define ZEL_TS_WR2    16
#define ZEL_TS_SEQ    17
#define ZEL_TS_INTJ   18
#define ZEL_TS_EXPJ   19
#define ZEL_TS_TRAP   20
#define ZEL_TS_TRCST  21

/* data codes of ZelGetDataEx / ZelSetDataEx */
#define ZEL_DATA_FLASH_TABLE  22   /* set, 1028 bytes */
#define ZEL_DATA_FLASH_WRITE  23   /* set, count + 12 bytes */
#define ZEL_DATA_FLASH_ERASE  24   /* set, 12 bytes */
#define ZEL_DATA_FLASH_STATUS 25   /* get, 4 bytes */
#define ZEL_DATA_FLASH_ABORT  26   /* set, 8 bytes */
#define ZEL_DATA_EMEM_INFO    54   /* get, 84 bytes */
#define ZEL_DATA_ROM_AREA     55   /* get/set, 52 bytes */

#define ZEL_FLASH_TABLE_SIZE  1028
#define ZEL_FLASH_AREA_SIZE     64
#define ZEL_FLASH_MAX_AREAS      8
#define ZEL_FAREA_TYPE           0
#define ZEL_FAREA_START          4
#define ZEL_FAREA_SIZE_BYTES     8
#define ZEL_FAREA_CHIP_WIDTH    16
#define ZEL_FAREA_BUS_WIDTH     20
#define ZEL_FLASH_WRITE_MAX   1024
#define ZEL_FLASH_WORKING        0
#define ZEL_FLASH_DONE           1
#define ZEL_FLASH_DEVICE_ERROR   2

#define ZEL_EMEM_SIZE           84
#define ZEL_EMEM_COUNT           0   /* u16 */
#define ZEL_EMEM_SIZE_CODE      36   /* u16 per unit */
#define ZEL_EMEM_FLAGS          68   /* u8 per unit, every second byte */

#define ZEL_ROM_SIZE            52
#define ZEL_ROM_AREA             0   /* u16 1..8 */
#define ZEL_ROM_CLEARED         12   /* u8 */
#define ZEL_ROM_START           16   /* u32 */
#define ZEL_ROM_LENGTH          24   /* u32, 0 = unused */
#define ZEL_ROM_SIZE_INDEX      28   /* u16 0..9 */
#define ZEL_ROM_WIDTH           30   /* u16 bits 0-5 width, bit 6 write enable */
#define ZEL_ROM_BUS             32   /* u16 0..3 */
#define ZEL_ROM_WRITE_ENABLE  0x40

/* register numbers and the ZelReadAllReg block */
#define ZEL_REG_PC        32
#define ZEL_REG_SYS0      33   /* 33 + system register number */
#define ZEL_REG_EIPC      33
#define ZEL_REG_EIPSW     34
#define ZEL_REG_FEPC      35
#define ZEL_REG_FEPSW     36
#define ZEL_REG_ECR       37
#define ZEL_REG_PSW       38
#define ZEL_REG_PIR       39
#define ZEL_REG_TKCW      40
#define ZEL_REG_DPC       49
#define ZEL_REG_DPSW      50
#define ZEL_REG_HCCW      64
#define ZEL_ALL_REGS      44   /* R0..R31, PC, EIPC ... TKCW, DPC, DPSW, HCCW */

/* ---- Functions ------------------------------------------------------- */
int32_t  ZelSetIFNo(int32_t ifno);
uint32_t ZelOpen(void* open_record);
int32_t  ZelCommand(uint32_t h, void* buffer, int32_t kind);
int32_t  ZelReset(uint32_t h);
int32_t  ZelInit(uint32_t h);
int32_t  ZelClose(uint32_t h);
void     ZelGetErrorString(uint32_t h, int32_t code, char* text, int32_t size);
int32_t  ZelReadMemory(uint32_t h, const void* address, uint32_t* count, void* buffer);
int32_t  ZelWriteMemory(uint32_t h, const void* address, uint32_t* count, const void* data);
int32_t  ZelFillMemory(uint32_t h, const void* address, uint32_t* count, uint32_t pattern_length,
                       const void* pattern);
int32_t  ZelInIo(uint32_t h, const void* address, uint32_t* count, void* buffer);
int32_t  ZelOutIo(uint32_t h, const void* address, uint32_t* count, const void* data);
int32_t  ZelRun(uint32_t h);
int32_t  ZelStep(uint32_t h);
int32_t  ZelBreak(uint32_t h);
int32_t  ZelSetBreakpoint(uint32_t h, const void* spec);
int32_t  ZelRemoveBreakPoint(uint32_t h, const void* spec);
int32_t  ZelInfo(uint32_t h, void* run_status);
int32_t  ZelGetBreakStatus(uint32_t h, uint32_t* status);
int32_t  ZelGetEnv(uint32_t h, void* ident, void* env);
int32_t  ZelSetEnv(uint32_t h, const void* env);
int32_t  ZelReadAllReg(uint32_t h, uint32_t* registers);
int32_t  ZelGetReg(uint32_t h, int32_t number, uint32_t* value);
int32_t  ZelSetReg(uint32_t h, int32_t number, uint32_t value);
int32_t  ZelGetReg64(uint32_t h, int32_t number, void* value8);
int32_t  ZelSetReg64(uint32_t h, int32_t number, uint32_t low, uint32_t high);
int32_t  ZelSetTrigPoint(uint32_t h, const void* trigger);
int32_t  ZelSetTraceModeEx(uint32_t h, const void* mode);
int32_t  ZelGetTraceModeEx(uint32_t h, void* mode);
int32_t  ZelTrace(uint32_t h, int32_t on);
int32_t  ZelOpenTraceEx2(uint32_t h, void* position);
int32_t  ZelReadTraceEx2(uint32_t h, void* record);
int32_t  ZelGetDataEx(uint32_t h, int32_t code, void* block, uint32_t length);
int32_t  ZelSetDataEx(uint32_t h, int32_t code, const void* block, uint32_t length);

/* ---- Little-endian field helpers --------------------------------------- */
static inline uint16_t zel_get16(const void* p, unsigned off) {
    const uint8_t* b = (const uint8_t*)p + off;
    return (uint16_t)(b[0] | (b[1] << 8));
}
static inline uint32_t zel_get32(const void* p, unsigned off) {
    const uint8_t* b = (const uint8_t*)p + off;
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}
static inline void zel_put16(void* p, unsigned off, uint16_t v) {
    uint8_t* b = (uint8_t*)p + off;
    b[0] = (uint8_t)v;
    b[1] = (uint8_t)(v >> 8);
}
static inline void zel_put32(void* p, unsigned off, uint32_t v) {
    uint8_t* b = (uint8_t*)p + off;
    b[0] = (uint8_t)v;
    b[1] = (uint8_t)(v >> 8);
    b[2] = (uint8_t)(v >> 16);
    b[3] = (uint8_t)(v >> 24);
}

#ifdef __cplusplus
}
#endif

#endif /* ZEL_H */
