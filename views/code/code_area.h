// The code area: region 1 of the console screen, showing either the source
// of one file or the disassembly of target memory (labels, interleaved
// source lines, instruction rows), with the program-counter and breakpoint
// rows marked, a code cursor in source mode, line and page scrolling, the
// view of every source file and code window, and a jump history of the
// places where the program stopped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "views/code/code_area_state.h"

namespace orv {

// --- drawing -------------------------------------------------------------------
// Shows the program counter's place; file empty when it has no source position.
void ShowCodeAt(std::string_view file, uint32_t line);
// The same for an address: its source position is looked up, CodeAreaAddress set.
void ShowCodeAtAddress(uint32_t address);
void ShowDisassemblyRows();
void ShowDisassembly(int firstState);
void DrawDisassemblyRow(int row);
// Moves CodeAreaAddress n rows above the first row; gives that row's state.
int DisassemblyRowsBack(int n);
// 0 drawn, 1 the file could not be read.
int ShowSourceRows(std::string_view file, uint32_t line, bool resetColumns);
int ShowSourceAt(std::string_view file, uint32_t line);
int ShowSourceFile(std::string_view file, uint32_t line);
void DrawSourceRow(int row);
void RedrawSourceRows();
void SetCodeMode(int mode);
void SwitchCodeMode(int mode, bool fromCursor);
void RefreshCodeArea();

// --- region geometry (absolute screen rows) ---------------------------------------
int CodeFirstRow();
int CodeEndRow();  // exclusive
inline int CodeRows() { return CodeEndRow() - CodeFirstRow(); }

// --- scrolling and the cursor -----------------------------------------------------
void CodeScrollPage(bool up, bool toEnd);
void CodeScrollLine(bool up);
// The code scroll bar's position (0..1000) for the rows shown now.
int CodeScrollBarPosition();
// The code area from the scroll bar's thumb (ThumbPerMille).
void CodeThumbPosition();
void ClampCodeCursor();
// The input goes from the command window to the code window or back: the
// code cursor is shown inside the code rows on entering, hidden on leaving.
void SwitchInputWindow();
int CodeCursorLeft();
// Length of the cursor line's text (0 when it cannot be read).
int CodeCursorLineLength();
int CodeCursorRight(int lineLength);
void CodeCursorHome(int flag);
void CodeCursorEnd(int flag);
void CodeWordLeft();
void CodeWordRight();

// --- titles and views -----------------------------------------------------------------
void CodeTitleText(std::string_view name);
void UpdateCodeTitle();
void SaveSourceView();
void RestoreSourceView();
void ExchangeCodeView(CodeViewState& view, int restore);

// --- jump history -----------------------------------------------------------------------
void JumpHistoryInit();
void JumpHistoryPush();
void JumpHistoryClear();
int JumpHistoryMove(int direction);

// --- text helpers ---------------------------------------------------------------------
int TextDiffersNoCase(std::string_view a, std::string_view b);
// The length of a source line's text (the length byte of the line ring), or
// nullopt when the line is not available.
std::optional<std::string> SourceLineTextOf(std::string_view file, uint32_t line);
// Line texts for the window side while the input is in the code window.
int CodeAreaLineText(char* buffer, int line);

// --- commands -----------------------------------------------------------------------------
// U/UPUSH/UEND/UPOP: code area to the address in disassembly mode.
void PositionCodeAtAddress(uint32_t address);
// V [file][,line].
void ViewSourceCommand();

}  // namespace orv

namespace orv {

// --- the engine's entries (through its link points) -----------------------------------
// 0 source, 1 disassembly: sets the mode and draws the area.
// The evaluator's view of the code area (the file of a ".line" position).
void InstallCodeAreaHooks();
void CodeAreaSetModeAndDraw(int mode);
uint32_t CodeAreaFirstAddress();
// A stop or load (the program counter) or U and its relatives (any other
// address, or while U runs): the code area at the address.
void CodeAreaShowAddress(uint32_t address);
// UX.
void CodeAreaListing();
// U without X.
void CodeAreaCommandU();
// The code view follows the program counter; on re-initialisation the
// program is forgotten (stepping by instructions) and the code area shows
// the PC's code.
void CodeViewToPc(int reinit);

}  // namespace orv
