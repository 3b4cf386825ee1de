/*
 * Looks through lines supplied by a callback until one matches, the lines run out or the poll asks
 * to stop. The found place is left in the state, where a later call can resume from it.
 */
#include "views/find/text_search.h"

#include "engine/cp932.h"

namespace orv::views {

int FindInLine(std::string_view line, std::string_view pattern, size_t from) {
    if (pattern.empty()) return -1;
    size_t i = from;
    while (i + pattern.size() <= line.size()) {
        if (line.compare(i, pattern.size(), pattern) == 0) return static_cast<int>(i);
        // Steps by whole characters, so from must lie on a character boundary.
        i += Cp932CharLength(line, i);
    }
    return -1;
}

SearchResult SearchLines(FindState& state, std::string_view pattern, int64_t start, int64_t count,
                         const LineSearch& search) {
    constexpr int kPollLines = 16;
    std::string text;
    int64_t line = start;
    int searched = 0;
    while (true) {
        // Asked before the line is read, first at the 16th line; without a poll function nothing
        // is counted.
        if (search.poll && ++searched % kPollLines == 0 && search.poll()) return SearchResult::Aborted;
        if (!search.lineText(line, text)) return SearchResult::NotFound;
        size_t from = 0;
        // Resuming one character on lets matches overlap: "aa" in "aaa" is found at 0, then at 1.
        if (line + 1 == state.PreviousMatchLine && state.MatchColumn < text.size())
            from = state.MatchColumn + Cp932CharLength(text, state.MatchColumn);
        if (const int at = FindInLine(text, pattern, from); at >= 0) {
            state.MatchLine = line + 1;
            state.MatchColumn = static_cast<uint16_t>(at);
            state.MatchLength = static_cast<uint16_t>(pattern.size());
            return SearchResult::Found;
        }
        if (state.Downwards()) {
            if (!search.unbounded && line + 1 >= count) return SearchResult::NotFound;
            ++line;
        } else {
            if (line - 1 < 1) return SearchResult::NotFound;
            --line;
        }
    }
}

}  // namespace orv::views
