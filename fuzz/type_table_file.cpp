// libFuzzer target for the precompiled type table: the header, the type pages
// and the name-pool pages of "__elfcom.elf". A table that loads is then read
// the way the value display reads types, record by record.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "program/readers/type_table_file.h"
#include "program/symbols/type_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        std::string d = orv::fuzz::InputPath("table", "");
        std::system(("mkdir -p " + d).c_str());
        ::setenv(orv::kTypeTableFolderVariable, d.c_str(), 1);
        return d;
    }();
    if (!orv::fuzz::WriteInput(dir + "/" + orv::kTypeTableFileName, data, size)) return 0;
    orv::SessionScope session;
    orv::SymbolStoreCreate(4);
    const int r = orv::LoadTypeTableFile(dir + "/program.elf");
    if (r != 0 && r != -1 && r != 2 && r != 3) __builtin_trap();
    if (r != 0) return 0;
    for (uint32_t n = 0; n < orv::Symbols().TypeCount; ++n) {
        const orv::TypeIndex t = orv::kFirstRecordType + n;
        (void)orv::TypeSizeOf(t);
        (void)orv::TypeMembers(t);
    }
    return 0;
}
