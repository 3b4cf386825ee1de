// The I/O register view's only ties to the rest of the core.
#include "ioview/io_core.h"

#include "engine/host_env.h"
#include "engine/host_files.h"
#include "engine/session_state.h"
#include "engine/string_table.h"
#include "ioview/io_reader_state.h"
#include "ioview/io_state.h"
#include "ioview/io_store.h"
#include "program/symbol_store.h"
#include "target/config_state.h"

namespace orv {

IoViewState& IoView() { return S().ioview; }

std::string IoDefinitionFileName() {
    switch (IoCpuCode()) {
    case 16:
    case 19:
        return "ZVQV831.IO";
    case 28:
    case 29:
        return "ZVQV832.IO";
    default:
        return "ZVQV830.IO";
    }
}

bool IoReadProgramFile(std::string_view name, std::string& text) {
    std::string path = ProgramDirectory();
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path.push_back('/');
    path.append(name);
    const int h = FileOpen(path, kFileModeRead);
    if (h < 0) return false;
    text.clear();
    char block[16384];
    for (;;) {
        const int n = FileRead(h, block, sizeof block);
        if (n <= 0) break;
        text.append(block, static_cast<size_t>(n));
    }
    FileClose(h);
    return true;
}

uint16_t IoCpuCode() { return S().config.CpuCode; }

uint32_t IoBaseAddress() { return S().config.IoBaseAddress; }

std::string_view IoErrorText(uint16_t code) { return StringTableEntry(kIOErrorTextBase + code); }

bool IoChargePage() {
    IOStoreState& st = IoView().store;
    if (!st.ResetHookInstalled) {
        st.ResetHookInstalled = true;
        // The pages stay with the store across the clear before a program
        // load; the clear gives the whole budget back, so they are counted
        // again after it.
        SymbolStoreOnClear([] { IOTablesRestore(); });
    }
    if (!ChargeBlockSpace(kIOPageBytes)) return false;
    ++st.ChargedPages;
    return true;
}

}  // namespace orv
