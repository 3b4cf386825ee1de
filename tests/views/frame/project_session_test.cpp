// Reading and writing the project file's sections in a session: settings,
// option text, folders, the breakpoint text, the hooks into the windows and
// the probe, and a save that never loses the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/console/input_state.h"
#include "engine/errors.h"
#include "engine/host/host_env.h"
#include "engine/interp/interp_state.h"
#include "engine/keys_test_dir.h"
#include "engine/session_state.h"
#include "program/symbols/symbol_store.h"
#include "support/headless_host.h"
#include "views/frame/project_file.h"
#include "views/frame/project_keys.h"
#include "views/frame/project_session.h"

namespace orv {
namespace {

// What follows the rectangle in a layout line, with all numbers zero and an empty face name.
const char kLayoutTail[] = ",0,0,[0,0,0],0,[0,0,0,0,0,0,0,0,0],\r\n";

// Runs each test in a temporary directory with a session of its own. The hooks stand in for the
// windows and the probe and only count or record their calls, so a test can tell which of them a
// read or a save reached.
class ProjectSession : public testing::TempDirSession {
protected:
    // The base set-up comes first, since the hooks are stored in the session's project state. A
    // test that starts another session gets none of them and must set what it needs.
    void SetUp() override {
        TempDirSession::SetUp();
        ProjectHooks& h = Project().Hooks;
        h.CloseNewestInspect = [this] { ++inspectCloses_; };
        h.ApplyLayout = [this](int kind, int mode) { applied_.emplace_back(kind, mode); };
        h.RescaleChildren = [this] { ++rescales_; };
        // The result is looked up when the hook is called, so a test can still change probeResult_
        // after the set-up.
        h.OpenProbe = [this] {
            ++probeOpens_;
            return probeResult_;
        };
        // The missing third text checks that an absent one leaves its banner line empty.
        h.ReadVersionTexts = [] { return VersionTexts{"\"ORVANTE\" V831", "Version 9.9", std::nullopt}; };
    }

    const std::vector<FakeHostServices::Box>& Boxes() { return host_.services().boxes; }

