/*
 * Breakpoints are kept in one table in which user entries come first and the G command's temporary
 * one, when present, is last. Commands parse their text from the interpreter's scan pointer,
 * change the table and plant or release the matching probe breaks, whose owners the break set
 * counts. Each acquire therefore needs one release under the same owner, made while the entry
 * still holds its address and state. After a stop, the matching functions compare the program
 * counter with the table, count passes and leave a hit number, from which TakeBreakpointCommand
 * fetches the command text.
 */
#include "target/run/breakpoints.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/interp/command_line.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "program/symbols/globals.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/symbol_lookup.h"
#include "program/values/page_break.h"
#include "target/memory/memory_state.h"
#include "target/probe/probe_break_set.h"
#include "target/registers/register_table.h"
#include "target/run/run_control.h"
#include "views/code/code_area.h"

namespace orv {

namespace {

constexpr int kBreakColumnWidth = 15;

BreakpointEntry& Entry(int index) { return Breaks().BreakpointTable[static_cast<size_t>(index)]; }

bool SourceLevel() { return Loader().SourceLevel == 2; }

bool RefusedWhileRunning() {
    if (Run().RunState & kRunRunning) {
        ReportError(msg::kNotWhileTargetRuns);
        return true;
    }
    return false;
}

// Request 7 (refresh the Break window and the others) and the code area.
void RefreshAfterEdit(uint16_t parameter) {
    // Outside the interpreter nothing is refreshed. Otherwise the argument and the request number
    // must both be in place before YieldToGui hands over control.
    if (!Runtime().InInterpreter) return;
    Runtime().Args.Clear();
    PutSmallArgument(Runtime().Args, parameter);
    Runtime().GuiRequest = GuiReqRefreshBreak;
    YieldToGui();
    RefreshCodeArea();
}

int16_t ModuleIndexOf(const std::string& name) {
    const SymbolState& st = Symbols();
    for (uint32_t m = 0; m < st.ModuleCount; ++m)
        if (NameHandleToText(ModuleAt(m).FileName) == name) return static_cast<int16_t>(m);
    return -1;
}

// A stored symbol name as the user writes it: highlight markers out, the
// leading underscore of the tool chain's ELF names dropped.
std::string PlainName(const std::string& stored) {
    std::string name;
    for (char c : stored)
        if (static_cast<unsigned char>(c) != 0xFF && static_cast<unsigned char>(c) != 0xFE) name.push_back(c);
    // With StripUnderscore off, "_main" becomes "main"; a lone "_" is kept, as dropping it would
    // leave no name.
    if (!Symbols().StripUnderscore && name.size() > 1 && name[0] == '_') name.erase(0, 1);
    return name;
}

// The global symbol at or below the address: its record, or nullptr.
const GlobalSymbol* SymbolAtOrBelow(uint32_t address) {
    // The position is 1-based and 0 means that no symbol lies at or below the address, hence the
    // subtraction below.
    const uint32_t position = SymbolByAddress(address);
    if (position == 0) return nullptr;
    return &SortedGlobalAt(position - 1);
}

// True when the position's text leads back to exactly this address: the
// first address recorded for the line.
bool StartsLine(const std::string& file, uint32_t line, uint32_t address) {
    // AddressOfLine leaves its match in these three fields. They are put back after the call, so
    // that producing a text does not move the current module or a line search in progress.
    SymbolState& st = Symbols();
    const auto keptModule = st.CurrentModule;
    const uint32_t keptFirst = st.LineMatchFirst;
    const int32_t keptChain = st.LineMatchChain;
    uint32_t first = 0;
    const int32_t found = AddressOfLine(file, line, first);
    st.CurrentModule = keptModule;
    st.LineMatchFirst = keptFirst;
    st.LineMatchChain = keptChain;
    return found > 0 && found != 0xFFFF && static_cast<uint32_t>(found) == line && first == address;
}

std::string FitColumn(std::string text) {
    // The text is padded or cut: a name of 20 characters loses its last five, which keeps the
    // window's columns aligned.
    text.resize(kBreakColumnWidth, ' ');
    return text;
}

// The command text of an entry ("" when none).
std::string CommandText(const BreakpointEntry& e) { return e.Command ? NameHandleToText(e.Command) : std::string(); }

// Numbers of a BE/BD/BC list; each from 1 to count.
int ReadNumberList(std::vector<int>& out, int count) {
    // Gives the number of entries read, 0 for "*" (all) and -1 for an empty or bad list, so
    // callers must tell 0 from failure. After -1 the vector may still hold the numbers read before
    // the error.
    auto& in = Interp();
    out.clear();
    SkipBlanks();
    if (*in.ScanPointer == ',') {
        ++in.ScanPointer;
        SkipBlanks();
    }
    if (*in.ScanPointer == '*') {
        ++in.ScanPointer;
        return 0;
    }
    // ScanDecimal's failure is seen through this flag; one left set by earlier work would reject
    // the first number.
    ErrorFlag() = 0;
    for (;;) {
        SkipBlanks();
        if (*in.ScanPointer == 0) break;
        const uint32_t n = ScanDecimal();
        if (ErrorFlag() || n < 1 || n > static_cast<uint32_t>(count)) return -1;
        out.push_back(static_cast<int>(n));
        SkipBlanks();
        // Numbers must be parted by commas: "1,3" gives two entries, "1 3" fails at the 3. A comma
        // at the end is accepted, and a repeated number is stored twice.
        if (*in.ScanPointer == ',') ++in.ScanPointer;
        else if (*in.ScanPointer != 0) return -1;
    }
    return out.empty() ? -1 : static_cast<int>(out.size());
}

// BP with arguments. Gives 0 when the table changed as asked.
int BreakpointWithArguments() {
    // Reads address[,pass[,command]]. For "main,3,r" the pass count becomes 3 and the scan stops
    // at "r"; for "main,,r" the count keeps its default of 1.
    auto& in = Interp();
    ErrorFlag() = 0;
    const uint32_t address = ScanAddress();
    // Instructions start on even addresses: a break on an odd one would
    // never be hit.
    if (ErrorFlag() || !IsInstructionAddress(address)) {
        ReportError(msg::kBadAddress);
        return 1;
    }
    uint32_t pass = 1;
    bool hasCommand = false;
    SkipBlanks();
    if (*in.ScanPointer == ',') {
        ++in.ScanPointer;
        SkipBlanks();
        if (*in.ScanPointer != ',' && *in.ScanPointer != 0) {
            pass = ScanDecimal();
            // The count is kept in 16 bits: a larger one is refused, not cut.
            if (ErrorFlag() || pass > 0xFFFF) {
                ReportError(msg::kBadData);
                return 1;
            }
            SkipBlanks();
        }
        if (*in.ScanPointer == ',') {
            ++in.ScanPointer;
            SkipBlanks();
            // The command itself is not scanned here. ScanPointer stays at its first character and
            // AddBreakpoint takes the rest of the line from there, commas included.
            hasCommand = *in.ScanPointer != 0;
        } else if (*in.ScanPointer != 0) {
            ReportError(msg::kBadData);
            return 1;
        }
    } else if (*in.ScanPointer != 0) {
        ReportError(msg::kBadAddress);
        return 1;
    }
    int rc;
    // A pass count of 0 deletes the breakpoint at the address. It gives 0 even when there was none
    // to delete.
    if (pass == 0) {
        DeleteBreakpoint(address);
        rc = 0;
    } else {
        rc = AddBreakpoint(address, static_cast<uint16_t>(pass), hasCommand);
    }
    // LoadBreakpoints switches output off while it replays its lines, which holds this refresh
    // back until its own single one at the end.
    if (in.OutputOn) RefreshAfterEdit(1);
    return rc;
}

uint32_t StoreSavedText(const std::string& text) {
    return PoolStoreLong(static_cast<uint32_t>(text.size()), reinterpret_cast<const uint8_t*>(text.data()));
}

// A load resets the name pool; the saved text is carried over it.
void KeepSavedTextAcrossResets() {
    BreakpointState& b = Breaks();
    // Both BS and KeepSavedBreakpointText come through here; the flag keeps the pair of callbacks
    // from being registered more than once.
    if (b.ResetParticipantAdded) return;
    b.ResetParticipantAdded = true;
    // The first callback copies the text out while its handle still names it; the second stores
    // the copy again and takes the new handle, since the old one means nothing after the reset.
    Symbols().ResetParticipants.push_back(ResetParticipant{
        [] {
            BreakpointState& s = Breaks();
            s.SavedTextCopy.clear();
            if (s.SavedBreakpoints) PoolText(s.SavedBreakpoints, s.SavedTextCopy);
        },
        [] {
            BreakpointState& s = Breaks();
            s.SavedBreakpoints = s.SavedTextCopy.empty() ? 0 : StoreSavedText(s.SavedTextCopy);
        }});
}

}  // namespace

// --- table operations ------------------------------------------------------------

int32_t BreakpointPlantAt(int index) {
    // Only the last entry can be the temporary one. The owner is worked out in the same way for
    // planting and releasing, so the two stay balanced as long as the entry has not moved in
    // between.
    const bool temporary = Breaks().TemporaryPresent && index == Breaks().BreakpointCount - 1;
    return ProbeBreakAcquire(Entry(index).Address, temporary ? BreakOwner::Temporary : BreakOwner::User);
}

void BreakpointRemoveAt(int index) {
    const bool temporary = Breaks().TemporaryPresent && index == Breaks().BreakpointCount - 1;
    ProbeBreakRelease(Entry(index).Address, temporary ? BreakOwner::Temporary : BreakOwner::User);
}

int AddBreakpoint(uint32_t address, uint16_t passCount, bool hasCommand) {
    BreakpointState& b = Breaks();
    // Setting a breakpoint again replaces it. Deleting first frees its slot, so this works with
    // all 15 in use, but the new entry goes to the end and the numbers of those behind the old one
    // drop by one.
    DeleteBreakpoint(address);
    // The limit is one below the table size, which leaves a slot for the temporary break.
    if (b.BreakpointCount >= kUserBreakpoints) {
        ReportError(msg::kBreakpointTableFull);
        return 1;
    }
    const int index = b.BreakpointCount++;
    BreakpointEntry& e = Entry(index);
    e = BreakpointEntry{};
    if (hasCommand) {
        std::string text = Interp().ScanPointer ? Interp().ScanPointer : "";
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
        e.Command = TextToNameHandle(text);
        // A command that can't be stored is reported, yet the breakpoint is still set, without a
        // command.
        if (e.Command == 0) ReportError(msg::kDebugAreaFull);
    }
    e.State = kBreakEnabled;
    e.Address = address;
    // BreakpointPlantAt reads the address from the entry, so that must be filled in first. If
    // planting fails, lowering the count takes the entry back.
    if (BreakpointPlantAt(index) != 0) {
        e.State = kBreakDisabled;
        --b.BreakpointCount;
        return 1;
    }
    uint32_t line = 0;
    if (std::optional<std::string> file = SourcePositionOf(address, line)) {
        e.Module = ModuleIndexOf(*file);
        e.Line = static_cast<uint16_t>(line);
        if (e.Module >= 0 && SourceLevel()) {
            uint32_t lineAddress = 0;
            // LineMatchFirst is a by-product of the AddressOfLine call in this condition and has
            // to be read before another line search replaces it.
            if (AddressOfLine(*file, line, lineAddress) > 0) e.FirstLineRecord = Symbols().LineMatchFirst;
        }
    }
    e.PassCount = passCount;
    return 0;
}

int DeleteBreakpoint(uint32_t address) {
    BreakpointState& b = Breaks();
    // The temporary break is left out, so BP on its address can't remove it. The search ends at
    // the first match, as AddBreakpoint keeps one user entry per address.
    const int users = b.BreakpointCount - (b.TemporaryPresent ? 1 : 0);
    for (int i = 0; i < users; ++i) {
        BreakpointEntry& e = Entry(i);
        if (e.Address != address) continue;
        // The probe break stays when the system-call hook (or a temporary
        // break) still needs it: the break set keeps count of its owners.
        if (e.State != kBreakDisabled) {
            BreakpointRemoveAt(i);
            e.State = kBreakDisabled;
        }
        RemoveBreakpointEntry(i);
        return 0;
    }
    return 1;
}

// Closes the gap by moving later entries down: removing index 1 of four moves 2 and 3 to 1 and 2.
// The probe break is not released here; the caller must do that beforehand, while the address is
// still in place. An index out of range is ignored.
void RemoveBreakpointEntry(int index) {
    BreakpointState& b = Breaks();
    if (index < 0 || index >= b.BreakpointCount) return;
    for (int i = index; i + 1 < b.BreakpointCount; ++i) Entry(i) = Entry(i + 1);
    --b.BreakpointCount;
    Entry(b.BreakpointCount) = BreakpointEntry{};
}

// Acquires once more for each enabled entry at every call, so it must be paired with
// DisarmBreakpoints; a second call in a row would raise the owner counts twice.
void ArmBreakpoints() {
    for (int i = 0; i < Breaks().BreakpointCount; ++i)
        if (Entry(i).State != kBreakDisabled) BreakpointPlantAt(i);
}

void DisarmBreakpoints() {
    for (int i = 0; i < Breaks().BreakpointCount; ++i)
        if (Entry(i).State != kBreakDisabled) BreakpointRemoveAt(i);
}

bool EnabledBreakpointAt(uint32_t address) {
    for (int i = 0; i < Breaks().BreakpointCount; ++i)
        if ((Entry(i).State & 1) && Entry(i).Address == address) return true;
    return false;
}

bool TakeBreakpointCommand(std::string& text) {
    BreakpointState& b = Breaks();
    // HitBreakpoint is a signed 16-bit field, so 0xFFFF arrives here as -1.
    const int hit = b.HitBreakpoint;
    // 0xFFFF: a stop that names no entry with a command.
    if (hit == 0 || hit == -1) return false;
    // Cleared before the checks, so that a command is handed out once per hit. The number is then
    // compared with the present count, because entries may have been removed since the stop.
    b.HitBreakpoint = 0;
    if (hit < 1 || hit > kBreakpointSlots - 1 || hit > b.BreakpointCount) return false;
    const BreakpointEntry& e = Entry(hit - 1);
    if (e.Command == 0) return false;
    text = CommandText(e);
    return !text.empty();
}

int32_t AddTemporaryBreakpoint(uint32_t address) {
    BreakpointState& b = Breaks();
    if (b.TemporaryPresent) DropTemporaryBreakpoint();
    // The probe break is acquired before the table is touched, so a failure adds no entry. An
    // earlier temporary break is already gone by then. With that one dropped, at most 15 entries
    // remain and the new one fits.
    const int32_t rc = ProbeBreakAcquire(address, BreakOwner::Temporary);
    if (rc != 0) return rc;
    BreakpointEntry& e = Entry(b.BreakpointCount++);
    e = BreakpointEntry{};
    e.Address = address;
    e.State = kBreakEnabled;
    e.PassCount = 1;
    b.TemporaryPresent = true;
    return 0;
}

void DropTemporaryBreakpoint() {
    BreakpointState& b = Breaks();
    if (!b.TemporaryPresent) return;
    const int index = b.BreakpointCount - 1;
    // The address is needed for the release, so this comes before the entry is removed.
    ProbeBreakRelease(Entry(index).Address, BreakOwner::Temporary);
    b.TemporaryPresent = false;
    RemoveBreakpointEntry(index);
}

void ClearBreakpointsAfterInit() {
    BreakpointState& b = Breaks();
    b.BreakpointCount = 0;
    b.TemporaryPresent = false;
    b.BreakpointTable.fill(BreakpointEntry{});
    // Ownership is dropped as a whole here, in place of a release for each entry.
    ProbeBreakForgetAll();
}

int UserBreakpointCount() { return Breaks().BreakpointCount - (Breaks().TemporaryPresent ? 1 : 0); }

int NumberList(std::vector<int>& out, int count) { return ReadNumberList(out, count); }
int BreakpointNumbers(std::vector<int>& out) { return ReadNumberList(out, UserBreakpointCount()); }

// --- commands ----------------------------------------------------------------------

void BreakpointCommand() {
    if (RefusedWhileRunning()) return;
    SkipBlanks();
    if (*Interp().ScanPointer == 0) {
        ListBreakpoints();
        return;
    }
    BreakpointWithArguments();
}

void BreakpointEditCommand() {
    if (RefusedWhileRunning()) return;
    auto& in = Interp();
    // The dispatcher leaves the scan behind the keyword; its second letter
    // chooses the action.
    const char* p = in.ScanPointer;
    // For "BE" the character before the scan pointer is the E. At the start of the buffer there is
    // none, and the 0 ends in the command error below.
    const char letter = p > in.CommandBuffer.data() ? static_cast<char>(std::toupper(static_cast<unsigned char>(p[-1]))) : 0;
    switch (letter) {
    case 'S':
        // "BS 1" is the loader's quiet save before it clears the table.
        SkipBlanks();
        SaveBreakpoints(*in.ScanPointer == '1');
        return;
    case 'L': LoadBreakpoints(); return;
    case 'E':
    case 'D':
    case 'C': break;
    default: CommandError(); return;
    }
    BreakpointState& b = Breaks();
    // Disarming goes by the entries' states, so it must run before any of them changes; arming
    // afterwards plants by the new ones. With the order reversed, a breakpoint just disabled would
    // keep its probe break.
    DisarmBreakpoints();
    std::vector<int> numbers;
    const int n = ReadNumberList(numbers, UserBreakpointCount());
    if (n < 0) {
        // Nothing has been changed yet, so arming restores exactly what was released above.
        ArmBreakpoints();
        ReportError(msg::kNoSuchSetting);
        return;
    }
    if (n == 0) {
        if (letter == 'C') {
            for (int i = 0; i < b.BreakpointCount; ++i) Entry(i) = BreakpointEntry{};
            b.BreakpointCount = 0;
        } else {
            for (int i = 0; i < b.BreakpointCount; ++i) Entry(i).State = letter == 'E' ? kBreakEnabled : kBreakDisabled;
        }
    } else {
        const uint8_t state = letter == 'E' ? kBreakEnabled : letter == 'D' ? kBreakDisabled : kBreakMarkedForClear;
        // BC only marks at first, since removing at once would shift the numbers still to come.
        // "BC 1,3" marks indexes 0 and 2, then removes from the top down, so the entries that move
        // have already been looked at. A repeated number marks the same entry again without
        // effect.
        for (int k : numbers) Entry(k - 1).State = state;
        if (letter == 'C')
            for (int i = b.BreakpointCount - 1; i >= 0; --i)
                if (Entry(i).State == kBreakMarkedForClear) RemoveBreakpointEntry(i);
    }
    ArmBreakpoints();
    RefreshAfterEdit(0);
}

void SaveBreakpoints(bool quiet) {
    BreakpointState& b = Breaks();
    if (b.BreakpointCount == 0) {
        if (!quiet) ReportError(msg::kCommandError);
        return;
    }
    if (!quiet) ConsolePutString("\nSave Break Point");
    std::string text;
    for (int i = 0; i < b.BreakpointCount; ++i) {
        const BreakpointEntry& e = Entry(i);
        text.push_back((e.State & 1) ? 'E' : 'D');
        text.push_back(' ');
        // Mode 1 writes a symbolic address where it can, so BL looks the symbol up anew. A line
        // reads like "E main,3,r", where the pass count is what remains after the passes already
        // counted.
        text += AddressText(e.Address, 1);
        text += FormatToString(",%u", e.PassCount);
        if (e.Command) {
            text.push_back(',');
            text += CommandText(e);
        }
        text += "\r\n";
    }
    // This zero ends the text for LoadBreakpoints and SavedBreakpointText.
    text.push_back('\0');
    KeepSavedTextAcrossResets();
    b.SavedBreakpoints = StoreSavedText(text);
    if (b.SavedBreakpoints == 0 && !quiet) ReportError(msg::kDebugAreaFull);
}

void KeepSavedBreakpointText(const std::string& text) {
    // An empty text means that nothing is saved: handle 0 makes BL report an error and
    // SavedBreakpointText give no value.
    if (text.empty()) {
        Breaks().SavedBreakpoints = 0;
        return;
    }
    std::string stored = text;
    stored.push_back('\0');
    KeepSavedTextAcrossResets();
    Breaks().SavedBreakpoints = StoreSavedText(stored);
}

std::optional<std::string> SavedBreakpointText() {
    std::string saved;
    if (Breaks().SavedBreakpoints == 0 || PoolText(Breaks().SavedBreakpoints, saved) == 0) return std::nullopt;
    // Drops the stored terminator, so the result can go back into KeepSavedBreakpointText, which
    // adds its own.
    const std::size_t nul = saved.find('\0');
    if (nul != std::string::npos) saved.resize(nul);
    return saved;
}

void LoadBreakpoints() {
    BreakpointState& b = Breaks();
    std::string saved;
    if (b.SavedBreakpoints == 0 || PoolText(b.SavedBreakpoints, saved) == 0) {
        ReportError(msg::kCommandError);
        return;
    }
    auto& in = Interp();
    const uint8_t outputWas = in.OutputOn;
    in.OutputOn = 0;
    std::string line;
    size_t pos = 0;
    while (pos < saved.size() && saved[pos] != '\0') {
        const size_t cr = saved.find('\r', pos);
        if (cr == std::string::npos) break;
        const char letter = saved[pos];
        // The line "D main,2" gives the letter D and the argument text " main,2", which then takes
        // the place of the command line so that the BP parser can read it.
        line = saved.substr(pos + 1, cr - pos - 1);
        pos = cr + 1;
        if (pos < saved.size() && saved[pos] == '\n') ++pos;
        // Each line is a BP argument text of its own.
        const size_t n = std::min(line.size(), in.CommandBuffer.size() - 1);
        std::memcpy(in.CommandBuffer.data(), line.data(), n);
        in.CommandBuffer[n] = 0;
        in.ScanPointer = in.CommandBuffer.data();
        const int16_t before = b.BreakpointCount;
        // A line is always planted enabled first. AddBreakpoint appends, so the line's entry is
        // the last one; a count lower than before means that the line deleted an entry, and then
        // the last one is not its own.
        if (BreakpointWithArguments() == 0 && letter == 'D' && b.BreakpointCount > 0 &&
            b.BreakpointCount >= before) {
            BreakpointEntry& last = Entry(b.BreakpointCount - 1);
            if (last.State != kBreakDisabled) {
                // Released before the state changes, since a disabled entry is skipped by
                // DisarmBreakpoints and its probe break would stay behind.
                BreakpointRemoveAt(b.BreakpointCount - 1);
                last.State = kBreakDisabled;
            }
        }
    }
    // The replayed lines have overwritten the command buffer; emptying it keeps the last one from
    // being scanned as further input.
    in.CommandBuffer[0] = 0;
    in.ScanPointer = in.CommandBuffer.data();
    in.OutputOn = outputWas ? outputWas : 1;
    RefreshAfterEdit(1);
    ListBreakpoints();
}

void ListBreakpoints() {
    const BreakpointState& b = Breaks();
    ConsolePutString("\nNO E/D Address\t      Pass\t\t    Command");
    PageBreakReset();
    for (int i = 0; i < b.BreakpointCount; ++i) {
        if (PageBreak()) return;
        const BreakpointEntry& e = b.BreakpointTable[static_cast<size_t>(i)];
        ConsolePrintf("%2d  %c  ", i + 1, (e.State & 1) ? 'E' : 'D');
        uint32_t line = 0;
        std::optional<std::string> file;
        if (SourceLevel()) file = LineOfAddress(e.Address, line);
        // Both forms fill 14 columns, 13 and a blank or 8 digits and 6 blanks. A longer source
        // position pushes the rest of the row to the right.
        if (file) ConsolePrintf("%-13s ", FormatToString("%s:%d", *file, line));
        else ConsolePrintf("%08lx      ", e.Address);
        ConsolePrintf("%5u ", e.PassCount);
        const std::string symbol = AddressToSymbolText(e.Address, true).value_or("");
        ConsolePrintf("%-15s : %s", symbol, CommandText(e));
    }
}

// --- texts ---------------------------------------------------------------------------

std::string AddressText(uint32_t address, int mode) {
    const GlobalSymbol* g = SymbolAtOrBelow(address);
    // Mode 0 gives a column of fixed width for the Break window, empty when neither a symbol nor a
    // source line fits. The other modes give text of free length; mode 2 adds the address in
    // brackets.
    if (mode == 0) {
        if (g && g->Address == address) return FitColumn(PlainName(GlobalName(*g)));
        uint32_t line = 0;
        if (std::optional<std::string> file = SourcePositionOf(address, line))
            return FitColumn(FormatToString("%s:%d", *file, line));
        return FitColumn("");
    }
    std::string text;
    if (g && g->Address == address) {
        text = PlainName(GlobalName(*g));
    } else if (g) {
        const std::string name = PlainName(GlobalName(*g));
        uint32_t line = 0;
        std::optional<std::string> file = SourcePositionOf(address, line);
        // A source position names the first address of its line; one inside
        // a line is written by its offset, so that BL plants it where it was.
        if (file && !StartsLine(*file, line, address)) file.reset();
        uint32_t startLine = 0;
        std::optional<std::string> startFile = file ? LineOfAddress(g->Address, startLine) : std::nullopt;
        if (file && startFile && *startFile == *file && line >= startLine)
            text = FormatToString(".%s+%d", name, line - startLine);
        else if (file) text = FormatToString(".%s:%d", *file, line);
        else text = FormatToString("%s+0x%lx", name, address - g->Address);
    } else {
        // Returns ahead of the mode 2 suffix, which would only repeat the same number.
        return FormatToString("0x%lx", address);
    }
    if (mode == 2) text += FormatToString(" (%lx)", address);
    return text;
}

std::string BreakWindowLine(int line) {
    const BreakpointState& b = Breaks();
    if (line == 0) return " NO E/D Address                   Pass  Command";
    if (line <= b.BreakpointCount) {
        const BreakpointEntry& e = b.BreakpointTable[static_cast<size_t>(line - 1)];
        return " " + FormatToString("%2d  %c  ", line, (e.State & 1) ? 'E' : 'D') + FormatToString("%08lX ", e.Address) +
               AddressText(e.Address, 0) + " " + FormatToString("%5u :", e.PassCount) + CommandText(e);
    }
    const int index = line - b.BreakpointCount - 1;
    const AccessBreakLineFn accessLine = b.AccessLine;
    if (!accessLine) return "";
    std::string text;
    // An error raised while the line is built ends in the trap and leaves the text empty, so
    // drawing the window can go on.
    RunUnderErrorTrap([&] { text = accessLine(index); });
    return text;
}

int BreakWindowLineCount() {
    const AccessBreakCountFn accessCount = Breaks().AccessCount;
    const int events = accessCount ? accessCount() : 0;
    // The 2 covers the heading and one line past the last entry, so AccessLine can be asked for an
    // index equal to its own count.
    return Breaks().BreakpointCount + events + 2;
}

void SetAccessBreakLines(AccessBreakLineFn line, AccessBreakCountFn count) {
    Breaks().AccessLine = line;
    Breaks().AccessCount = count;
}

// --- matching after a stop --------------------------------------------------------------

int CheckBreakpointHit() {
    // Gives 1 when the stop was merely a counted pass and the run may go on, 0 for a real stop or
    // when no enabled entry matches.
    BreakpointState& b = Breaks();
    if (Memory().MapStatus != 0) {
        // Cleared before StopError is called, so that the same condition does not come up again at
        // the next stop.
        Memory().MapStatus = 0;
        StopError(0);
    }
    const uint32_t pc = ProgramCounter();
    bool matched = false;
    bool realStop = false;
    // Counts down, so if several entries match, the one with the lowest number is left in
    // HitBreakpoint.
    for (int i = b.BreakpointCount - 1; i >= 0; --i) {
        BreakpointEntry& e = Entry(i);
        if (e.State == kBreakDisabled || e.Address != pc) continue;
        matched = true;
        // A pass count of 3 goes to 2 and 1 on the first two hits and stops on the third. It then
        // stays at 1, so later hits stop every time.
        if (e.PassCount < 2) {
            b.HitBreakpoint = static_cast<int16_t>(i + 1);
            realStop = true;
        } else {
            --e.PassCount;
            if (EscPressed()) {
                // Esc turns a counted pass into a stop; with hit number 0 TakeBreakpointCommand
                // finds no command to run.
                b.HitBreakpoint = 0;
                realStop = true;
            }
        }
    }
    return matched && !realStop ? 1 : 0;
}

// Answers whether a stop at pc would only be counted, without lowering a count or polling Esc, so
// it can be asked ahead of CheckBreakpointHit. One matching entry with a count below 2 is enough
// for false.
bool StopIsCountedPass(uint32_t pc) {
    const BreakpointState& b = Breaks();
    bool matched = false;
    for (int i = 0; i < b.BreakpointCount; ++i) {
        const BreakpointEntry& e = Entry(i);
        if (e.State == kBreakDisabled || e.Address != pc) continue;
        if (e.PassCount < 2) return false;
        matched = true;
    }
    return matched;
}

// Counts one pass of a single entry. The result runs opposite to CheckBreakpointHit: here 1 means
// stop and 0 go on.
int CheckPassCount(int index) {
    BreakpointState& b = Breaks();
    BreakpointEntry& e = Entry(index);
    if (e.PassCount < 2) {
        b.HitBreakpoint = static_cast<int16_t>(index + 1);
        return 1;
    }
    --e.PassCount;
    if (EscPressed()) {
        b.HitBreakpoint = 0;
        return 1;
    }
    return 0;
}

int StopAfterStep() {
    const uint32_t pc = ProgramCounter();
    for (int i = 0; i < Breaks().BreakpointCount; ++i) {
        if ((Entry(i).State & 1) && Entry(i).Address == pc) {
            // A step that lands on a breakpoint uses up one of its passes, just as a run does.
            // Only the first enabled match is counted; if it does not stop, a pending stop request
            // still can.
            if (CheckPassCount(i)) return 1;
            break;
        }
    }
    const uint16_t state = Interp().CommandState;
    return state == kCmdStateStopRequested || state == kCmdStateWindowStop ? 1 : 0;
}

}  // namespace orv
