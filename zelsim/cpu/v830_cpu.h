// The V830 CPU of the simulated board: registers, exceptions and interrupts,
// and an interpreter that runs until a stop condition or an instruction budget.
//
// The board owns memory and I/O and plugs them in through V830Bus; plain RAM
// and ROM pages can additionally be mapped straight into the CPU
// (mapMemory) so that fetches, loads and stores to them skip the virtual
// calls. The trace is recorded by the CPU itself (v830_trace.h) without
// calling out. What else the board wants to see per instruction (data
// accesses for access events, the flow of each instruction) comes through
// V830Observer, and only while the board asks for it, so that an unobserved
// run stays on the fast path.
//
// The CPU is little-endian, like the host it is built for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "v830_trace.h"

namespace zelsim {

// Memory and I/O as the CPU sees them. Addresses are already aligned to the
// access size (misaligned CPU accesses drop the low address bits).
class V830Bus {
public:
    virtual ~V830Bus() = default;

    // Data loads. false = no memory backs the address (the CPU stops with a
    // bus error and leaves the registers as they were before the instruction).
    virtual bool read8(uint32_t address, uint8_t& value) = 0;
    virtual bool read16(uint32_t address, uint16_t& value) = 0;
    virtual bool read32(uint32_t address, uint32_t& value) = 0;

    // Data stores. false = bus error. A store the board chooses to drop
    // (flash, write-protected emulation ROM) returns true.
    virtual bool write8(uint32_t address, uint8_t value) = 0;
    virtual bool write16(uint32_t address, uint16_t value) = 0;
    virtual bool write32(uint32_t address, uint32_t value) = 0;

    // Instruction fetch of one halfword. false = unbacked (bus error stop).
    virtual bool fetch16(uint32_t address, uint16_t& value) = 0;

