// The simulated probe and target board behind the Zel functions, and the
// C++ interface through which tests (and the board file) configure it.
//
// Execution is cooperative: ZelRun only marks the CPU running, and the CPU
// advances inside the calls that look at a running target (ZelInfo,
// ZelGetBreakStatus, memory accesses) by an instruction budget and a
// wall-clock cap. With the cap switched off every run is reproducible.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "board_memory.h"
#include "cpu/v830_cpu.h"
#include "flash_geometry.h"
#include "io_ports.h"
#include "trace_store.h"
#include "zel.h"

namespace zelsim {

// The library's functions, for call counts and fault injection.
enum class ZelFn : uint8_t {
    SetIFNo, Open, Command, Reset, Init, Close, GetErrorString, ReadMemory, WriteMemory,
    FillMemory, InIo, OutIo, Run, Step, Break, SetBreakpoint, RemoveBreakPoint, Info,
    GetBreakStatus, GetEnv, SetEnv, ReadAllReg, GetReg, SetReg, GetReg64, SetReg64,
    SetTrigPoint, SetTraceModeEx, GetTraceModeEx, Trace, OpenTraceEx2, ReadTraceEx2,
    GetDataEx, SetDataEx, Count
};
constexpr size_t kZelFnCount = static_cast<size_t>(ZelFn::Count);
const char* ZelFnName(ZelFn fn);
// Accepts "ZelReadMemory" or "ReadMemory", any case; false when unknown.
bool ZelFnByName(const std::string& name, ZelFn& fn);

// An access-break event as the probe holds it: an address or a range in the
// memory or I/O space, reads, writes or both, and optionally a data value
// compared under a mask.
struct AccessEvent {
    bool armed = false;
    bool io = false;
    uint8_t directions = 3;  // bit 0 reads, bit 1 writes
    bool data = false;
    uint32_t address = 0;
    uint32_t end = 0;        // last address of the range (= address for one address)
    uint32_t value = 0;
    uint32_t mask = 0;       // 1 bits of value are compared

    bool matches(const V830Access& a) const;
};

// What a probe unit type can do; the board file's unit line chooses one.
struct UnitProfile {
    int type = 2;
    unsigned events = 4;        // access-break events
    bool event_directions = true;  // reads-only and writes-only events
    bool event_ranges = true;   // ranges and data comparison
    unsigned time_step = 1;     // time tags in 100 ns units, 0 = none
    uint16_t cpu_code = 29;     // the CPU such a unit is usually fitted to
    std::vector<std::pair<uint16_t, uint8_t>> emem;  // its emulation memory units

    static UnitProfile For(int type);
};

// A flash area's device as the board describes it, by the area's start.
struct FlashDeviceChoice {
    uint32_t start = 0;
    FlashDeviceLayout device;
    std::vector<uint8_t> image;  // preloaded contents from the area's start
};

class Simulator final : private V830Bus, private V830Observer {
public:
    static constexpr uint64_t kDefaultBudget = 200000;
    // Ports of the default board's echo (console) and counter devices.
    static constexpr uint32_t kEchoPort = 0x0F00;
    static constexpr uint32_t kCounterPort = 0x0F10;
    static constexpr unsigned kDefaultWallCapMs = 4;
    static constexpr size_t kBreakpointCapacity = 256;
    // Host memory backs every simulated byte, so region sizes are bounded.
    static constexpr uint32_t kMaxRomArea = 32u << 20;
    static constexpr uint32_t kMaxFlashArea = 128u << 20;
    static constexpr uint64_t kMaxRam = 512ull << 20;

    Simulator();
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // The simulator behind the Zel functions. The first use builds the
    // default board and applies the file named by ZELSIM_BOARD.
    static Simulator& instance();
    // Replaces it with a fresh default board (closed, no board file): the
    // start of every test.
    static Simulator& fresh();

    // --- board configuration --------------------------------------------------
    void setDefaultBoard();
    // Reads a board text file; false with `error` set on a bad line.
    bool loadBoardFile(const std::string& path, std::string& error);
    // The board file the user named (ZELSIM_BOARD): a relative name is
    // taken from the folder the program started in. When it cannot be read
    // the open fails with a text that says why (boardError).
    void useBoardFile(const std::string& named);
    const std::string& boardError() const { return board_error_; }
    bool loadBoardText(const std::string& text, const std::string& base_dir, std::string& error);

