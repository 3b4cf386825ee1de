// The search of a window's lines for a text (find and find next): plain
// byte comparison that steps one character at a time, so a two-byte cp932
// character is never matched from its second byte, line by line up or down
// from a start line. The window supplies its lines; the search keeps the
// window's find state (previous and new match) between calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orv::views {

// A window's find state. Lines are kept as line + 1, 0 meaning none.
struct FindState {
    uint16_t Direction = 1;   // bit 0: downwards
    int64_t PreviousMatchLine = 0;
    int64_t MatchLine = 0;
    uint16_t MatchColumn = 0;
    uint16_t MatchLength = 0;

    bool Downwards() const { return (Direction & 1) != 0; }
};

// The first match at or after byte from (a character boundary); -1 none.
int FindInLine(std::string_view line, std::string_view pattern, size_t from = 0);

enum class SearchResult { Found, NotFound, Aborted };

struct LineSearch {
    // A line's text; false past the last line (the search ends).
    std::function<bool(int64_t line, std::string& text)> lineText;
    // Asked every 16 lines; true aborts the search (Esc).
    std::function<bool()> poll;
    // The count does not bound a downward search (the History window
    // reads on until its lines end).
    bool unbounded = false;
};

// Searches from start (of count lines) in the state's direction. A start on
// the previous match's line begins after that match's first character.
// On a match the state's MatchLine, MatchColumn and MatchLength are set.
SearchResult SearchLines(FindState& state, std::string_view pattern, int64_t start, int64_t count,
                         const LineSearch& search);

}  // namespace orv::views
