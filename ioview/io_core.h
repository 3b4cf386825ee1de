// What the I/O register view needs of the rest of the debugger core, in one
// place: the definition file's name and folder, the target's I/O base, the
// error texts, the symbol store's page budget and reset, the engine's error
// trap, the command language's value reader and the target's I/O ports.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The cp932 helpers (lead-byte test, cut without splitting a character).
#include "engine/cp932.h"

namespace orv {

// The definition file for the CPU code the probe reported: 16 and 19
// "ZVQV831.IO", 28 and 29 "ZVQV832.IO", any other "ZVQV830.IO".
std::string IoDefinitionFileName();

// A definition file is some hundred kilobytes at most; one far larger is
// refused before it is read.
inline constexpr int64_t kIoDefinitionFileMaxBytes = 16 << 20;

// Reads the whole file name from the program's own folder; false when it
// cannot be opened or is larger than kIoDefinitionFileMaxBytes. A read
// error ends the text where it happened.
bool IoReadProgramFile(std::string_view name, std::string& text);

// The CPU code the probe reported, and the configuration's BASE_PIO.
uint16_t IoCpuCode();
uint32_t IoBaseAddress();

// The text of reader error code (cp932), "" when the table has none.
std::string_view IoErrorText(uint16_t code);

// Counts one more page of the I/O store against the symbol store's budget;
// false when the budget is spent. The first call also makes the store count
// its pages again after every clear of the symbol store.
bool IoChargePage();

// The text of string-table entry n (cp932), "" when the table has none.
std::string_view IoStringEntry(int n);

// --- the window side's calls into engine code ------------------------------

// How a guarded call ended: whether op ran to its end (no abort, not
// skipped), and the error flag that op left, which the guard then replaces
// with the engine's own.
struct IoGuardOutcome {
    bool Completed = false;
    uint16_t Flag = 0;
};

// Runs op under an error trap of its own, with the engine's error flag saved,
// cleared and put back afterwards, so that neither an abort nor an error of
// op reaches the engine's current command. Traps nest: a guard inside a
// guard leaves the outer trap armed. A port entry (portEntry) skips op while
// a message from an earlier failure is still waiting to be shown.
IoGuardOutcome IoRunGuarded(bool portEntry, const std::function<void()>& op);

// A message left for the window side (a probe failure outside the engine).
bool IoMessagePending();

// The command language's value reader on a text of its own: radix 16 reads
// an expression in hexadecimal, 10 in decimal unless the text carries a base
// prefix, 8 in octal. The engine's command buffer, scan position, radix and
// error flag are put back afterwards, whatever happens. 0 ok, 1 error.
int IoScanValueText(std::string_view text, int radix, uint32_t& value);

// Sized accesses of the target's I/O ports in host order (1, 2 or 4 bytes;
// any other size gives 0 and does not touch the target). Errors go through
// the probe status check, which sets the error flag.
uint32_t IoPortRead(uint32_t address, uint16_t size);
void IoPortWrite(uint32_t address, uint32_t value, uint16_t size);

}  // namespace orv
