// Error reporting: messages are numbers (message n is string-table entry
// n + 1; their names, msg:: and status::, are in resources/string_names.h).
// Inside the engine a reported message is printed in the command window;
// outside (host code calling engine routines) it is left pending for the
// host. The error code word carries the last error to the status bar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/error_state.h"
#include "engine/host/runtime_state.h"
#include "resources/string_names.h"

namespace orv {

// Message number that stands for PreparedText.
inline constexpr int kPreparedMessage = 0xFFFF;
// Error code that stands for PreparedText in class 4.
inline constexpr uint16_t kPreparedCode = 0x1000;

// Error-code classes of ReportErrorClass.
enum ErrorClass : int {
    ErrClassMessage = 0,
    ErrClassStatusText = 1,
    ErrClassStatusMessage = 2,
    ErrClassSecondStyle = 3,
    ErrClassString = 4,
    ErrClassStatusTextMessage = 5,
    ErrClassStatusMessageIdle = 6,
};

// Accessors of the error words other modules test and set.
inline uint16_t& ErrorFlag() { return Errors().ErrorFlag; }
inline uint16_t& ErrorCode() { return Errors().ErrorCode; }
inline uint16_t& PendingMessage() { return Runtime().PendingMessage; }
inline uint16_t& NoBeepOnce() { return Errors().NoBeepOnce; }
inline uint16_t& QuitState() { return Errors().QuitState; }
inline uint16_t& ErrorsInBox() { return Errors().ErrorsInBox; }
inline std::string& PreparedText() { return Errors().PreparedText; }
inline std::string& MessageText() { return Runtime().MessageText; }

// The texts of message n and string n (cp932 bytes).
std::string MessageString(int n);
// Loads message n (entry n + 1) into MessageText and gives it.
const std::string& LoadMessageText(int n);
// Sets PreparedText (cut to 127 bytes).
void SetPreparedText(std::string_view text);
// Sets MessageText (cut to 1023 bytes).
void SetMessageText(std::string_view text);

void ReportError(int n);
void ReportInfo(int n);
void ReportErrorClass(int n, int errorClass);

// The error box. n = 0xFFFF: PreparedText; other non-zero n: message n;
// n = 0: text, or msg::kInternalError when text is null.
void FatalErrorBox(int n, const char* text = nullptr);

// The platform message box (on the host's stack); gives the button chosen.
int ShowMessageBox(std::string_view text, std::string_view caption, unsigned style);

void StatusMessage(std::string_view text);
void StatusMessageIdle(std::string_view text);

// The system beep, made on the host's stack.
void ErrorBeep();

// Engine tables come from here; on failure the "WINDOWS ERROR Memory full"
// box is shown, null is given and the program is to stop (Errors().MemoryFull).
void* AllocLocked(std::size_t size);
void FreeLocked(void* block);

// Window-side command handlers call this first and do nothing on 0: while the
// target runs it reports status text 7 and gives 0.
int RefuseWhileRunning();

// After a target failure, when the user agrees: re-initialise the probe
// under an error trap, then give the console region back.
void ReinitProbeTrapped();

// A status or box text: one leading line feed, then blanks, are skipped.
std::string_view SkipLeadingBreak(std::string_view text);

// The message number PendingMessage stands for (it holds number + 1; the
// prepared text 0xFFFF is kept as 0xFFFF so that it cannot wrap to "none").
int PendingMessageNumber();

// The host's service of the error box (request 11, and FatalErrorBox outside
// the engine): MessageText with its leading line feed and blanks skipped; the
// Yes/No question while a command asks one (CommandState 2); the quit
// question while QuitState bit 1 is set.
void ShowMessageTextBox();

// Console output made while the engine is not running is collected here and
// shown with the next class-0 error.
void DetailTextStart();
void DetailTextAppend(int c);
void DetailTextReset();

// How the window side decodes an error code word into its status text.
struct DecodedErrorCode {
    std::string text;      // cp932
    bool secondStyle = false;
};
DecodedErrorCode DecodeErrorCode(uint16_t code);

}  // namespace orv
