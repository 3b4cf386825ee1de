// The Break window's model over the breakpoint table: the cursor entry read
// from a line, the 0x8300 words of toggle, delete and delete all, the menu
// states and texts, when a breakpoint may be added (counting breakpoints,
// not window lines), the cursor on the last line after an add, and every
// command refused while the target runs.
#include <gtest/gtest.h>

#include <string>

#include "engine/host/api/engine_verbs.h"
#include "engine/session_state.h"
#include "engine/string_table.h"
#include "program/load_test_support.h"
#include "resources/string_names.h"
#include "target/run/breakpoints.h"
#include "target/run/run_state.h"
#include "target/settings/probe_settings.h"
#include "target/settings/settings_state.h"
#include "views/breaks/break_view.h"

namespace orv::views {
namespace {

using testing_support::LoadTest;

TEST(BreakCursorLine, EntryAndEnableBitFromTheText) {
    const struct {
        const char* text;
        int line;
        int entry;
        bool enabled;
    } rows[] = {
        {"  1  E  00010000 main           :     1 :", 1, 1, true},
        {" 12  D  00010040 scale          :     3 :x", 12, 12, false},
        {" B   E  Read 00020000", 9, 9, true},
        {" NO E/D Address                   Pass  Command", 0, 0, false},
        {"", 4, 0, false},
    };
    for (const auto& r : rows) {
        const BreakCursorEntry e = ParseCursorLine(r.text, r.line);
        EXPECT_EQ(e.entry, r.entry) << r.text;
        EXPECT_EQ(e.enabled, r.enabled) << r.text;
        EXPECT_EQ(e.Word(), (r.enabled ? 0x8000 : 0) | r.entry) << r.text;
    }
    // The entry sits in the low byte and the action in the high bits. Toggle adds no bit, and an
    // entry of 0x105 is cut to 0x05 so that it cannot spill into the action bits.
    EXPECT_EQ(BreakActionWord(3, kBreakDelete), 0x4003u);
    EXPECT_EQ(BreakActionWord(0x105, kBreakToggle), 0x05u);
}

// Shared by the test bodies and AccessCount, which takes no argument to carry it; SetUp puts it
// back to 0 before each test.
int g_accessEvents = 0;
// Index 0 is the section's header and the indexes after it are events. AccessCount leaves the
// header out, so the section fills one line more than the count.
std::string AccessLine(int index) { return index == 0 ? " Access break" : " B  E  Read event"; }
int AccessCount() { return g_accessEvents; }

class BreakViewTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        g_accessEvents = 0;
        // Stubs stand in for the real access-break lines so that a test picks the number of events
        // itself.
        SetAccessBreakLines(&AccessLine, &AccessCount);
    }
    void TearDown() override {
        // The hooks outlive the fixture, so the real functions go back in before the next test.
        SetAccessBreakLines(&AccessBreakWindowLine, &AccessBreakEventCount);
        LoadTest::TearDown();
    }
    // n breakpoints, every other one disabled.
    void SetBreakpoints(int n) {
        BreakpointState& b = Breaks();
        for (int i = 0; i < n; ++i) {
            b.BreakpointTable[static_cast<size_t>(i)].Address = 0x10000 + 4 * static_cast<uint32_t>(i);
            b.BreakpointTable[static_cast<size_t>(i)].State = (i % 2) ? kBreakDisabled : kBreakEnabled;
        }
        b.BreakpointCount = static_cast<int16_t>(n);
    }
    // The result refers into menu, so with a temporary menu it must be used within the same
    // expression. An unknown id records a failure and returns a static empty command, which keeps
    // the reference valid.
    static const MenuCommand& Command(const std::vector<MenuCommand>& menu, uint16_t id) {
        for (const MenuCommand& c : menu)
            if (c.action == id) return c;
        static MenuCommand none;
        ADD_FAILURE() << id;
        return none;
    }
    // With TopItem at 0 the window row equals the item index, so row 2 is breakpoint 2.
    void PutCursor(BreakView& v, uint16_t row) {
        v.Position().TopItem = 0;
        v.Position().CursorRow = row;
    }
};

