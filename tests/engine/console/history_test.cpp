#include "engine/console/history.h"

#include <gtest/gtest.h>

#include "engine/console/input_state.h"
#include "engine/session.h"

namespace orv {
namespace {

TEST(History, StoresOnceAndSkipsEmptyLines) {
    SessionScope s;
    HistoryStore("ab");
    HistoryStore("ab");
    HistoryStore("");
    EXPECT_EQ(HistoryMatches(""), (std::vector<std::string>{"ab"}));
    HistoryStore("cd");
    HistoryStore("ab");
    EXPECT_EQ(HistoryMatches(""), (std::vector<std::string>{"ab", "cd", "ab"}));
}

TEST(History, PrefixRecallWalksBackAndWrapsToTheHead) {
    SessionScope s;
    for (const char* l : {"d 100", "dw 200", "x"}) HistoryStore(l);
    HistoryRecallReset();
    std::string out;
    ASSERT_EQ(HistoryRecall("d", out, 1), 1);
    EXPECT_EQ(out, "dw 200");
    ASSERT_EQ(HistoryRecall("d", out, 1), 1);
    EXPECT_EQ(out, "d 100");
    // The oldest line sits at the tail: the next search starts at the head.
    ASSERT_EQ(HistoryRecall("d", out, 1), 1);
    EXPECT_EQ(out, "dw 200");
    // Forwards: nothing newer matches; the position goes to the head, from
    // where a forward search starts at the tail.
    EXPECT_EQ(HistoryRecall("d", out, 0), 0);
    ASSERT_EQ(HistoryRecall("d", out, 0), 1);
    EXPECT_EQ(out, "d 100");
    // A prefix nothing matches.
    EXPECT_EQ(HistoryRecall("q", out, 1), 0);
}

TEST(History, RingDropsWholeOldestLinesWhenFull) {
    SessionScope s;
    // 100 lines of 20 bytes (19 characters and a NUL) are 2000 bytes: the
    // ring keeps the newest 70 whole.
    for (int i = 0; i < 100; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "line %03d ..........", i);
        HistoryStore(line);
    }
    EXPECT_TRUE(HistoryRingValid());
    auto all = HistoryMatches("");
    ASSERT_EQ(all.size(), 70u);
    EXPECT_EQ(all.front(), "line 099 ..........");
    EXPECT_EQ(all.back(), "line 030 ..........");
    for (const auto& l : all) EXPECT_EQ(l.size(), 19u);
    // Lines of odd length wrap across the end of the ring and stay whole.
    for (int i = 0; i < 50; ++i) HistoryStore(std::string(7 + i % 13, static_cast<char>('a' + i % 26)));
    EXPECT_TRUE(HistoryRingValid());
    for (const auto& l : HistoryMatches("")) {
        ASSERT_FALSE(l.empty());
        if (l.rfind("line ", 0) == 0) {
            EXPECT_EQ(l.size(), 19u) << l;
        } else {
            EXPECT_EQ(l.find_first_not_of(l[0]), std::string::npos) << l;
        }
    }
}

TEST(History, ValidityCheckRejectsDamagedIndicesAndLines) {
    SessionScope s;
    HistoryStore("abc");
    EXPECT_TRUE(HistoryRingValid());
    auto& h = Input().History;
    const auto good = h;
    h.head = 1400;
    EXPECT_FALSE(HistoryRingValid());
    h = good;
    h.nonEmpty = 7;
    EXPECT_FALSE(HistoryRingValid());
    h = good;
    Input().HistoryRing[3] = 'x';  // the line's NUL overwritten
    EXPECT_FALSE(HistoryRingValid());
}

}  // namespace
}  // namespace orv