    // The separate I/O port space of IN.x / OUT.x. size is 1, 2 or 4;
    // loads are zero-extended by the CPU. Port accesses never fault.
    virtual uint32_t in(uint32_t port, unsigned size) = 0;
    virtual void out(uint32_t port, unsigned size, uint32_t value) = 0;
};

// A bus with nothing on it: every access is unbacked, ports are silent.
// Stands in until a board plugs in; memory mapped straight into the CPU
// works without it.
class EmptyBus : public V830Bus {
public:
    bool read8(uint32_t, uint8_t&) override { return false; }
    bool read16(uint32_t, uint16_t&) override { return false; }
    bool read32(uint32_t, uint32_t&) override { return false; }
    bool write8(uint32_t, uint8_t) override { return false; }
    bool write16(uint32_t, uint16_t) override { return false; }
    bool write32(uint32_t, uint32_t) override { return false; }
    bool fetch16(uint32_t, uint16_t&) override { return false; }
    uint32_t in(uint32_t, unsigned) override { return 0; }
    void out(uint32_t, unsigned, uint32_t) override {}
};

// How an instruction left the sequential flow (for the trace's status codes).
enum class V830Flow : uint8_t {
    Sequential,     // fell through to the next instruction (also untaken Bcond)
    BranchTaken,    // a taken conditional branch
    Jump,           // BR and JR
    JumpAndLink,    // JAL
    JumpRegister,   // JMP [reg1]
    Return,         // RETI
    DebugReturn,    // BRKRET
    Trap,           // TRAP n (nextPc is the handler)
    Exception,      // the instruction raised an exception (illegal opcode,
                    // divide by zero, floating point); nextPc is the handler
    Interrupt,      // an interrupt or NMI was accepted before the instruction
                    // at pc; length is 0 and nextPc is the handler
};

// One data access made by an instruction (loads, stores, CAXI, IN/OUT, the
// bit-string instructions).
struct V830Access {
    uint32_t pc;        // the instruction making the access
    uint32_t address;   // aligned address (memory) or port (I/O)
    uint32_t value;     // the value read or written, zero-extended
    uint8_t size;       // 1, 2 or 4 bytes
    bool write;
    bool io;            // I/O port space instead of memory
    uint8_t index;      // 0 for the first access of the instruction, 1 for the next ...
};

// One executed instruction (or an accepted interrupt, see V830Flow::Interrupt).
struct V830Retired {
    uint32_t pc;
    uint16_t halfword1;
    uint16_t halfword2;  // 0 for a 16-bit instruction
    uint8_t length;      // 2 or 4 bytes; 0 for an interrupt entry
    V830Flow flow;
    uint32_t nextPc;
    uint64_t cycle;      // the cycle counter after the instruction
};

// What the board wants to observe. Both calls may ask the CPU to stop after
// the current instruction by returning true (the run then ends with
// V830Stop::Observer; the board knows why). An instruction's accesses are
// reported while it executes, before its retired record. A long bit-string
// instruction runs in several passes of the same PC: the accesses of every
// pass come before its one retired record.
class V830Observer {
public:
    virtual ~V830Observer() = default;
    virtual bool dataAccess(const V830Access&) { return false; }
    virtual bool retired(const V830Retired&) { return false; }
    // The instruction at a watched address (setWatches) is about to run; the
    // board may start, trigger or end the trace recording here. Made in every
    // run and step, observed or not.
    // `cycle` is the cycle count at that moment.
    virtual bool watchedPc(uint32_t /*pc*/, uint64_t /*cycle*/) { return false; }
};

// Why run() or step() returned.
enum class V830Stop : uint8_t {
    None,              // the budget is used up (run) or the step completed (a
                       // step that accepted an interrupt ends at the handler)
    Breakpoint,        // PC is at a breakpoint address; that instruction has not run
    Halted,            // HALT or STBY with no acceptable interrupt pending; PC
                       // is the next instruction, and run() stops again at once
                       // until an interrupt comes or the PC is written
    Unimplemented,     // an illegal opcode whose handler is unbacked, or a valid
                       // V830 instruction this simulator does not execute; PC
                       // stays at the instruction
    BusError,          // a fetch or data access at an unbacked address; PC stays
                       // at the instruction, registers unchanged
    Fatal,             // an exception while PSW.NP was set; PC stays at the
                       // instruction
    BreakInstruction,  // BRKPNT: DPC/DPSW hold the return state, PC is the
                       // next instruction
    Observer,          // the observer returned true
    Requested,         // requestStop() was called
    TraceDelayEnd,     // the trace recorder's delay after its trigger ran out
};

// System register numbers as LDSR/STSR name them.
enum V830SysReg : unsigned {
    kEIPC = 0, kEIPSW = 1, kFEPC = 2, kFEPSW = 3, kECR = 4, kPSW = 5, kPIR = 6, kTKCW = 7,
    kDPC = 16, kDPSW = 17, kADTRE0 = 18, kADTRE1 = 19, kADTRD0 = 20, kADTRD1 = 21,
    kADTRD2 = 22, kADTRD3 = 23, kCHCW = 24, kADTRE = 25, kDCW = 26, kHCCW = 31,
};

// PSW bits.
namespace psw {
constexpr uint32_t Z = 1u << 0;
constexpr uint32_t S = 1u << 1;
constexpr uint32_t OV = 1u << 2;
constexpr uint32_t CY = 1u << 3;
constexpr uint32_t FPR = 1u << 4;   // floating point: precision (inexact)
constexpr uint32_t FUD = 1u << 5;   // underflow
constexpr uint32_t FOV = 1u << 6;   // overflow
constexpr uint32_t FZD = 1u << 7;   // zero divide
constexpr uint32_t FIV = 1u << 8;   // invalid operation
constexpr uint32_t FRO = 1u << 9;   // reserved operand
constexpr uint32_t SAT = 1u << 10;
constexpr uint32_t DP = 1u << 11;
constexpr uint32_t ID = 1u << 12;
constexpr uint32_t AE = 1u << 13;
constexpr uint32_t EP = 1u << 14;
constexpr uint32_t NP = 1u << 15;
constexpr uint32_t IL_SHIFT = 16;
constexpr uint32_t IL = 0xFu << IL_SHIFT;
}  // namespace psw

// Exception codes (low half of ECR) and their handler addresses.
namespace v830exc {
constexpr uint32_t kReset = 0xFFF0;
constexpr uint32_t kNmi = 0xFFD0;
constexpr uint32_t kAddressTrap = 0xFFC0;
constexpr uint32_t kTrap0 = 0xFFA0;       // + vector 0..31
constexpr uint32_t kIllegalOpcode = 0xFF90;
constexpr uint32_t kZeroDivision = 0xFF80;
constexpr uint32_t kFpReservedOperand = 0xFF60;
constexpr uint32_t kFpOverflow = 0xFF64;
constexpr uint32_t kFpZeroDivision = 0xFF68;
constexpr uint32_t kFpInvalid = 0xFF70;
constexpr uint32_t kInterrupt0 = 0xFE00;  // + 16 * level
constexpr uint32_t kResetVector = 0xFFFFFFF0;
constexpr uint32_t kDuplexedVector = 0xFFFFFFD0;
}  // namespace v830exc

struct V830Internals;  // decode cache, memory map, breakpoint filter

class V830Cpu {
public:
    V830Cpu();
    ~V830Cpu();
    V830Cpu(const V830Cpu&) = delete;
    V830Cpu& operator=(const V830Cpu&) = delete;

