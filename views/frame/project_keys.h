// The key lines of the project file's key sections: which key a line
// belongs to, reading a line into the settings, and writing the lines.
//
// Keys 0-15 are layout lines ("Watch Window=[l,t,r,b],show,stack,[bg,text,
// alt],movesize,[9 font values],face"); keys 25-28 are the bar and view
// settings that only %SYS carries.
#pragma once

#include <string>
#include <string_view>

#include "views/frame/project_state.h"

namespace orv {

inline constexpr int kKeyToolBar = 25;
inline constexpr int kKeyStatusBar = 26;
inline constexpr int kKeyResizeStatus = 27;
inline constexpr int kKeyOptWinStatus = 28;

// Key name of index ("" where there is none: 16-24, above 28).
std::string_view ProjectKeyName(int index);

// The key a line starts with: keys 0, 1, ... up to the first without a
// name, then, with statusKeys, 25-28. -1 for none.
int MatchProjectKey(std::string_view line, bool statusKeys);

// Reads the text behind a key name (an optional '=' first) into the
// settings. A list with an unexpected count ends the line, keeping what was
// read before it.
void ProjectKeyLine(ProjectState& state, int index, std::string_view text);

// One layout line with its CR LF.
std::string LayoutLine(int index, const LayoutRecord& record);

// The live values written with the %SYS lines.
struct StatusKeyValues {
    int controlBarBits = 0;     // as the bars stand now
    bool statusBarVisible = false;
    int hintMode = 2;
};
// The lines of keys 25-28, each with its CR LF.
std::string StatusKeyLines(const ProjectState& state, const StatusKeyValues& live);

}  // namespace orv
