// The memory commands D, M, F, S, C, E, H, PI and PO, and the pieces the
// memory window and the watch list reuse: the dump line, the dump argument
// reader, the value entry and the 64-bit float helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "target/memory/memory_state.h"

namespace orv {

// DumpLine flags.
inline constexpr int kDumpConsole = 0;
inline constexpr int kDumpWatch = 1;
inline constexpr int kDumpWindow = 2;
inline constexpr int kDumpWindowMarked = 0x80;  // + n: "+n" behind the address

// What the D arguments describe.
struct DumpSpec {
    uint32_t start = 0;
    uint32_t end = 0;
    bool hasEnd = false;
    uint16_t radix = kDumpHex;
    uint16_t sizeLetter = 'B';   // B W D S L A
    uint16_t unit = 1;
    uint16_t count = 16;
};

// Bytes per unit of a size letter: W 2, D and S 4, L 8, anything else 1.
int SizeLetterUnit(uint16_t letter);

// D; with store set the arguments are only read into stored (the watch
// list's memory form). Gives 0, or the message reported.
int DumpCommand(int store, DumpSpec* stored = nullptr);
void DumpHandler();

// One dump line from address: count items of the size letter's unit.
// Gives the next address.
uint32_t DumpLine(uint32_t address, uint16_t radix, uint16_t sizeLetter, int count, int flags);
// The line as text; capacity 0 cuts it at the screen width.
std::string DumpLineText(uint32_t address, uint16_t radix, uint16_t sizeLetter, int count, int flags,
                         uint16_t capacity = 0);

// The dump continuation: one more line at the saved address.
bool DumpContinues();
void DumpContinueLine();
void ClearDumpContinuation();

// Writes the value list at the scan position from address (size letter
// B W D S L); gives the next address. Errors are reported (msg::kBadData,
// msg::kVerifyError, and msg::kBusAddressMapError when a value would land
// outside the memory map).
uint32_t EnterData(uint32_t address);
// The same on a text, for the A command's data words: the number of values
// written, or -1 after a reported error.
int EnterDataText(char sizeLetter, std::string_view text, uint32_t address);

// "%#12.6e" (6 digits) or "%#21.15e" with a three-digit exponent (15 digits).
void FormatDouble(double value, char* text, int digits);
std::string FormatDouble(double value, int digits);
double ReadTargetDouble(uint32_t address);
void WriteTargetDouble(uint32_t address, double value);

// Command handlers.
void MoveCommand();     // M
void FillCommand();     // F
void SearchCommand();   // S
void CompareCommand();  // C
void EnterCommand();    // E
void HexCommand();      // H
void PortInCommand();   // PI
void PortOutCommand();  // PO

// The size letter behind a command word of length n: handles a keyword
// that already took the letter (DW, EB, PIW ...).
void ScanCommandSizeLetter(int wordLength, bool allowAscii = false);
// Refreshes the windows after a change unless a macro or input file runs
// or the target runs (the windows refresh at its stop).
void RefreshAfterMemoryChange();
// Reports a pending map error ("\n" and msg::kBusAddressMapError) and
// clears it.
void ReportMapError();
// A write's read-back that differed: msg::kVerifyError, unless the probe
// failed the read and has said so itself (then only the error flag is set).
void ReportVerifyError();
// The map check of a range's end while a command runs: true (reported as
// ReportMapError does) when the address lies outside the memory map.
bool RangeEndUnmapped(uint32_t address);

}  // namespace orv
