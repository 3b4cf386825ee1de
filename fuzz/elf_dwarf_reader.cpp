// libFuzzer target for the ELF reader with its DWARF 2 and line-program
// readers: any input must load or fail with a LoadResult, never crash, hang
// or read outside the file.
#include "fuzz/fuzz_support.h"
#include "program/readers/elf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = orv::fuzz::InputPath("elf", ".elf");
    if (!orv::fuzz::WriteInput(path, data, size)) return 0;
    orv::SessionScope session;
    orv::fuzz::StartSession(size, {16, 1, 4});
    // The look at the headers the load command takes first, then the load.
    orv::fuzz::CheckResult(orv::CheckElfObject(path, orv::kElfReadSymbols));
    orv::fuzz::CheckResult(orv::LoadElfObject(path, orv::kElfReadSymbols));
    return 0;
}
