// The value list behind E, F and S, and the value entry of E.
#include <cstring>
#include <string>

#include "engine/console/console_output.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/interp/command_line.h"
#include "engine/interp/interp_hooks.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "target/memory/memory_commands.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_state.h"
#include "target/run/run_control.h"

namespace orv {

namespace {


const char*& Scan() { return Interp().ScanPointer; }

}  // namespace

// Reads the values at the scan position for the size letter: numbers, or
// floats for S and L, or for B also a quoted string. Values are separated
// by any single character; the list ends at "/" or the end of the text.
// False (nothing reported) on a scan error, too many values or an open quote.
bool ReadValueList(uint16_t sizeLetter, ValueList& list) {
    list.Count = 0;
    const bool floats = sizeLetter == 'S' || sizeLetter == 'L';
    ErrorFlag() = 0;
    for (;;) {
        SkipBlanks();
        const char c = *Scan();
        if (c == 0 || c == '/') break;
        if (sizeLetter == 'B' && c == '\'') {
            const char* close = std::strchr(Scan() + 1, '\'');
            if (!close) return false;
            for (const char* p = Scan() + 1; p < close; ++p) {
                if (list.Count >= kValueListMax) return false;
                list.Words[list.Count++] = static_cast<uint8_t>(*p);
            }
            Scan() = close + 1;
        } else {
            if (list.Count >= kValueListMax) return false;
            if (floats) {
                double v = 0;
                ScanFloat(v);
                list.Floats[list.Count] = v;
                float f = static_cast<float>(v);
                uint32_t bits;
                std::memcpy(&bits, &f, sizeof bits);
                list.Words[list.Count] = bits;
            } else {
                list.Words[list.Count] = ScanValue();
            }
            if (ErrorFlag()) return false;
            ++list.Count;
        }
        // One separator: a run of blanks (with a comma in it), or any other
        // single character.
        const char* behind = Scan();
        SkipBlanks();
        if (Scan() != behind) {
            if (*Scan() == ',') ++Scan();
            continue;
        }
        if (*Scan() == 0 || *Scan() == '/') break;
        ++Scan();
    }
    return true;
}

void RefreshAfterMemoryChange() {
    // While the target runs the windows wait for the stop: refreshed now,
    // the Watch and Local windows would show only their "target running"
    // line, as if the write had been refused.
    if (TargetRunning()) return;
    if (MacroDepth() == 0 && CmdLine().InputFile == 0) RefreshAllWindows();
}

void ReportMapError() {
    Memory().MapStatus = 0;
    ConsolePutChar('\n');
    ReportError(msg::kBusAddressMapError);
}

void ReportVerifyError() {
    // A read the probe failed (a flash sector that could not be read takes
    // no write) has been said in the probe's own words: that is no verify
    // error.
    if (!(Probe().ProbeAccessFailed & kProbeReadFailed)) ReportError(msg::kVerifyError);
    else if (ErrorFlag() == 0) ErrorFlag() = 1;
}

namespace {

// Writes the list from address; gives the values written, or -1 after a
// write outside the map or a verify error (reported).
int WriteValues(uint16_t sizeLetter, const ValueList& list, uint32_t& address) {
    Memory().MapStatus = 0;
    for (int i = 0; i < list.Count; ++i) {
        ErrorFlag() = 0;
        Probe().ProbeAccessFailed = 0;
        const uint32_t v = list.Words[i];
        switch (sizeLetter) {
        case 'W':
            WriteTargetHalfVerified(address, static_cast<uint16_t>(v));
            address += 2;
            break;
        case 'D':
        case 'S':
            WriteTargetWordVerified(address, v);
            address += 4;
            break;
        case 'L':
            WriteTargetDouble(address, list.Floats[i]);
            address += 8;
            break;
        default:
            WriteTargetByteVerified(address, static_cast<uint8_t>(v));
            address += 1;
            break;
        }
        // A value dropped outside the map reads back as all ones: that is
        // the map's refusal, not a memory that failed to take the value.
        if (Memory().MapStatus != 0) {
            ErrorFlag() = 0;
            ReportMapError();
            return -1;
        }
        if (ErrorFlag()) {
            ReportVerifyError();
            return -1;
        }
    }
    return list.Count;
}

// A running target is paused once for the whole list: every resume writes
// the flash buffer back, so a pause for each value would erase and program
// a flash sector once for each value.
int WriteValueList(uint16_t sizeLetter, const ValueList& list, uint32_t& address) {
    const RunControlAccess& run = Memory().RunControl;
    const bool paused = run.running();
    if (paused) run.pause();
    const int written = WriteValues(sizeLetter, list, address);
    if (paused) run.resume();
    return written;
}

}  // namespace

uint32_t EnterData(uint32_t address) {
    MemoryState& m = Memory();
    const uint16_t letter = Interp().SizeLetter;
    if (!ReadValueList(letter, m.Values)) {
        ErrorFlag() = 0;
        ReportError(msg::kBadData);
        return address;
    }
    WriteValueList(letter, m.Values, address);
    RefreshAfterMemoryChange();
    return address;
}

int EnterDataText(char sizeLetter, std::string_view text, uint32_t address) {
    const std::string copy(text);
    auto& in = Interp();
    const char* savedScan = in.ScanPointer;
    const uint16_t savedLetter = in.SizeLetter;
    in.ScanPointer = copy.c_str();
    in.SizeLetter = static_cast<uint16_t>(sizeLetter);
    ValueList list;
    int result;
    if (!ReadValueList(in.SizeLetter, list)) {
        ErrorFlag() = 0;
        ReportError(msg::kBadData);
        result = -1;
    } else {
        result = WriteValueList(in.SizeLetter, list, address);
    }
    in.ScanPointer = savedScan;
    in.SizeLetter = savedLetter;
    return result;
}

}  // namespace orv
