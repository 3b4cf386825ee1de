/*
 * Plays keys, control characters, scroll positions and item jumps into a ListModel and compares
 * the top item, the cursor, the drawn rows and the returned actions. A small subclass supplies the
 * item count and the line texts, so the expected numbers follow from the count and the window
 * height alone. Position() is the shared state: the tests read results from it and also write to
 * it to set header rows, activity or a match. When a test changes the count, it calls Refresh
 * before it looks again.
 */
#include "views/list_model.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::views {
namespace {

// Items "item N", as many as count says.
class NumberedList : public ListModel {
public:
    explicit NumberedList(uint64_t items, int kind = 0) : ListModel(kind), count(items) {}
    uint64_t CountItems() override { return count; }
    // An item past the end leaves text as it was and reports a hidden line; valid items run from 0
    // to count - 1.
    int LineText(uint64_t item, std::string& text) override {
        if (item >= count) return kLineHidden;
        text = "item " + std::to_string(item);
        return kLineNormal;
    }
    // Public so that a test can shrink or grow the list behind the model.
    uint64_t count;
};

struct MoveCase {
    const char* name;
    uint64_t items;
    std::string keys;   // d down, u up, n page down, p page up, T ^Q^R, B ^Q^C
    // Item index of the first row. The cursor's item is top plus cursorRow: six downs end at 2 + 4
    // = 6.
    int64_t top;
    int cursorRow;
};

TEST(ListModel, KeySequencesMoveTheTopAndTheCursor) {
    // The window has five rows, so the last possible top is items - 5, or 0 for shorter lists.
    // With 7 items the first page down is cut from 5 to 2 and the second changes nothing. In
    // "nddp" the top goes 0, 5, 0 while the cursor row stays at 2.
    const MoveCase cases[] = {
        {"empty list", 0, "dddn", 0, 0},
        {"down within the window", 20, "ddd", 0, 3},
        {"down past the last row scrolls", 20, "dddddd", 2, 4},
        {"down stops at the last item", 3, "ddddd", 0, 2},
        {"page down keeps the cursor row", 20, "dn", 5, 1},
        {"page down near the end", 7, "nn", 2, 0},
        {"page up stops at the top", 20, "nddp", 0, 2},
        {"quote R goes to the top", 20, "nnT", 0, 0},
        {"quote C goes to the last page", 20, "B", 15, 0},
        {"up at the top stays", 20, "uu", 0, 0},
    };
    for (const MoveCase& c : cases) {
        NumberedList list(c.items);
        list.Resize(5, 40);
        for (char k : c.keys) {
            switch (k) {
            case 'd': list.Key(ListKey::Down); break;
            case 'u': list.Key(ListKey::Up); break;
            case 'n': list.Key(ListKey::PageDown); break;
            case 'p': list.Key(ListKey::PageUp); break;
            // Control codes are the letter's place in the alphabet: Q is 17, R is 18, C is 3. The
            // prefix has to arrive first.
            case 'T': list.Char(17); list.Char(18); break;
            case 'B': list.Char(17); list.Char(3); break;
            }
        }
        EXPECT_EQ(list.Position().TopItem, c.top) << c.name;
        EXPECT_EQ(list.Position().CursorRow, c.cursorRow) << c.name;
    }
}

// The list ends at top 15, row 4, item 19. With 8 items left the last top is 8 - 5 = 3, and row 4
// then holds item 7.
TEST(ListModel, RefreshAfterItemsWereRemovedPutsTheCursorOnTheNewLastItem) {
    NumberedList list(20);
    list.Resize(5, 40);
    list.Char(17);
    list.Char(3);
    for (int i = 0; i < 4; ++i) list.Key(ListKey::Down);
    EXPECT_EQ(list.Position().CursorItem(), 19u);
    list.count = 8;
    list.Refresh();
    EXPECT_EQ(list.Position().TopItem, 3);
    EXPECT_EQ(list.Position().CursorItem(), 7u);
}

// A third of nine rows is three, so item 50 gets top 47. Rows 47 to 55 then show, which includes
// 52.
TEST(ListModel, FarFindResultShowsOneThirdDown) {
    NumberedList list(100);
    list.Resize(9, 40);
    list.GoToItem(50);
    EXPECT_EQ(list.Position().TopItem, 47);
    EXPECT_EQ(list.Position().CursorItem(), 50u);
    list.GoToItem(52);   // visible: only the cursor moves
    EXPECT_EQ(list.Position().TopItem, 47);
    EXPECT_EQ(list.Position().CursorItem(), 52u);
}

// Scroll positions run from 0 to 1000 over the possible tops, count - rows. The shift needs a
// 64-bit one, because 1 << 32 does not fit an int.
TEST(ListModel, ScrollMappingHoldsAboveTwoBillionItems) {
    NumberedList list(uint64_t{1} << 32);
    list.Resize(10, 40);
    list.ScrollToPosition(500);
    EXPECT_EQ(list.Position().TopItem, static_cast<int64_t>(((uint64_t{1} << 32) - 10) / 2));
    EXPECT_EQ(list.ScrollPosition(), 500);
    list.ScrollToPosition(1000);
    EXPECT_EQ(list.ScrollPosition(), 1000);
}

TEST(ListModel, ScrollArrowsMoveTheListAndKeepTheCursorOnItsItem) {
    NumberedList list(20);
    list.Resize(5, 40);
    EXPECT_FALSE(list.ScrollLineUp());   // at the top already
    list.Key(ListKey::Down);
    // The cursor keeps item 1, so its row changes from 1 to 0 here and back to 1 on the way up.
    ASSERT_TRUE(list.ScrollLineDown());
    EXPECT_EQ(list.Position().TopItem, 1);
    EXPECT_EQ(list.Position().CursorItem(), 1u);
    ASSERT_TRUE(list.ScrollLineUp());
    EXPECT_EQ(list.Position().TopItem, 0);
    EXPECT_EQ(list.Position().CursorItem(), 1u);
    list.Char(17);
    list.Char(3);
    EXPECT_FALSE(list.ScrollLineDown());   // the last page shows
}

TEST(ListModel, MinimumRowsAreTheHeaderAndTwoOrTheItems) {
    NumberedList list(0);
    list.Position().HeaderRows = 1;
    list.Resize(5, 40);
    EXPECT_EQ(list.MinimumRows(), 3);
    // Two items need fewer rows than header plus two, so the item count wins; an empty list still
    // asks for three.
    list.count = 2;
    list.Refresh();
    EXPECT_EQ(list.MinimumRows(), 2);
    list.count = 50;
    list.Refresh();
    EXPECT_EQ(list.MinimumRows(), 3);
}

TEST(ListModel, RowsArePaddedAndMarkTheCursorAndTheMatch) {
    NumberedList list(4);
    list.Resize(3, 12);
    list.Position().Active = true;
    list.Key(ListKey::Down);
    RowCells row = list.Row(1);
    EXPECT_EQ(row.text, "item 1      ");
    EXPECT_EQ(row.attribute, kLineCursor);
    EXPECT_EQ(row.textLength, 6);
    EXPECT_EQ(list.Row(0).attribute, kLineNormal);
    list.Position().Active = false;
    EXPECT_EQ(list.Row(1).attribute, kLineNormal);

    list.Position().MatchItem = 1;   // item 0
    // Column 40 lies outside the 12 cells, so the last three, 9 to 11, become the match mark.
    list.Position().MatchColumn = 40;
    row = list.Row(0);
    EXPECT_EQ(row.text.substr(9), ">>>");
    EXPECT_EQ(row.attributes[9], kCellMatch);
    EXPECT_EQ(row.attributes[8], kLineNormal);
    EXPECT_EQ(list.Row(5).attribute, kLineHidden);
}

TEST(ListModel, KeysQueueRunKeysAndFrameOperations) {
    NumberedList list(4);
    list.Resize(3, 12);
    // Whole action lists are compared, so an extra queued action fails too.
    EXPECT_EQ(list.Key(ListKey::F5), ViewActions{ViewAction::RunKeyAction(kRunKeyGo)});
    EXPECT_EQ(list.Key(ListKey::F10), ViewActions{ViewAction::RunKeyAction(kRunKeyStep)});
    EXPECT_EQ(list.Char(27), ViewActions{ViewAction::RunKeyAction(kRunKeyBreak)});
    EXPECT_EQ(list.Key(ListKey::F2, kModCtrl), ViewActions{ViewAction::Frame(kFramePreviousWindow)});
    EXPECT_EQ(list.Key(ListKey::Insert, kModCtrl), ViewActions{ViewAction::Frame(kFramePageCopy)});
    EXPECT_EQ(list.Key(ListKey::F4, kModCtrl), ViewActions{ViewAction::Frame(kFrameFindNext)});
    // The History window opens its popup menu with F10.
    NumberedList history(4, 8);
    EXPECT_EQ(history.Key(ListKey::F10), ViewActions{ViewAction::Frame(kFramePopupMenu)});
    // Ctrl+Alt keys belong to the frame's window shortcuts.
    EXPECT_TRUE(list.Key(ListKey::F5, kModCtrl | kModAlt).empty());
    // Any other character clears the ^Q prefix.
    list.Char(17);
    list.Char('x');
    list.Char(18);
    EXPECT_FALSE(list.Position().QuotePrefix);
}

}  // namespace
}  // namespace orv::views
