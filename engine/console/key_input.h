// Keyboard input: where the next key comes from (typed-ahead text, the key
// playback file or the mailbox with key recording), the function-key texts,
// the key maps that turn keys into key commands, and the non-blocking GetKey.
#pragma once

#include <string>

namespace orv {

// Key numbers of InputKey.
inline constexpr int kKeyPgDn = 54;
inline constexpr int kKeyPgUp = 55;
inline constexpr int kKeyInsert = 56;
inline constexpr int kKeyDelete = 57;
inline constexpr int kKeyUp = 58;
inline constexpr int kKeyLeft = 59;
inline constexpr int kKeyRight = 60;
inline constexpr int kKeyDown = 61;
inline constexpr int kKeyHome = 62;
inline constexpr int kKeyEnd = 63;
inline constexpr int kKeyF1 = 98;  // F1..F10 = 98..107

// Modifier bits of InputModifiers.
inline constexpr int kModShift = 1;
inline constexpr int kModAlt = 8;
inline constexpr int kModCtrl = 16;

int FunctionKeyIndex(int keyCode);

// Gives the next character, or 0 (no key, or a key command consumed it).
int TranslateKeyEvent();

// Delivers the next key into KeyChar/KeyCode/KeyModifiers; 1 when there is one.
int KeyRecorder();

// Non-blocking check used by long operations; gives the character or 0.
int GetKey();

// Counts a poll in KeyPollDepth, restarts the throttle, translates one key.
int PollKey();

// Blocking read for interactive listings (see the header of key_input.cpp).
int ReadNavigationKey(int& out);

// The window side's redraw after a status message (WindowHooks::refreshScreen).
void RefreshScreen();

// Typed-ahead text: drop it, or make text the pending input.
void DropTypeAhead();
void SetTypeAhead(const std::string& text);
bool TypeAheadPending();

// Opens the key files asked for by the start-up options (-LOG, -KEY);
// a file that cannot be opened is reported and its mode switched off.
void OpenKeyFiles();
void CloseKeyRecordFile();

// The host reports that its windows exist (the start-up macro may run).
void SetWindowsReady();

// Asks the window side to show the key hint line of the modifiers held now
// (request 13); while Shift and Ctrl are held together the last line stays.
void ShowKeyHints();

}  // namespace orv
