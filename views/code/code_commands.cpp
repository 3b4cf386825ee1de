// The code area's commands and window-side services: U and its relatives
// (code at an address), V (a source file), and the line texts the window
// side reads while the input is in the code window.
#include <cstring>

#include "views/code/code_area.h"
#include "engine/console/console_output.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "program/expr/expr_source_position.h"
#include "program/source_files.h"
#include "program/symbols/modules.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/symbol_store.h"
#include "target/disasm/disasm_session.h"
#include "target/disasm/v830_unassemble.h"
#include "target/registers/register_table.h"

namespace orv {

namespace {


}  // namespace

// Moves the code area to an address or a source file and supplies row texts to the window side.
// The functions share CodeArea(): the address and mode are set first, then the draw call fills the
// row tables from them. PositionRequest decides whether an address is shown as plain disassembly
// or goes through ShowCodeAtAddress. CodeAreaLineText borrows the first screen row to produce
// disassembly text and puts the row state back afterwards. Loader().SourceLevel is set to 2 on the
// way to source and to 0 when the program is forgotten.
void PositionCodeAtAddress(uint32_t address) {
    auto& c = CodeArea();
    c.CodeAreaAddress = address;
    SetCodeMode(kCodeModeDisassembly);
    Screen().PcRow = 0;
    ShowDisassemblyRows();
}

// An argument gives a file, a line or both. Without one, another mode is switched to source, while
// source already shown is drawn again from its present top line.
void ViewSourceCommand() {
    auto& c = CodeArea();
    auto& in = Interp();
    SkipBlanks();
    if (*in.ScanPointer == '.') ++in.ScanPointer;
    SkipBlanks();
    std::string file;
    uint32_t line = 0;
    if (*in.ScanPointer) {
        const char* cursor = in.ScanPointer;
        const char* end = cursor + std::strlen(cursor);
        if (SourcePositionParse(cursor, end, line) != 0) {
            ReportError(msg::kBadData);
            return;
        }
        // The scan position advances only after a successful parse; on an error it still stands at
        // the argument.
        in.ScanPointer = cursor;
        file = S().expr.SourcePositionFile;
        // A position that names no file applies to the file the code area holds.
        if (file.empty()) file = c.CodeAreaFile;
    } else if (c.CodeAreaMode != kCodeModeSource) {
        if (!Loader().HasLineInfo) {
            ReportError(msg::kBadData);
            return;
        }
        Loader().SourceLevel = 2;
        SwitchCodeMode(kCodeModeSource, false);
        return;
    } else {
        file = c.CodeAreaFile;
        line = c.CodeRowTable[CodeFirstRow()] & 0xFFFF;
    }
    if (file.empty()) {
        ReportError(msg::kBadData);
        return;
    }
    if (!Symbols().Created || ModuleByName(file) == nullptr) {
        // A file outside the program is shown as a module without lines.
        CloseSourceFiles();
        // Opening is only a probe: the handle is closed again at once, and a file that cannot be
        // opened never becomes a module.
        const int h = OpenSourceFile(file);
        if (h < 0) {
            ReportInfo(msg::kCannotOpenFile);
            return;
        }
        CloseSourceFiles();
        // ModuleBegin and ModuleEnd must both return 0, and the symbol store must exist, before
        // the name is looked up again.
        if (!Symbols().Created || ModuleBegin(file, "") != 0 || ModuleEnd() != 0) {
            ReportInfo(msg::kDebugAreaFull);
            return;
        }
        if (ModuleByName(file) == nullptr) {
            ReportError(msg::kBadData);
            return;
        }
    }
    Loader().SourceLevel = 2;
    if (ShowSourceFile(file, line ? line : 1) != 0) ReportError(msg::kBadData);
}

// The buffer must hold 1024 bytes in both modes. Source mode takes line as the line number and
// returns 0, or -1 when there is no text; disassembly ignores line and walks the caller's tables,
// one row per call.
int CodeAreaLineText(char* buffer, int line) {
    auto& c = CodeArea();
    if (c.CodeAreaMode == kCodeModeSource) {
        if (line <= 0) return -1;
        const auto text = SourceLineTextOf(c.CodeAreaFile, static_cast<uint32_t>(line));
        if (!text) return -1;
        const size_t n = std::min<size_t>(text->size(), 1023);
        std::memcpy(buffer, text->data(), n);
        buffer[n] = 0;
        return 0;
    }
    // Disassembly: the window side walks the rows through the request block
    // (word 7 count, 8 wrap flag, 9 index, 10 address table, 11 state table).
    GuiRequestArgs& a = Runtime().Args;
    const int count = a.SignedWord(7);
    // Read before word 8 is overwritten below: the caller gets the wrap flag stored for the row
    // before this one.
    const int result = a.SignedWord(8);
    int index = a.SignedWord(9);
    auto* addresses = a.Pointer<uint32_t>(10);
    auto* states = a.Pointer<uint32_t>(11);
    buffer[0] = 0;
    if (!addresses || !states || count <= 0) return -1;
    // With count 4, an index of 9 becomes 3 and a negative one becomes 0.
    index = std::max(0, std::min(index, count - 1));
    const uint32_t address = addresses[index];
    const int row = CodeFirstRow();
    const uint32_t savedAddress = c.CodeAreaAddress;
    // Drawing a row also writes the entry after it, so both entries and their states are saved.
    const uint32_t savedRow = c.CodeRowTable[row], savedNext = c.CodeRowTable[row + 1];
    const uint8_t savedKind = c.RowKinds[row], savedNextKind = c.RowKinds[row + 1];
    c.CodeRowTable[row] = address;
    c.RowKinds[row] = static_cast<uint8_t>(states[index]);
    auto& in = Interp();
    char* const savedCapture = in.OutputCapture;
    const auto savedCount = in.OutputCaptureCount;
    // The zero fill ends the text wherever the captured output stops.
    std::string captured(1024, '\0');
    in.OutputCapture = captured.data();
    in.OutputCaptureCount = 0;
    // The matching pop below also runs after an abort, because the catch swallows it.
    PushPopScreenRegion(kAttrNormal, false);
    try {
        DrawDisassemblyRow(row);
    } catch (EngineAbort&) {
        // The rows drawn so far stay; this one is empty.
    }
    PushPopScreenRegion(0, true);
    in.OutputCapture = savedCapture;
    in.OutputCaptureCount = savedCount;
    // The successor's address and state must be picked up before the saved entries go back.
    const uint32_t next = c.CodeRowTable[row + 1];
    const uint8_t nextState = c.RowKinds[row + 1];
    c.CodeRowTable[row] = savedRow;
    c.CodeRowTable[row + 1] = savedNext;
    c.RowKinds[row] = savedKind;
    c.RowKinds[row + 1] = savedNextKind;
    c.CodeAreaAddress = savedAddress;
    // With count 4 and index 1, the successor goes to slot 2 and index becomes 2. At index 3 the
    // tables A B C D shift to B C D E and index stays 3, so the next call draws E.
    if (index + 1 < count) {
        addresses[index + 1] = next;
        states[index + 1] = nextState;
        ++index;
    } else {
        for (int i = 0; i + 1 < count; ++i) {
            addresses[i] = addresses[i + 1];
            states[i] = states[i + 1];
        }
        addresses[count - 1] = next;
        states[count - 1] = nextState;
    }
    a.SetWord(9, static_cast<uint32_t>(index));
    std::strncpy(buffer, captured.c_str(), 1023);
    buffer[1023] = 0;
    // FindInCodeArea reads the matched row's text from CommandBuffer to turn match offsets into
    // columns.
    auto& cb = in.CommandBuffer;
    std::strncpy(cb.data(), buffer, cb.size() - 1);
    cb[cb.size() - 1] = 0;
    // Full 32-bit compare: the next row lies below this one only when the
    // disassembly wrapped past the top of the address space.
    a.SetWord(8, next < address ? static_cast<uint32_t>(-1) : 0);
    return result;
}

}  // namespace orv

