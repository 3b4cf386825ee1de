// The code area's drawing: disassembly and source rows, the program
// counter's place, mode changes, titles and the per-file views.
#include "views/code/code_area.h"

#include <algorithm>
#include <cctype>

#include "engine/console/console_output.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"
#include "program/source_files.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/symbol_store.h"
#include "target/disasm/disasm_session.h"
#include "target/probe/probe_state.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"

namespace orv {

CodeAreaState& CodeArea() { return S().codearea; }

namespace {

// Switches to the code region; gives the region to return to.
int EnterCodeRegion() {
    // The previous region is returned even when it is already the code region, so nested calls
    // pair up: ShowSourceAt enters, ShowSourceRows enters again and gets kRegionCode back, and its
    // leave changes nothing. Only the outer leave goes back to the caller's region.
    auto& s = Screen();
    const int previous = s.CurrentRegion;
    if (previous != kRegionCode) SwitchScreenRegion(previous, kRegionCode);
    return previous;
}

void LeaveCodeRegion(int previous) {
    auto& s = Screen();
    if (s.CurrentRegion != previous) SwitchScreenRegion(s.CurrentRegion, previous);
}

// Keeps the three records of the mode in step: the code area's own, the screen's disassembly flag
// and the loader's source level. It neither saves nor restores a source view; SetCodeMode adds
// that.
void SetMode(uint16_t mode) {
    CodeArea().CodeAreaMode = mode;
    Screen().CodeShowsDisassembly = mode == kCodeModeDisassembly;
    Loader().SourceLevel = mode == kCodeModeSource ? 2 : 0;
}

// The module record of a file name, with its index; nullptr when none.
ModuleRecord* ModuleOf(std::string_view file, uint16_t& index) {
    if (!Symbols().Created || file.empty()) return nullptr;
    ModuleRecord* m = ModuleByName(file);
    if (m) index = static_cast<uint16_t>(Symbols().CurrentModule);
    return m;
}

std::string ModuleFileName(uint16_t index) {
    if (!Symbols().Created || index >= Symbols().ModuleCount) return {};
    return NameHandleToText(ModuleAt(index).FileName);
}

void ScrollBarUpdate() { Screen().CodeScrollFlags |= 1; }

}  // namespace

int CodeFirstRow() {
    const auto& s = Screen();
    return s.CurrentRegion == kRegionCode ? s.RegionFirstRow : s.RegionSlots[kRegionCode].FirstRow;
}

int CodeEndRow() {
    const auto& s = Screen();
    return s.CurrentRegion == kRegionCode ? s.RegionEndRow : s.RegionSlots[kRegionCode].EndRow;
}

int TextDiffersNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return 1;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return 1;
    }
    return 0;
}

std::optional<std::string> SourceLineTextOf(std::string_view file, uint32_t line) {
    if (line == 0 || file.empty()) return std::nullopt;
    LoaderState& ld = Loader();
    const uint16_t saved = ld.SourceOutputMode;
    // ShowSourceLine writes where SourceOutputMode says. It is turned to the buffer for one call
    // and put back before the result is tested, so the early return leaves it as it was.
    ld.SourceOutputMode = kSourceToBuffer;
    const int got = ShowSourceLine(file, static_cast<int>(line));
    ld.SourceOutputMode = saved;
    if (got != 1) return std::nullopt;
    return SourceLineText();
}

// --- disassembly rows -------------------------------------------------------------

