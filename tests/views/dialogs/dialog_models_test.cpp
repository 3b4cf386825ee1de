// The dialogs' Qt-free side: the combo-box histories, where a dialog opens,
// the texts the dialogs build, and the colour dialog's model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/session.h"
#include "resources/string_names.h"
#include "views/dialogs/centre_over_frame.h"
#include "views/dialogs/colour_model.h"
#include "views/dialogs/combo_field.h"
#include "views/dialogs/dialog_state.h"
#include "views/dialogs/engine_dialogs.h"
#include "views/dialogs/list_dialogs.h"
#include "views/dialogs/text_dialogs.h"
#include "views/frame/window_kind.h"

namespace orv {
namespace {

// Exercises the dialog logic as plain calls and value comparisons, with no window opened. An
// expression model takes its edit text from a shared history when it is built and adds to that
// history only through Ok, so those tests build a model, edit it and compare the store afterwards,
// inside a session fixture. The placement, breakpoint text, list and colour tests work on values
// passed in; the colour model collects edits across several entries until Commit writes them to a
// layout table.
TEST(AddComboHistory, NewestFirstThirtyAtMostNoDuplicatesCutAtTwentyNineBytes) {
    ComboHistory h;
    for (int i = 1; i <= 30; ++i) AddComboHistory(h, "e" + std::to_string(i));
    ASSERT_EQ(h.Entries().size(), 30u);
    EXPECT_EQ(h.Newest(), "e30");
    // An entry already listed moves to the top; the list does not grow.
    AddComboHistory(h, "e5");
    EXPECT_EQ(h.Entries().size(), 30u);
    EXPECT_EQ(h.Entries()[0], "e5");
    EXPECT_EQ(h.Entries()[1], "e30");
    // The 31st distinct entry pushes out the oldest.
    AddComboHistory(h, "new");
    // The list stood at e5, e30, e29 and so on down to e1, because e5 had moved up. Adding one
    // more drops e1 from the end and leaves e2 last.
    EXPECT_EQ(h.Entries().size(), 30u);
    EXPECT_EQ(h.Entries().back(), "e2");
    EXPECT_EQ(std::count(h.Entries().begin(), h.Entries().end(), "e1"), 0);

    // 28 bytes then a two-byte character: the cut keeps the 28 whole bytes.
    const std::string kanji = "\x88\x9F";   // cp932 two-byte character
    const std::string text = std::string(28, 'a') + kanji + "zz";
    EXPECT_EQ(AddComboHistory(h, text), std::string(28, 'a'));
    // 27 + 2 = 29 bytes, so here the character just fits and is kept. A cut that always dropped a
    // trailing two-byte character would fail on this line.
    EXPECT_EQ(AddComboHistory(h, std::string(27, 'a') + kanji + "zz"), std::string(27, 'a') + kanji);
    EXPECT_EQ(AddComboHistory(h, std::string(40, 'b')), std::string(29, 'b'));
}

// gtest builds a new fixture for each test, so each one gets its own SessionScope. The exact list
// comparisons below rely on the histories starting empty.
class DialogModels : public ::testing::Test {
protected:
    SessionScope session_;
};

TEST_F(DialogModels, AStoreChangesOnlyWhenTheDialogTakesTheText) {
    DialogHistory(kExpressionHistory).Add("ticks");
    {
        ExpressionModel cancelled(false);
        EXPECT_EQ(cancelled.text.edit, "ticks");
        cancelled.text.edit = "mode";
        // Cancel: the model goes, the store stays.
    }
    EXPECT_EQ(DialogHistory(kExpressionHistory).Entries(), std::vector<std::string>{"ticks"});
    // The flag selects the dialog's wording: true gives the Inspect caption, false the Watch
    // label. Both kinds share the expression history, which is why "ticks" is still listed behind
    // the new entry.
    ExpressionModel taken(true);
    taken.text.edit = "probe.level";
    EXPECT_EQ(taken.Ok(), "probe.level");
    EXPECT_EQ(DialogHistory(kExpressionHistory).Entries(), (std::vector<std::string>{"probe.level", "ticks"}));
    EXPECT_EQ(taken.Caption(), str::kInspectSetting);
    EXPECT_EQ(ExpressionModel(false).Label(), str::kMenuWatch);
}

TEST_F(DialogModels, FindTakesTheCallersDirectionAndAnEmptyTextCancels) {
    bool backward = true;
    // The constructor takes the flag by reference, keeps its value in the model and clears the
    // caller's variable. The direction comes back only when Ok writes it, as the second model
    // shows by turning false into true.
    FindModel find(backward);
    EXPECT_TRUE(find.backward);
    EXPECT_FALSE(backward) << "the caller's flag is handed over";
    find.text.edit = "";
    EXPECT_EQ(find.Ok(backward), DialogEnd::Cancel);
    FindModel again(backward);
    again.text.edit = "level";
    again.backward = true;
    EXPECT_EQ(again.Ok(backward), DialogEnd::Close);
    EXPECT_TRUE(backward);
    EXPECT_EQ(DialogHistory(kFindHistory).Newest(), "level");
}

TEST(CentreOverFrame, CentresThenKeepsTheDialogOnTheScreen) {
    const WindowRect screen{0, 0, 1280, 1000};
    struct Case {
        WindowRect frame;
        int width, height;
        WindowRect expected;
    };
    // Rectangles are left, top, right, bottom. In the first case the frame's centre is (500, 400),
    // so a 200 x 100 dialog starts at 500 - 100 = 400 and 400 - 50 = 350. In the third, centring
    // gives 1500 - 200 = 1300, which is pulled back to 1280 - 400 = 880. For the oversized dialog
    // the left and top limits must win over the right and bottom ones, or it would start at 1280 -
    // 1400 = -120.
    const Case cases[] = {
        {{100, 100, 900, 700}, 200, 100, {400, 350, 600, 450}},
        // Frame at each edge: the dialog is pushed back inside.
        {{-700, 100, 100, 700}, 400, 100, {0, 350, 400, 450}},
        {{1100, 100, 1900, 700}, 400, 100, {880, 350, 1280, 450}},
        {{100, -600, 900, 100}, 200, 300, {400, 0, 600, 300}},
        {{100, 900, 900, 1500}, 200, 300, {400, 700, 600, 1000}},
        // Larger than the screen: the top left corner stays reachable.
        {{100, 100, 900, 700}, 1400, 1100, {0, 0, 1400, 1100}},
    };
    for (const Case& c : cases) {
        const WindowRect r = CentreOverFrame(c.frame, c.width, c.height, screen);
        EXPECT_EQ(r, c.expected) << c.frame.Left << "," << c.frame.Top;
    }
    // A screen that does not start at 0 (a second monitor).
    EXPECT_EQ(CentreOverFrame({1300, 0, 1400, 100}, 200, 100, {1280, 0, 2560, 1024}),
              (WindowRect{1280, 0, 1480, 100}));
}

TEST(BreakpointText, CommaSeparatedWithoutATrailingCommaAndCut) {
    struct Case {
        std::string address, count, command, expected;
    };
    const std::string longCommand(200, 'c');
    // Each part is cut first and the joined text after that. The count keeps 29 bytes; the
    // 200-byte command becomes 126, and behind the four bytes of "1,1," only 127 - 4 = 123 of them
    // remain. An empty address still leaves its comma, so three bytes go to ",1," and 124 to the
    // command.
    const Case cases[] = {
        {"record", "2", "", "record,2"},
        {"record", "1", "? ticks", "record,1,? ticks"},
        {"1000", std::string(40, '9'), "", "1000," + std::string(29, '9')},
        // The command holds 126 bytes, the whole text 127.
        {"1", "1", longCommand, ("1,1," + std::string(123, 'c'))},
        {"", "1", std::string(126, 'c'), ("," + std::string(1, '1') + "," + std::string(124, 'c'))},
    };
    for (const Case& c : cases) {
        const std::string t = BreakpointText(c.address, c.count, c.command);
        EXPECT_EQ(t, c.expected) << c.command.size();
        EXPECT_LE(t.size(), 127u);
    }
    // A two-byte character at the 127-byte edge is dropped whole.
    const std::string kanji = "\x88\x9F";
    // The prefix and the 121 letters take 125 bytes, the first character fills bytes 126 and 127,
    // and the second lies wholly beyond the limit.
    std::string command = std::string(121, 'c') + kanji + kanji;   // 125 bytes
    const std::string t = BreakpointText("1", "1", command);       // "1,1," + 125 = 129
    EXPECT_EQ(t, "1,1," + std::string(121, 'c') + kanji);
}

TEST(HistoryListModel, NumbersHistoryLinesDownwardAndSelectsTheLast) {
    // With true the lines are numbered by their distance from the end, so of three entries the
    // first gets 3 and the last, which is preselected, gets 1. The numbers exist only in Lines();
    // entries keeps the bare text.
    const HistoryListModel history(true, {"N 10", "? ticks", "G"});
    EXPECT_EQ(history.Lines(), (std::vector<std::string>{"  3: N 10", "  2: ? ticks", "  1: G"}));
    EXPECT_EQ(history.selected, 2);
    EXPECT_EQ(history.Caption(), str::kCommandHistory);
    EXPECT_EQ(history.entries[1], "? ticks") << "the choice is the entry itself";
    const HistoryListModel symbols(false, {"record", "ticks"});
    EXPECT_EQ(symbols.Lines(), symbols.entries);
    EXPECT_EQ(symbols.selected, 0);
    EXPECT_EQ(symbols.Help(), 1012);
    // Many entries: numbers wider than three places still come first.
    std::vector<std::string> many(1200, "x");
    // Three places are a minimum width, so 1200 is printed in full.
    EXPECT_EQ(HistoryListModel(true, many).Lines().front(), "1200: x");
}

// Gives each of the 16 kinds its own AltText, so a colour copied from one kind to another can be
// told from one left alone. The low byte is red: from kind 1 on the sum carries into green, and
// kind 12 gets 0x00010B.
LayoutTable Colours() {
    LayoutTable t{};
    for (int k = 0; k < 16; ++k) {
        t[static_cast<size_t>(k)].Background = 0xFFFFFF;
        t[static_cast<size_t>(k)].Text = 0x000000;
        t[static_cast<size_t>(k)].AltText = 0x0000FF + static_cast<uint32_t>(k);
    }
    return t;
}

TEST(ColourModel, EntriesSelectionAndScrollSteps) {
    LayoutTable layouts = Colours();
    EXPECT_EQ(ColourModel::EntryString(0), str::kKeyWatchWindow);
    EXPECT_EQ(ColourModel::EntryString(1), str::kColourWatchText);
    // Entries come in pairs per window kind, the window at twice the kind and its text one higher:
    // 24 / 2 = 12 is the code window. Its line number colour is an extra entry at the end.
    EXPECT_EQ(ColourModel::EntryString(24), str::kKeyWatchWindow + kWindowCode);
    EXPECT_EQ(ColourModel::EntryString(25), str::kColourCodeText);
    EXPECT_EQ(ColourModel::EntryString(kColourEntries - 1), str::kColourCodeLineNumber);

    // The second code window active: the code window's entry.
    EXPECT_EQ(ColourModel(layouts, kWindowCode1).SelectedEntry(), 24);
    EXPECT_EQ(ColourModel(layouts, -1).SelectedEntry(), 0);

    ColourModel m(layouts, kWindowMemory);
    EXPECT_EQ(m.SelectedEntry(), 2);
    m.Select(3);
    EXPECT_EQ(m.Kind(), kWindowMemory);
    EXPECT_EQ(m.Part(), kColourText);
    struct Step {
        int bar;
        ColourScroll action;
        int position;
        int expected;
    };
    // The steps run in order on one model, each starting from the value the last one left. Bars 0,
    // 1 and 2 are red, green and blue, and a page is 16: 250 + 16 is held at 255, and 255 - 16
    // gives 239. Thumb takes the position given, also held at 255. The bars end at 255, 238 and 1,
    // which makes 0x01EEFF.
    const Step steps[] = {
        {0, ColourScroll::LineUp, 0, 0},        // line up from 0 stays 0
        {0, ColourScroll::Thumb, 250, 250},
        {0, ColourScroll::PageDown, 0, 255},    // page down from 250 gives 255
        {0, ColourScroll::LineDown, 0, 255},
        {1, ColourScroll::Bottom, 0, 255},
        {1, ColourScroll::PageUp, 0, 239},
        {1, ColourScroll::LineUp, 0, 238},
        {2, ColourScroll::Thumb, 300, 255},
        {2, ColourScroll::Top, 0, 0},
        {2, ColourScroll::LineDown, 0, 1},
    };
    for (const Step& s : steps) EXPECT_EQ(m.Scroll(s.bar, s.action, s.position), s.expected);
    EXPECT_EQ(m.Colour(), 0x01EEFFu);
    EXPECT_EQ(m.Components(), (std::array<int, 3>{255, 238, 1}));
    m.Select(26);
    EXPECT_EQ(m.Kind(), kWindowCode);
    EXPECT_EQ(m.Part(), kColourAlt);
    EXPECT_EQ(m.SelectedEntry(), 26);
}

TEST(ColourModel, OkCarriesTheCodeColoursEvenWhenAnotherEntryIsChosen) {
    LayoutTable layouts = Colours();
    ColourModel m(layouts, kWindowWatch);
    m.Select(26);   // Code Line No.
    m.Scroll(0, ColourScroll::Thumb, 0x12);
    m.Select(1);    // Watch Text
    m.Scroll(2, ColourScroll::Thumb, 0x80);
    // Select only changes which entry the bars edit; changes made under entries 26 and 1 stay in
    // the model, so Commit finds both although a third entry is chosen.
    m.Select(0);    // Watch Window chosen at OK
    const std::vector<int> changed = m.Commit(layouts);
    EXPECT_EQ(changed, (std::vector<int>{kWindowWatch, kWindowHistory, kWindowCommand, kWindowCode, kWindowCode1}));
    EXPECT_EQ(layouts[kWindowWatch].Text, 0x800000u);
    EXPECT_EQ(layouts[kWindowCode].AltText, 0x000112u) << "red of 0x00010B set to 0x12";
    // The second code window and the history and command windows follow the code window's colours,
    // which is why Commit reports them as changed too. No kind starts out with 0x000112, so
    // finding it here proves the copy.
    for (int k : {kWindowCode1, kWindowHistory, kWindowCommand})
        EXPECT_EQ(layouts[static_cast<size_t>(k)].AltText, 0x000112u) << k;
    EXPECT_EQ(layouts[kWindowCode1].Background, layouts[kWindowCode].Background);
    // Untouched code colours leave the others alone.
    LayoutTable fresh = Colours();
    ColourModel other(fresh, kWindowMemory);
    // The model opens on the Memory window's own entry, so this changes only that kind's
    // background, and Commit reports a single kind.
    other.Scroll(0, ColourScroll::Top);
    EXPECT_EQ(other.Commit(fresh), std::vector<int>{kWindowMemory});
    EXPECT_EQ(fresh[kWindowHistory].AltText, 0x0000FFu + kWindowHistory);
    // The frame's record is never written.
    EXPECT_EQ(fresh[14].AltText, 0x0000FFu + 14);
}

TEST(ColourModel, SampleRowsShiftTheTextInvertRowTwoAndNumberCodeLines) {
    LayoutTable layouts = Colours();
    ColourModel watch(layouts, kWindowWatch);
    // The arguments are row, width in characters and sample text. The text is indented by the row
    // number and padded to the width: row 2 has two blanks, seven letters and three blanks, 12 in
    // all.
    const ColourSampleRow r0 = watch.SampleRow(0, 12, "ORVANTE");
    EXPECT_EQ(r0.text, "ORVANTE     ");
    EXPECT_TRUE(r0.margin.empty());
    EXPECT_EQ(r0.back, 0xFFFFFFu);
    const ColourSampleRow r2 = watch.SampleRow(2, 12, "ORVANTE");
    EXPECT_EQ(r2.text, "  ORVANTE   ");
    EXPECT_EQ(r2.back, 0x000000u);
    EXPECT_EQ(r2.textColour, 0xFFFFFFu);
    ColourModel code(layouts, kWindowCode);
    // Line numbers count from 1, so row 1 is numbered 0002. The margin takes AltText rather than
    // the text colour.
    const ColourSampleRow c1 = code.SampleRow(1, 20, "ORVANTE");
    EXPECT_EQ(c1.margin, "0002|");
    EXPECT_EQ(c1.marginText, layouts[kWindowCode].AltText);
    EXPECT_EQ(c1.text.substr(0, 8), " ORVANTE");
    // Row 2 inverts the margin as well: 0x00010B becomes 0xFFFEF4. The mask removes the top byte
    // that ~ sets in a 32-bit value.
    EXPECT_EQ(code.SampleRow(2, 20, "ORVANTE").marginText, ~layouts[kWindowCode].AltText & 0xFFFFFF);
}

}  // namespace
}  // namespace orv
