// orv-type-table: writes a precompiled type table ("__elfcom.elf") from a program.
//   orv-type-table [--malformed NAME]... PROGRAM TABLE MAP
//   orv-type-table --list-damages
//
// The program's symbols and debug information are read by the debugger's own ELF reader into
// a fresh symbol store whose name pool has its first two pages taken, so every type record
// lands in page 2 or later, where a table's records live. The store's type pages and those
// pool pages are then written as the table; MAP gets one line "name index" per global symbol
// with a type, for the fixture writer's --type-map.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "engine/session.h"
#include "engine/session_state.h"
#include "program/loader_state.h"
#include "program/readers/elf_reader.h"
#include "program/readers/type_table_file.h"
#include "program/symbols/globals.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/symbol_store.h"
#include "program/symbols/type_records.h"

namespace {

const std::map<std::string, std::string>& Damages() {
    static const std::map<std::string, std::string> all = {
        {"tt-slots-per-page", "the header says 4096 type slots per page"},
        {"tt-type-count", "the type count is larger than the type pages hold"},
        {"tt-type-pages", "the header says there are no type pages"},
        {"tt-huge-pages", "the header claims 65535 type pages, far more than the file holds"},
        {"tt-name-pages", "the header counts one name-pool page (pages 0 and 1 are always there)"},
        {"tt-bad-handle", "the first used type slot points into name-pool page 1, which the table does not hold"},
        {"tt-handle-past-count", "the slot behind the last type holds a handle"},
        {"tt-truncated", "the file ends 100 bytes before its last page does"},
    };
    return all;
}

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

int Fail(const std::string& message) {
    std::cerr << "orv-type-table: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orv;
    std::vector<std::string> files, damages;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--list-damages") {
            for (const auto& [name, what] : Damages()) std::cout << name << "\t" << what << "\n";
            return 0;
        }
        if (a == "--malformed" && i + 1 < argc) {
            damages.push_back(argv[++i]);
            if (!Damages().count(damages.back())) return Fail("unknown damage " + damages.back());
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 3) {
        std::cerr << "usage: orv-type-table [--malformed NAME]... PROGRAM TABLE MAP\n";
        return 2;
    }
    auto has = [&](const char* name) { return std::find(damages.begin(), damages.end(), name) != damages.end(); };

    SessionScope session;
    SymbolStoreCreate(16);
    // No table of its own: the program's types are what the table is made of.
    ::setenv(kTypeTableFolderVariable, "/nonexistent/orv-type-table/", 1);
    SymbolState& st = Symbols();
    while (st.PoolPages.size() < 2) PoolPageAdd();
    Loader().LoadMode = kLoadSymbolsOnly;
    const int r = LoadElfObject(files[0], kElfReadSymbols);
    if (r != 0) return Fail(files[0] + ": the load ends with " + std::to_string(r));

    std::vector<uint8_t> table(kTypeTableHeaderSize, 0);
    Put16(table, kTableTypeFill, st.TypeFill);
    Put16(table, kTableTypePages, has("tt-type-pages") ? 0 : has("tt-huge-pages") ? 0xFFFF : st.TypeSlots.PageCount());
    Put16(table, kTableSlotsPerPage, has("tt-slots-per-page") ? 4096 : kSlotsPerPage);
    Put32(table, kTableTypeCount, has("tt-type-count") ? st.TypeSlots.PageCount() * kSlotsPerPage + 1 : st.TypeCount);
    Put16(table, kTableNameFill, st.PoolFill);
    Put16(table, kTableNamePages, has("tt-name-pages") ? 1 : static_cast<uint32_t>(st.PoolPages.size()));
    bool badHandle = has("tt-bad-handle");
    for (uint32_t p = 0; p < st.TypeSlots.PageCount(); ++p) {
        for (uint32_t i = 0; i < kSlotsPerPage; ++i) {
            const uint32_t n = p * kSlotsPerPage + i;
            uint32_t handle = st.TypeSlots.At(n);
            if (badHandle && handle != 0) {
                handle = 1u << 16;
                badHandle = false;
            }
            if (n == st.TypeCount && has("tt-handle-past-count")) handle = st.TypeSlots.At(n - 1);
            table.resize(table.size() + 4);
            Put32(table, table.size() - 4, handle);
        }
    }
    for (size_t p = 2; p < st.PoolPages.size(); ++p)
        table.insert(table.end(), st.PoolPages[p]->begin(), st.PoolPages[p]->end());
    if (has("tt-truncated")) table.resize(table.size() - 100);

    std::ofstream out(files[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
    if (!out) return Fail(files[1] + ": cannot write");
    std::ofstream map(files[2], std::ios::trunc);
    for (uint32_t n = 0; n < st.GlobalCount; ++n) {
        const GlobalSymbol& g = GlobalAt(n);
        if (g.Type != 0) map << GlobalName(g) << " " << static_cast<uint32_t>(g.Type) << "\n";
    }
    if (!map) return Fail(files[2] + ": cannot write");
    return 0;
}