    // --- wiring -------------------------------------------------------------
    void setBus(V830Bus* bus);                // required before running
    void setObserver(V830Observer* observer); // nullptr = none
    // Which observer calls to make. Both off = the fast path.
    void observeAccesses(bool on);
    void observeInstructions(bool on);

    // Maps [base, base + size) of the CPU's memory onto host bytes so that
    // the CPU reads (and, when writable, writes) them directly without the
    // bus. Only whole 4 KB pages inside the range are mapped; the rest keeps
    // going through the bus. The host bytes must stay valid until unmapped.
    // A non-writable mapping sends stores through the bus (which may drop
    // them). Stale decoded instructions are never executed: a mapped page is
    // re-checked against its bytes at every fetch, so probe writes need no
    // notification.
    void mapMemory(uint32_t base, uint32_t size, uint8_t* host, bool writable);
    void unmapMemory(uint32_t base, uint32_t size);
    void unmapAllMemory();

    // --- registers ----------------------------------------------------------
    uint32_t reg(unsigned n) const { return n < 32 ? r_[n] : 0; }
    void setReg(unsigned n, uint32_t value) { if (n > 0 && n < 32) r_[n] = value; }
    uint32_t pc() const { return pc_; }
    // Bit 0 is cleared; a PC write also ends the HALT state.
    void setPc(uint32_t value);
    uint32_t psw() const { return sr_[kPSW]; }
    void setPsw(uint32_t value) { setSysReg(kPSW, value); }

    // By LDSR/STSR number 0..31. Writes to ECR, PIR and TKCW are ignored
    // (read-only), other numbers are plain storage.
    uint32_t sysReg(unsigned n) const { return n < 32 ? sr_[n] : 0; }
    void setSysReg(unsigned n, uint32_t value);

    // By the probe's register number: 0-31 r0-r31, 32 PC, 33 + k system
    // register k (DPC 49, DPSW 50, HCCW 64). false for another number.
    bool probeReg(unsigned n, uint32_t& value) const;
    bool setProbeReg(unsigned n, uint32_t value);

    // Registers to their reset values; memory, breakpoints and the cycle
    // counter stay; pending interrupts are dropped.
    void reset();

    // --- interrupts -----------------------------------------------------------
    // A maskable request at level 0..15 stays pending until accepted or
    // cleared; the highest pending level is taken first.
    void raiseInterrupt(unsigned level);
    void clearInterrupt(unsigned level);
    void raiseNmi();
    uint32_t pendingInterrupts() const { return pending_ & kIrqBits; }  // bit n = level n
    bool nmiPending() const { return pending_ & kNmiBit; }
    // HALT/STBY executed and no interrupt has woken the CPU yet.
    bool halted() const { return pending_ & kHaltBit; }

