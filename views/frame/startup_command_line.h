// The window side's command line: the two options only it understands
// ("-D" start folder, "@" response file) are taken out, and the rest becomes
// the engine's start-up option text, bounded as the shared text buffer is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/host/host_services.h"

namespace orv {

// The program's arguments (argument 0 left out) as one command line:
// arguments are joined by blanks; one that holds a blank is quoted, behind
// its option letters for "-D" and "@" (so that -D"my dir" stays an option),
// else as a whole.
std::string JoinArguments(const std::vector<std::string>& args);

struct SplitCommandLine {
    bool error = false;              // a value opened a quote it did not close
    bool hasStartDirectory = false;  // "-D" was given (its value may be empty)
    std::string startDirectory;
    bool hasResponseFile = false;
    std::string responseFile;
    std::string remaining;           // the line with the options blanked out
};

// Takes the first "-D" and then the first "@" out of the line. Each counts
// only at the start of a token outside quotes. A value that begins with a
// double quote runs to the next one; any other value runs up to the first
// blank or control character. Option, quotes and value become blanks.
SplitCommandLine SplitWindowOptions(std::string_view line);

// A response file's bytes as option text: a final ^Z dropped, every CR LF
// pair turned into two blanks.
std::string ResponseFileText(std::string_view bytes);

// Appends one blank, the remaining line and one blank (nothing for an empty
// command line). False when the buffer would pass kSharedTextLimit.
bool AppendCommandLine(std::string& buffer, std::string_view originalLine, std::string_view remaining);
// Appends the response file's text (ResponseFileText) and one blank.
bool AppendResponseText(std::string& buffer, std::string_view text);
// Puts the project's options in front: text, one blank, what was there.
bool PrependOptionText(std::string& buffer, std::string_view text);

// Reads a response file into the buffer; when it cannot be opened, the
// "Can't Open" box (start-up goes on). False when the text did not fit
// (after the option error box).
bool LoadResponseFile(std::string_view path, std::string& buffer);

// The start-up's handling of the command line: the buffer is emptied; "-D"
// (a non-empty value becomes the current directory; a failure is not
// reported) and "@" are taken out; the rest and then the response file's
// text (read in the new directory) make the option text. False after an
// "OPTION ERROR" box: the program ends without starting the engine.
bool TakeStartupOptions(std::string_view line, std::string& buffer);

// The "OPTION ERROR" boxes: the whole command line for an unclosed quote,
// the limit for a text that does not fit.
void OptionQuoteErrorBox(std::string_view line);
void OptionTextTooLongBox();

}  // namespace orv