void DrawDisassemblyRow(int row) {
    // Each row starts from an address and a state left by the row above. State 0 tries a label,
    // then a source line, then the instruction; state 1 skips the label; state 2 goes straight to
    // the instruction. Label and source rows pass the same address on. With both at 0x1000, three
    // rows hold 0x1000 with states 0, 1 and 2, and the fourth holds the next instruction's address
    // with state 0.
    auto& c = CodeArea();
    const uint16_t savedError = ErrorFlag();
    const uint32_t address = c.CodeRowTable[row];
    const int state = c.RowKinds[row];
    int next = 0;
    ScreenSetCursor(0, row);
    S().screen.TextAttribute = kAttrNormal;
    uint32_t line = 0;
    std::optional<std::string> label;
    if (state == 0) label = CodeLabelText(address, false, &S().disasm.Symbols);
    std::optional<std::string> file;
    if (!label && state <= 1) file = LineOfAddress(address, line);
    if (label) {
        ConsolePutString(*label);
        ClearRowFrom(Screen().CursorColumn, row);
        next = 1;
        c.CodeAreaAddress = address;
    } else if (file) {
        ShowListingSourceLine(*file, static_cast<int>(line));
        ConsolePutChar(0xFE);
        ClearRowFrom(Screen().CursorColumn, row);
        next = 2;
        c.CodeAreaAddress = address;
    } else {
        std::string text;
        c.CodeAreaAddress = address;
        FormatInstructionWords(true, text, c.CodeAreaAddress);
        ConsolePutString(text);
        ClearRowFrom(Screen().CursorColumn, row);
        if (EnabledBreakpointAt(address)) SetRowAttribute(row, kAttrBreakpoint);
        // Set after the breakpoint attribute, so the program counter's wins on a row that is both.
        if (address == ProgramCounter()) SetRowAttribute(row, kAttrPcRow);
        next = 0;
    }
    // Seeds the next row, so rows must be drawn from the top down, and the tables need an entry
    // one past the last row.
    c.CodeRowTable[row + 1] = c.CodeAreaAddress;
    c.RowKinds[row + 1] = static_cast<uint8_t>(next);
    // A key playback file keeps the error of a failed read for its checks.
    if (CmdLine().InputFile == 0 || ErrorFlag() == 0) ErrorFlag() = savedError;
}

// Draws from CodeAreaAddress. firstState lets a view begin inside the group of rows for one
// address, for example at its source line without the label above.
void ShowDisassembly(int firstState) {
    auto& c = CodeArea();
    const int previous = EnterCodeRegion();
    const uint16_t savedError = ErrorFlag();
    const int first = CodeFirstRow(), end = CodeEndRow();
    c.CodeRowTable[first] = c.CodeAreaAddress;
    c.RowKinds[first] = static_cast<uint8_t>(firstState);
    Screen().PcRow = 0;
    if (Runtime().InInterpreter) {
        for (int row = first; row < end; ++row) DrawDisassemblyRow(row);
    } else {
        // From the window side a failed target read ends only the drawing;
        // the rows drawn so far stay.
        try {
            for (int row = first; row < end; ++row) DrawDisassemblyRow(row);
        } catch (EngineAbort&) {
        }
    }
    // CodeAreaAddress now names what follows the last row, so another call would show the next
    // page. To redraw in place it must first be set back to the first row's address, as
    // RefreshCodeArea does.
    c.CodeAreaAddress = c.CodeRowTable[end];
    UpdateCodeTitle();
    ScrollBarUpdate();
    c.LastCodeView = kCodeModeDisassembly;
    ErrorFlag() = savedError;
    Probe().ProbeAccessFailed = 0;
    LeaveCodeRegion(previous);
}

void ShowDisassemblyRows() { ShowDisassembly(0); }