namespace orv {

// A hook already in place is kept, so repeated calls change nothing. The hook reads the state each
// time it is called and gives an empty name outside source mode.
void InstallCodeAreaHooks() {
    auto& e = S().expr;
    if (!e.CodeAreaFile) {
        e.CodeAreaFile = [] { return CodeArea().CodeAreaMode == kCodeModeSource ? CodeArea().CodeAreaFile : std::string(); };
    }
}

namespace {

// The result tells the listing whether a source line belonged to the address.
bool PrintListingSource(uint32_t address) {
    uint32_t line = 0;
    const auto file = LineOfAddress(address, line);
    if (!file) return false;
    ShowListingSourceLine(*file, static_cast<int>(line));
    return true;
}

}  // namespace

void CodeAreaSetModeAndDraw(int mode) {
    if (mode == 0) {
        // Source at the program counter, also when source is shown already
        // (a new load replaces what the rows show).
        Loader().SourceLevel = 2;
        ShowCodeAtAddress(ProgramCounter());
        return;
    }
    auto& c = CodeArea();
    // Before anything has been shown there is no address to keep, so the first display starts at
    // the program counter.
    if (c.CodeAreaMode == kCodeModeNone) c.CodeAreaAddress = ProgramCounter();
    SetCodeMode(kCodeModeDisassembly);
    ShowDisassemblyRows();
}

// The result is an address only in disassembly mode; in source mode the same table holds line
// numbers.
uint32_t CodeAreaFirstAddress() { return CodeArea().CodeRowTable[CodeFirstRow()]; }

void CodeAreaShowAddress(uint32_t address) {
    auto& c = CodeArea();
    if (c.PositionRequest || address != ProgramCounter()) {
        // Cleared before drawing, so one request serves one address.
        c.PositionRequest = false;
        PositionCodeAtAddress(address);
        return;
    }
    ShowCodeAtAddress(address);
}

void CodeAreaListing() {
    UnassembleCommand(CodeArea().CodeAreaAddress, PrintListingSource);
}

void CodeAreaCommandU() {
    auto& c = CodeArea();
    c.PositionRequest = true;
    PositionCodeWindow(0);
    // Covers the case where positioning ended without reaching CodeAreaShowAddress, which would
    // leave the flag for an unrelated stop.
    c.PositionRequest = false;
}

// With reinit 0 only the remembered view address changes and nothing is drawn.
void CodeViewToPc(int reinit) {
    S().disasm.CodeViewAddress = ProgramCounter();
    if (!reinit) return;
    // The program is forgotten: stepping goes by instructions again.
    S().loader.SourceLevel = 0;
    CodeAreaShowAddress(ProgramCounter());
}

}  // namespace orv
