// The texts of flash operations: the numbered flash messages, where they are
// shown (the console while ZF runs, else a progress dialog or the status
// line), and the result of an operation.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// The command state while ZF runs: its texts go to the console.
inline constexpr uint16_t kCmdStateFlashCommand = 5;

enum FlashMessage : int {
    FlashMsgAddressError = 1,
    FlashMsgDeviceError = 2,
    FlashMsgAborted = 3,
    FlashMsgChipErase = 4,
    FlashMsgSectorErase = 5,
    FlashMsgSectorWrite = 6,
    FlashMsgBufferClear = 7,
    FlashMsgSectorRead = 8,
    FlashMsgComplete = 11,
};

// What a "Complete" log names.
inline constexpr const char* kFlashDoneRead = "Sect.Read.";
inline constexpr const char* kFlashDoneErase = "Sect.Erase.";
inline constexpr const char* kFlashDoneWrite = "Sect.Write.";
inline constexpr const char* kFlashDoneChipErase = "CHIP-Erase.";
inline constexpr const char* kFlashDoneClear = "Buffer clear";

// Message n with its range (and, for the "Complete" log, what was done), as
// the console shows it: with its line-end characters.
std::string FlashMessageText(int message, uint32_t from = 0, uint32_t to = 0, const char* done = "");

// Shows flash message n. While ZF runs it goes to the console; otherwise
// the text without its first two characters goes into an open progress
// dialog, or inside the engine to the status line, or, for the window
// side, into the "Flash ROM Read" progress of a sector read. Marks the
// status line as busy.
void FlashProgress(int message, uint32_t from = 0, uint32_t to = 0);
// The window side's "Flash ROM Read" dialog follows a sector read made for
// it: the percentage of bytes read so far.
void FlashReadProgress(uint32_t from, uint32_t to);
// Flash message 11 for a finished step.
void FlashLog(uint32_t from, uint32_t to, const char* done);
// Results 1 to 3 show their flash message; probe errors were shown by the
// probe layer.
void FlashShowResult(int32_t result);

}  // namespace orv
