// The command-line editor: every line typed at the keyboard is edited here on
// the console row, with insert/overwrite, history recall, the template keys,
// "!" expansion and the history and symbol list dialogs.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Reads one line from the keyboard into buffer (LineEditing = 1 meanwhile).
void ReadKeyboardLine(std::string& buffer);

// Edits until the line is complete; gives 1 with the line in buffer.
int LineEdit(std::string& buffer, int limit);

// Echo of one typed character (tabs to multiples of 8, lead bytes held back).
void EchoChar(int c);

// 2 when the character ending just before position is a two-byte character.
int PrevCharWidth(const std::string& text, int start, int position);

// Empties the line being edited (a line its source could not complete).
void DropEditedLine();

// A command the window side ran while the engine waited (a load from the
// menu): its text and what it printed are shown at the prompt as if it had
// been typed there, once the line editor waits for a key again.
void QueuePromptEcho(std::string_view text);
// Shows the queued text at the prompt; the line being edited moves to the
// new prompt below it. Nothing while no line is edited.
void ShowPromptEcho();
// A message printed while a line is being typed (a refused line of the key
// playback file, a key record file that filled the disk) ends the row the
// line was on: the line goes on below it, after the prompt. Nothing while no
// line is edited.
void ContinueLineBelowMessage();

// Caret placement for the window side.
void PlaceCaret();
void SetCaret(int column, int row);
void HideCaret();
void HighlightCaretCell(int column, int row);
void UnhighlightCaretCell();

// Symbol-name completion over the symbol store's global names.
int CompleteSymbolName(const std::string& pattern, std::string& out, int step);

}  // namespace orv
