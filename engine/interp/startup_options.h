// The engine's start-up options: a dash and a letter or word with the value
// written directly behind, parsed from the text the host collected.
#pragma once

#include <string>

namespace orv {

// Parses Interp().ScratchBuffer into the settings. Gives true when every
// option was understood; on a failing option parsing stops there and
// Interp().FailedOptionText holds the text from its '-' to the end.
bool ParseStartupOptions();

// The text of the error box for a failing option.
std::string FailedOptionBoxText();

}  // namespace orv
