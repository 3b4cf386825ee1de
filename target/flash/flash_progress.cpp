/*
 * Turns flash message numbers into texts and sends each to one place. FlashProgress, FlashLog and
 * FlashShowResult all end in Show, which tries its outlets in a fixed order and stops at the first
 * that fits: console, open transfer dialog, status line for the interpreter, sector-read dialog,
 * status line. FlashReadProgress goes past Show and feeds only the sector-read dialog, from the
 * byte counts in the shared FlashState.
 */
#include "target/flash/flash_progress.h"

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "target/flash/flash_state.h"

namespace orv {

namespace {

const char* FlashMessageFormat(int message) {
    // The texts begin with a line-end character and a blank, the two that Show cuts off outside
    // the console. Those with "\r" overwrite the console line before them; the blanks after
    // "Complete." make it as long as "Please wait."
    switch (message) {
    case FlashMsgAddressError: return "\n Flash ROM Address Error!";
    case FlashMsgDeviceError: return "\n Flash ROM Device Error!";
    case FlashMsgAborted: return "\n Flash ROM Operation abort!";
    case FlashMsgChipErase: return "\n Flash ROM [%08x-%08x] CHIP-Erase. Please wait.";
    case FlashMsgSectorErase: return "\n Flash ROM [%08x-%08x] Sect.Erase. Please wait.";
    case FlashMsgSectorWrite: return "\r Flash ROM [%08x-%08x] Sect.Write. Please wait.";
    case FlashMsgBufferClear: return "\n Flash ROM buffer all clear!";
    case FlashMsgSectorRead: return "\n Flash ROM [%08x-%08x] Sect.Read. Please wait.";
    case FlashMsgComplete: return "\r Flash ROM [%08x-%08x] %s Complete.   ";
    default: return "";
    }
}

void Show(int message, const std::string& text) {
    Run().BusyMessageShown = 1;
    if (Interp().CommandState == kCmdStateFlashCommand) {
        ConsolePutString(text);
        return;
    }
    const std::string shown = text.size() > 2 ? text.substr(2) : std::string();
    const FlashProgressView& view = S().flashProgress;
    if (view.intoOpenDialog && view.intoOpenDialog(shown)) return;
    if (Runtime().InInterpreter) {
        StatusMessage(shown);
        return;
    }
    if (view.sectorRead && (message == FlashMsgSectorRead || message == FlashMsgComplete)) {
        const FlashState& f = Flash();
        // Widened because ReadDone times 100 passes 32 bits from about 43 million bytes. 0x4000 of
        // 0x10000 read gives 25; a total of 0 gives 0.
        const int percent = f.ReadTotal ? static_cast<int>(uint64_t{f.ReadDone} * 100 / f.ReadTotal) : 0;
        view.sectorRead(message == FlashMsgComplete ? 100 : percent, shown, message == FlashMsgComplete);
        return;
    }
    // A stopped sector read closes its dialog with the reason in it.
    if (view.sectorRead && message == FlashMsgAborted) {
        view.sectorRead(-1, shown, true);
        return;
    }
    // The window side reading flash: the text is news, not an error.
    NoBeepOnce() = 1;
    StatusMessage(shown);
}

}  // namespace

std::string FlashMessageText(int message, uint32_t from, uint32_t to, const char* done) {
    char text[128];
    FormatToBuffer(text, FlashMessageFormat(message), from, to, done);
    return text;
}

void FlashProgress(int message, uint32_t from, uint32_t to) { Show(message, FlashMessageText(message, from, to)); }

void FlashReadProgress(uint32_t from, uint32_t to) {
    const FlashProgressView& view = S().flashProgress;
    // No other outlet is tried, so a read in pieces does not fill the status line.
    if (Runtime().InInterpreter || !view.sectorRead) return;
    const FlashState& f = Flash();
    const int percent = f.ReadTotal ? static_cast<int>(uint64_t{f.ReadDone} * 100 / f.ReadTotal) : 0;
    view.sectorRead(percent, FlashMessageText(FlashMsgSectorRead, from, to).substr(2), false);
}

void FlashLog(uint32_t from, uint32_t to, const char* done) {
    Show(FlashMsgComplete, FlashMessageText(FlashMsgComplete, from, to, done));
}

void FlashShowResult(int32_t result) {
    // Works because results 1 to 3 have the numbers of their messages; -1, 0 and 9 fall outside
    // and show nothing.
    if (result >= FlashAddressError && result <= FlashAborted) FlashProgress(result);
}

}  // namespace orv
