// The memo's page keys over a short text.
#include <gtest/gtest.h>

#include "views/memo/memo_page.h"

namespace orv::views {
namespace {

TEST(MemoPage, PagesKeepTheColumnCutToTheLine) {
    // Ten lines; the last one is short.
    const std::vector<int> lengths{20, 20, 20, 20, 20, 20, 20, 20, 20, 3};
    struct Case {
        const char* name;
        MemoView from;
        bool down;
        MemoView to;
    };
    const Case cases[] = {
        {"down a page of rows less one", {0, 1, 12}, true, {3, 4, 12}},
        {"down on the last page: the last line, same column cut", {6, 7, 12}, true, {6, 9, 3}},
        {"down from the last line stays", {6, 9, 2}, true, {6, 9, 2}},
        {"up to the top", {2, 3, 5}, false, {0, 0, 5}},
        {"up a page", {6, 8, 7}, false, {3, 5, 7}},
    };
    for (const Case& c : cases) {
        const MemoView v = MemoPage(lengths, c.from, 4, c.down);
        EXPECT_EQ(v.firstLine, c.to.firstLine) << c.name;
        EXPECT_EQ(v.caretLine, c.to.caretLine) << c.name;
        EXPECT_EQ(v.caretColumn, c.to.caretColumn) << c.name;
    }
    // A one-row pad still moves a line at a time.
    EXPECT_EQ(MemoPage(lengths, {0, 0, 0}, 1, true).caretLine, 1);
}

}  // namespace
}  // namespace orv::views
