// libFuzzer target for the ELF reader with its DWARF 2 and line-program
// readers: any input must load or fail with a LoadResult, never crash, hang
// or read outside the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/session.h"
#include "engine/session_state.h"
#include "program/loader_state.h"
#include "program/readers/elf_reader.h"
#include "program/symbols/symbol_store.h"

namespace {

std::string TempPath() {
    static const std::string path = "/tmp/orv-fuzz-elf-" + std::to_string(::getpid()) + ".elf";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = TempPath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    orv::SessionScope session;
    orv::SymbolStoreCreate(4);
    // The tool-chain modes change which readers run and how; the input's
    // length picks one so the ELF header itself stays free.
    static const uint16_t modes[] = {16, 1, 4};
    orv::S().options.ToolChainMode = modes[size % 3];
    orv::S().options.KeepSourceDirs = size % 2;
    // Symbols only: nothing is downloaded, since no target is attached.
    orv::Loader().LoadMode = orv::kLoadSymbolsOnly;
    const int r = orv::LoadElfObject(path, orv::kElfReadSymbols);
    if (r != 0 && r != 2 && r != 3 && r != -7) __builtin_trap();
    return 0;
}