    void clearRam() { mem_.ClearRam(); }
    void addRam(uint32_t start, uint32_t end_inclusive) { mem_.AddRam(start, end_inclusive); }
    void setRomArea(int area, uint32_t start, uint32_t length, bool write_enable) {
        mem_.SetRomArea(area, start, length, write_enable);
    }
    void setFlashDevice(uint32_t area_start, const FlashDeviceLayout& device,
                        std::vector<uint8_t> image = {});
    void addPortDevice(uint32_t port, PortDevice kind) { ports_.AddDevice(port, kind); }
    void setCpuCode(uint16_t code) { cpu_code_ = code; }
    uint16_t cpuCode() const { return cpu_code_; }
    // 0 an older unit, 1 the 5100 unit, 2 the 5200 unit: environment byte 19,
    // the events, the time tags (the CPU code and emulation memory are set
    // apart; the board file takes the unit's own unless it names them).
    void setUnitType(int type);
    const UnitProfile& unit() const { return unit_; }
    // The probe's four external trace inputs (bits 0-3).
    void setExternalInputs(uint8_t bits);
    uint8_t externalInputs() const { return inputs_; }
    void setEmem(const std::vector<std::pair<uint16_t, uint8_t>>& units);
    void setTraceCapacity(uint32_t frames) { trace_.SetCapacity(frames); }
    void setClockHz(uint64_t hz);
    // Instructions per poll and the wall-clock cap (0 = none) of a poll.
    void setBudget(uint64_t instructions, unsigned wall_cap_ms);
    void setErasePolls(unsigned polls) { erase_polls_ = polls; }

    // --- memory, ports and registers ------------------------------------------------
    bool loadBytes(uint32_t address, const std::vector<uint8_t>& bytes);
    bool loadHalfwords(uint32_t address, const std::vector<uint16_t>& halfwords);
    std::vector<uint8_t> readBytes(uint32_t address, uint32_t count);
    uint32_t readWord(uint32_t address);
    bool backed(uint32_t address) { return mem_.Backed(address); }
    IoPorts& ports() { return ports_; }
    BoardMemory& memory() { return mem_; }
    // By the probe's register numbers.
    uint32_t reg(unsigned n) const;
    void setReg(unsigned n, uint32_t value);
    V830Cpu& cpu() { return cpu_; }

    // --- run control outside the C interface ---------------------------------------
    // Starts a run (as ZelRun) unless already running, then advances until
    // the target stops or maxInstr instructions have run; gives the latched
    // cause code (160 + bit) or 0 when still running.
    int runUntilStop(uint64_t maxInstr);
    bool running() const { return running_; }
    uint32_t causeBits() const { return causes_; }

    // --- fault injection -------------------------------------------------------------
    // The next `count` calls of fn return `code` without doing anything.
    void injectFailure(ZelFn fn, int32_t code, unsigned count = 1);
    void clearInjections();
    void setIgnoreBreak(bool on) { ignore_break_ = on; }
    void loseTarget();
    bool lost() const { return lost_; }
    void raiseInterrupt(unsigned level) { cpu_.raiseInterrupt(level); }
    void raiseNmi() { cpu_.raiseNmi(); }
    // The next flash status read reports a device error.
    void injectFlashDeviceError() { flash_device_error_ = true; }

    // --- flash log ------------------------------------------------------------------
    // Every erase, program and abort request in order, as a line of text:
    // "erase sector 00400000-00403FFF", "erase chip 00400000-0047FFFF",
    // "program 00400000 1024", "abort 00400000"; refused requests are
    // followed by their code ("program 00400000 16 -> 153").
    const std::vector<std::string>& flashLog() const { return flash_log_; }
    void clearFlashLog() { flash_log_.clear(); }

    // --- inspection ----------------------------------------------------------------
    const std::set<uint32_t>& breakpoints() const { return breakpoints_; }
    const std::array<AccessEvent, 4>& events() const { return events_; }
    const std::array<uint8_t, ZEL_TRIG_SIZE>& lastTrigger() const { return trigger_; }
    const std::array<uint8_t, ZEL_TMODE_SIZE>& traceMode() const { return trace_mode_; }
    const std::array<uint8_t, ZEL_ENV_SIZE>& env() const { return env_; }
    std::array<uint8_t, ZEL_ENV_SIZE>& env() { return env_; }
    const std::vector<FlashArea>& flashAreas() const { return mem_.FlashAreas(); }
    TraceStore& trace() { return trace_; }
    bool traceOn() const { return cpu_.trace().on; }
    unsigned callCount(ZelFn fn) const { return calls_[static_cast<size_t>(fn)]; }
    void resetCallCounts() { calls_.fill(0); }
    bool isOpen() const { return handle_ != 0; }
    uint32_t handle() const { return handle_; }

    // --- the Zel functions (zel_api.cpp forwards to these) -------------------------
    // Counts the call and returns an injected failure code, or 0.
    int32_t enter(ZelFn fn);
    bool validHandle(uint32_t h) const { return h != 0 && h == handle_; }