TEST_F(BreakViewTest, LinesAndTheWordsOfEachLineAction) {
    SetBreakpoints(2);
    g_accessEvents = 1;
    BreakView v;
    v.Resize(10, 80);
    ASSERT_EQ(v.Position().ItemCount, 5u);   // header, 2 breakpoints, access header, 1 event
    EXPECT_EQ(v.Row(0).text.substr(0, 8), " NO E/D ");
    EXPECT_EQ(v.Row(1).text.substr(0, 6), "  1  E");
    EXPECT_EQ(v.Row(2).text.substr(0, 6), "  2  D");

    PutCursor(v, 2);
    EXPECT_EQ(v.Key(ListKey::F9), ViewActions{ViewAction::Command(kCmdBreakAction, {}, 0x0002)});
    EXPECT_EQ(v.Key(ListKey::Delete), ViewActions{ViewAction::Command(kCmdBreakAction, {}, 0x4002)});
    EXPECT_EQ(v.Key(ListKey::Enter), ViewActions{ViewAction::Command(kCmdBreakAction, {}, 0x0002)});
    // Here 0x8000 is F3's own bit, not the enable state: entry 2 is disabled and F9 sends it as
    // plain 0x0002.
    EXPECT_EQ(v.Key(ListKey::F3), ViewActions{ViewAction::Command(kCmdBreakAction, {}, 0x8002)});
    PutCursor(v, 4);   // the access-break event
    // An event is named by its window line, not by its index in the section: two breakpoints and
    // two headers put the first event at 4.
    EXPECT_EQ(v.RunCommand(kBreakCmdToggle), ViewActions{ViewAction::Command(kCmdBreakAction, {}, 0x0004)});

    // The header and the access-break header name no entry.
    for (uint16_t row : {0, 3}) {
        PutCursor(v, row);
        EXPECT_EQ(v.RunCommand(kBreakCmdToggle), ViewActions{ViewAction::BeepAction()}) << row;
        EXPECT_EQ(v.RunCommand(kBreakCmdDelete), ViewActions{ViewAction::BeepAction()}) << row;
        // Enter on a header line is silently ignored, whereas toggle and delete answer with a
        // beep.
        EXPECT_TRUE(v.Key(ListKey::Enter).empty()) << row;
        EXPECT_FALSE(Command(v.Commands(), kBreakCmdToggle).enabled) << row;
    }
}

TEST_F(BreakViewTest, ToggleTextFollowsTheEntryUnderTheCursor) {
    SetBreakpoints(2);
    BreakView v;
    v.Resize(10, 80);
    PutCursor(v, 1);
    // The text names what the toggle will do, so the enabled entry 1 offers Disable.
    EXPECT_EQ(Command(v.Commands(), kBreakCmdToggle).text, StringTableEntry(str::kMenuDisable));
    PutCursor(v, 2);
    EXPECT_EQ(Command(v.Commands(), kBreakCmdToggle).text, StringTableEntry(str::kMenuEnable));
    EXPECT_TRUE(Command(v.Commands(), kBreakCmdSave).enabled);
    EXPECT_FALSE(Command(v.Commands(), kBreakCmdLoad).enabled);
    EXPECT_EQ(v.RunCommand(kBreakCmdLoad), ViewActions{ViewAction::BeepAction()});
    // Keeping a saved text is what opens Load; the same view sees it at its next Commands() call.
    KeepSavedBreakpointText("BP 10000\r\n");
    EXPECT_TRUE(Command(v.Commands(), kBreakCmdLoad).enabled);
    const ViewActions load = v.Key(ListKey::F6);
    // Load is two actions in this order, the trapped request and then the command. The size is
    // asserted first because the lines below index into the result.
    ASSERT_EQ(load.size(), 2u);
    EXPECT_EQ(load[0], ViewAction::Trapped(9, {}));
    EXPECT_EQ(load[1], ViewAction::Command(kCmdBreakAction, {}, 0x2001));
    EXPECT_EQ(v.Key(ListKey::F4), ViewActions{ViewAction::Trapped(10, {})});
}

// The access-break events as the BH settings list them.
TEST_F(BreakViewTest, AccessBreakEventsFollowTheBreakpoints) {
    // Replaces the stubs from SetUp, since this test reads the lines built from the settings.
    SetAccessBreakLines(&AccessBreakWindowLine, &AccessBreakEventCount);
    SetBreakpoints(1);
    SettingsState& st = Settings();
    st.EventCount = 1;
    st.Events[0].state = 130;
    st.Events[0].address = 0x1000;
    st.Events[0].space = 1;
    BreakView v;
    v.Resize(10, 80);
    ASSERT_EQ(v.Position().ItemCount, 4u);
    EXPECT_EQ(v.Row(2).text.substr(0, 24), " NO E/D Address  Mode   ");
    EXPECT_EQ(v.Row(3).text.substr(0, 21), " BH1   E 00001000 MEM");
    PutCursor(v, 3);
    EXPECT_EQ(v.RunCommand(kBreakCmdDelete), ViewActions{ViewAction::Command(kCmdBreakAction, {}, 0x4003)});
}