    HeadlessHost host_;
    int inspectCloses_ = 0;
    int rescales_ = 0;
    int probeOpens_ = 0;
    int probeResult_ = 0;
    // Kind and mode of each ApplyLayout call, in call order, because the order is part of what a
    // restore promises.
    std::vector<std::pair<int, int>> applied_;
};

TEST_F(ProjectSession, AllLayoutsAndStatusKeysSurviveASaveAndTheNextStart) {
    // A save rewrites an existing file and does not create one, so the file has to be there first.
    WriteFile(kProjectFileName, "%SYS\r\n%END\r\n\x1a");
    ProjectState& s = Project();
    for (int k = 0; k < 16; ++k) {
        // Every kind gets values of its own, so a record stored under the wrong kind would show.
        // Kind 5, for example, has the rectangle 5, 10, 105, 205, show state 2, stacking position
        // 8 and font height -18. Kinds 14 and 15 have no place in the stack and get 0.
        LayoutRecord& r = s.Layouts[static_cast<size_t>(k)];
        r = LayoutRecord{k, 2 * k, 100 + k, 200 + k, static_cast<uint8_t>(k % 3),
                         static_cast<uint8_t>(k < 14 ? 13 - k : 0), static_cast<uint8_t>(k & 1),
                         0x010203u * static_cast<uint32_t>(k), 0xFFu, 0xFF00u, {}, {}};
        r.Font = {-13 - k, 0, 400 + k, 0, 0, 0, 0, 49, 128};
        r.SetFace("Face " + std::to_string(k));
    }
    s.ToolBarTable[0] = 406;
    s.ToolBarTable[1] = -1;
    s.ToolBarTable[2] = 411;
    s.ResizeToggle = 1;
    s.RegisterViewOptions = 1;
    s.BacktraceViewOptions = 2;
    s.StackViewOptions = 3;
    s.LocalViewOptions = 4;
    s.IOWindowState = 6;
    s.IOTreePaneWidth = 7;
    // The radix belongs to the interpreter, not to the project state; a save turns the 10 into the
    // flag DecimalRadixSaved, checked as 1 below.
    Interp().Radix = 10;
    // These three values are asked from the windows at the time of the save, so the test sets the
    // hooks and not the fields.
    s.Hooks.ControlBarBits = [] { return kBarToolShown | kBarWindowShown | kBarWindowVertical; };
    s.Hooks.StatusBarVisible = [] { return true; };
    s.Hooks.HintMode = [] { return 1; };
    ASSERT_TRUE(ProjectSaveSection(kSectionSys));
    // Copied before the next session starts, as Project() then returns that session's state.
    const ProjectState saved = s;

    SessionScope next;
    // The read of %SYS opens the probe, and the new session has no hook for it yet; 0 means that
    // it opened.
    Project().Hooks.OpenProbe = [] { return 0; };
    ProjectLoadSection(kSectionSys);
    const ProjectState& r = Project();
    for (int k = 0; k < 16; ++k) EXPECT_EQ(r.Layouts[static_cast<size_t>(k)], saved.Layouts[static_cast<size_t>(k)]) << k;
    EXPECT_EQ(r.ControlBarBits, kBarToolShown | kBarWindowShown | kBarWindowVertical);
    EXPECT_EQ(r.StatusBarShown, 1);
    EXPECT_EQ(r.ToolBarTable, saved.ToolBarTable);
    EXPECT_EQ(r.ResizeToggle, 1);
    EXPECT_EQ(r.HintModeSaved, 1);
    EXPECT_EQ(r.RegisterViewOptions, 1);
    EXPECT_EQ(r.BacktraceViewOptions, 2);
    EXPECT_EQ(r.StackViewOptions, 3);
    EXPECT_EQ(r.LocalViewOptions, 4);
    EXPECT_EQ(r.DecimalRadixSaved, 1);
    EXPECT_EQ(r.IOWindowState, 6);
    EXPECT_EQ(r.IOTreePaneWidth, 7);
    EXPECT_EQ(QuitState(), 0);
    // The windows' lines are drawn with the options read back.
    EXPECT_EQ(Registers().RegisterViewOptions, 1);
    // The read also copies these options out of the project state to where the windows' code looks
    // for them.
    EXPECT_EQ(StackWalk().BacktraceViewOptions, 2);
    EXPECT_EQ(StackWalk().StackViewOptions, 3);
}

// The start-up read of %SYS does more than fill the layouts: it closes an inspect window, opens
// the probe once and then has the version texts for the banner.
TEST_F(ProjectSession, StartupReadOpensTheProbeAndTakesTheVersionTexts) {
    WriteFile(kProjectFileName, std::string("%SYS\r\nWatch Window=[1,2,3,4]") + kLayoutTail + "%END\r\n\x1a");
    ProjectLoadSection(kSectionSys);
    EXPECT_EQ(probeOpens_, 1);
    EXPECT_EQ(Project().Layouts[0].Right, 3);
    // Only the start-up read arranges nothing.
    EXPECT_TRUE(applied_.empty());
    EXPECT_EQ(Interp().BannerProduct, "\"ORVANTE\" V831");
    EXPECT_EQ(Interp().BannerVersion, "Version 9.9");
    EXPECT_EQ(Interp().BannerCopyright, "");
    EXPECT_EQ(inspectCloses_, 1);
}

// No later name closes %SYS here, yet its keys are read and the start goes on. %DIR in the same
// position is ignored.
TEST_F(ProjectSession, SysAsTheLastSectionStillOpensTheProbe) {
    WriteFile(kProjectFileName, "%SYS\r\nStatus Bar=1\r\n\x1a");
    ProjectLoadSection(kSectionSys);
    EXPECT_EQ(Project().StatusBarShown, 1);
    EXPECT_EQ(probeOpens_, 1);
    EXPECT_EQ(QuitState(), 0);
}

// Any start depends on the probe: a result of 1 from the hook sets the quit state.
TEST_F(ProjectSession, AProbeThatDoesNotOpenEndsTheStart) {
    WriteFile(kProjectFileName, "%SYS\r\n%END\r\n\x1a");
    probeResult_ = 1;
    ProjectLoadSection(kSectionSys);
    EXPECT_EQ(QuitState(), 1);
}

TEST_F(ProjectSession, WithoutTheFileTheStartEndsAndNothingIsCreated) {
    ProjectLoadSection(kSectionOpt);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Can't Open ZVQV831Q.QPJ");
    EXPECT_EQ(Boxes()[0].caption, "ORVANTE ERROR");
    EXPECT_EQ(QuitState(), 1);
    EXPECT_EQ(probeOpens_, 0);
    // The save fails with its own box and must not leave a new file behind; the working directory
    // is the test's temporary one, so it has to be empty still.
    EXPECT_FALSE(ProjectSaveSection(kSectionSys));
    EXPECT_EQ(Boxes().back().text, "Can't Write ZVQV831Q.QPJ");
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

// A project file far larger than any real one is not read: the start ends
// as without the file, at once and without its bytes in memory.
TEST_F(ProjectSession, AFileFarTooLargeIsNotRead) {
    WriteFile(kProjectFileName, "%SYS\r\n%END\r\n");
    // The file is stretched to 64 MiB with zero bytes behind a valid beginning. The sections
    // themselves would be readable, so the failure comes from the size alone.
    std::filesystem::resize_file(kProjectFileName, 64 << 20);
    ProjectLoadSection(kSectionSys);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Can't Open ZVQV831Q.QPJ");
    EXPECT_EQ(QuitState(), 1);
    EXPECT_EQ(probeOpens_, 0);
}

// The sections saved at exit go out in one write, as the saves one by one
// would write them: a file that cannot be written gets one box, not one a
// section.
TEST_F(ProjectSession, TheExitSaveIsOneWriteWithOneBox) {
    const std::string text = "%SYS\r\n%BRK\r\n%OPT\r\n-XG\r\n%DIR\r\n%PRJ\r\nnotes\r\n%END\r\n\x1a";
    WriteFile(kProjectFileName, text);
    // %OPT and %PRJ are written back from the text kept by their reads. Without these two reads
    // the saves would have no such text to write.
    ProjectLoadSection(kSectionOpt);
    ProjectLoadSection(kSectionPrj);
    Project().LoadDirectory = "/tmp/loads";
    for (int n : {kSectionSys, kSectionBrk, kSectionOpt, kSectionDir, kSectionPrj, kSectionEnd})
        ASSERT_TRUE(ProjectSaveSection(n));
    const std::string oneByOne = ReadFile(kProjectFileName);
    // The second run starts from the same bytes and the same session state, so the two results can
    // be compared byte for byte.
    WriteFile(kProjectFileName, text);
    ASSERT_TRUE(ProjectSaveSections({kSectionSys, kSectionBrk, kSectionOpt, kSectionDir, kSectionPrj, kSectionEnd}));
    EXPECT_EQ(ReadFile(kProjectFileName), oneByOne);

    std::filesystem::remove(kProjectFileName);
    // A directory in the file's place makes the write fail.
    std::filesystem::create_directory(kProjectFileName);
    const size_t before = Boxes().size();
    EXPECT_FALSE(ProjectSaveSections({kSectionSys, kSectionBrk, kSectionOpt, kSectionDir, kSectionPrj, kSectionEnd}));
    ASSERT_EQ(Boxes().size(), before + 1);
    EXPECT_EQ(Boxes().back().text, "Can't Write ZVQV831Q.QPJ");
}

// The project's options are put before those of the command line. In the shared buffer only the
// section's last CR LF becomes a blank; the banner text shows the inner CR LF as two blanks and
// drops the last. KeptOptionText stays byte for byte as read, since the save writes it back.
TEST_F(ProjectSession, ProjectOptionsGoInFrontAndAreShownAtStart) {
    WriteFile(kProjectFileName, "%OPT\r\n-XG\r\n-TAB4\r\n%DIR\r\n%END\r\n\x1a");
    Input().SharedTextBuffer = " -Q ";
    ProjectLoadSection(kSectionOpt);
    EXPECT_EQ(Input().SharedTextBuffer, "-XG\r\n-TAB4  -Q ");
    EXPECT_EQ(Project().KeptOptionText, "-XG\r\n-TAB4\r\n");
    EXPECT_EQ(Interp().ProjectOptionText, "-XG  -TAB4");
    // Saved back unchanged.
    ASSERT_TRUE(ProjectSaveSection(kSectionOpt));
    EXPECT_EQ(ReadFile(kProjectFileName), "%OPT\r\n-XG\r\n-TAB4\r\n%DIR\r\n%END\r\n\x1a");
}

// The section's text alone is already longer than the shared buffer may hold, even with nothing
// from the command line behind it.
TEST_F(ProjectSession, ProjectOptionsThatDoNotFitEndTheStart) {
    WriteFile(kProjectFileName, "%OPT\r\n" + std::string(kSharedTextLimit, 'x') + "\r\n%END\r\n\x1a");
    ProjectLoadSection(kSectionOpt);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "OPTION ERROR");
    EXPECT_EQ(QuitState(), 1);
}

// An empty section and "@Current" both mean the current directory; other text is taken as it
// stands, and 300 characters are not cut.
TEST_F(ProjectSession, LoadDirectoryCases) {
    struct Case {
        std::string file;
        std::string expected;
    };
    const std::string cwd = GetCurrentDir();
    const std::string longDir(300, 'd');
    const Case cases[] = {
        {"%DIR\r\n%PRJ\r\n", cwd},
        {"%DIR\r\n@Current\r\n%END\r\n", cwd},
        {"%DIR\r\n/home/dev/fw\r\n%END\r\n", "/home/dev/fw"},
        {"%DIR\r\n" + longDir + "\r\n%END\r\n", longDir},
        // Without a later section nothing changes.
        {"%DIR\r\n/elsewhere\r\n", "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Set again for each case, so that a read which changes nothing can be told from one that
        // stores a value.
        Project().LoadDirectory = "unchanged";
        WriteFile(kProjectFileName, c.file + "\x1a");
        ProjectLoadSection(kSectionDir);
        EXPECT_EQ(Project().LoadDirectory, c.expected);
    }
}

TEST_F(ProjectSession, RestoringALayoutArrangesTheWindowsWithoutTheProbe) {
    std::string file = "%SYS\r\nTool Bar=1,406\r\n";
    // Register on place 1, Watch and Code both claim place 2: Watch (the
    // first kind) is listed.
    file += std::string("Watch Window=[0,0,10,10],0,2,[0,0,0],0,[0,0,0,0,0,0,0,0,0],\r\n");
    file += std::string("Register Window=[0,0,20,20],0,1,[0,0,0],0,[0,0,0,0,0,0,0,0,0],\r\n");
    file += std::string("Code Window=[0,0,30,30],0,2,[0,0,0],0,[0,0,0,0,0,0,0,0,0],\r\n");
    file += "%END\r\n\x1a";
    WriteFile(kProjectFileName, file);
    // Applying a layout stores the window's own rectangle: the second read
    // brings the file's values back.
    Project().Hooks.ApplyLayout = [this](int kind, int mode) {
        applied_.emplace_back(kind, mode);
        Project().Layouts[static_cast<size_t>(kind)].Right = 999;
    };
    // The flag added to the section number makes this a restore and not a start. The windows are
    // then arranged in two rounds, first with mode 1 and then with mode 2, each in the order of
    // the places: Register (kind 2) on 1, Watch (kind 0) on 2. Code lost its place to Watch and is
    // not applied.
    RestoreLayout(kSectionSys + kRestoreFlag);
    const std::vector<std::pair<int, int>> expected{{2, 1}, {0, 1}, {2, 2}, {0, 2}};
    EXPECT_EQ(applied_, expected);
    // Every ApplyLayout call, those of mode 2 included, sets Right to 999. The 10 and 20 can
    // therefore only come from a read after the last call.
    EXPECT_EQ(Project().Layouts[0].Right, 10);
    EXPECT_EQ(Project().Layouts[2].Right, 20);
    EXPECT_EQ(rescales_, 1);
    EXPECT_EQ(probeOpens_, 0);
    // Only the start-up read takes the bar keys.
    EXPECT_EQ(Project().ToolBarTable[0], kToolBarEnd);
}

// Reading %TRC sets the flag before its lines are taken, so the History line in the same section
// is already ignored while the Memo line counts. A line may stop early: this one ends after its
// second value.
TEST_F(ProjectSession, TraceSectionMakesTraceCommandsUnavailable) {
    WriteFile(kProjectFileName, "%TRC\r\nHistory Window=[1,1,1,1]\r\nMemo Window=[0,0,5,5],0,1\r\n%END\r\n\x1a");
    ProjectLoadSection(kSectionTrc);
    EXPECT_TRUE(Trace().HistoryOptions & kHistoryTraceUnavailable);
    EXPECT_EQ(Project().Layouts[8].Right, 0);
    EXPECT_EQ(Project().Layouts[7].Right, 5);
    EXPECT_EQ(probeOpens_, 0);
}

TEST_F(ProjectSession, BreakpointTextIsKeptAndWrittenBack) {
    SymbolStoreCreate(4);
    WriteFile(kProjectFileName, "%SYS\r\n%BRK\r\nE main,1\r\nD .demo.c:25,2,SHOW\r\n%OPT\r\n%END\r\n\x1a");
    ProjectLoadSection(kSectionBrk);
    ASSERT_TRUE(BreakSectionText(nullptr));
    // No breakpoints were set meanwhile: the text read stays the text saved.
    EXPECT_EQ(*BreakSectionText(nullptr), "E main,1\r\nD .demo.c:25,2,SHOW\r\n");
    // The file's %BRK is emptied before the save, so the lines found afterwards must come from the
    // text kept in memory.
    WriteFile(kProjectFileName, "%SYS\r\n%BRK\r\n%OPT\r\n%END\r\n\x1a");
    ASSERT_TRUE(ProjectSaveSection(kSectionBrk));
    EXPECT_EQ(ReadFile(kProjectFileName), "%SYS\r\n%BRK\r\nE main,1\r\nD .demo.c:25,2,SHOW\r\n%OPT\r\n%END\r\n\x1a");
}

TEST_F(ProjectSession, ClosingSavesKeepEveryUserLayoutAndTheWholeFile) {
    // The user layout 2 goes before %USR3, and the close's saves (which
    // rewrite %PRJ and the others) leave it where it is.
    const std::string bigText(70000, 'p');
    // With 70000 bytes %PRJ is longer than a 16-bit length could count, so a cut in reading or
    // writing would show in the comparison below.
    WriteFile(kProjectFileName, "%SYS\r\n%USR1\r\n%USR3\r\n%BRK\r\n%OPT\r\n%DIR\r\n%PRJ\r\n" + bigText +
                                    "\r\n%TRC\r\n%END\r\n\x1a");
    SymbolStoreCreate(4);
    // The save of %PRJ writes the text kept by this read; the big section survives only because it
    // was read first.
    ProjectLoadSection(kSectionPrj);
    ASSERT_TRUE(ProjectSaveSection(kSectionUsr2));
    for (int n : {kSectionSys, kSectionBrk, kSectionOpt, kSectionDir, kSectionPrj, kSectionEnd})
        ASSERT_TRUE(ProjectSaveSection(n)) << n;
    // Saving the same section again, now with everything in place, must neither double it nor add
    // a second ^Z.
    ASSERT_TRUE(ProjectSaveSection(kSectionPrj));
    const std::string bytes = ReadFile(kProjectFileName);
    const ProjectFile f(bytes);
    EXPECT_NE(bytes.find("%USR1\r\n%USR2\r\nWatch Window="), std::string::npos);
    EXPECT_EQ(f.SectionText(kSectionUsr2).substr(0, 12), "Watch Window");
    EXPECT_EQ(f.SectionText(kSectionPrj), bigText + "\r\n");
    // %TRC is not among the saved sections and has to stay in the file untouched by the rewrites
    // around it.
    EXPECT_TRUE(f.Find(kSectionTrc));
    EXPECT_EQ(bytes.find('\x1a'), bytes.size() - 1);
}

}  // namespace
}  // namespace orv
