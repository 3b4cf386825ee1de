// The main menu's enablers and checks by state, the Run menu's mailbox
// words, the load command and its error box, the setup program's command
// and the tool-bar customisation model.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "resources/string_names.h"
#include "views/frame/project_state.h"
#include "views/frame/window_shortcuts.h"
#include "views/frame/window_kind.h"
#include "views/menu/load_command.h"
#include "views/menu/main_menu.h"
#include "views/menu/menu_commands.h"
#include "views/menu/menu_enablers.h"
#include "views/menu/setup_command.h"
#include "views/menu/tool_bar_model.h"
#include "views/text/text_keys.h"

namespace orv::views {
namespace {

// The common starting state: a program is loaded and the target stands still. Tests set single
// flags on top of it, so each case differs from it by little more than the flag under test.
MenuState Stopped(int activeKind = kWindowCommand) {
    MenuState s;
    s.activeChildKind = activeKind;
    s.programLoaded = true;
    return s;
}

TEST(MenuEnablers, RunCommandsFollowTheGoRuleAndTheActiveWindow) {
    struct Case {
        const char* name;
        MenuState state;
        // 406 407 411 412 413 414 415 416 417
        std::array<bool, 9> enabled;
    };
    MenuState running = Stopped(kWindowCode);
    running.targetRunning = true;
    MenuState busy = Stopped(kWindowCode);
    busy.engineBusy = true;
    MenuState inspect = Stopped(kWindowCode);
    inspect.inspectOpen = true;
    MenuState fresh = Stopped(kWindowCode1);
    fresh.programLoaded = false;
    // Come (412) and Breakpoint (417) need a code window, so they are off with the command window
    // active. A busy engine counts as a running target: Force Break is then the one command left.
    // An open inspect window leaves just the two load commands. Without a program Reload alone
    // goes off, while Go and the steps stay on.
    const Case cases[] = {
        {"stopped, code window", Stopped(kWindowCode), {1, 1, 1, 1, 1, 1, 1, 0, 1}},
        {"stopped, command window", Stopped(kWindowCommand), {1, 1, 1, 0, 1, 1, 1, 0, 0}},
        {"running", running, {0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"engine busy", busy, {0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"inspect open", inspect, {1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"nothing loaded yet, code-1", fresh, {1, 0, 1, 1, 1, 1, 1, 0, 1}},
    };
    const int ids[] = {kCmLoad, kCmReload, kCmGo, kCmCome, kCmTrace, kCmStep, kCmReturn, kCmForceBreak, kCmBreakpoint};
    for (const Case& c : cases)
        for (std::size_t i = 0; i < std::size(ids); ++i)
            EXPECT_EQ(CommandEnabled(ids[i], c.state), c.enabled[i]) << c.name << " " << ids[i];
}

TEST(MenuEnablers, SettingsTraceHistoryAndWindowCommands) {
    MenuState s = Stopped();
    EXPECT_TRUE(CommandEnabled(kCmTraceMode, s));
    EXPECT_TRUE(CommandEnabled(kCmActivateHistory, s));
    EXPECT_TRUE(CommandEnabled(kCmEmulationRom, s));
    // The flags set on s stay set to the end of the test. The commands in the loop below are
    // therefore checked with the trace unavailable and the target running at once.
    s.traceUnavailable = true;
    EXPECT_FALSE(CommandEnabled(kCmTraceMode, s));
    EXPECT_FALSE(CommandEnabled(kCmActivateHistory, s));
    EXPECT_TRUE(CommandEnabled(kCmTraceAddress, s));
    s.targetRunning = true;
    EXPECT_FALSE(CommandEnabled(kCmTraceAddress, s));
    EXPECT_FALSE(CommandEnabled(kCmCpuEnvironment, s));
    for (int always : {kCmColor, kCmFont, kCmHint, kCmAbout, kCmEnvironmentSetup, kCmActivateCode, kCmUserLayout1})
        EXPECT_TRUE(CommandEnabled(always, s)) << always;
    // Commands of the active window's own menu follow that window.
    EXPECT_FALSE(CommandEnabled(kCmPaste, s));
    // The active window hands in the ids it can carry out. Find Next is not among them, so it
    // stays off although Find is on.
    s.windowCommands = {kCmPaste, kCmFind};
    EXPECT_TRUE(CommandEnabled(kCmPaste, s));
    EXPECT_TRUE(CommandEnabled(kCmFind, s));
    EXPECT_FALSE(CommandEnabled(kCmFindNext, s));
}

TEST(MenuEnablers, CheckMarks) {
    MenuState s;
    // The hint has more modes than on and off: mode 1 shows no check mark, mode 2 does.
    s.hintMode = 1;
    EXPECT_FALSE(CommandChecked(kCmHint, s));
    EXPECT_FALSE(CommandChecked(kCmResize, s));
    s.hintMode = 2;
    s.resizeToggle = true;
    s.toolBarShown = true;
    EXPECT_TRUE(CommandChecked(kCmHint, s));
    EXPECT_TRUE(CommandChecked(kCmResize, s));
    EXPECT_TRUE(CommandChecked(kCmToolBar, s));
    // The window bar's flag was left unset, and Go has no checked state.
    EXPECT_FALSE(CommandChecked(kCmWindowBar, s));
    EXPECT_FALSE(CommandChecked(kCmGo, s));
}

TEST(MenuCommands, RunMenuPostsTheKeysOfTheCodeWindow) {
    struct Case {
        int command;
        // A character code, a key code and the modifiers, in that order. Force Break is the
        // character 27 (Esc) with no key code; the others are key codes with no character.
        MailboxWords words;
    };
    // Go is F5, so 97 + 5 = 102. Return uses the same key and differs by Ctrl alone.
    const Case cases[] = {
        // Function key n is key code 97 + n.
        {kCmGo, {0, 102, 0}},   {kCmCome, {0, 104, 0}},         {kCmTrace, {0, 105, 0}},
        {kCmStep, {0, 107, 0}}, {kCmReturn, {0, 102, kModCtrl}}, {kCmForceBreak, {27, 0, 0}},
        {kCmBreakpoint, {0, 106, 0}},
    };
    // Two steps are tested together: the menu command becomes a run key, and the run key becomes
    // the words to post.
    for (const Case& c : cases) EXPECT_EQ(RunControlWords(RunKeyOfCommand(c.command)), c.words) << c.command;
    // A command outside the Run menu maps to no run key.
    EXPECT_EQ(RunKeyOfCommand(kCmLoad), kRunNone);
}

// The ids do not map to kinds by a plain offset: 540 lies in the middle of the row and belongs to
// no window, which gives -1.
TEST(MenuCommands, WindowBarActivatesItsKind) {
    EXPECT_EQ(ActivatedWindowKind(531), kWindowWatch);
    EXPECT_EQ(ActivatedWindowKind(538), kWindowMemo);
    EXPECT_EQ(ActivatedWindowKind(539), kWindowHistory);
    EXPECT_EQ(ActivatedWindowKind(540), -1);
    EXPECT_EQ(ActivatedWindowKind(541), kWindowIO);
    EXPECT_EQ(ActivatedWindowKind(542), kWindowCommand);
    EXPECT_EQ(ActivatedWindowKind(543), kWindowCode);
    EXPECT_EQ(ActivatedWindowKind(544), kWindowCode1);
}

TEST(MainMenu, RunAtFourAndEveryCommandOnce) {
    const auto& menu = MainMenu();
    ASSERT_GT(menu.size(), static_cast<std::size_t>(kObjectMenuPosition));
    EXPECT_EQ(menu[kRunMenuPosition].items.front().command, kCmGo);
    // A multiset keeps duplicates, so an id that stands in two menus counts 2 and fails; a set
    // would hide it.
    std::multiset<int> seen;
    // The walk calls itself for nested menus, which a plain auto lambda cannot do by its own name,
    // hence std::function and the capture by reference. Entries with command 0 are not counted,
    // but their sub-items are still visited.
    const std::function<void(const std::vector<MenuItem>&)> walk = [&](const std::vector<MenuItem>& items) {
        for (const MenuItem& i : items) {
            if (i.command != 0) seen.insert(i.command);
            walk(i.items);
        }
    };
    for (const MenuPopup& p : menu) walk(p.items);
    for (int id : {406, 407, 411, 412, 413, 414, 415, 416, 417, 400, 402, 403, 404, 405, 419, 424, 425, 426, 427,
                   428, 429, 481, 486, 487, 510, 511, 512, 513, 530, 24310})
        EXPECT_EQ(seen.count(id), 1u) << id;
}

TEST(LoadCommand, TheNameIsQuotedWhole) {
    // The quotes keep a path with blanks together as one argument. An empty name gets no quotes at
    // all, so the command is the bare letter.
    EXPECT_EQ(LoadCommandText("/home/me/my proj/demo.elf", false), "L \"/home/me/my proj/demo.elf\"");
    EXPECT_EQ(LoadCommandText("demo", true), "LP \"demo\"");
    EXPECT_EQ(LoadCommandText("", false), "L") << "the program the start-up options named";
}

// Every -X mode names an ELF tool chain: its ELF files are offered; all
// files always come last.
TEST(LoadCommand, TheFilterFollowsTheToolChainMode) {
    const std::pair<int, bool> modes[] = {{16, false}, {1, true}, {3, true}, {4, true}, {5, true}};
    for (const auto& [mode, elf] : modes) {
        const std::string filter = LoadFilter(mode);
        EXPECT_EQ(filter.find("*.ELF") != std::string::npos, elf) << mode << " " << filter;
        // The filter is a list of fields divided by bars. The bar after *.OUT shows that another
        // field follows, the last four characters must be the pattern for all files, and a double
        // bar would mean an empty field.
        EXPECT_NE(filter.find("*.OUT|"), std::string::npos) << mode << " " << filter;
        EXPECT_EQ(filter.substr(filter.size() - 4), "|*.*") << mode << " " << filter;
        EXPECT_EQ(filter.find("||"), std::string::npos) << mode << " " << filter;
    }
}

TEST(LoadCommand, ErrorBoxText) {
    struct Case {
        const char* name;
        LoadErrorState state;
        // No value means that no box opens.
        std::optional<std::string> box;
    };
    // Error 0x0025 appears twice: the third field decides between the fixed flash text and the
    // text from the table. The path is appended on a line of its own for the missing file, but not
    // for the "message text" case, which has a path too. In progress output whatever stands
    // between a carriage return and the next newline is dropped, so "broken\r 10 %\r 20 %\nat
    // 1000" becomes "broken" and "at 1000". Blanks and newlines at the start are cut.
    const Case cases[] = {
        {"no error", {0, "msg", 0, "code", ""}, std::nullopt},
        {"silent class", {0x8005, "msg", 1, "code", ""}, std::nullopt},
        {"message text", {0x4000, "\n  broken file", 3, "code", "x.elf"}, "broken file"},
        {"flash", {0x0025, "msg", 2, "\n file", ""}, "Flash ROM Device Error!"},
        {"table text", {0x0025, "msg", 0, "\n 指定ファイルがありません", ""}, "指定ファイルがありません"},
        {"missing file", {msg::kFileNotFound + 1, "msg", 0, "\n 指定ファイルがありません", "/p/x.elf"},
         "指定ファイルがありません\n/p/x.elf"},
        {"progress line", {0x4000, "\n file missing\rError   ", 0, "code", ""}, "file missing"},
        {"progress lines", {0x4000, "broken\r 10 %\r 20 %\nat 1000\rError   \n", 0, "code", ""}, "broken\nat 1000"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadErrorText(c.state), c.box) << c.name;
}

TEST(SetupCommand, FullPathsAndTheEditionOnlyWhenAsked) {
    const SetupCommand with = SetupProgramCommand("/opt/orv/bin", "/home/me/my proj", true);
    EXPECT_EQ(with.program, "/opt/orv/bin/ZVQSETUP.EXE");
    // Arguments are separate strings, so the blank in the project path needs no quotes. The
    // edition switch comes before the path.
    EXPECT_EQ(with.arguments, (std::vector<std::string>{"/V831Q", "/home/me/my proj/ZVQV831Q.QPJ"}));
    EXPECT_EQ(with.workingDirectory, "/opt/orv/bin");
    // A directory that already ends in a slash must not give a double one.
    const SetupCommand without = SetupProgramCommand("/opt/orv/bin/", "/p", false);
    EXPECT_EQ(without.program, "/opt/orv/bin/ZVQSETUP.EXE");
    EXPECT_EQ(without.arguments, (std::vector<std::string>{"/p/ZVQV831Q.QPJ"}));
}

// Builds the fixed table from a short list. The rest is filled with the end mark, so the list must
// have fewer than 64 ids for a mark to remain.
std::array<int32_t, 64> TableOf(std::vector<int32_t> ids) {
    std::array<int32_t, 64> t{};
    t.fill(kToolBarEnd);
    std::copy(ids.begin(), ids.end(), t.begin());
    return t;
}

// The reverse of TableOf: reads up to the first end mark, or the whole table if it has none.
std::vector<int32_t> Ids(const std::array<int32_t, 64>& t) {
    std::vector<int32_t> out;
    for (int32_t id : t) {
        if (id == kToolBarEnd) break;
        out.push_back(id);
    }
    return out;
}

TEST(ToolBarCustom, AddGoesAfterTheSelectionOrAtTheEnd) {
    ToolBarCustomModel m(TableOf({406, -1, 411}));
    // SelectButton takes a place in the list of all buttons, not an id: 0 is the separator, 1 is
    // 406 and 3 is 411. SelectDefinition takes a place in the user's own bar.
    m.SelectButton(3);        // 411
    m.SelectDefinition(0);
    // The new entry goes behind place 0 and becomes the selection, so repeated adds line up in
    // order.
    ASSERT_TRUE(m.Add());
    EXPECT_EQ(m.Definition(), (std::vector<int32_t>{406, 411, -1, 411}));
    EXPECT_EQ(m.DefinitionSelection(), 1);
    // Selection -1 means none, and Add then appends. The bar has four entries by now, so the new
    // one is at place 4.
    m.SelectDefinition(-1);
    m.SelectButton(0);        // separator
    ASSERT_TRUE(m.Add());
    EXPECT_EQ(m.Definition().back(), -1);
    EXPECT_EQ(m.DefinitionSelection(), 4);
    // An empty tool bar takes its first entry by Add.
    ToolBarCustomModel empty(TableOf({}));
    EXPECT_EQ(empty.DefinitionSelection(), -1);
    empty.SelectButton(1);
    ASSERT_TRUE(empty.Add());
    EXPECT_EQ(empty.Definition(), (std::vector<int32_t>{406}));
}

TEST(ToolBarCustom, AddIsRefusedAtSixtyThreeEntries) {
    // The table has 64 places and the last is kept for the end mark. From 62 entries one more
    // fits, and the next Add is refused without changing the list.
    ToolBarCustomModel m(TableOf(std::vector<int32_t>(62, 411)));
    m.SelectButton(1);
    m.SelectDefinition(-1);
    EXPECT_TRUE(m.Add());
    EXPECT_EQ(m.Definition().size(), 63u);
    EXPECT_FALSE(m.Add());
    EXPECT_EQ(m.Definition().size(), 63u);
    const auto table = m.Table();
    EXPECT_EQ(table[62], 406);
    EXPECT_EQ(table[63], kToolBarEnd);
}

TEST(ToolBarCustom, DeleteKeepsTheLastEntryAndSelectsTheNext) {
    ToolBarCustomModel m(TableOf({406, 407, 411}));
    m.SelectDefinition(2);
    // Deleting the last of three leaves no entry at place 2, so the selection steps back to 1.
    // Deleting at place 0 keeps the selection there, on the entry that moved up.
    ASSERT_TRUE(m.Delete());
    EXPECT_EQ(m.DefinitionSelection(), 1);   // the new last one
    m.SelectDefinition(0);
    ASSERT_TRUE(m.Delete());
    EXPECT_EQ(m.Definition(), (std::vector<int32_t>{407}));
    EXPECT_EQ(m.DefinitionSelection(), 0);
    // A bar with one entry cannot be emptied; CanDelete and Delete must agree on this.
    EXPECT_FALSE(m.CanDelete());
    EXPECT_FALSE(m.Delete());
    EXPECT_EQ(m.Definition().size(), 1u);
}

TEST(ToolBarCustom, UpDownResetAndTheUntouchedTable) {
    const auto original = TableOf({406, 407, 411});
    ToolBarCustomModel m(original);
    m.SelectDefinition(0);
    EXPECT_FALSE(m.Up());
    m.SelectDefinition(2);
    EXPECT_FALSE(m.Down());
    // Up swaps the entry with its neighbour and the selection moves along, from 2 to 1, so the
    // Down that follows restores the first order.
    ASSERT_TRUE(m.Up());
    EXPECT_EQ(m.Definition(), (std::vector<int32_t>{406, 411, 407}));
    EXPECT_EQ(m.DefinitionSelection(), 1);
    ASSERT_TRUE(m.Down());
    EXPECT_EQ(m.Definition(), (std::vector<int32_t>{406, 407, 411}));
    m.Reset();
    EXPECT_EQ(Ids(m.Table()), DefaultToolBar());
    EXPECT_EQ(m.DefinitionSelection(), 0);
    // Cancel is the caller keeping its table: the model never writes it.
    EXPECT_EQ(Ids(original), (std::vector<int32_t>{406, 407, 411}));
}

TEST(ToolBarCustom, GlyphPositions) {
    EXPECT_EQ(ToolButtonGlyphPosition(406), 1);
    EXPECT_EQ(ToolButtonGlyphPosition(24310), 28);
    // An unknown id gives 1, the same as 406, so the result cannot tell whether an id is a
    // tool-bar command.
    EXPECT_EQ(ToolButtonGlyphPosition(999), 1);   // not a tool-bar command
    // The glyph position is also the index into the list of all buttons, so the two must keep the
    // same order.
    EXPECT_EQ(AllToolButtons()[ToolButtonGlyphPosition(411)], 411);
}

}  // namespace
}  // namespace orv::views
