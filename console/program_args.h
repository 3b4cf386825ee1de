// The command line of the program: "-D" with the start directory, "@" with
// a response file (their values may be quoted) and "--run-wait=<seconds>"
// are whole arguments; everything else becomes the engine's start-up
// option text.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace orv::console {

struct ProgramArgs {
    std::string startDirectory;
    std::string optionText;   // UTF-8 as given; the caller converts
    std::string error;        // "OPTION ERROR" text when a quote is not closed
    // Pipe mode: how long a running target holds back the next piped line.
    int runWaitMs = 5000;
};

// Removes one pair of enclosing double quotes; an opening quote without its
// closing one is an error.
inline std::optional<std::string> Unquote(const std::string& v) {
    if (v.empty() || v[0] != '"') return v;
    const size_t close = v.find('"', 1);
    if (close == std::string::npos) return std::nullopt;
    return v.substr(1, close - 1);
}

// readFile gives the text of a response file (nullopt when unreadable).
template <class ReadFile>
ProgramArgs ParseProgramArgs(const std::vector<std::string>& args, ReadFile readFile) {
    ProgramArgs out;
    std::string rest;
    std::string response;
    for (const std::string& a : args) {
        if (a.size() >= 2 && a[0] == '-' && (a[1] == 'D' || a[1] == 'd')) {
            auto v = Unquote(a.substr(2));
            if (!v) {
                out.error = "OPTION ERROR";
                return out;
            }
            out.startDirectory = *v;
            continue;
        }
        if (a.rfind("--run-wait=", 0) == 0) {
            char* end = nullptr;
            const double seconds = std::strtod(a.c_str() + 11, &end);
            if (end == a.c_str() + 11 || *end != 0 || seconds < 0 || seconds > 86400) {
                out.error = "OPTION ERROR";
                return out;
            }
            out.runWaitMs = static_cast<int>(seconds * 1000);
            continue;
        }
        if (!a.empty() && a[0] == '@') {
            auto v = Unquote(a.substr(1));
            if (!v) {
                out.error = "OPTION ERROR";
                return out;
            }
            if (auto text = readFile(*v)) {
                for (char& c : *text)
                    if (c == '\r' || c == '\n') c = ' ';
                response += *text + " ";
            }
            continue;
        }
        rest += a + " ";
    }
    out.optionText = rest + response;
    return out;
}

// Only a regular file is read: a pipe named as the response file would hold
// the start for ever.
inline std::optional<std::string> ReadWholeFile(const std::string& name) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return std::nullopt;
    std::ifstream f(name, std::ios::binary);
    if (!f) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace orv::console
