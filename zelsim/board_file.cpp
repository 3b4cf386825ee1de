// The board text file: the board a manual session runs on, chosen with the
// environment variable ZELSIM_BOARD. One setting per line, '#' starts a
// comment, numbers in C notation (0x... hexadecimal):
//
//   cpu <code>                      CPU code of the identification record
//   unit <0|1|2>                    probe unit type: 0 an older unit (2 access
//                                   events on an address, no time tags, CPU 16,
//                                   no emulation memory), 1 the 5100 unit (4
//                                   events reading or writing, time tags in
//                                   1 us steps, CPU 19, one 8 MB EMEM unit), 2
//                                   the 5200 unit (4 events with ranges and
//                                   data, 100 ns time tags, CPU 29, two 16 MB
//                                   EMEM units); the cpu and emem lines, where
//                                   given, override the unit's own
//   ram <start> <end>               RAM (the first ram line drops the default RAM)
//   rom <area> <start> <end> [we]   emulation ROM area 1..8 (the first rom
//                                   line drops the default ROM area)
//   flash <start> <device> [image]  device of the flash area starting there:
//                                   a device name (BOTTOM, TOP, NO, I32_NO ...)
//                                   or sectors "size:count,size:count"; the
//                                   image file fills the area when it is created
//   load <address> <file>           raw bytes into backed memory
//   port <port> counter|echo        a test device in the I/O space
//   emem <code>:<flags> ...         emulation memory units
//   trace-frames <n>                trace memory capacity in frames (at most
//                                   262143: a larger number gives that)
//   clock <hz>                      CPU clock for trace time stamps
//   budget <instructions> [<ms>]    work per poll of a running target
//   erase-polls <k>                 status polls before an erase completes
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "simulator.h"