// Fifteen breakpoints can be set whatever the access-break section holds
// (counting window lines would have stopped at 13).
TEST_F(BreakViewTest, AddIsOpenWhileFewerThanFifteenBreakpointsExist) {
    const struct {
        int breakpoints;
        int events;
        bool open;
    } rows[] = {{0, 0, true}, {13, 0, true}, {14, 3, true}, {14, 0, true}, {15, 0, false}, {15, 4, false}};
    // 14 breakpoints with 3 events fill 19 lines and adding stays open, while 15 with none fill 17
    // and it is closed.
    for (const auto& r : rows) {
        SetBreakpoints(r.breakpoints);
        g_accessEvents = r.events;
        BreakView v;
        v.Resize(10, 80);
        EXPECT_EQ(Command(v.Commands(), kBreakCmdAdd).enabled, r.open) << r.breakpoints << "/" << r.events;
        const ViewActions add = v.Key(ListKey::Insert);
        if (r.open)
            EXPECT_EQ(add, ViewActions{ViewAction::Dialog(kBreakpointDialogId, 0)}) << r.breakpoints;
        else
            EXPECT_EQ(add, ViewActions{ViewAction::BeepAction()}) << r.breakpoints;
    }
}

TEST_F(BreakViewTest, AnAddPutsTheCursorOnTheLastLine) {
    SetBreakpoints(12);
    BreakView v;
    v.Resize(5, 80);
    SetBreakpoints(13);
    // The table changed behind the view, so it has to count again. 13 breakpoints and two headers
    // make 15 lines; with 5 rows the top becomes 15 - 5 = 10 and the cursor row 4, which is item
    // 14.
    v.Recount(true);
    EXPECT_EQ(v.Position().ItemCount, 15u);
    EXPECT_EQ(v.Position().TopItem, 10);
    EXPECT_EQ(v.Position().CursorRow, 4);
    EXPECT_EQ(v.Row(4).text.substr(0, 13), " Access break");
    SetBreakpoints(1);
    // Three lines fit the window, so the top returns to 0 and the cursor stands on row 2.
    v.Recount(true);
    EXPECT_EQ(v.Position().TopItem, 0);
    EXPECT_EQ(v.Position().CursorRow, 2);
}

// Three breakpoints, a saved text and the cursor on an entry would leave add, toggle, delete and
// load open, so their refusal can only come from the run state.
TEST_F(BreakViewTest, EverythingIsRefusedWhileTheTargetRuns) {
    SetBreakpoints(3);
    KeepSavedBreakpointText("BP 10000\r\n");
    BreakView v;
    v.Resize(10, 80);
    PutCursor(v, 1);
    orv::Run().RunState |= kRunRunning;
    const ViewActions refused{ViewAction::Status(status::kCommandUnavailable)};
    for (uint16_t id : {461, 462, 463, 464, 465, 466, 467}) EXPECT_EQ(v.RunCommand(id), refused) << id;
    for (ListKey k : {ListKey::Insert, ListKey::Delete, ListKey::Enter, ListKey::F3, ListKey::F4, ListKey::F6,
                      ListKey::F7, ListKey::F9})
        EXPECT_EQ(v.Key(k), refused) << static_cast<int>(k);
    for (const MenuCommand& c : v.Commands()) EXPECT_FALSE(c.enabled) << c.action;
    // The refusal reaches the status bar as the engine's own status text.
    EXPECT_TRUE(RunViewAction(host_, refused[0]));
    EXPECT_EQ(TakeStatusText(), StringTableEntry(728));
    // The run state lives outside the view and would leak into later tests. The checks above are
    // EXPECTs, so this line is reached even when one of them fails.
    orv::Run().RunState &= ~kRunRunning;
    EXPECT_EQ(Breaks().BreakpointCount, 3);
}

}  // namespace
}  // namespace orv::views
