// The I/O register view's only ties to the rest of the core.
#include "ioview/io_core.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/host/coroutine.h"
#include "engine/errors.h"
#include "engine/host/host_env.h"
#include "engine/host/host_files.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "engine/string_table.h"
#include "ioview/io_reader_state.h"
#include "ioview/io_state.h"
#include "ioview/io_store.h"
#include "program/symbols/symbol_store.h"
#include "target/config_state.h"
#include "target/registers/register_table.h"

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
    // A file far larger than any definition file would hold the window
    // program for a long time and most of the memory: it cannot be opened.
    if (FileLargerThan(h, kIoDefinitionFileMaxBytes)) {
        FileClose(h);
        return false;
    }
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

std::string_view IoStringEntry(int n) { return StringTableEntry(n); }

namespace {

// The guard's bracket: the engine's error flag saved and cleared, a trap
// armed; both undone on the way out, also when op throws something that is
// not an abort (the engine's shutdown unwinding).
class GuardScope {
public:
    GuardScope() : savedFlag_(ErrorFlag()) {
        ErrorFlag() = 0;
        ErrorTrapSave();
    }
    ~GuardScope() {
        ErrorTrapRestore();
        ErrorFlag() = savedFlag_;
    }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    uint16_t savedFlag_;
};

// The engine's scanner as a command handler left it.
class ScannerScope {
public:
    ScannerScope()
        : ip_(Interp()),
          buffer_(ip_.CommandBuffer),
          scan_(ip_.ScanPointer),
          radix_(ip_.Radix),
          sizeLetter_(ip_.SizeLetter),
          depth_(ip_.TokenDepth),
          quote_(ip_.TokenQuote) {}
    ~ScannerScope() {
        ip_.CommandBuffer = buffer_;
        ip_.ScanPointer = scan_;
        ip_.Radix = radix_;
        ip_.SizeLetter = sizeLetter_;
        ip_.TokenDepth = depth_;
        ip_.TokenQuote = quote_;
    }
    ScannerScope(const ScannerScope&) = delete;
    ScannerScope& operator=(const ScannerScope&) = delete;

private:
    InterpState& ip_;
    std::array<char, 1024> buffer_;
    const char* scan_;
    uint16_t radix_;
    uint16_t sizeLetter_;
    uint16_t depth_;
    uint16_t quote_;
};

}  // namespace

IoGuardOutcome IoRunGuarded(bool portEntry, const std::function<void()>& op) {
    GuardScope guard;
    IoGuardOutcome outcome;
    if (!(portEntry && PendingMessage() != 0)) {
        try {
            op();
            outcome.Completed = true;
        } catch (const EngineAbort&) {
            // Landed here: the abort's message is pending for the window side.
        }
    }
    outcome.Flag = ErrorFlag();
    return outcome;
}

bool IoMessagePending() { return PendingMessage() != 0; }

int IoScanValueText(std::string_view text, int radix, uint32_t& value) {
    ScannerScope keep;
    InterpState& ip = Interp();
    const size_t n = std::min(text.size(), ip.CommandBuffer.size() - 1);
    std::memcpy(ip.CommandBuffer.data(), text.data(), n);
    ip.CommandBuffer[n] = 0;
    ip.ScanPointer = ip.CommandBuffer.data();
    ErrorFlag() = 0;
    uint32_t v = 0;
    if (radix == 10) {
        v = ScanDecimal();
    } else {
        // The dialogs say which base they show; the command radix (N) must
        // not change how a shown value reads back.
        ip.Radix = static_cast<uint16_t>(radix == 8 ? 8 : 16);
        v = ScanArgument();
    }
    if (ErrorFlag()) {
        ErrorFlag() = 0;
        return 1;
    }
    value = v;
    return 0;
}

uint32_t IoPortRead(uint32_t address, uint16_t size) {
    switch (size) {
    case 1: return PortRead8(address);
    case 2: return PortRead16(address);
    case 4: return PortRead32(address);
    default: return 0;
    }
}

void IoPortWrite(uint32_t address, uint32_t value, uint16_t size) {
    switch (size) {
    case 1: PortWrite8(address, static_cast<uint8_t>(value)); break;
    case 2: PortWrite16(address, static_cast<uint16_t>(value)); break;
    case 4: PortWrite32(address, value); break;
    default: break;
    }
}

}  // namespace orv
