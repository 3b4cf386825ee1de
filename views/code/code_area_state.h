// State of the code area: the rows the code window shows (source lines or
// disassembly), the code cursor, the per-window views and the jump history.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/console/screen_state.h"

namespace orv {

inline constexpr uint16_t kCodeModeNone = 0;
inline constexpr uint16_t kCodeModeDisassembly = 1;
inline constexpr uint16_t kCodeModeSource = 2;
inline constexpr uint16_t kNoPcLine = 0x8000;
inline constexpr int kJumpHistorySize = 32;
inline constexpr uint16_t kJumpDisassembly = 0xFFFE;
inline constexpr uint16_t kJumpEnd = 0xFFFF;
inline constexpr int kCodeTextStart = 5;   // cells of the line-number prefix

struct JumpHistoryEntry {
    uint16_t Module = kJumpEnd;
    uint32_t First = 0;       // first row's line or address
    uint16_t State = 0;       // first row's drawing state
    uint16_t PcRow = 0;       // row that carried the program-counter mark
};

// One code window's view, kept by the window while another window is current.
struct CodeViewState {
    uint32_t FirstLine = 0;
    uint32_t CursorColumn = kCodeTextStart;
    uint32_t CursorRow = 0;
    uint32_t TextColumn = kCodeTextStart;
    uint32_t ColumnOffset = 0;
    uint32_t Mode = 0;
    std::string FileName;
    uint32_t SourceLevel = 0;
    uint32_t Valid = 0;
    uint32_t Module = 0;
    uint32_t LineCount = 0;
};

// What a search remembers of its window (0 the command window, 1 the code
// window) for the next one.
struct FindMemory {
    uint16_t Flags = 0;
    int32_t MatchColumn = -1;
    int32_t MatchLine = -1;
    // Command window: the output view then; code window in disassembly: the
    // first row then.
    uint32_t ViewLine = 0;
    uint32_t FirstAddress = 0;
    uint8_t FirstKind = 0;
    // The screen cells the last match is marked on (none while MarkRow is
    // -1): the characters and attributes they had, and the characters the
    // mark left there.
    int MarkRow = -1;
    int MarkColumn = 0;
    std::string MarkText;
    std::string MarkAttributes;
    std::string MarkShown;
};

struct CodeAreaState {
    uint16_t CodeAreaMode = kCodeModeNone;
    // Indexed by screen row; the entry after the last row holds what follows.
    std::array<uint32_t, kScreenMaxRows + 1> CodeRowTable{};
    std::array<uint8_t, kScreenMaxRows + 1> RowKinds{};
    uint32_t CodeAreaAddress = 0;
    std::string CodeAreaFile;
    uint16_t CodeAreaModule = 0;
    uint16_t CodeAreaLine = kNoPcLine;
    uint16_t SourceLineCount = 0;
    uint16_t CodeCursorColumn = kCodeTextStart;
    uint16_t CodeTextColumn = kCodeTextStart;
    // The disassembly row's word cursor: 0 address, 9 mnemonic, 21 operands.
    uint16_t FieldColumn = 0;
    uint16_t LastCodeView = 0;
    uint32_t SavedSourceFirstLine = 1;
    // Empty until the symbol store exists.
    std::vector<JumpHistoryEntry> JumpHistory;
    uint16_t JumpHistoryPosition = 0;
    bool ClearListenerAdded = false;
    // Title for the window side; TitleChanged until it is taken.
    std::string CodeWindowTitle;
    bool TitleChanged = false;
    // Width of the code window in cells (the window side keeps it current).
    uint16_t CodeWindowColumns = 80;
    // U and its relatives move the code area rather than show a stop.
    bool PositionRequest = false;
    FindMemory Find[2];
};

CodeAreaState& CodeArea();

}  // namespace orv
