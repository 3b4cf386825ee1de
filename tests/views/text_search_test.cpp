/*
 * Checks that a search in CP932 text matches whole characters and that a repeated search carries
 * on from the last hit. Lines supplies the text and the Esc answer through two callbacks, and
 * FindState carries the position from one SearchLines call to the next. Between calls the tests
 * copy MatchLine to PreviousMatchLine, which marks the next call as a repeat.
 */
#include "views/find/text_search.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv::views {
namespace {

TEST(TextSearch, MatchesStepOverTwoByteCharactersWhole) {
    // "あい" is 82 A0 82 A2: the bytes A0 82 straddle two characters.
    const std::string line = "\x82\xa0\x82\xa2 a_b";
    EXPECT_EQ(FindInLine(line, "\xa0\x82"), -1);
    EXPECT_EQ(FindInLine(line, "\x82\xa2"), 2);
    EXPECT_EQ(FindInLine(line, "a_b"), 5);
    EXPECT_EQ(FindInLine(line, "a_b", 6), -1);
    EXPECT_EQ(FindInLine(line, ""), -1);
}

struct Lines {
    std::vector<std::string> text;
    int polls = 0;
    bool escape = false;
    // The callbacks capture this, so the result must not outlive its Lines object.
    LineSearch Search() {
        LineSearch s;
        s.lineText = [this](int64_t line, std::string& out) {
            if (line < 0 || line >= static_cast<int64_t>(text.size())) return false;
            out = text[static_cast<size_t>(line)];
            return true;
        };
        s.poll = [this] {
            ++polls;
            return escape;
        };
        return s;
    }
};

TEST(TextSearch, ARepeatOnThePreviousMatchLineFindsTheNextOccurrenceInIt) {
    Lines l{{"x", "ab ab", "b", "ab"}};
    FindState state;
    ASSERT_EQ(SearchLines(state, "ab", 1, 4, l.Search()), SearchResult::Found);
    EXPECT_EQ(state.MatchLine, 2);
    EXPECT_EQ(state.MatchColumn, 0);
    state.PreviousMatchLine = state.MatchLine;
    ASSERT_EQ(SearchLines(state, "ab", 1, 4, l.Search()), SearchResult::Found);
    EXPECT_EQ(state.MatchLine, 2);
    EXPECT_EQ(state.MatchColumn, 3);
    state.PreviousMatchLine = state.MatchLine;
    // text[1] has no occurrence after column 3, so the search moves on to text[3].
    ASSERT_EQ(SearchLines(state, "ab", 1, 4, l.Search()), SearchResult::Found);
    EXPECT_EQ(state.MatchLine, 4);
    state.PreviousMatchLine = state.MatchLine;
    EXPECT_EQ(SearchLines(state, "ab", 3, 4, l.Search()), SearchResult::NotFound);
}

TEST(TextSearch, UpwardsStopsAtLineOneAndEscAbortsEvery16Lines) {
    Lines l{{"ab", "x", "x", "x"}};
    FindState state;
    state.Direction = 0;
    // Line 0 is not reached going up.
    EXPECT_EQ(SearchLines(state, "ab", 3, 4, l.Search()), SearchResult::NotFound);
    Lines many;
    many.text.assign(100, "x");
    many.escape = true;
    // The first poll already answers true, so the count stays at 1 although there are 100 lines.
    EXPECT_EQ(SearchLines(state = FindState{}, "ab", 0, 100, many.Search()), SearchResult::Aborted);
    EXPECT_EQ(many.polls, 1);
}

}  // namespace
}  // namespace orv::views