int DisassemblyRowsBack(int n) {
    // n must be at least 1. Rows above the first one at the same address are used up first; then
    // the code before it is decoded forward from a guessed start, since an instruction's length is
    // known only once it is decoded. The result fits ShowDisassembly: the address in
    // CodeAreaAddress and the state as the return value.
    auto& c = CodeArea();
    const int first = CodeFirstRow();
    const uint32_t a = c.CodeRowTable[first];
    // The state written after the first row: 0 it was an instruction, 1 a
    // label, 2 a source line.
    const int k = c.RowKinds[first + 1];
    uint32_t line = 0;
    // An instruction row may have its source line and label above it, a source line only a label,
    // and a label nothing at this address, so k decides which of them are left to count.
    if (k == 0 && LineOfAddress(a, line)) {
        if (--n == 0) {
            c.CodeAreaAddress = a;
            return 1;
        }
    }
    if ((k == 0 || k == 2) && CodeLabelText(a, false, &S().disasm.Symbols)) {
        if (--n == 0) {
            c.CodeAreaAddress = a;
            return 0;
        }
    }
    // A first guess of 4 bytes a row and 10 spare: n = 3 at 0x1000 gives a span of 22 and a start
    // of 0xFEA. Near address 0 the start stops at 0 instead of wrapping.
    const uint32_t span = 4u * static_cast<uint32_t>(n) + 10u;
    uint32_t start = a >= span ? a - span : 0;
    for (;;) {
        std::vector<std::pair<uint32_t, uint8_t>> rows;
        uint32_t p = start;
        while (p < a) {
            // Pushed in drawing order with the same states as RowKinds. With a label, line and
            // instruction at the end of the list, n = 2 picks the line and returns 1.
            if (CodeLabelText(p, false, &S().disasm.Symbols)) rows.emplace_back(p, 0);
            if (LineOfAddress(p, line)) rows.emplace_back(p, 1);
            rows.emplace_back(p, 2);
            std::string text;
            const uint32_t before = p;
            FormatInstructionWords(true, text, p);
            if (p <= before) break;  // the address space wrapped
        }
        if (static_cast<int>(rows.size()) >= n) {
            const auto& r = rows[rows.size() - static_cast<size_t>(n)];
            c.CodeAreaAddress = r.first;
            return r.second;
        }
        // Too few rows: begin 16 bytes lower and decode again. Once the start is 0 there is
        // nothing further up, and the view goes to address 0 with state 0.
        const uint32_t lowest = rows.empty() ? start : rows.front().first;
        if (lowest == 0) {
            c.CodeAreaAddress = 0;
            return 0;
        }
        start = lowest >= 16 ? lowest - 16 : 0;
    }
}

// --- source rows --------------------------------------------------------------------

void DrawSourceRow(int row) {
    auto& c = CodeArea();
    const uint32_t line = c.CodeRowTable[row] & 0xFFFF;
    ScreenSetCursor(0, row);
    S().screen.TextAttribute = kAttrNormal;
    LoaderState& ld = Loader();
    const uint16_t saved = ld.SourceOutputMode;
    ld.SourceOutputMode = kSourceCodeView;
    ShowSourceLine(c.CodeAreaFile, static_cast<int>(line));
    ld.SourceOutputMode = saved;
    ClearRowFrom(Screen().CursorColumn, row);
    const BreakpointState& b = Breaks();
    for (int i = 0; i < b.BreakpointCount; ++i) {
        // A breakpoint belongs to this row when it is enabled and both module and line match. The
        // sign test matters because CodeAreaModule is cast to int16_t: 0xFFFF becomes -1 and would
        // match an entry with module -1.
        const BreakpointEntry& e = b.BreakpointTable[i];
        if (e.State == kBreakEnabled && e.Module == static_cast<int16_t>(c.CodeAreaModule) && e.Line == line &&
            e.Module >= 0) {
            SetRowAttribute(row, kAttrBreakpoint);
            MarkRowCells(row);
            ShowCodeCursor();
            break;
        }
    }
    if (line == c.CodeAreaLine) SetRowAttribute(row, kAttrPcRow);
    c.CodeRowTable[row + 1] = line + 1;
}

int ShowSourceRows(std::string_view file, uint32_t line, bool resetColumns) {
    auto& c = CodeArea();
    auto& s = Screen();
    // The old view is saved before CodeAreaFile changes, because SaveSourceView finds the module
    // by that name. It is saved only if source was drawn last; otherwise the row table holds
    // addresses, not lines.
    if (file != c.CodeAreaFile) {
        if (c.LastCodeView == kCodeModeSource) {
            HideCodeCursor();
            SaveSourceView();
        }
        c.CodeAreaFile = std::string(file);
        RestoreSourceView();
    }
    if (!SourceLineTextOf(file, line ? line : std::max<uint32_t>(1, c.CodeRowTable[CodeFirstRow()] & 0xFFFF)) &&
        !SourceLineTextOf(file, 1))
        return 1;
    SourceCacheCheckFile(c.CodeAreaFile);
    if (resetColumns) {
        c.CodeTextColumn = c.CodeCursorColumn = kCodeTextStart;
        Loader().SourceColumnOffset = 0;
    }
    CodeTitleText(file);
    const int previous = EnterCodeRegion();
    const int first = CodeFirstRow(), end = CodeEndRow();
    if (line) c.CodeRowTable[first] = line;
    if ((c.CodeRowTable[first] & 0xFFFF) == 0) c.CodeRowTable[first] = 1;
    s.PcRow = 0;
    for (int row = first; row < end; ++row) DrawSourceRow(row);
    ShowCodeCursor();
    ClampCodeCursor();
    c.LastCodeView = kCodeModeSource;
    ScrollBarUpdate();
    LeaveCodeRegion(previous);
    return 0;
}

