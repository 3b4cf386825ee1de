/*
 * Carries out the ZF command line: FlashCommand checks the letter and the run state, picks a
 * handler by the first letter of the sub-command and leaves the scan pointer at its argument.
 * Erase, Stat and Clear read an address there through OptionalAddress, and the last two turn it
 * into a sector with SectorArgument. The sectors and their states belong to the flash buffer,
 * which the handlers query or change by area and index. Address failures end up in ErrorFlag or as
 * a reported message.
 */
#include "target/flash/flash_command.h"

#include <cctype>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "target/flash/flash_buffer.h"
#include "target/flash/flash_flush.h"
#include "target/flash/flash_progress.h"
#include "target/memory/target_memory.h"
#include "target/run/run_state.h"

namespace orv {

namespace {

const char*& Scan() { return Interp().ScanPointer; }

const char* StateName(uint8_t state) {
    switch (state) {
    case SectorValid: return "Valid";
    case SectorDirty: return "Dirty";
    // Any value other than Valid and Dirty is shown as Invalid.
    default: return "Invalid";
    }
}

void PrintHelp() {
    ConsolePutString("\nZF command  (Flash ROM command)  *** Flash Rev. 1.30 ***");
    ConsolePutString("\nZF Erase,adr\t... Erase Chip");
    ConsolePutString("\nZF Flush\t... buffer flush(Write Flash ROM)");
    ConsolePutString("\nZF Clear\t... buffer Clear");
    ConsolePutString("\nZF Stat[,adr]\t... Flash ROM Staus display");
}

// The address behind a sub-command; false (nothing given) when the text ends.
bool OptionalAddress(uint32_t& address, bool& bad) {
    // There are three outcomes: false for no text, true with bad clear for a usable address, and
    // true with bad set for text that does not scan. In the last case address must not be used.
    bad = false;
    SkipBlanks();
    if (*Scan() == 0) return false;
    address = ScanValue();
    bad = ErrorFlag() != 0;
    return true;
}

void AddressError() {
    FlashProgress(FlashMsgAddressError);
    ErrorFlag() = FlashAddressError;
}

// Stat and Clear act on all areas, or on the one sector an address names.
enum class SectorArg { None, Found, Bad };

SectorArg SectorArgument(int& area, SectorSpan& sector) {
    uint32_t address = 0;
    bool bad = false;
    if (!OptionalAddress(address, bad)) return SectorArg::None;
    // Text that does not scan is treated as an address outside every area, so both end in the same
    // address error.
    area = bad ? -1 : FlashAreaOf(address);
    if (area < 0 || !FlashSectorAt(area, address, sector)) {
        // Drops the scanner's own error; AddressError then puts the flash code in its place.
        ErrorFlag() = 0;
        AddressError();
        return SectorArg::Bad;
    }
    return SectorArg::Found;
}

void PrintSectorLine(int area, uint32_t index) {
    SectorSpan sector;
    // Success also means that the index fits States, which is read directly below.
    if (!FlashSectorByIndex(area, index, sector)) return;
    const FlashBuffer& b = Flash().Buffers[area];
    const uint32_t start = b.Start + sector.Offset;
    // The printed end is inclusive: area start 0x100000, offset 0x20000 and size 0x10000 give
    // 00120000-0012ffff.
    ConsolePrintf("\n %3d , %08lx-%08lx , %s", index, start, start + sector.Size - 1, StateName(b.States[index]));
}

void EraseCommand() {
    uint32_t address = 0;
    bool bad = false;
    // Erase has no form for all areas, so a missing address is as wrong as a bad one. The call
    // comes first in the test because it sets bad.
    if (!OptionalAddress(address, bad) || bad) {
        ErrorFlag() = 0;
        ReportError(msg::kBadAddress);
        return;
    }
    const int area = FlashAreaOf(address);
    // The address only selects the area: the erase is asked for the area as a whole, not for the
    // sector at the address.
    const int32_t result = area < 0 ? FlashAddressError : FlashEraseArea(area);
    Flash().FlashResult = result;
    // Called whatever the result.
    MemoryChanged();
    FlashShowResult(result);
    ErrorFlag() = static_cast<uint16_t>(result);
}

void StatCommand() {
    int area = -1;
    SectorSpan sector;
    switch (SectorArgument(area, sector)) {
    case SectorArg::Bad: return;
    case SectorArg::Found: PrintSectorLine(area, sector.Index); return;
    case SectorArg::None: break;
    }
    bool first = true;
    // This area hides the outer one, which only serves the form with an address.
    for (int area = 0; area < kFlashMaxAreas; ++area) {
        const FlashBuffer& b = Flash().Buffers[area];
        if (b.Size == 0) continue;
        // Pauses between areas but not before the first; a nonzero answer ends the listing.
        if (!first && PauseForKey()) return;
        first = false;
        ConsolePrintf("\n=== Flash ROM status / Address:%08lx - %08lx", b.Start, b.Start + b.Size - 1);
        ConsolePutString("\n Sec.,      Address      , Status");
        for (uint32_t i = 0; i < FlashSectorCount(area); ++i) PrintSectorLine(area, i);
    }
}

void ClearCommand() {
    int area = -1;
    SectorSpan sector;
    const SectorArg arg = SectorArgument(area, sector);
    if (arg == SectorArg::Bad) return;
    if (arg == SectorArg::Found) {
        // Changes waiting in this sector are given up, and its next buffered access reads the
        // device again.
        FlashMarkSector(area, sector.Index, SectorInvalid);
        const uint32_t start = Flash().Buffers[area].Start + sector.Offset;
        FlashLog(start, start + sector.Size - 1, kFlashDoneClear);
        return;
    }
    // Only looks for an area in use: FlashBufferClear covers all buffers at once, so the first hit
    // is enough. Without areas nothing is printed.
    for (const FlashBuffer& b : Flash().Buffers) {
        if (b.Size == 0) continue;
        FlashProgress(FlashMsgBufferClear);
        FlashBufferClear();
        return;
    }
}

}  // namespace

void FlashCommand() {
    if (std::toupper(static_cast<unsigned char>(*Scan())) != 'F') {
        ReportError(msg::kCommandError);
        return;
    }
    ++Scan();
    // Tested before the sub-command is looked at, so even the help text is refused while the
    // target runs.
    if (Run().RunState & kRunRunning) {
        ReportError(msg::kNotWhileTargetRuns);
        return;
    }
    Interp().CommandState = kCmdStateFlashCommand;
    SkipBlanks();
    if (*Scan() == 0) {
        PrintHelp();
        return;
    }
    // Only the first letter counts, so "ZF S" and "ZF Stat" are the same. For "Stat,100000" the
    // loop below stops at the comma, which is then skipped, and the handler finds 100000.
    const char sub = static_cast<char>(std::toupper(static_cast<unsigned char>(*Scan())));
    // The rest of the sub-command's word, then one ",".
    while (static_cast<unsigned char>(*Scan()) > ' ' && *Scan() != ',') ++Scan();
    SkipBlanks();
    if (*Scan() == ',') ++Scan();
    switch (sub) {
    case 'E': EraseCommand(); break;
    case 'F': FlashFlush(2); break;
    case 'S': StatCommand(); break;
    case 'C': ClearCommand(); break;
    default: ReportError(msg::kBadFormat); break;
    }
}

}  // namespace orv