    int32_t setIfNo(int32_t ifno);
    uint32_t open(uint8_t* record);
    int32_t command(uint8_t* buffer);
    int32_t resetTarget();
    int32_t initProbe();
    int32_t close();
    int32_t readMemory(const uint8_t* addr, uint32_t* count, uint8_t* buffer);
    int32_t writeMemory(const uint8_t* addr, uint32_t* count, const uint8_t* data);
    int32_t fillMemory(const uint8_t* addr, uint32_t* count, uint32_t patlen, const uint8_t* pattern);
    int32_t inIo(const uint8_t* addr, uint32_t* count, uint8_t* buffer);
    int32_t outIo(const uint8_t* addr, uint32_t* count, const uint8_t* data);
    int32_t run();
    int32_t step();
    int32_t breakTarget();
    int32_t setBreakpoint(const uint8_t* spec);
    int32_t removeBreakpoint(const uint8_t* spec);
    int32_t info(uint8_t* status);
    int32_t breakStatus(uint32_t* status);
    int32_t getEnv(uint8_t* ident, uint8_t* env);
    int32_t setEnv(const uint8_t* env);
    int32_t readAllRegs(uint32_t* regs);
    int32_t getReg(int32_t n, uint32_t* value);
    int32_t setRegChecked(int32_t n, uint32_t value);
    int32_t setTrigPoint(const uint8_t* trig);
    int32_t setTraceMode(const uint8_t* mode);
    int32_t getTraceMode(uint8_t* mode);
    int32_t traceSwitch(int32_t on);
    int32_t openTrace(const uint8_t* pos);
    int32_t readTrace(uint8_t* rec);
    int32_t getData(int32_t code, uint8_t* block);
    int32_t setData(int32_t code, const uint8_t* block, uint32_t length);

private:
    // V830Bus
    bool read8(uint32_t address, uint8_t& value) override;
    bool read16(uint32_t address, uint16_t& value) override;
    bool read32(uint32_t address, uint32_t& value) override;
    bool write8(uint32_t address, uint8_t value) override;
    bool write16(uint32_t address, uint16_t value) override;
    bool write32(uint32_t address, uint32_t value) override;
    bool fetch16(uint32_t address, uint16_t& value) override;
    uint32_t in(uint32_t port, unsigned size) override;
    void out(uint32_t port, unsigned size, uint32_t value) override;
    // V830Observer
    bool dataAccess(const V830Access& access) override;
    bool watchedPc(uint32_t pc, uint64_t cycle) override;

    void resetProbeRecords();
    void remapCpuMemory();
    void updateObservation();
    // Runs the CPU for one poll's worth when it is running.
    void advance();
    void advanceBy(uint64_t budget, unsigned wall_cap_ms);
    void stopWith(unsigned cause_bit);
    unsigned causeForStop(V830Stop stop) const;
    void applyTraceSettings();
    void startRecording(uint64_t cycle, uint32_t pc);
    bool endAddressEnabled() const;
    int32_t setEvent(const uint8_t* spec, unsigned n);
    int32_t checkUnit(const uint8_t* addr, bool io, uint32_t count, unsigned& unit) const;
    std::string nativeCommand(const std::string& text);
    std::string simCommand(const std::string& args);

    // flash
    int32_t setFlashTable(const uint8_t* block, uint32_t length);
    int32_t flashProgram(const uint8_t* block, uint32_t length);
    int32_t programFlash(const uint8_t* block, uint32_t length, uint32_t count, uint32_t address);
    int32_t flashErase(const uint8_t* block);
    int32_t startErase(uint32_t kind, uint32_t address);
    int32_t flashStatus();
    int32_t flashAbort(const uint8_t* block);
    void finishErase();
    void logFlash(std::string line, int32_t code);

    V830Cpu cpu_;
    BoardMemory mem_;
    IoPorts ports_;
    TraceStore trace_{cpu_};

    // connection
    int ifno_ = 0;
    uint32_t handle_ = 0;
    uint32_t next_handle_ = 0x5A100001;

    // run state
    bool running_ = false;
    bool lost_ = false;
    bool ignore_break_ = false;
    bool skip_breakpoint_ = false;
    uint32_t causes_ = 0;
    unsigned observer_cause_ = 0;  // cause bit asked for by the observer, 0 = none
    uint64_t budget_ = kDefaultBudget;
    unsigned wall_cap_ms_ = kDefaultWallCapMs;
    uint64_t mapped_layout_ = ~0ull;

    // probe records
    uint16_t cpu_code_ = 16;
    std::array<uint8_t, ZEL_ENV_SIZE> env_{};
    std::array<uint8_t, ZEL_TRIG_SIZE> trigger_{};
    std::array<uint8_t, ZEL_TMODE_SIZE> trace_mode_{};
    std::array<uint8_t, ZEL_EMEM_SIZE> emem_{};
    std::set<uint32_t> breakpoints_;
    std::array<AccessEvent, 4> events_{};

    // trace recording (the CPU records; these steer it)
    bool recording_ = false;      // a recording exists (possibly paused)
    bool waiting_start_ = false;  // PCADDR: recording starts at the start address
    uint8_t inputs_ = 0;
    uint64_t clock_hz_ = 20000000;
    UnitProfile unit_;

    std::string board_error_;

    // flash
    std::vector<FlashDeviceChoice> flash_devices_;
    bool erase_active_ = false;
    uint32_t erase_start_ = 0;
    uint32_t erase_size_ = 0;
    unsigned erase_polls_ = 1;
    unsigned erase_polls_left_ = 0;
    bool flash_device_error_ = false;
    std::vector<std::string> flash_log_;

    // injections and counts
    struct Injection {
        int32_t code = 0;
        unsigned count = 0;
    };
    std::array<Injection, kZelFnCount> injections_{};
    std::array<unsigned, kZelFnCount> calls_{};
};

}  // namespace zelsim