namespace zelsim {

namespace {

bool Number(const std::string& token, uint64_t& value) {
    if (token.empty()) return false;
    char* end = nullptr;
    value = std::strtoull(token.c_str(), &end, 0);
    return end != nullptr && *end == '\0';
}

// Only regular files: a pipe would hold the board's start for ever.
bool Regular(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    if (!Regular(path)) return false;
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

std::string Resolve(const std::string& base_dir, const std::string& name) {
    if (name.empty() || name[0] == '/' || base_dir.empty()) return name;
    return base_dir + "/" + name;
}

bool ParseSectorList(const std::string& text, FlashDeviceLayout& device) {
    std::istringstream in(text);
    std::string item;
    device = FlashDeviceLayout{};
    device.name = text;
    while (std::getline(in, item, ',')) {
        size_t colon = item.find(':');
        uint64_t size = 0, count = 0;
        if (colon == std::string::npos || !Number(item.substr(0, colon), size) ||
            !Number(item.substr(colon + 1), count) || size == 0 || count == 0)
            return false;
        device.runs.push_back({static_cast<uint32_t>(size), static_cast<uint32_t>(count)});
        device.largest = std::max<uint32_t>(device.largest, static_cast<uint32_t>(size));
    }
    return !device.runs.empty();
}

}  // namespace

bool Simulator::loadBoardFile(const std::string& path, std::string& error) {
    std::ifstream f;
    if (Regular(path)) f.open(path);
    if (!f.is_open()) {
        error = "cannot open the file";
        return false;
    }
    std::stringstream text;
    text << f.rdbuf();
    size_t slash = path.find_last_of('/');
    return loadBoardText(text.str(), slash == std::string::npos ? "" : path.substr(0, slash), error);
}

bool Simulator::loadBoardText(const std::string& text, const std::string& base_dir, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool ram_seen = false, rom_seen = false;
    std::vector<std::pair<uint16_t, uint8_t>> emem;
    bool emem_seen = false;
    int cpu_code = -1, unit = -1;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string t; in >> t;) w.push_back(t);
        if (w.empty()) continue;
        const std::string& key = w[0];
        uint64_t a = 0, b = 0, c = 0;
        if (key == "cpu" && w.size() == 2 && Number(w[1], a) && a <= 0xFFFF) {
            cpu_code = static_cast<int>(a);
        } else if (key == "unit" && w.size() == 2 && Number(w[1], a) && a <= 2) {
            unit = static_cast<int>(a);
        } else if (key == "ram" && w.size() == 3 && Number(w[1], a) && Number(w[2], b) && a <= b &&
                   b <= 0xFFFFFFFFull) {
            if (b - a + 1 > kMaxRam) return fail("RAM larger than 512 MB");
            if (!ram_seen) clearRam();
            ram_seen = true;
            addRam(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
        } else if (key == "rom" && (w.size() == 4 || (w.size() == 5 && w[4] == "we")) && Number(w[1], a) &&
                   a >= 1 && a <= 8 && Number(w[2], b) && Number(w[3], c) && b <= c && c <= 0xFFFFFFFFull) {
            if (c - b + 1 > kMaxRomArea) return fail("ROM area larger than 32 MB");
            if (!rom_seen) setRomArea(1, 0, 0, false);
            rom_seen = true;
            setRomArea(static_cast<int>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c - b + 1), w.size() == 5);
        } else if (key == "flash" && (w.size() == 3 || w.size() == 4) && Number(w[1], a)) {
            FlashDeviceLayout device;
            if (!FindFlashDevice(w[2], device) && !ParseSectorList(w[2], device))
                return fail("unknown flash device " + w[2]);
            std::vector<uint8_t> image;
            if (w.size() == 4 && !ReadFile(Resolve(base_dir, w[3]), image))
                return fail("cannot read " + w[3]);
            setFlashDevice(static_cast<uint32_t>(a), device, std::move(image));
        } else if (key == "load" && w.size() == 3 && Number(w[1], a)) {
            std::vector<uint8_t> bytes;
            if (!ReadFile(Resolve(base_dir, w[2]), bytes)) return fail("cannot read " + w[2]);
            if (!loadBytes(static_cast<uint32_t>(a), bytes)) return fail("load outside memory");
        } else if (key == "port" && w.size() == 3 && Number(w[1], a) && (w[2] == "counter" || w[2] == "echo")) {
            addPortDevice(static_cast<uint32_t>(a), w[2] == "counter" ? PortDevice::Counter : PortDevice::Echo);
        } else if (key == "emem") {
            emem_seen = true;
            for (size_t i = 1; i < w.size(); ++i) {
                size_t colon = w[i].find(':');
                if (colon == std::string::npos || !Number(w[i].substr(0, colon), a) ||
                    !Number(w[i].substr(colon + 1), b) || a > 5 || b > 0xFF)
                    return fail("bad emem unit " + w[i]);
                emem.push_back({static_cast<uint16_t>(a), static_cast<uint8_t>(b)});
            }
            if (emem.size() > 8) return fail("more than 8 emem units");
        } else if (key == "trace-frames" && w.size() == 2 && Number(w[1], a) && a >= 1) {
            setTraceCapacity(static_cast<uint32_t>(std::min<uint64_t>(a, TraceStore::kMaxCapacity)));
        } else if (key == "clock" && w.size() == 2 && Number(w[1], a) && a > 0) {
            setClockHz(a);
        } else if (key == "budget" && (w.size() == 2 || w.size() == 3) && Number(w[1], a) && a > 0 &&
                   (w.size() == 2 || Number(w[2], b))) {
            setBudget(a, w.size() == 3 ? static_cast<unsigned>(b) : wall_cap_ms_);
        } else if (key == "erase-polls" && w.size() == 2 && Number(w[1], a)) {
            setErasePolls(static_cast<unsigned>(a));
        } else {
            return fail("cannot read \"" + line + "\"");
        }
    }
    // The unit brings its CPU and emulation memory unless the file names them.
    if (unit >= 0) {
        setUnitType(unit);
        if (cpu_code < 0) cpu_code = unit_.cpu_code;
        if (!emem_seen) setEmem(unit_.emem);
    }
    if (cpu_code >= 0) setCpuCode(static_cast<uint16_t>(cpu_code));
    if (emem_seen) setEmem(emem);
    return true;
}

}  // namespace zelsim
