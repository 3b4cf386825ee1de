// What the I/O register view needs of the rest of the debugger core, in one
// place: the definition file's name and folder, the target's I/O base, the
// error texts, and the symbol store's page budget and reset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The cp932 helpers (lead-byte test, cut without splitting a character).
#include "engine/host_text.h"

namespace orv {

// The definition file for the CPU code the probe reported: 16 and 19
// "ZVQV831.IO", 28 and 29 "ZVQV832.IO", any other "ZVQV830.IO".
std::string IoDefinitionFileName();

// Reads the whole file name from the program's own folder; false when it
// cannot be opened. A read error ends the text where it happened.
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

}  // namespace orv
