/*
 * Answers the calls of a debug probe from a simulated V830 CPU, its memory and its I/O ports.
 * There is no thread behind it: run() only marks the target as running, and instructions execute
 * inside later calls, such as info() or readMemory(), which go through advance() and advanceBy().
 * The CPU reaches memory through host pointers that remapCpuMemory() builds, so that has to happen
 * before the CPU executes. running_, lost_ and causes_ carry the target's state between calls; a
 * stop clears the first and leaves one bit in the last. One Simulator at a time lives in Holder(),
 * made by instance() or replaced by fresh().
 */
#include "simulator.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "zel.h"

namespace zelsim {

namespace {

// Indexed by ZelFn, so the order must follow that enumeration. A name left out would leave a null
// pointer at the end, which ZelFnByName would turn into a string.
constexpr const char* kFnNames[kZelFnCount] = {
    "ZelSetIFNo", "ZelOpen", "ZelCommand", "ZelReset", "ZelInit", "ZelClose", "ZelGetErrorString",
    "ZelReadMemory", "ZelWriteMemory", "ZelFillMemory", "ZelInIo", "ZelOutIo", "ZelRun", "ZelStep",
    "ZelBreak", "ZelSetBreakpoint", "ZelRemoveBreakPoint", "ZelInfo", "ZelGetBreakStatus", "ZelGetEnv",
    "ZelSetEnv", "ZelReadAllReg", "ZelGetReg", "ZelSetReg", "ZelGetReg64", "ZelSetReg64",
    "ZelSetTrigPoint", "ZelSetTraceModeEx", "ZelGetTraceModeEx", "ZelTrace", "ZelOpenTraceEx2",
    "ZelReadTraceEx2", "ZelGetDataEx", "ZelSetDataEx",
};

std::string Lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char above 0x7F can be.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The folder the program was started in, taken before main runs: a program
// may change its folder (the debugger's -D) before it opens the probe, and a
// relative board path means the folder the user typed it in.
std::string CurrentFolder() {
    // The error_code form does not throw, and an exception here, before main, could not be caught.
    // An empty result makes BoardPath leave names as they are.
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::string() : here.string();
}
const std::string kStartFolder = CurrentFolder();

// Started in /home/u, "boards/a.txt" becomes "/home/u/boards/a.txt"; an absolute path passes
// through unchanged.
std::string BoardPath(const std::string& named) {
    if (named.empty() || named[0] == '/' || kStartFolder.empty()) return named;
    return kStartFolder + "/" + named;
}

// "Board file <name>: <why>" within the probe's 100-byte error text: a long
// name loses its front.
std::string BoardErrorText(const std::string& named, const std::string& why) {
    // One byte of the 100 is left for the closing zero.
    constexpr size_t kTextMax = 99;
    std::string name = named;
    // The fixed words take 13 characters. With a reason of 20, fixed is 33, so a name of up to 66
    // fits whole; a longer one keeps its last 63 characters behind "...".
    const size_t fixed = std::string("Board file : ").size() + why.size();
    if (fixed + name.size() > kTextMax) {
        // The sizes are unsigned, so a reason too long to leave room for the dots must give 0 here
        // and not wrap round to a huge count.
        const size_t keep = kTextMax > fixed + 3 ? kTextMax - fixed - 3 : 0;
        name = "..." + name.substr(name.size() - std::min(keep, name.size()));
    }
    std::string text = "Board file " + name + ": " + why;
    // Only a reason that fills the text by itself gets this far over the limit; its end is cut.
    if (text.size() > kTextMax) text.resize(kTextMax);
    return text;
}

std::unique_ptr<Simulator>& Holder() {
    // Built on first use, so it does not depend on the order in which other static objects are
    // initialised.
    static std::unique_ptr<Simulator> holder;
    return holder;
}

// The probe's register block order after R0..R31 and PC.
constexpr unsigned kSystemOrder[] = {kEIPC, kEIPSW, kFEPC, kFEPSW, kECR, kPSW, kPIR, kTKCW, kDPC, kDPSW, kHCCW};

}  // namespace

const char* ZelFnName(ZelFn fn) { return kFnNames[static_cast<size_t>(fn)]; }

// Case and the "Zel" prefix do not matter: "readmemory" and "ZelReadMemory" find the same
// function. When nothing matches, fn keeps its value.
bool ZelFnByName(const std::string& name, ZelFn& fn) {
    std::string wanted = Lower(name);
    // rfind with position 0 matches only at the very start, so it is a prefix test.
    if (wanted.rfind("zel", 0) != 0) wanted = "zel" + wanted;
    for (size_t i = 0; i < kZelFnCount; ++i) {
        if (Lower(kFnNames[i]) == wanted) {
            fn = static_cast<ZelFn>(i);
            return true;
        }
    }
    return false;
}

// The CPU, memory and ports are tied together before the default board is set up. The pointers and
// lambdas hold this, so the object must stay at its address for life.
Simulator::Simulator() {
    cpu_.setBus(this);
    cpu_.setObserver(this);
    mem_.before_write = [this](uint32_t address, uint32_t count) { cpu_.keepCodeWords(address, count); };
    ports_.counter_source = [this] { return cpu_.cycles(); };
    setDefaultBoard();
}

// The CPU's map holds host pointers into the regions' bytes, so it is emptied before the members
// are destroyed.
Simulator::~Simulator() { cpu_.unmapAllMemory(); }

// ZELSIM_BOARD is looked at only when the object is made here. After fresh() the holder is already
// full, so the variable is not consulted.
Simulator& Simulator::instance() {
    auto& holder = Holder();
    if (!holder) {
        holder = std::make_unique<Simulator>();
        if (const char* named = std::getenv("ZELSIM_BOARD"); named != nullptr && *named != '\0')
            holder->useBoardFile(named);
    }
    return *holder;
}

void Simulator::useBoardFile(const std::string& named) {
    // A board the user named and did not get is no board to work on: the
    // open fails with the reason (the default board is for when none is
    // named).
    std::string error;
    // Cleared first, so that a good board loaded after a bad one lets open() succeed again.
    board_error_.clear();
    if (!loadBoardFile(BoardPath(named), error)) {
        // The text gives the name as the user typed it, not the full path built from the start
        // folder.
        board_error_ = BoardErrorText(named, error);
        std::cerr << "zelsim: board file " << named << ": " << error << "\n";
    }
}

// Gives tests a new simulator on the default board, whatever the environment names. References got
// earlier from instance() are dead after this.
Simulator& Simulator::fresh() {
    auto& holder = Holder();
    // The old object goes first, so two simulators never exist side by side in the holder's care.
    holder.reset();
    holder = std::make_unique<Simulator>();
    return *holder;
}

void Simulator::setDefaultBoard() {
    // Unmapped before the memory below changes, as the map points into the bytes being replaced.
    cpu_.unmapAllMemory();
    // A number meant to match no real layout, so the next remapCpuMemory() rebuilds the map.
    mapped_layout_ = ~0ull;
    mem_.ClearRam();
    // The end address is inclusive: 0x003FFFFF gives 4 MB of RAM.
    mem_.AddRam(0x00000000, 0x003FFFFF);
    for (int area = 1; area <= 8; ++area) mem_.SetRomArea(area, 0, 0, false);
    // 1 MB from 0xFFF00000 reaches the last address, 0xFFFFFFFF, so the exclusive end of this
    // region needs more than 32 bits.
    mem_.SetRomArea(1, 0xFFF00000, 0x00100000, false);
    mem_.SetFlashAreas({});
    flash_devices_.clear();
    flash_log_.clear();
    ports_.Clear();
    // The console port and the cycle counter where the shipped I/O
    // definition file ("ZVQV831.IO") puts them, so that the debugger's I/O
    // window shows live devices on the board it starts with.
    ports_.AddDevice(kEchoPort, PortDevice::Echo);
    ports_.AddDevice(kCounterPort, PortDevice::Counter);
    // setUnitType changes neither this code nor the emulation memory record, so both are set here
    // separately.
    cpu_code_ = 16;
    // Must come before setUnitType, which writes the unit's bits into this block.
    env_.fill(0);
    zel_put16(env_.data(), ZEL_ENV_VERIFY, 1);
    setUnitType(2);
    setEmem({{3, 0x80}, {3, 0xC0}});
    inputs_ = 0;
    trace_.SetCapacity(TraceStore::kDefaultCapacity);
    setClockHz(20000000);
    budget_ = kDefaultBudget;
    wall_cap_ms_ = kDefaultWallCapMs;
    erase_polls_ = 1;
    running_ = false;
    lost_ = false;
    causes_ = 0;
    resetProbeRecords();
    cpu_.reset();
}

// Clears what a debugger has set up in the probe: breakpoints, events, trigger, trace and watches.
// Memory, environment and board settings stay, which is why initProbe() can use it too.
void Simulator::resetProbeRecords() {
    // The set here and the CPU's own list describe the same breakpoints and must be changed
    // together.
    breakpoints_.clear();
    cpu_.clearBreakpoints();
    events_ = {};
    trigger_.fill(0);
    trace_mode_.fill(0);
    zel_put16(trace_mode_.data(), ZEL_TMODE_PC_MASK, ZEL_PCS_ALL);
    cpu_.trace().clear();
    cpu_.trace().armed = false;
    cpu_.setWatches({});
    recording_ = false;
    waiting_start_ = false;
    erase_active_ = false;
    updateObservation();
}

UnitProfile UnitProfile::For(int type) {
    UnitProfile p;
    // Types outside the range take the nearest profile: -1 gives type 0 and 7 gives type 2.
    p.type = std::clamp(type, 0, 2);
    switch (p.type) {
    case 0:  // an older unit: two events on an address, no time tags
        p.events = 2;
        p.event_directions = false;
        p.event_ranges = false;
        // The step counts units of 100 ns: 10 is one microsecond, 1 is 100 ns, and 0 means no time
        // tags.
        p.time_step = 0;
        p.cpu_code = 16;
        p.emem = {};
        break;
    case 1:  // the 5100 unit: four events, time tags in microseconds
        p.events = 4;
        p.event_directions = true;
        p.event_ranges = false;
        p.time_step = 10;
        p.cpu_code = 19;
        p.emem = {{2, 0x80}};
        break;
    default:  // the 5200 unit: ranges and data on events, 100 ns time tags
        p.events = 4;
        p.event_directions = true;
        p.event_ranges = true;
        p.time_step = 1;
        p.cpu_code = 29;
        p.emem = {{3, 0x80}, {3, 0xC0}};
        break;
    }
    return p;
}

void Simulator::setUnitType(int type) {
    unit_ = UnitProfile::For(type);
    env_[ZEL_ENV_UNIT_BITS] = unit_.type == 0 ? 0x00 : unit_.type == 1 ? 0x80 : 0x90;
    // Events the unit does not have are gone.
    for (unsigned n = unit_.events; n < events_.size(); ++n) events_[n] = AccessEvent{};
    updateObservation();
    // Trace timing depends on both the unit's step and the clock, so this setter and setClockHz
    // each pass on the pair.
    trace_.SetTiming(unit_.time_step, clock_hz_);
}

void Simulator::setClockHz(uint64_t hz) {
    // Zero becomes 1, so the trace never gets a clock rate of zero.
    clock_hz_ = hz == 0 ? 1 : hz;
    trace_.SetTiming(unit_.time_step, clock_hz_);
}

// Takes at most eight units and drops the rest. The record is zeroed first, so slots beyond the
// count hold nothing from an earlier setting.
void Simulator::setEmem(const std::vector<std::pair<uint16_t, uint8_t>>& units) {
    emem_.fill(0);
    size_t n = std::min<size_t>(units.size(), 8);
    zel_put16(emem_.data(), ZEL_EMEM_COUNT, static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) {
        zel_put16(emem_.data(), static_cast<unsigned>(ZEL_EMEM_SIZE_CODE + 2 * i), units[i].first);
        // Flags are single bytes, but their slots are two bytes apart, like the size codes.
        emem_[ZEL_EMEM_FLAGS + 2 * i] = units[i].second;
    }
}

void Simulator::setBudget(uint64_t instructions, unsigned wall_cap_ms) {
    // A budget of 0 would keep a running target from ever moving, so it becomes 1. A wall cap of
    // 0, by contrast, means no time limit.
    budget_ = instructions == 0 ? 1 : instructions;
    wall_cap_ms_ = wall_cap_ms;
}

// There is one choice per area start: a second call for the same start replaces both device and
// image.
void Simulator::setFlashDevice(uint32_t area_start, const FlashDeviceLayout& device, std::vector<uint8_t> image) {
    for (auto& choice : flash_devices_) {
        if (choice.start == area_start) {
            choice.device = device;
            choice.image = std::move(image);
            return;
        }
    }
    flash_devices_.push_back({area_start, device, std::move(image)});
}

// ---------------------------------------------------------------------------
// Memory and registers for tests

bool Simulator::loadBytes(uint32_t address, const std::vector<uint8_t>& bytes) {
    return mem_.LoadBytes(address, static_cast<uint32_t>(bytes.size()), bytes.data());
}

bool Simulator::loadHalfwords(uint32_t address, const std::vector<uint16_t>& halfwords) {
    std::vector<uint8_t> bytes;
    for (uint16_t h : halfwords) {
        // Low byte first: 0x1234 is stored as 34 12.
        bytes.push_back(static_cast<uint8_t>(h));
        bytes.push_back(static_cast<uint8_t>(h >> 8));
    }
    return loadBytes(address, bytes);
}

// The result has count bytes whether or not the read succeeds; the buffer starts as zeros and
// failure is not reported.
std::vector<uint8_t> Simulator::readBytes(uint32_t address, uint32_t count) {
    std::vector<uint8_t> out(count);
    mem_.ProbeRead(address, count, out.data());
    return out;
}

uint32_t Simulator::readWord(uint32_t address) {
    auto b = readBytes(address, 4);
    return zel_get32(b.data(), 0);
}

uint32_t Simulator::reg(unsigned n) const {
    uint32_t v = 0;
    cpu_.probeReg(n, v);
    return v;
}

void Simulator::setReg(unsigned n, uint32_t value) { cpu_.setProbeReg(n, value); }

// ---------------------------------------------------------------------------
// Fault injection

int32_t Simulator::enter(ZelFn fn) {
    size_t i = static_cast<size_t>(fn);
    // Calls that are made to fail are counted as well.
    ++calls_[i];
    // With a count of 2, the next two calls of this function get the injected code and the third
    // gets ZEL_OK.
    if (injections_[i].count > 0) {
        --injections_[i].count;
        return injections_[i].code;
    }
    return ZEL_OK;
}

void Simulator::injectFailure(ZelFn fn, int32_t code, unsigned count) {
    // Replaces an earlier injection for the same function; a count of 0 removes it.
    injections_[static_cast<size_t>(fn)] = {code, count};
}

// Call counts are kept, and a target lost through loseTarget() stays lost until resetTarget() or
// initProbe().
void Simulator::clearInjections() {
    injections_ = {};
    ignore_break_ = false;
    flash_device_error_ = false;
}

void Simulator::loseTarget() {
    lost_ = true;
    running_ = false;
}

// ---------------------------------------------------------------------------
// Execution

namespace {

// The address where the next page of a region's bytes begins.
uint64_t NextPage(uint64_t address, uint64_t region_start) {
    // Pages count from the region's start, not from address 0: in a region at 0x1800, address
    // 0x1900 gives 0x2800. The result is always above the address, which keeps the loops below
    // moving.
    const uint64_t offset = address - region_start;
    return region_start + ((offset >> RegionBytes::kPageBits) + 1) * RegionBytes::kPageSize;
}

}  // namespace

// Rebuilds the CPU's direct map from the regions when the layout number has changed. That number
// must change with the regions and their filled pages, or the CPU would go on with an outdated
// map.
void Simulator::remapCpuMemory() {
    if (mem_.Layout() == mapped_layout_) return;
    cpu_.unmapAllMemory();
    const auto& regions = mem_.Regions();
    for (size_t i = 0; i < regions.size(); ++i) {
        Region* r = regions[i];
        // The parts of the region that no region of higher priority covers.
        std::vector<std::pair<uint64_t, uint64_t>> parts = {{r->start, r->End()}};
        // Regions earlier in the list win. Cutting a winner at [0x1000, 0x2000) out of [0,
        // 0x400000) leaves [0, 0x1000) and [0x2000, 0x400000); a winner that covers the whole part
        // leaves nothing.
        for (size_t j = 0; j < i; ++j) {
            uint64_t hs = regions[j]->start, he = regions[j]->End();
            std::vector<std::pair<uint64_t, uint64_t>> next;
            for (auto [s, e] : parts) {
                // Ends are exclusive, so regions that merely touch do not overlap.
                if (he <= s || hs >= e) {
                    next.push_back({s, e});
                    continue;
                }
                if (s < hs) next.push_back({s, hs});
                if (he < e) next.push_back({he, e});
            }
            parts = std::move(next);
        }
        for (auto [s, e] : parts) {
            // Erased pages never written read through the bus as 0xFF: only
            // runs of filled pages go into the CPU's map.
            uint64_t run = s;
            // Zero-filled regions count as materialised throughout, so a part goes in as one piece
            // without walking its pages.
            const bool zeros = r->bytes.fill() == 0;
            while (run < e) {
                while (run < e && !r->bytes.Materialised(run - r->start)) run = NextPage(run, r->start);
                uint64_t end = zeros ? e : run;
                while (end < e && r->bytes.Materialised(end - r->start)) end = NextPage(end, r->start);
                // NextPage can step past the part's end when a higher region begins in the middle
                // of a page.
                end = std::min(end, e);
                // When no filled page is left, run may already lie beyond e and nothing is mapped;
                // setting run to end then finishes the loop.
                if (end > run) {
                    // The size argument has 32 bits: a part of 0x100000000 bytes would turn into
                    // 0, so it is capped at a whole number of pages.
                    const uint64_t size = std::min<uint64_t>(end - run, 0xFFFFF000ull);
                    cpu_.mapMemory(static_cast<uint32_t>(run), static_cast<uint32_t>(size),
                                   r->bytes.Host(run - r->start), r->cpu_writable);
                }
                run = end;
            }
        }
    }
    // Recorded last, once the map matches the layout.
    mapped_layout_ = mem_.Layout();
}

// Must be called after a change to events_: the CPU reports accesses only while at least one event
// is armed.
void Simulator::updateObservation() {
    bool events = std::any_of(events_.begin(), events_.end(), [](const AccessEvent& e) { return e.armed; });
    cpu_.observeAccesses(events);
    cpu_.observeInstructions(false);
}

// Returns a bit number, not a mask; stopWith() and step() do the shifting.
unsigned Simulator::causeForStop(V830Stop stop) const {
    switch (stop) {
    case V830Stop::None: return ZEL_CAUSE_STEP;
    case V830Stop::Breakpoint: return ZEL_CAUSE_SWBREAK;
    case V830Stop::Halted: return ZEL_CAUSE_HALT;
    case V830Stop::Unimplemented: return ZEL_CAUSE_ILLEGAL;
    case V830Stop::BusError: return ZEL_CAUSE_BUS_ERROR;
    case V830Stop::Fatal: return ZEL_CAUSE_FATAL;
    case V830Stop::BreakInstruction: return ZEL_CAUSE_BRKPNT;
    // The observer notes its reason in observer_cause_ before it stops the CPU; without one the
    // spare cause is given.
    case V830Stop::Observer: return observer_cause_ != 0 ? observer_cause_ : ZEL_CAUSE_SPARE;
    case V830Stop::Requested: return ZEL_CAUSE_FORCED;
    case V830Stop::TraceDelayEnd: return ZEL_CAUSE_TRIGGER;
    }
    return ZEL_CAUSE_SPARE;
}

void Simulator::stopWith(unsigned cause_bit) {
    running_ = false;
    // Replaces earlier causes, so exactly one bit is set: cause 3 gives 0x8.
    causes_ = 1u << cause_bit;
}

void Simulator::advance() {
    if (running_ && !lost_) advanceBy(budget_, wall_cap_ms_);
}

// Runs until a stop, the end of the budget or the time limit. In the last two cases running_ stays
// true and the next call carries on from there.
void Simulator::advanceBy(uint64_t budget, unsigned wall_cap_ms) {
    remapCpuMemory();
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    uint64_t executed = 0;
    while (running_ && executed < budget) {
        // Chunks let the clock be checked between them: a budget of 120000 runs as 50000, 50000
        // and 20000.
        uint64_t chunk = std::min<uint64_t>(budget - executed, 50000);
        observer_cause_ = 0;
        // run() sets skip_breakpoint_ so that a target standing on a breakpoint can leave it. It
        // holds for the first chunk only; later ones must stop there again.
        V830Cpu::RunResult r = cpu_.run(chunk, skip_breakpoint_);
        skip_breakpoint_ = false;
        // Counts at least one, so the loop ends even if the CPU reports that nothing was executed.
        executed += std::max<uint64_t>(r.executed, 1);
        updateObservation();
        if (r.stop != V830Stop::None) {
            stopWith(causeForStop(r.stop));
            return;
        }
        if (wall_cap_ms != 0 &&
            Clock::now() - started >= std::chrono::milliseconds(wall_cap_ms))
            return;
    }
}

// Starts the target if needed and returns 0 if it is still running when the budget ends, otherwise
// ZEL_E_CAUSE_BASE plus the cause's bit number. With no time limit, the speed of the host does not
// matter.
int Simulator::runUntilStop(uint64_t max_instructions) {
    if (!running_ && run() != ZEL_OK) return 0;
    advanceBy(max_instructions, 0);
    if (running_ || causes_ == 0) return 0;
    // The search below needs a bit to be set, which the check for causes_ == 0 ensures. For 0x8 it
    // stops at 3.
    unsigned bit = 0;
    while (!(causes_ & (1u << bit))) ++bit;
    return ZEL_E_CAUSE_BASE + static_cast<int>(bit);
}

// ---------------------------------------------------------------------------
// V830Bus

bool Simulator::read8(uint32_t address, uint8_t& value) {
    uint32_t v = 0;
    bool ok = mem_.CpuRead(address, 1, v);
    value = static_cast<uint8_t>(v);
    return ok;
}

bool Simulator::read16(uint32_t address, uint16_t& value) {
    uint32_t v = 0;
    bool ok = mem_.CpuRead(address, 2, v);
    value = static_cast<uint16_t>(v);
    return ok;
}

bool Simulator::read32(uint32_t address, uint32_t& value) { return mem_.CpuRead(address, 4, value); }
bool Simulator::write8(uint32_t address, uint8_t value) { return mem_.CpuWrite(address, 1, value); }
bool Simulator::write16(uint32_t address, uint16_t value) { return mem_.CpuWrite(address, 2, value); }
bool Simulator::write32(uint32_t address, uint32_t value) { return mem_.CpuWrite(address, 4, value); }
bool Simulator::fetch16(uint32_t address, uint16_t& value) { return read16(address, value); }

uint32_t Simulator::in(uint32_t port, unsigned size) {
    // Zeroed so that a read of one or two bytes leaves the others as 0. size must not exceed the
    // four bytes here.
    uint8_t b[4] = {0, 0, 0, 0};
    ports_.Read(port, size, b);
    return zel_get32(b, 0);
}

void Simulator::out(uint32_t port, unsigned size, uint32_t value) {
    uint8_t b[4];
    zel_put32(b, 0, value);
    ports_.Write(port, size, b);
}

// ---------------------------------------------------------------------------
// The probe functions

int32_t Simulator::setIfNo(int32_t ifno) {
    if (ifno < 0 || ifno > 3) return ZEL_E_BAD_PARAMETER;
    ifno_ = ifno;
    return ZEL_OK;
}

// Returns a handle, or 0 with the reason in the record's error field. A null record has no place
// for a reason.
uint32_t Simulator::open(uint8_t* record) {
    if (record == nullptr) return 0;
    if (zel_get32(record, ZEL_OPEN_FIRST) != 1) {
        zel_put16(record, ZEL_OPEN_ERROR, ZEL_E_BAD_PARAMETER);
        return 0;
    }
    if (ifno_ == ZEL_IF_NONE) {
        zel_put16(record, ZEL_OPEN_ERROR, ZEL_E_NO_PROBE);
        return 0;
    }
    if (!board_error_.empty()) {
        zel_put16(record, ZEL_OPEN_ERROR, ZEL_E_BOARD_FILE);
        return 0;
    }
    handle_ = next_handle_++;
    return handle_;
}

int32_t Simulator::close() {
    // Only the handle goes: breakpoints, memory and a running target stay as they are.
    handle_ = 0;
    return ZEL_OK;
}

// Also brings back a lost target. Breakpoints, events and trace settings survive, unlike in
// initProbe().
int32_t Simulator::resetTarget() {
    running_ = false;
    lost_ = false;
    causes_ = 0;
    cpu_.reset();
    return ZEL_OK;
}

int32_t Simulator::initProbe() {
    running_ = false;
    lost_ = false;
    causes_ = 0;
    resetProbeRecords();
    cpu_.reset();
    return ZEL_OK;
}

// Memory calls may use units of 1, 2 or 4 with a separate count. I/O also allows 8, but moves a
// single unit, so a unit of 4 with a count of 8 is refused.
int32_t Simulator::checkUnit(const uint8_t* addr, bool io, uint32_t count, unsigned& unit) const {
    if (addr == nullptr) return ZEL_E_BAD_PARAMETER;
    unit = zel_get16(addr, ZEL_ADDR_UNIT);
    bool good = unit == 1 || unit == 2 || unit == 4 || (io && unit == 8);
    if (!good) return ZEL_E_BAD_PARAMETER;
    if (io && count != unit) return ZEL_E_BAD_PARAMETER;
    return ZEL_OK;
}

int32_t Simulator::readMemory(const uint8_t* addr, uint32_t* count, uint8_t* buffer) {
    unsigned unit = 0;
    if (count == nullptr || buffer == nullptr) return ZEL_E_BAD_PARAMETER;
    if (int32_t e = checkUnit(addr, false, *count, unit)) return e;
    if (lost_) return ZEL_E_LOST;
    // Lets a running program go on first, so a debugger that polls memory sees it change. Unlike
    // registers, memory can be read while the target runs.
    advance();
    return mem_.ProbeRead(zel_get32(addr, ZEL_ADDR_ADDRESS), *count, buffer) ? ZEL_OK : ZEL_E_READ;
}

int32_t Simulator::writeMemory(const uint8_t* addr, uint32_t* count, const uint8_t* data) {
    unsigned unit = 0;
    if (count == nullptr || data == nullptr) return ZEL_E_BAD_PARAMETER;
    if (int32_t e = checkUnit(addr, false, *count, unit)) return e;
    if (lost_) return ZEL_E_LOST;
    advance();
    uint32_t address = zel_get32(addr, ZEL_ADDR_ADDRESS);
    if (!mem_.ProbeWrite(address, *count, data)) return ZEL_E_WRITE;
    // With verify on, the data is read back and a difference is reported as a write error; the
    // write itself has been made by then.
    if (zel_get16(env_.data(), ZEL_ENV_VERIFY) != 0) {
        std::vector<uint8_t> back(*count);
        mem_.ProbeRead(address, *count, back.data());
        if (std::memcmp(back.data(), data, *count) != 0) return ZEL_E_WRITE;
    }
    return ZEL_OK;
}

int32_t Simulator::fillMemory(const uint8_t* addr, uint32_t* count, uint32_t patlen, const uint8_t* pattern) {
    if (count == nullptr || pattern == nullptr) return ZEL_E_BAD_PARAMETER;
    // The limit is checked before the buffer is allocated.
    if (*count > 65536 || !(patlen == 1 || patlen == 2 || patlen == 4)) return ZEL_E_BAD_PARAMETER;
    std::vector<uint8_t> bytes(*count);
    // The pattern starts over every patlen bytes: AA 55 with a count of 5 gives AA 55 AA 55 AA.
    for (uint32_t i = 0; i < *count; ++i) bytes[i] = pattern[i % patlen];
    // writeMemory checks the address record, the lost state and the verify setting, and gets a
    // copy of the count.
    uint32_t n = *count;
    return writeMemory(addr, &n, bytes.data());
}

int32_t Simulator::inIo(const uint8_t* addr, uint32_t* count, uint8_t* buffer) {
    unsigned unit = 0;
    if (count == nullptr || buffer == nullptr) return ZEL_E_BAD_PARAMETER;
    if (int32_t e = checkUnit(addr, true, *count, unit)) return e;
    if (lost_) return ZEL_E_LOST;
    advance();
    // checkUnit has made sure that count equals unit, so the buffer receives the number of bytes
    // the caller asked for.
    ports_.Read(zel_get32(addr, ZEL_ADDR_ADDRESS), unit, buffer);
    return ZEL_OK;
}

int32_t Simulator::outIo(const uint8_t* addr, uint32_t* count, const uint8_t* data) {
    unsigned unit = 0;
    if (count == nullptr || data == nullptr) return ZEL_E_BAD_PARAMETER;
    if (int32_t e = checkUnit(addr, true, *count, unit)) return e;
    if (lost_) return ZEL_E_LOST;
    advance();
    ports_.Write(zel_get32(addr, ZEL_ADDR_ADDRESS), unit, data);
    return ZEL_OK;
}

// Returns at once without executing anything; the program moves on in the calls that follow.
int32_t Simulator::run() {
    if (lost_) return ZEL_E_LOST;
    if (running_) return ZEL_E_RUNNING;
    remapCpuMemory();
    causes_ = 0;
    running_ = true;
    skip_breakpoint_ = true;
    return ZEL_OK;
}

int32_t Simulator::step() {
    if (lost_) return ZEL_E_LOST;
    if (running_) return ZEL_E_RUNNING;
    remapCpuMemory();
    causes_ = 0;
    observer_cause_ = 0;
    V830Cpu::RunResult r = cpu_.step();
    unsigned cause = r.stop == V830Stop::None ? ZEL_CAUSE_STEP : causeForStop(r.stop);
    // A cause noted by the observer takes precedence over the CPU's own stop reason.
    if (observer_cause_ != 0) cause = observer_cause_;
    causes_ = 1u << cause;
    const V830Flow flow = cpu_.lastFlow();
    const bool entered = flow == V830Flow::Trap || flow == V830Flow::Exception || flow == V830Flow::Interrupt;
    // This code does not mean the step failed: the instruction was carried out, causes_ is set,
    // and the CPU is now in a handler.
    return entered ? ZEL_E_STEP_EXCEPTION : ZEL_OK;
}

int32_t Simulator::breakTarget() {
    // Breaking a stopped target is no error and leaves its earlier cause in place.
    if (!running_ || ignore_break_) return ZEL_OK;
    stopWith(ZEL_CAUSE_FORCED);
    return ZEL_OK;
}

int32_t Simulator::setBreakpoint(const uint8_t* spec) {
    if (spec == nullptr) return ZEL_E_BAD_PARAMETER;
    unsigned kind = zel_get16(spec, ZEL_BP_KIND);
    uint32_t address = zel_get32(spec, ZEL_BP_ADDRESS);
    if (kind == ZEL_BP_KIND_SOFTWARE) {
        // Instructions start at even addresses: a break elsewhere is never hit.
        if ((address & 1) != 0 || !mem_.Backed(address)) return ZEL_E_BP_ADDRESS;
        // Looked up before the capacity check, so setting an existing breakpoint again succeeds
        // even when the table is full.
        if (breakpoints_.count(address)) return ZEL_OK;
        if (breakpoints_.size() >= kBreakpointCapacity) return ZEL_E_BP_FULL;
        breakpoints_.insert(address);
        cpu_.addBreakpoint(address);
        return ZEL_OK;
    }
    if (kind >= ZEL_BP_KIND_EVENT0 && kind < ZEL_BP_KIND_EVENT0 + 4) return setEvent(spec, kind - ZEL_BP_KIND_EVENT0);
    return ZEL_E_BAD_PARAMETER;
}

// Removing a breakpoint that is not set also returns ZEL_OK.
int32_t Simulator::removeBreakpoint(const uint8_t* spec) {
    if (spec == nullptr) return ZEL_E_BAD_PARAMETER;
    unsigned kind = zel_get16(spec, ZEL_BP_KIND);
    uint32_t address = zel_get32(spec, ZEL_BP_ADDRESS);
    if (kind == ZEL_BP_KIND_SOFTWARE) {
        breakpoints_.erase(address);
        cpu_.removeBreakpoint(address);
        return ZEL_OK;
    }
    if (kind >= ZEL_BP_KIND_EVENT0 && kind < ZEL_BP_KIND_EVENT0 + 4) {
        // Only disarms the event. When the last armed one goes, updateObservation() stops the
        // access reports.
        events_[kind - ZEL_BP_KIND_EVENT0].armed = false;
        updateObservation();
        return ZEL_OK;
    }
    return ZEL_E_BAD_PARAMETER;
}

int32_t Simulator::info(uint8_t* status) {
    if (status == nullptr) return ZEL_E_BAD_PARAMETER;
    // A debugger's polling drives the target through here, so the status can already show a stop
    // reached in this very call.
    advance();
    std::memset(status, 0, ZEL_RUN_STATUS_SIZE);
    status[0] = static_cast<uint8_t>((running_ ? ZEL_RS_RUNNING : 0) | (lost_ ? ZEL_RS_LOST : 0));
    return ZEL_OK;
}

// The cause bits are 0 while the target runs, as run() clears them; a full trace buffer adds its
// own bit either way.
int32_t Simulator::breakStatus(uint32_t* status) {
    if (status == nullptr) return ZEL_E_BAD_PARAMETER;
    advance();
    *status = causes_ | (cpu_.trace().full ? ZEL_BS_TRACE_FULL : 0);
    return ZEL_OK;
}

int32_t Simulator::getEnv(uint8_t* ident, uint8_t* env) {
    if (ident == nullptr || env == nullptr) return ZEL_E_BAD_PARAMETER;
    std::memset(ident, 0, ZEL_ID_SIZE);
    zel_put16(ident, ZEL_ID_CPU_CODE, cpu_code_);
    zel_put16(ident, ZEL_ID_EVENTS, static_cast<uint16_t>(unit_.events));
    zel_put16(ident, ZEL_ID_TIME_STEP, static_cast<uint16_t>(unit_.time_step));
    zel_put16(ident, ZEL_ID_UNIT, static_cast<uint16_t>(unit_.type));
    std::memcpy(env, env_.data(), ZEL_ENV_SIZE);
    return ZEL_OK;
}

int32_t Simulator::setEnv(const uint8_t* env) {
    if (env == nullptr) return ZEL_E_BAD_PARAMETER;
    // The slower JTAG clocks need a unit with a type; the RAM modes are 0-3.
    const unsigned jtag = zel_get16(env, ZEL_ENV_JTAG);
    if (jtag > 7 || (unit_.type == 0 && jtag > 1) || zel_get16(env, ZEL_ENV_RAM_MODE) > 3)
        return ZEL_E_BAD_PARAMETER;
    // Byte 19 tells which unit this is; the unit, not the caller, owns it.
    const uint8_t unit_bits = env_[ZEL_ENV_UNIT_BITS];
    std::memcpy(env_.data(), env, ZEL_ENV_SIZE);
    env_[ZEL_ENV_UNIT_BITS] = unit_bits;
    return ZEL_OK;
}

// The caller's array needs 44 words: R0 to R31, PC at 32, and eleven system registers at 33 to 43.
int32_t Simulator::readAllRegs(uint32_t* regs) {
    if (regs == nullptr) return ZEL_E_BAD_PARAMETER;
    if (lost_) return ZEL_E_LOST;
    advance();
    // Checked after advance(), since the target may have stopped just now; a running target has no
    // settled registers to show.
    if (running_) return ZEL_E_RUNNING;
    for (unsigned i = 0; i < 32; ++i) regs[i] = cpu_.reg(i);
    regs[32] = cpu_.pc();
    for (unsigned i = 0; i < 11; ++i) regs[33 + i] = cpu_.sysReg(kSystemOrder[i]);
    return ZEL_OK;
}

int32_t Simulator::getReg(int32_t n, uint32_t* value) {
    // Negative numbers are refused before the cast, which would make them large unsigned ones.
    if (value == nullptr || n < 0) return ZEL_E_BAD_PARAMETER;
    if (lost_) return ZEL_E_LOST;
    advance();
    if (running_) return ZEL_E_RUNNING;
    return cpu_.probeReg(static_cast<unsigned>(n), *value) ? ZEL_OK : ZEL_E_BAD_PARAMETER;
}

int32_t Simulator::setRegChecked(int32_t n, uint32_t value) {
    if (n < 0) return ZEL_E_BAD_PARAMETER;
    if (lost_) return ZEL_E_LOST;
    advance();
    if (running_) return ZEL_E_RUNNING;
    return cpu_.setProbeReg(static_cast<unsigned>(n), value) ? ZEL_OK : ZEL_E_BAD_PARAMETER;
}

int32_t Simulator::setTrigPoint(const uint8_t* trig) {
    if (trig == nullptr) return ZEL_E_BAD_PARAMETER;
    std::memcpy(trigger_.data(), trig, ZEL_TRIG_SIZE);
    // Trigger and trace mode are applied together, so both setters end in this call.
    applyTraceSettings();
    return ZEL_OK;
}

int32_t Simulator::setTraceMode(const uint8_t* mode) {
    if (mode == nullptr) return ZEL_E_BAD_PARAMETER;
    std::memcpy(trace_mode_.data(), mode, ZEL_TMODE_SIZE);
    applyTraceSettings();
    return ZEL_OK;
}

int32_t Simulator::getTraceMode(uint8_t* mode) {
    if (mode == nullptr) return ZEL_E_BAD_PARAMETER;
    std::memcpy(mode, trace_mode_.data(), ZEL_TMODE_SIZE);
    return ZEL_OK;
}

int32_t Simulator::getData(int32_t code, uint8_t* block) {
    if (block == nullptr) return ZEL_E_BAD_PARAMETER;
    switch (code) {
    case ZEL_DATA_FLASH_STATUS:
        zel_put32(block, 0, static_cast<uint32_t>(flashStatus()));
        return ZEL_OK;
    case ZEL_DATA_EMEM_INFO:
        std::memcpy(block, emem_.data(), ZEL_EMEM_SIZE);
        return ZEL_OK;
    case ZEL_DATA_ROM_AREA: {
        // The block is input and output at once: the area number must be read before the record
        // overwrites it.
        int area = zel_get16(block, ZEL_ROM_AREA);
        if (area < 1 || area > 8) return ZEL_E_ROM_AREA;
        std::memcpy(block, mem_.RomArea(area).data(), ZEL_ROM_SIZE);
        return ZEL_OK;
    }
    default:
        return ZEL_E_BAD_PARAMETER;
    }
}

int32_t Simulator::setData(int32_t code, const uint8_t* block, uint32_t length) {
    if (block == nullptr) return ZEL_E_BAD_PARAMETER;
    switch (code) {
    case ZEL_DATA_FLASH_TABLE: return setFlashTable(block, length);
    case ZEL_DATA_FLASH_WRITE: return flashProgram(block, length);
    case ZEL_DATA_FLASH_ERASE:
        // The handler gets no length, so the size of the block has to be checked here.
        if (length < 12) return ZEL_E_BAD_PARAMETER;
        return flashErase(block);
    case ZEL_DATA_FLASH_ABORT:
        if (length < 8) return ZEL_E_BAD_PARAMETER;
        return flashAbort(block);
    case ZEL_DATA_ROM_AREA: {
        if (length < ZEL_ROM_SIZE) return ZEL_E_BAD_PARAMETER;
        int area = zel_get16(block, ZEL_ROM_AREA);
        if (area < 1 || area > 8) return ZEL_E_ROM_AREA;
        // The largest emulation ROM is 256 Mbit.
        if (zel_get32(block, ZEL_ROM_LENGTH) > kMaxRomArea) return ZEL_E_BAD_PARAMETER;
        BoardMemory::RomRecord rec;
        std::memcpy(rec.data(), block, ZEL_ROM_SIZE);
        // The caller's value for this field is dropped; a newly set area starts with it at 0.
        rec[ZEL_ROM_CLEARED] = 0;
        mem_.SetRomArea(area, rec);
        return ZEL_OK;
    }
    default:
        return ZEL_E_BAD_PARAMETER;
    }
}

}  // namespace zelsim
