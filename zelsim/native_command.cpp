// ZelCommand: the version query and the probe's native command language,
// including the "sim" commands through which a tester steers the board.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "simulator.h"
#include "zel.h"

namespace zelsim {

namespace {

std::string Hex8(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

bool StartsWith(const std::string& text, const char* word) {
    size_t n = std::strlen(word);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

bool ParseNumber(const std::string& token, uint64_t& value) {
    if (token.empty()) return false;
    char* end = nullptr;
    value = std::strtoull(token.c_str(), &end, 0);
    return end != nullptr && *end == '\0';
}

}  // namespace

int32_t Simulator::command(uint8_t* buffer) {
    if (buffer == nullptr) return ZEL_E_BAD_PARAMETER;
    if (buffer[0] == ZEL_CMD_VERSION) {
        const std::string answer = std::string(ZEL_VERSION_TEXT) + "\r";
        buffer[answer.copy(reinterpret_cast<char*>(buffer), answer.size())] = 0;
        return ZEL_OK;
    }
    if (buffer[0] != ZEL_CMD_NATIVE) return ZEL_E_BAD_PARAMETER;
    const char* text = reinterpret_cast<const char*>(buffer + 1);
    std::string command(text, strnlen(text, ZEL_COMMAND_SIZE - 1));
    std::string answer = nativeCommand(command);
    if (answer.size() > ZEL_COMMAND_SIZE - 2) answer.resize(ZEL_COMMAND_SIZE - 2);
    buffer[1 + answer.copy(reinterpret_cast<char*>(buffer + 1), answer.size())] = 0;
    return ZEL_OK;
}

std::string Simulator::nativeCommand(const std::string& raw) {
    size_t start = raw.find_first_not_of(" \t");
    std::string text = start == std::string::npos ? "" : raw.substr(start);
    std::ostringstream out;
    if (StartsWith(text, "sim") && (text.size() == 3 || text[3] == ' ')) return simCommand(text.substr(3));
    if (StartsWith(text, "nromd")) {
        for (int area = 1; area <= 8; ++area) {
            const auto& rec = mem_.RomArea(area);
            uint32_t length = zel_get32(rec.data(), ZEL_ROM_LENGTH);
            if (length == 0) continue;
            uint32_t s = zel_get32(rec.data(), ZEL_ROM_START);
            out << "ROM" << area << " " << Hex8(s) << "-" << Hex8(s + length - 1) << " :";
            auto bytes = readBytes(s, 16);
            for (uint8_t b : bytes) {
                char h[4];
                std::snprintf(h, sizeof h, " %02X", b);
                out << h;
            }
            out << "\n";
        }
        return out.str();
    }
    if (StartsWith(text, "nrom")) {
        out << "ROM emulation areas\n";
        for (int area = 1; area <= 8; ++area) {
            const auto& rec = mem_.RomArea(area);
            uint32_t length = zel_get32(rec.data(), ZEL_ROM_LENGTH);
            out << " ROM" << area << " ";
            if (length == 0) {
                out << "unused\n";
                continue;
            }
            uint32_t s = zel_get32(rec.data(), ZEL_ROM_START);
            bool we = zel_get16(rec.data(), ZEL_ROM_WIDTH) & ZEL_ROM_WRITE_ENABLE;
            out << Hex8(s) << "-" << Hex8(s + length - 1) << (we ? " write enabled" : " write protected") << "\n";
        }
        return out.str();
    }
    if (StartsWith(text, "nsbpd")) {
        out << "Software breakpoints: " << breakpoints_.size() << "\n";
        for (uint32_t a : breakpoints_) {
            uint8_t b[2] = {0xFF, 0xFF};
            mem_.ProbeRead(a, 2, b);
            out << " " << Hex8(a) << " " << Hex8(zel_get16(b, 0)).substr(4) << "\n";
        }
        return out.str();
    }
    if (StartsWith(text, "nsbp")) {
        out << "Software breakpoints: " << breakpoints_.size() << "\n";
        for (uint32_t a : breakpoints_) out << " " << Hex8(a) << "\n";
        return out.str();
    }
    if (StartsWith(text, "nc")) {
        static const char* const kUnits[] = {"Legacy type", "ZEL-5100-QX", "ZEL-5200-QX"};
        out << ZEL_VERSION_TEXT << "\n CPU code " << cpu_code_ << "\n Unit " << kUnits[unit_.type]
            << "\n Access events " << unit_.events << "\n Time tags ";
        if (unit_.time_step == 0) out << "none";
        else out << unit_.time_step * 100 << " ns";
        out << "\n Target " << (lost_ ? "lost" : running_ ? "running" : "stopped") << "\n";
        return out.str();
    }
    return "Unknown command: " + text + "\n";
}

// sim status | irq n | ext bits | nmi | lose | nobreak on|off
// | fail <function> <code> [count] | flasherr | erasepolls k | flashlog [clear] | clear
std::string Simulator::simCommand(const std::string& args) {
    std::istringstream in(args);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty() || words[0] == "status") {
        std::ostringstream out;
        out << "running=" << running_ << " lost=" << lost_ << " pc=" << Hex8(cpu_.pc())
            << " causes=" << Hex8(causes_) << " cycles=" << cpu_.cycles()
            << " breakpoints=" << breakpoints_.size() << " trace=" << (traceOn() ? "on" : "off")
            << " frames=" << trace_.Count() << "\n";
        return out.str();
    }
    uint64_t n = 0;
    const std::string& verb = words[0];
    if (verb == "irq" && words.size() == 2 && ParseNumber(words[1], n) && n < 16) {
        raiseInterrupt(static_cast<unsigned>(n));
        return "OK\n";
    }
    if (verb == "ext" && words.size() == 2 && ParseNumber(words[1], n) && n < 16) {
        setExternalInputs(static_cast<uint8_t>(n));
        return "OK\n";
    }
    if (verb == "nmi" && words.size() == 1) {
        raiseNmi();
        return "OK\n";
    }
    if (verb == "lose" && words.size() == 1) {
        loseTarget();
        return "OK\n";
    }
    if (verb == "nobreak" && words.size() == 2 && (words[1] == "on" || words[1] == "off")) {
        setIgnoreBreak(words[1] == "on");
        return "OK\n";
    }
    if (verb == "fail" && (words.size() == 3 || words.size() == 4)) {
        ZelFn fn;
        uint64_t code = 0, count = 1;
        if (!ZelFnByName(words[1], fn)) return "Unknown function: " + words[1] + "\n";
        if (!ParseNumber(words[2], code) || (words.size() == 4 && !ParseNumber(words[3], count)))
            return "Bad number\n";
        injectFailure(fn, static_cast<int32_t>(code), static_cast<unsigned>(count));
        return "OK\n";
    }
    if (verb == "flasherr" && words.size() == 1) {
        injectFlashDeviceError();
        return "OK\n";
    }
    if (verb == "erasepolls" && words.size() == 2 && ParseNumber(words[1], n)) {
        setErasePolls(static_cast<unsigned>(n));
        return "OK\n";
    }
    if (verb == "flashlog" && words.size() == 1) {
        std::string out;
        for (const std::string& line : flash_log_) out += line + "\n";
        return out.empty() ? "(no flash requests)\n" : out;
    }
    if (verb == "flashlog" && words.size() == 2 && words[1] == "clear") {
        clearFlashLog();
        return "OK\n";
    }
    if (verb == "clear" && words.size() == 1) {
        clearInjections();
        return "OK\n";
    }
    return "Usage: sim status|irq n|ext bits|nmi|lose|nobreak on|off|fail function code [count]|flasherr|erasepolls k|flashlog [clear]|clear\n";
}

}  // namespace zelsim
