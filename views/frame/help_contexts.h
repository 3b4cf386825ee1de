// Context numbers of the help file: one page per number.
#pragma once

#include <string_view>

namespace orv {

inline constexpr int kHelpContents = 4;
// The general topic: HELP alone, and a macro of the user's.
inline constexpr int kHelpGeneral = 1401;
inline constexpr int kHelpCommandCount = 128;

// The help context of the engine's current command number (the keyword's
// code less 0x80): each command has a page of its own; numbers outside the
// table give the general topic.
int HelpContextForCommand(int commandNumber);

// The help of a common dialog's Help button, by the dialog's caption
// (cp932): the font dialog's topic, else the general dialog topic.
int HelpContextForDialog(std::string_view caption);

}  // namespace orv