int ShowSourceAt(std::string_view file, uint32_t line) {
    const int previous = EnterCodeRegion();
    const int result = ShowSourceRows(file, line, false);
    LeaveCodeRegion(previous);
    return result;
}

int ShowSourceFile(std::string_view file, uint32_t line) {
    auto& c = CodeArea();
    SetCodeMode(kCodeModeSource);
    // Drawing marks the row whose line equals CodeAreaLine, so it is cleared first and set only
    // when the program counter lies in this file.
    c.CodeAreaLine = kNoPcLine;
    uint32_t pcLine = 0;
    if (auto pcFile = SourcePositionOf(ProgramCounter(), pcLine)) {
        if (!TextDiffersNoCase(*pcFile, file)) c.CodeAreaLine = static_cast<uint16_t>(pcLine);
    }
    return ShowSourceAt(file, line);
}

// Rewrites only the text from kCodeTextStart on, shifted by SourceColumnOffset, and leaves the
// columns to its left alone. The program counter's attribute is read from column 0 before the row
// is rewritten and set again afterwards. Stops at the first line that cannot be read.
void RedrawSourceRows() {
    auto& c = CodeArea();
    const int previous = EnterCodeRegion();
    const uint16_t offset = Loader().SourceColumnOffset;
    for (int row = CodeFirstRow(); row < CodeEndRow(); ++row) {
        const auto text = SourceLineTextOf(c.CodeAreaFile, c.CodeRowTable[row] & 0xFFFF);
        if (!text) break;
        const bool pc = CellAttributeAt(0, row) == kAttrPcRow;
        ScreenSetCursor(kCodeTextStart, row);
        S().screen.TextAttribute = kAttrNormal;
        if (text->size() > offset) ConsolePutString(std::string_view(*text).substr(offset));
        ClearRowFrom(Screen().CursorColumn, row);
        if (pc) SetRowAttribute(row, kAttrPcRow);
    }
    LeaveCodeRegion(previous);
}

// --- the program counter's place ---------------------------------------------------------

