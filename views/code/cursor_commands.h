// Commands on the code cursor's line while the input is in the code window:
// the word (source) or field (disassembly) under the cursor, inspecting it,
// watching it, the line's breakpoint, running to the line, the source-file
// list, and the search in the code area or the command output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The address of the cursor's line: the cursor row's instruction in
// disassembly, the line's first code through the line table in source
// (exact: the line found must be the cursor's line itself; without beep, a
// line with several pieces of code gives 0 too). 0 when there is none or the
// code window does not have the input.
int CursorLineAddress(uint32_t& address, bool exact, bool beep);

bool IsIdentifierChar(int c);

// The C expression around byte position pos of a cp932 source line: over
// identifiers, "." and "->" and subscripts; on '(' or ')' the parenthesised
// text, on '[' or ']' (mode not 0) the subscript's text. Empty when none.
std::string SelectWordAt(std::string_view line, size_t pos, int mode);
// The same at the code cursor in source mode; 1 and the text, or 0.
int SelectWordMode(std::string& out, int mode);
// The field of the cursor row's instruction at the field column (0 address,
// 9 mnemonic, 21 operands without symbol annotations); 1, or 0 with a beep.
int DisassemblyFieldText(std::string& out);

// Inspect the word at the cursor (flags 0x8000: the text is in
// SharedTextBuffer already; low byte: the mode of InspectExpression).
int InspectAtCursor(int flags);
// Modes: 0 an Inspect window (request 1), 1 the value line at the prompt,
// 2 both; kInspectFromWindow: a list window asked, and the request carries
// the place it left in words 0 and 1 of the request block (below its cursor
// line) instead of the code cursor's cell.
inline constexpr int kInspectFromWindow = 0x100;
int InspectExpression(int mode, uint32_t scope);
// The word at the cursor as a new watch (status text 725 when it cannot be).
void AddWatchAtCursor();

void ToggleBreakpointAtCursor();
void RunToCursorLine();

// The source-file list (request 2) and the next source file.
void SourceFileList();
void NextSourceFile();
// Comb sort of the module positions in index by their names, ascending by
// bytes, equal names with the higher module number first.
void SortModuleIndex(std::vector<uint16_t>& index, const std::vector<std::string>& names);
// A module's name as lists show it: the file-name part when the names keep
// their compilation directories.
std::string ModuleListName(uint32_t module);

// Mode 0 find (the window side asks for the text), 1 find next.
void FindInCodeArea(int mode);
// The screen column of byte position pos of a row's text: tabs expanded to
// multiples of 8, the highlight bytes 0xFE and 0xFF not counted.
int ExpandedColumn(std::string_view text, size_t pos);

}  // namespace orv