    // --- breakpoints ----------------------------------------------------------
    // The set the run loop checks before each instruction.
    void addBreakpoint(uint32_t address);
    void removeBreakpoint(uint32_t address);
    void clearBreakpoints();
    bool hasBreakpoint(uint32_t address) const;
    // Addresses at which the observer's watchedPc runs (replacing the
    // previous ones); setting the same set again costs nothing.
    void setWatches(std::vector<uint32_t> addresses);

    // --- trace recording -----------------------------------------------------
    V830TraceRecorder& trace() { return trace_; }
    const V830TraceRecorder& trace() const { return trace_; }
    // The trace reads the words of the instructions that ran back from
    // memory: before anything (a store, the probe, a load) writes over code
    // that ran, the words there are kept for it.
    void keepCodeWords(uint32_t address, uint32_t count);
    // A halfword of code as an instruction fetch reads it now; false when
    // nothing backs the address.
    bool codeHalfword(uint32_t address, uint16_t& value) const;

    // --- execution ------------------------------------------------------------
    struct RunResult {
        V830Stop stop;
        uint64_t executed;  // instructions completed (interrupt entries not counted)
    };
    // Executes up to budget instructions. The breakpoint check happens before
    // every instruction except the first when skipBreakpointAtStart is set
    // (continuing from a breakpoint executes the instruction there).
    RunResult run(uint64_t budget, bool skipBreakpointAtStart);
    // Exactly one instruction, no breakpoint check. Stop None = completed.
    RunResult step();
    // Ends the current run() after the instruction in flight (callable from
    // bus or observer callbacks).
    void requestStop() { pending_ |= kStopBit; }

    // Details of the last stop: the faulting address of a bus error, the
    // instruction that stopped the CPU (Unimplemented, Fatal, BusError).
    uint32_t stopAddress() const { return stopAddress_; }
    uint32_t stopPc() const { return stopPc_; }
    // The exception code whose entry was fatal (Fatal stops).
    uint32_t fatalCode() const { return fatalCode_; }

    // How the last executed instruction (or interrupt entry) left the flow;
    // after step() it tells whether the step entered a handler (Trap,
    // Exception, Interrupt).
    V830Flow lastFlow() const { return lastFlow_; }

    // One cycle per executed instruction.
    uint64_t cycles() const { return cycles_; }
    void setCycles(uint64_t value) { cycles_ = value; }

    // Forgets every decoded instruction (never needed for correctness).
    void invalidateDecodeCache();

private:
    friend struct V830Exec;
    RunResult execute(uint64_t budget, bool checkBreaks, bool skipFirst, bool singleStep);
    uint32_t r_[32] = {};
    uint32_t pc_ = 0;
    uint32_t sr_[32] = {};
    // Everything the run loop must look at between instructions, in one
    // word so that the common case is a single test: interrupt requests by
    // level, NMI, HALT state, a stop request, the trace's limits.
    static constexpr uint32_t kIrqBits = 0xFFFF;
    static constexpr uint32_t kNmiBit = 1u << 16;
    static constexpr uint32_t kHaltBit = 1u << 17;
    static constexpr uint32_t kStopBit = 1u << 18;
    // The trace recorder's frame limits changed during an instruction: the
    // loop takes them again before the next one.
    static constexpr uint32_t kTraceLimitsBit = 1u << 19;
    uint32_t pending_ = 0;
    uint32_t stopAddress_ = 0;
    uint32_t stopPc_ = 0;
    uint32_t fatalCode_ = 0;
    uint64_t cycles_ = 0;
    V830Flow lastFlow_ = V830Flow::Sequential;
    V830Bus* bus_ = nullptr;
    V830Observer* observer_ = nullptr;
    bool observeAccesses_ = false;
    bool observeInstructions_ = false;
    V830TraceRecorder trace_;
    std::unique_ptr<V830Internals> in_;
};

}  // namespace zelsim
