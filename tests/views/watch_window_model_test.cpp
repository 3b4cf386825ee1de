/*
 * Checks which commands the watch and local windows offer and how they answer when a command is
 * refused. WatchStates and LocalStates work out the offer from the text of the cursor line, a
 * count and whether the target runs. TreeWindowModel answers commands, keys and characters with
 * ViewActions that depend on the watch count and the run state in the shared Watch() and Run()
 * objects, so the last test changes those two between calls.
 */
#include "views/watch/watch_window_model.h"

#include <gtest/gtest.h>

#include "engine/session.h"
#include "program/watch/watch_state.h"
#include "target/run/run_state.h"

namespace orv::views {
namespace {

struct StateCase {
    const char* name;
    std::string line;
    int watches;
    bool running;
    WatchCommandStates expected;
};

// watch, inspect, remove, removeAll, add, elements
TEST(WatchWindowModel, CommandsFollowTheCursorLineAndTheWatchCount) {
    const std::string watchLine = " 3|+probe = {...}";
    const std::string plainWatch = " 1| ticks = 5";
    const std::string memberLine = "    +name = \"probe\"";
    const std::string elementLine = "      [2] = 0";
    // A line with a number and a bar is a watch: it can be removed but not watched again, and for
    // member and element lines it is the other way round. Elements needs the + mark. Sixteen
    // watches take away watch and add, an empty window keeps add alone, and a running target takes
    // away everything.
    const StateCase cases[] = {
        {"an openable watch line", watchLine, 3, false, {false, true, true, true, true, true}},
        {"a plain watch line", plainWatch, 3, false, {false, true, true, true, true, false}},
        {"an openable member line", memberLine, 3, false, {true, true, false, true, true, true}},
        {"an element line", elementLine, 3, false, {true, true, false, true, true, false}},
        {"sixteen watches", elementLine, 16, false, {false, true, false, true, false, false}},
        {"no watches", "", 0, false, {false, false, false, false, true, false}},
        {"the target runs", watchLine, 3, true, {false, false, false, false, false, false}},
    };
    for (const StateCase& c : cases) {
        const WatchCommandStates s = WatchStates(c.line, c.watches, c.running);
        EXPECT_EQ(s.watch, c.expected.watch) << c.name;
        EXPECT_EQ(s.inspect, c.expected.inspect) << c.name;
        EXPECT_EQ(s.remove, c.expected.remove) << c.name;
        EXPECT_EQ(s.removeAll, c.expected.removeAll) << c.name;
        EXPECT_EQ(s.add, c.expected.add) << c.name;
        EXPECT_EQ(s.elements, c.expected.elements) << c.name;
    }
}

TEST(WatchWindowModel, LocalCommandsNeedLinesAndAStoppedTarget) {
    EXPECT_TRUE(LocalStates("  +p = {...}", 3, false).elements);
    EXPECT_TRUE(LocalStates("  level = 4", 3, false).watchInspect);
    // Without the + mark the line has no elements to open, though watch and inspect still work on
    // it.
    EXPECT_FALSE(LocalStates("  level = 4", 3, false).elements);
    EXPECT_FALSE(LocalStates("", 0, false).watchInspect);
    EXPECT_FALSE(LocalStates("  +p = {...}", 3, true).elements);
}

// Sixteen watches: Ins and its menu command beep without the dialog. While
// the target runs every command of both windows is refused with the status
// text and does nothing else.
TEST(WatchWindowModel, SixteenWatchesBeepAndARunningTargetRefusesEveryCommand) {
    // Declared first, so it is destroyed after both models.
    SessionScope session;
    TreeWindowModel watch(LineTreeKind::Watch);
    TreeWindowModel local(LineTreeKind::Local);
    const ViewActions dialog{ViewAction::Dialog(kDialogWatchAdd, -1)};
    const ViewActions beep{ViewAction::BeepAction()};
    Watch().WatchCount = 3;
    EXPECT_EQ(watch.RunCommand(kCmWatchAdd), dialog);
    EXPECT_EQ(watch.Key(ListKey::Insert, 0), dialog);
    Watch().WatchCount = kWatchMax;
    EXPECT_EQ(watch.RunCommand(kCmWatchAdd), beep);
    EXPECT_EQ(watch.Key(ListKey::Insert, 0), beep);

    // WatchCount is still kWatchMax here, so a status instead of a beep for kCmWatchAdd shows that
    // the run check comes before the count check.
    orv::Run().RunState |= kRunRunning;
    const ViewActions refused{ViewAction::Status(kStatusRefusedWhileRunning)};
    for (uint16_t id : {kCmInspectIt, kCmWatchIt, kCmWatchDelete, kCmWatchDeleteAll, kCmWatchAdd, kCmWatchElements})
        EXPECT_EQ(watch.RunCommand(id), refused) << id;
    for (uint16_t id : {kCmInspectIt, kCmWatchIt, kCmLocalOffset, kCmLocalElements})
        EXPECT_EQ(local.RunCommand(id), refused) << id;
    EXPECT_EQ(watch.Char(9), refused);
    EXPECT_EQ(local.Char(23), refused);
    // F9 in the local window must be refused before it can change ShowLocation.
    const bool located = Watch().ShowLocation;
    EXPECT_EQ(local.Key(ListKey::F9, 0), refused);
    EXPECT_EQ(Watch().ShowLocation, located);
}

}  // namespace
}  // namespace orv::views
