// What every reader's fuzz target does first: the input written to a file of its own (the
// readers read files, not memory), and a fresh session with a small symbol store.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/session.h"
#include "engine/session_state.h"
#include "program/loader_state.h"
#include "program/symbols/symbol_store.h"

namespace orv::fuzz {

// The input as the file at path; false when it cannot be written.
inline bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

// A path in /tmp named for this process: "/tmp/orv-fuzz-<what>-<pid><suffix>".
inline std::string InputPath(const char* what, const char* suffix) {
    return "/tmp/orv-fuzz-" + std::string(what) + "-" + std::to_string(::getpid()) + suffix;
}

// Makes the current folder one of this process's own, named for what, once:
// for readers of files found by a fixed name in the current folder.
inline void EnterOwnFolder(const char* what) {
    static const bool entered = [what] {
        const std::string d = InputPath(what, "");
        std::filesystem::create_directories(d);
        std::filesystem::current_path(d);
        return true;
    }();
    (void)entered;
}

// A load result a reader may give; anything else is a fault.
inline void CheckResult(int r) {
    if (r != kLoadOk && r != kLoadBadFormat && r != kLoadFull && r != kLoadNoFile) __builtin_trap();
}

// The session for one input: the tool-chain mode picked by the input's length (so the bytes
// themselves stay free), symbols only since no target is attached.
inline void StartSession(size_t size, std::initializer_list<uint16_t> modes) {
    SymbolStoreCreate(4);
    const uint16_t* m = modes.begin();
    S().options.ToolChainMode = m[size % modes.size()];
    S().options.KeepSourceDirs = size % 2;
    Loader().LoadMode = kLoadSymbolsOnly;
}

}  // namespace orv::fuzz