void ShowCodeAt(std::string_view file, uint32_t line) {
    // When the area already shows the place in the wanted mode, only its row is marked; otherwise
    // the rows are redrawn. CodeAreaAddress must already hold the address, since the disassembly
    // paths search for it and draw from it.
    auto& c = CodeArea();
    auto& s = Screen();
    if (s.CurrentRegion == kRegionSaved) return;
    const uint16_t savedError = ErrorFlag();
    ErrorFlag() = 0;
    const int previous = EnterCodeRegion();
    const int h = CodeRows();
    uint32_t firstLine = line > static_cast<uint32_t>(h / 3) ? line - static_cast<uint32_t>(h / 3) : 1;
    ClearPcLineMark();
    const bool haveFile = !file.empty();
    if (haveFile) c.CodeAreaLine = static_cast<uint16_t>(line);
    auto& rt = Runtime();
    if (c.CodeAreaMode != kCodeModeNone && rt.InInterpreter) {
        AskCodeWindowRequest ask;
        ask.fileDiffers = c.CodeAreaMode == kCodeModeSource && file != c.CodeAreaFile ? 1 : 0;
        ask.stepStatus = Run().SourceStepState;
        ask.pc = ProgramCounter();
        rt.GuiRequest = GuiReqAskCodeWindow;
        ask.Put(rt.Args);
        YieldToGui();
        if (AskCodeWindowRequest::Answer(rt.Args)) {
            // Kept over the switch, which brings in the other window's view, so that the stop is
            // shown in the mode and at the address it had before.
            const uint16_t mode = c.CodeAreaMode;
            const uint32_t address = c.CodeAreaAddress;
            LeaveCodeRegion(previous);
            rt.GuiRequest = GuiReqSwitchCodeWindow;
            YieldToGui();
            // The window side made the other window current and fitted the
            // screen to its rows, but cannot redraw while it serves the
            // request: its view and the command output are drawn here for
            // the new rows. Marking the stop's row in the view it restored
            // would leave the cells of the window before in it.
            RelayoutScreen();
            EnterCodeRegion();
            ClearPcLineMark();
            c.CodeAreaAddress = address;
            SetMode(mode);
            firstLine = line > static_cast<uint32_t>(CodeRows() / 3) ? line - static_cast<uint32_t>(CodeRows() / 3) : 1;
        }
    }
    const bool sourceWanted = Loader().SourceLevel == 2 && haveFile;
    if (c.CodeAreaMode == kCodeModeNone || c.CodeAreaMode == kCodeModeDisassembly) {
        if (c.CodeAreaMode == kCodeModeNone ? sourceWanted : sourceWanted) {
            SetMode(kCodeModeSource);
            if (ShowSourceRows(file, firstLine, true) != 0) {
                SetMode(kCodeModeDisassembly);
                ShowDisassemblyRows();
            }
        } else {
            SetMode(kCodeModeDisassembly);
            bool marked = false;
            for (int row = CodeFirstRow(); row < CodeEndRow() && c.LastCodeView == kCodeModeDisassembly; ++row) {
                // Label, source and instruction rows can share an address. Only the last of them,
                // the instruction, has a different address in the row below, so the mark goes
                // there.
                if (c.CodeRowTable[row] == c.CodeAreaAddress && c.CodeRowTable[row + 1] != c.CodeAreaAddress) {
                    SetRowAttribute(row, kAttrPcRow);
                    marked = true;
                    break;
                }
            }
            if (!marked) ShowDisassemblyRows();
        }
    } else if (!haveFile) {
        SetMode(kCodeModeDisassembly);
        ShowDisassemblyRows();
    } else {
        bool marked = false;
        // Names from the line records and from typed positions differ in case.
        if (!TextDiffersNoCase(file, c.CodeAreaFile) && c.LastCodeView == kCodeModeSource) {
            for (int row = CodeFirstRow(); row < CodeEndRow(); ++row) {
                if ((c.CodeRowTable[row] & 0xFFFF) == c.CodeAreaLine) {
                    SetRowAttribute(row, kAttrPcRow);
                    marked = true;
                    break;
                }
            }
        }
        if (!marked && ShowSourceRows(file, firstLine, true) != 0) {
            SetMode(kCodeModeDisassembly);
            ShowDisassemblyRows();
        }
    }
    JumpHistoryPush();
    LeaveCodeRegion(previous);
    RefreshAllWindows();
    ErrorFlag() = savedError;
}

void ShowCodeAtAddress(uint32_t address) {
    auto& c = CodeArea();
    // Set first, because ShowCodeAt takes the address from here and not as an argument.
    c.CodeAreaAddress = address;
    S().disasm.CodeViewAddress = address;
    uint32_t line = 0;
    std::optional<std::string> file = SourcePositionOf(address, line);
    if (file) {
        // Only a line record of the module holding the address counts.
        uint16_t index = 0;
        const ModuleRecord* m = ModuleOf(*file, index);
        if (!m || !ModuleHoldsAddress(*m, address)) file.reset();
    }
    ShowCodeAt(file ? std::string_view(*file) : std::string_view(), file ? line : 0);
}

// --- modes ---------------------------------------------------------------------------------

void SetCodeMode(int mode) {
    // Changes the mode without drawing. RestoreSourceView can write a line number over the first
    // row's address, so a caller that needs an address from the row table must read it before this
    // call, as SwitchCodeMode does.
    auto& c = CodeArea();
    if (mode == c.CodeAreaMode) return;
    if (c.CodeAreaMode == kCodeModeSource) {
        c.SavedSourceFirstLine = c.CodeRowTable[CodeFirstRow()] & 0xFFFF;
        if (mode != kCodeModeSource) SaveSourceView();
    }
    if (mode == kCodeModeSource) RestoreSourceView();
    SetMode(static_cast<uint16_t>(mode));
}

