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

// What an answer may hold: the command buffer less the command byte and the
// closing NUL.
constexpr size_t kAnswerRoom = ZEL_COMMAND_SIZE - 2;
// Room kept for the line that says where an answer was cut.
constexpr size_t kCutNoteRoom = 64;

// An answer that does not fit ends with its last whole line that does, and
// a line that says so: a line cut in the middle would read as a whole one.
std::string FitAnswer(std::string answer) {
    if (answer.size() <= kAnswerRoom) return answer;
    const size_t end = answer.rfind('\n', kAnswerRoom - kCutNoteRoom);
    answer.resize(end == std::string::npos ? 0 : end + 1);
    return answer + "(answer cut: " + std::to_string(answer.size()) + " bytes shown)\n";
}

// The lines from first (counted from 1) that fit in an answer; when some are
// left, a last line gives their number and the command that lists them.
std::string PagedLines(const std::vector<std::string>& lines, size_t first, const std::string& command) {
    std::string out;
    size_t i = first - 1;
    for (; i < lines.size(); ++i) {
        if (out.size() + lines[i].size() + 1 > kAnswerRoom - kCutNoteRoom) break;
        out += lines[i];
        out += '\n';
    }
    if (i < lines.size())
        out += "(" + std::to_string(lines.size() - i) + " more: " + command + " " + std::to_string(i + 1) + ")\n";
    return out;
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
    const std::string answer = FitAnswer(nativeCommand(command));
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
// | fail <function> <code> [count] | flasherr | erasepolls k | flashlog [first | clear] | clear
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
    if (verb == "flashlog" && (words.size() == 1 || (words.size() == 2 && ParseNumber(words[1], n) && n >= 1))) {
        if (flash_log_.empty()) return "(no flash requests)\n";
        const size_t first = words.size() == 1 ? 1 : static_cast<size_t>(n);
        if (first > flash_log_.size())
            return "(" + std::to_string(flash_log_.size()) + " flash requests in all)\n";
        return PagedLines(flash_log_, first, "sim flashlog");
    }
    if (verb == "flashlog" && words.size() == 2 && words[1] == "clear") {
        clearFlashLog();
        return "OK\n";
    }
    if (verb == "clear" && words.size() == 1) {
        clearInjections();
        return "OK\n";
    }
    return "Usage: sim status|irq n|ext bits|nmi|lose|nobreak on|off|fail function code [count]|flasherr|erasepolls k|flashlog [first|clear]|clear\n";
}

}  // namespace zelsim
