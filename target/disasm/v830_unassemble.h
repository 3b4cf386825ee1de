// The UX disassembly listing: labels, source lines and instruction rows in
// the command window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "target/v830/v830_disasm.h"

namespace orv {

struct UnassembleServices {
    bool typedCommand = true;                        // unmapped addresses stop the listing only then
    std::function<bool(uint32_t address)> mapped;
    HalfwordReader read;
    const DisasmSymbols* symbols = nullptr;
    // Prints the source line at exactly the address (as the code area lists
    // it, without a newline); false when no line starts there.
    std::function<bool(uint32_t address)> printSourceLine;
    std::function<bool()> breakPressed;               // Esc or Ctrl+C
    std::function<void(std::string_view text)> put;
};

// Lists from codeAreaAddress, which advances past each instruction: up to
// and including the instruction at end, or lineBudget lines without one.
// Gives the message to report (msg::kBusAddressMapError for an unmapped
// address, after "\n"), or -1.
int UnassembleListing(const UnassembleServices& services, uint32_t& codeAreaAddress,
                      std::optional<uint32_t> end, int lineBudget);

// The engine's UX handler (after the U command has seen its X): arguments
// [start][,end] or "." at ScanPointer; codeAreaAddress is the code area's
// running disassembly address, printSourceLine its listing-mode source
// output.
void UnassembleCommand(uint32_t& codeAreaAddress, const std::function<bool(uint32_t address)>& printSourceLine);

// U, UPUSH, UEND and UPOP (any mode but 4): moves the code area to the
// address at ScanPointer ("." or nothing: the program counter, or with
// nothing the code area's own address while it shows disassembly). Mode 4
// (V, a source file) needs the code area's source display and reports the
// command error until it exists.
void PositionCodeWindow(int mode);

}  // namespace orv
