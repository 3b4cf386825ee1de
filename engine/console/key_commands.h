// Key commands: the key maps that turn cursor, editing, function and
// control keys into handler numbers while a command line is being edited,
// and the 72 handlers they name.
#pragma once

namespace orv {

inline constexpr int kKeyHandlerCount = 72;

// The handler a key selects: keyCode for keys without a character (the
// plain, Shift or Ctrl map by FunctionKeyIndex; Shift with Ctrl counts as
// Ctrl), else character with Ctrl held (the Ctrl-letter map for 1..26, with
// -TMIRO's ^E and ^X, the Ctrl-digit map for '0'..'9'). 0 = no handler.
int KeyMapHandler(int keyCode, int character, int modifiers, bool tmiro);

// Runs handler number; gives a character for the line editor (0 none; 27
// with EditLetter set for a line-edit letter).
int RunKeyHandler(int number);

// 1 when the key seen now is the one right after the ^Q prefix.
bool KeyAfterPrefix();

}  // namespace orv
