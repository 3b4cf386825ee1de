/*
 * Gives the engine its working directory, program folder and environment, turning what the system
 * reports into cp932 on the way out, while a folder coming in passes through HostFileName first.
 * The program folder and the memo flag live in the session state, so a folder set there wins over
 * the one the system reports. EnvironmentValue searches a block that EnvironmentText builds afresh
 * for each lookup.
 */
#include "engine/host/host_env.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "engine/console/format.h"
#include "engine/host/host_files.h"
#include "engine/host/host_text.h"
#include "engine/session_state.h"

extern char** environ;

namespace orv {

std::string GetCurrentDir() {
    std::vector<char> buf(512);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        // ERANGE means only that the buffer is too short, so it doubles and tries again; another
        // error gives "".
        if (errno != ERANGE) return {};
        buf.resize(buf.size() * 2);
    }
    return Utf8ToCp932(buf.data());
}

int SetCurrentDir(std::string_view path) {
    std::string host = HostFileName(path);
    if (host.empty()) return -1;
    return ::chdir(host.c_str()) == 0 ? 0 : -1;
}

std::string ProgramDirectory() {
    const std::string& chosen = S().host.ProgramDirectory;
    if (!chosen.empty()) return chosen;
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return GetCurrentDir();
    // readlink writes no NUL at the end, so the length must come from n.
    std::string path(buf.data(), static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return GetCurrentDir();
    // "/opt/x/prog" becomes "/opt/x", but "/prog" keeps its slash, since cutting at 0 would leave
    // an empty path.
    path.resize(slash == 0 ? 1 : slash);
    return Utf8ToCp932(path);
}

void SetProgramDirectory(std::string_view folder) { S().host.ProgramDirectory.assign(folder); }

std::string EnvironmentText() {
    std::string block;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        block += Utf8ToCp932(*e);
        block.push_back('\0');
    }
    block.push_back('\0');
    return block;
}

bool EnvironmentValue(std::string_view name, std::string& value) {
    std::string block = EnvironmentText();
    std::size_t pos = 0;
    while (pos < block.size() && block[pos] != '\0') {
        std::size_t end = block.find('\0', pos);
        std::string_view entry(block.data() + pos, end - pos);
        std::size_t eq = entry.find('=', 1);  // a name never starts with '='
        // Equal lengths keep name[i] in range and stop PATH from matching PATHEXT; an empty name
        // never matches, as eq is at least 1.
        if (eq != std::string_view::npos && eq == name.size()) {
            bool same = true;
            for (std::size_t i = 0; i < eq && same; ++i) {
                same = std::toupper(static_cast<unsigned char>(entry[i])) ==
                       std::toupper(static_cast<unsigned char>(name[i]));
            }
            if (same) {
                value.assign(entry.substr(eq + 1));
                return true;
            }
        }
        pos = end + 1;
    }
    return false;
}

std::string ParamLocationText(bool lastValueIsRegister, std::string_view registerName, uint32_t address) {
    if (lastValueIsRegister) {
        std::string name(registerName);
        return FormatToString("(%s)", name);
    }
    // Address 0x1234 gives "(@00001234)".
    return FormatToString("(@%08lx)", address);
}

// Only a stored 1 counts as unavailable; 2 reads as 0.
int MemoUnavailable() { return S().host.MemoFileUnavailable == 1 ? 1 : 0; }

void SetMemoFileUnavailable(int unavailable) { S().host.MemoFileUnavailable = static_cast<uint16_t>(unavailable); }

}  // namespace orv