void SwitchCodeMode(int mode, bool fromCursor) {
    auto& c = CodeArea();
    auto& s = Screen();
    if (mode == c.CodeAreaMode) return;
    if (mode == kCodeModeDisassembly) {
        // The program counter is the default. With fromCursor and the focus, the cursor line's
        // address replaces it when the lookup gives a positive result other than 0xFFFF, and the
        // cursor moves to the first row because that address is drawn there.
        c.CodeAreaAddress = ProgramCounter();
        if (fromCursor && s.CodeWindowFocus) {
            uint32_t address = 0;
            const int32_t found = AddressOfLine(c.CodeAreaFile, c.CodeRowTable[s.CodeCursorRow] & 0xFFFF, address);
            if (found > 0 && found != 0xFFFF) {
                c.CodeAreaAddress = address;
                s.CodeCursorRow = static_cast<uint16_t>(CodeFirstRow());
            }
        }
        SetCodeMode(kCodeModeDisassembly);
        ShowDisassembly(0);
        return;
    }
    uint32_t line = 0;
    if (fromCursor) {
        const uint32_t address = c.CodeRowTable[s.CodeWindowFocus ? s.CodeCursorRow : CodeFirstRow()];
        if (auto file = SourcePositionOf(address, line)) {
            SetCodeMode(kCodeModeSource);
            s.CodeCursorRow = static_cast<uint16_t>(CodeFirstRow());
            ShowSourceFile(*file, line);
            return;
        }
    } else if (auto file = SourcePositionOf(ProgramCounter(), line)) {
        c.CodeAreaAddress = ProgramCounter();
        // ShowCodeAt chooses source only at level 2, and the mode is still the old one here.
        Loader().SourceLevel = 2;
        ShowCodeAt(*file, line);
        return;
    }
    ShowSourceFile(c.CodeAreaFile, c.SavedSourceFirstLine);
}

void RefreshCodeArea() {
    auto& c = CodeArea();
    if (Screen().CurrentRegion != kRegionConsole) return;
    const int first = CodeFirstRow();
    if (c.CodeAreaMode == kCodeModeSource) {
        const uint16_t text = c.CodeTextColumn;
        ShowSourceAt(c.CodeAreaFile, c.CodeRowTable[first] & 0xFFFF);
        c.CodeTextColumn = text;
        ClampCodeCursor();
    } else if (c.CodeAreaMode == kCodeModeDisassembly) {
        // Starts again with the first row's own address and state. ShowDisassembly left
        // CodeAreaAddress below the last row, and state 0 would bring back a label that had been
        // scrolled off.
        c.CodeAreaAddress = c.CodeRowTable[first];
        ShowDisassembly(c.RowKinds[first]);
    }
}

// --- titles and views ------------------------------------------------------------------------

void CodeTitleText(std::string_view name) {
    auto& c = CodeArea();
    if (name.empty()) {
        c.CodeWindowTitle = Options().JapaneseText ? "\x83\x52\x81\x5b\x83\x68" : "Code";
    } else {
        // A leading 0xFE or 0xFF is dropped before the cut to 255 bytes, so it does not use one
        // up; those further in are removed after the cut and shorten the title.
        if (static_cast<uint8_t>(name.front()) == 0xFE || static_cast<uint8_t>(name.front()) == 0xFF)
            name.remove_prefix(1);
        c.CodeWindowTitle = std::string(name.substr(0, 255));
        // Highlight bytes of symbol texts do not belong in a title.
        std::erase_if(c.CodeWindowTitle, [](char ch) { return static_cast<uint8_t>(ch) >= 0xFE; });
    }
    c.TitleChanged = true;
}

void UpdateCodeTitle() {
    auto& c = CodeArea();
    auto& s = Screen();
    if (!s.CodeWindowFocus) s.CodeCursorRow = static_cast<uint16_t>(CodeFirstRow());
    const auto text = AddressToSymbolText(c.CodeRowTable[s.CodeCursorRow], true);
    CodeTitleText(text ? std::string_view(*text) : std::string_view());
}

