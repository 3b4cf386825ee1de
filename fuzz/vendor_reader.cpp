// libFuzzer target for the vendor debug format of tool-chain mode 3:
// .vdebug entries, .vline records and .vdbstrtab names inside an ELF file.
// Any input must load or fail with a LoadResult.
#include "fuzz/fuzz_support.h"
#include "program/readers/elf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = orv::fuzz::InputPath("vendor", ".elf");
    if (!orv::fuzz::WriteInput(path, data, size)) return 0;
    orv::SessionScope session;
    orv::fuzz::StartSession(size, {3});
    orv::fuzz::CheckResult(orv::LoadElfObject(path, orv::kElfReadSymbols));
    return 0;
}
