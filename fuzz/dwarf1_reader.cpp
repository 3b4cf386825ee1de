// libFuzzer target for the DWARF 1 reader: .debug entries with their
// attributes, location descriptions, modified types and subscript data, the
// .line tables and (mode 4) .debug_srcinfo. The corpus is ELF files with
// DWARF 1; any input must load or fail with a LoadResult.
#include "fuzz/fuzz_support.h"
#include "program/readers/elf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = orv::fuzz::InputPath("dwarf1", ".elf");
    if (!orv::fuzz::WriteInput(path, data, size)) return 0;
    orv::SessionScope session;
    orv::fuzz::StartSession(size, {16, 4, 5, 1});
    orv::fuzz::CheckResult(orv::LoadElfObject(path, orv::kElfReadSymbols));
    return 0;
}