void SaveSourceView() {
    auto& c = CodeArea();
    if (!Symbols().Created || c.CodeAreaModule >= Symbols().ModuleCount) return;
    // CodeAreaModule may belong to another file. ModuleOf then looks the file up and writes the
    // index it finds straight into CodeAreaModule; without a module record there is nowhere to
    // keep the view.
    if (ModuleFileName(c.CodeAreaModule) != c.CodeAreaFile && ModuleOf(c.CodeAreaFile, c.CodeAreaModule) == nullptr)
        return;
    ModuleRecord& m = ModuleAt(c.CodeAreaModule);
    m.ViewFirstLine = c.CodeRowTable[CodeFirstRow()] & 0xFFFF;
    m.ViewCursorRow = Screen().CodeCursorRow;
    m.ViewCursorColumn = c.CodeCursorColumn;
    m.ViewTextColumn = c.CodeTextColumn;
    m.ViewColumnOffset = Loader().SourceColumnOffset;
}

void RestoreSourceView() {
    auto& c = CodeArea();
    uint16_t index = 0;
    ModuleRecord* m = ModuleOf(c.CodeAreaFile, index);
    // Without a module record nothing changes; with one, this also sets the module that
    // DrawSourceRow compares breakpoints with.
    if (!m) return;
    c.CodeAreaModule = index;
    c.SourceLineCount = static_cast<uint16_t>(std::min<uint32_t>(m->HighestLine, 0xFFFF));
    c.CodeRowTable[CodeFirstRow()] = m->ViewFirstLine ? m->ViewFirstLine : 1;
    c.CodeCursorColumn = m->ViewCursorColumn;
    c.CodeTextColumn = m->ViewTextColumn;
    Loader().SourceColumnOffset = m->ViewColumnOffset;
    auto& s = Screen();
    int row = m->ViewCursorRow;
    if (row >= Screen().CodeRegionEndRow) row = CodeEndRow() - 1;
    if (row < CodeFirstRow()) row = CodeFirstRow();
    s.CodeCursorRow = static_cast<uint16_t>(row);
}

// A restore of 0 copies the live state into view, anything else copies it back. On restoring, the
// fields are set directly: nothing is drawn, and the per-file views in the module records are
// neither saved nor loaded. The file name goes with source mode only, so a disassembly view leaves
// CodeAreaFile as it is.
void ExchangeCodeView(CodeViewState& view, int restore) {
    auto& c = CodeArea();
    auto& s = Screen();
    const int first = CodeFirstRow();
    if (restore == 0) {
        view.FirstLine = c.CodeRowTable[first];
        view.CursorColumn = c.CodeCursorColumn;
        view.CursorRow = s.CodeCursorRow;
        view.TextColumn = c.CodeTextColumn;
        view.ColumnOffset = Loader().SourceColumnOffset;
        view.SourceLevel = Loader().SourceLevel;
        view.Module = c.CodeAreaModule;
        view.LineCount = c.SourceLineCount;
        view.Mode = c.CodeAreaMode;
        if (c.CodeAreaMode == kCodeModeSource) view.FileName = c.CodeAreaFile;
        view.Valid = 1;
        return;
    }
    c.CodeRowTable[first] = (c.CodeRowTable[first] & 0xFFFF0000u) | (view.FirstLine & 0xFFFF);
    c.CodeCursorColumn = static_cast<uint16_t>(view.CursorColumn);
    s.CodeCursorRow = static_cast<uint16_t>(view.CursorRow);
    c.CodeTextColumn = static_cast<uint16_t>(view.TextColumn);
    Loader().SourceColumnOffset = static_cast<uint16_t>(view.ColumnOffset);
    c.CodeAreaModule = static_cast<uint16_t>(view.Module);
    c.SourceLineCount = static_cast<uint16_t>(view.LineCount);
    c.CodeAreaMode = static_cast<uint16_t>(view.Mode);
    s.CodeShowsDisassembly = c.CodeAreaMode == kCodeModeDisassembly;
    Loader().SourceLevel = static_cast<uint16_t>(view.SourceLevel);
    if (c.CodeAreaMode == kCodeModeSource) c.CodeAreaFile = view.FileName;
}

}  // namespace orv
