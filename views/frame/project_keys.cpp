/*
 * Translates between key lines and ProjectState. A line is matched by the key name it starts with,
 * and the rest is read field by field through one moving pointer, so the readers must take the
 * fields in the order in which LayoutLine and StatusKeyLines write them. Values enter the state as
 * soon as their own list is complete. When writing, stored values come from the state, and the
 * bars and the hint mode from the caller's live values.
 */
#include "views/frame/project_keys.h"

#include <cstdio>

#include "engine/string_table.h"
#include "target/trace/trace_state.h"
#include "views/frame/layout_values.h"

namespace orv {

namespace {

constexpr int kLastLayoutKey = 15;

// Reads one list; false (and nothing stored) unless it holds count numbers.
bool ReadList(const char*& p, int count, LayoutValues& v) { return ParseLayoutValues(p, v) == count; }

void ReadLayout(LayoutRecord& r, const char* p) {
    LayoutValues v{};
    // p ends behind each list and ParseLayoutValues skips the comma before the next, so these
    // calls walk the line from left to right. "[1,2,3,4],0" sets the rectangle and the show state
    // and leaves the rest as it was.
    if (!ReadList(p, 4, v)) return;
    r.Left = v[0];
    r.Top = v[1];
    r.Right = v[2];
    r.Bottom = v[3];
    if (!ReadList(p, 1, v)) return;
    r.ShowState = static_cast<uint8_t>(v[0]);
    if (!ReadList(p, 1, v)) return;
    r.StackingPosition = static_cast<uint8_t>(v[0]);
    if (!ReadList(p, 3, v)) return;
    // Colours are written as signed numbers; 0xFFFFFFFF stands in the file as -1 and this cast
    // brings it back.
    r.Background = static_cast<uint32_t>(v[0]);
    r.Text = static_cast<uint32_t>(v[1]);
    r.AltText = static_cast<uint32_t>(v[2]);
    if (!ReadList(p, 1, v)) return;
    r.MoveSize = static_cast<uint8_t>(v[0]);
    if (!ReadList(p, 9, v)) return;
    LayoutFont& f = r.Font;
    f.Height = v[0];
    f.Width = v[1];
    f.Weight = v[2];
    f.Italic = static_cast<uint8_t>(v[3]);
    f.OutputPrecision = static_cast<uint8_t>(v[4]);
    f.ClipPrecision = static_cast<uint8_t>(v[5]);
    f.Quality = static_cast<uint8_t>(v[6]);
    f.PitchAndFamily = static_cast<uint8_t>(v[7]);
    f.CharSet = static_cast<uint8_t>(v[8]);
    // The face name is the last field because it is free text: it runs to the end of the line, and
    // commas within it belong to it.
    if (*p != ',') return;
    ++p;
    std::string_view face(p);
    face = face.substr(0, face.find_first_of("\r\n"));
    r.SetFace(face);
}

void ReadToolBar(ProjectState& s, const char* p) {
    LayoutValues v{};
    if (ParseLayoutValues(p, v) != 1) return;
    s.ControlBarBits = static_cast<uint8_t>(v[0]);
    // The loop stops one slot short of the table, so the end mark below has room. "3,5,7" gives
    // the bar bits 3 and the entries 5 and 7, then the end mark.
    std::size_t n = 0;
    while (n < kToolBarSlots - 1 && ParseLayoutValues(p, v) == 1) s.ToolBarTable[n++] = v[0];
    s.ToolBarTable[n] = kToolBarEnd;
}

}  // namespace

std::string_view ProjectKeyName(int index) {
    if (index < 0 || (index > kLastLayoutKey && index < kKeyToolBar) || index > kKeyOptWinStatus) return {};
    // The index is the offset from the first name, so the string table must keep these names in
    // key order, with the same gap between 15 and 25.
    return StringTableEntry(str::kKeyWatchWindow + index);
}

int MatchProjectKey(std::string_view line, bool statusKeys) {
    auto matches = [&](int index) {
        const std::string_view key = ProjectKeyName(index);
        // This compares only the start of the line, so if one key name began with another, the
        // lower index would win. A line shorter than the name does not match.
        return line.substr(0, key.size()) == key;
    };
    // An empty name would match every line, so the walk has to stop at the first one, at index 16
    // at the latest.
    for (int i = 0; !ProjectKeyName(i).empty(); ++i)
        if (matches(i)) return i;
    if (statusKeys)
        for (int i = kKeyToolBar; i <= kKeyOptWinStatus; ++i)
            if (matches(i)) return i;
    return -1;
}

void ProjectKeyLine(ProjectState& s, int index, std::string_view text) {
    // A project that sets the trace commands unavailable (a %TRC section)
    // also keeps the History window where it is.
    if ((Trace().HistoryOptions & kHistoryTraceUnavailable) && index == 8) return;
    // The readers need a terminated text.
    const std::string line(text);
    const char* p = line.c_str();
    if (*p == '=') ++p;
    LayoutValues v{};
    if (index >= 0 && index <= kLastLayoutKey) {
        ReadLayout(s.Layouts[static_cast<std::size_t>(index)], p);
    } else if (index == kKeyToolBar) {
        ReadToolBar(s, p);
    } else if (index == kKeyStatusBar) {
        if (ParseLayoutValues(p, v) == 1) s.StatusBarShown = static_cast<uint8_t>(v[0]);
    } else if (index == kKeyResizeStatus) {
        if (ParseLayoutValues(p, v) != 2) return;
        s.ResizeToggle = v[0];
        s.HintModeSaved = v[1];
    } else if (index == kKeyOptWinStatus) {
        if (ParseLayoutValues(p, v) != 7) return;
        s.RegisterViewOptions = v[0];
        s.BacktraceViewOptions = v[1];
        s.StackViewOptions = v[2];
        s.LocalViewOptions = v[3];
        s.DecimalRadixSaved = v[4];
        s.IOWindowState = v[5];
        s.IOTreePaneWidth = v[6];
        // Reached only with a full list of seven, so a short line does not make TakeViewOptions
        // overwrite the modules' options.
        s.ViewOptionsRead = true;
    }
}

std::string LayoutLine(int index, const LayoutRecord& r) {
    const LayoutFont& f = r.Font;
    // Nineteen numbers of at most 11 characters make 209, which leaves ample room for the
    // punctuation. The face name is added outside this buffer.
    char numbers[400];
    std::snprintf(numbers, sizeof numbers,
                  "=[%d,%d,%d,%d],%d,%d,[%d,%d,%d],%d,[%d,%d,%d,%d,%d,%d,%d,%d,%d],", r.Left, r.Top,
                  r.Right, r.Bottom, r.ShowState, r.StackingPosition, static_cast<int32_t>(r.Background),
                  static_cast<int32_t>(r.Text), static_cast<int32_t>(r.AltText), r.MoveSize, f.Height,
                  f.Width, f.Weight, f.Italic, f.OutputPrecision, f.ClipPrecision, f.Quality,
                  f.PitchAndFamily, f.CharSet);
    std::string line(ProjectKeyName(index));
    line += numbers;
    line += r.Face();
    line += "\r\n";
    return line;
}

std::string StatusKeyLines(const ProjectState& s, const StatusKeyValues& live) {
    // A hidden bar writes neither its shown nor its vertical bit.
    int bits = 0;
    if (live.controlBarBits & kBarToolShown) bits |= live.controlBarBits & (kBarToolShown | kBarToolVertical);
    if (live.controlBarBits & kBarWindowShown) bits |= live.controlBarBits & (kBarWindowShown | kBarWindowVertical);
    std::string out(ProjectKeyName(kKeyToolBar));
    out += "=" + std::to_string(bits);
    // The table normally ends at its mark; the size check bounds the walk when there is none.
    for (std::size_t i = 0; i < s.ToolBarTable.size() && s.ToolBarTable[i] != kToolBarEnd; ++i)
        out += "," + std::to_string(s.ToolBarTable[i]);
    out += "\r\n";
    out += std::string(ProjectKeyName(kKeyStatusBar)) + "=" + (live.statusBarVisible ? "1" : "0") + "\r\n";
    // Hint mode 1 is saved as 1 and other modes as 0; SectionContent turns a saved 0 back into
    // mode 2.
    out += std::string(ProjectKeyName(kKeyResizeStatus)) + "=[" + std::to_string(s.ResizeToggle) + "," +
           (live.hintMode == 1 ? "1" : "0") + "]\r\n";
    char values[200];
    std::snprintf(values, sizeof values, "=[%d,%d,%d,%d,%d,%d,%d]\r\n", s.RegisterViewOptions,
                  s.BacktraceViewOptions, s.StackViewOptions, s.LocalViewOptions, s.DecimalRadixSaved,
                  s.IOWindowState, s.IOTreePaneWidth);
    out += std::string(ProjectKeyName(kKeyOptWinStatus)) + values;
    return out;
}

}  // namespace orv
