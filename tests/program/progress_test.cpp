// The progress display of a load: percentages on the console and in a
// window side's dialog, the end texts, Esc, and the host service hook the
// end of a load puts on "morva_syscall".
#include <gtest/gtest.h>

#include "engine/console/progress.h"
#include "engine/host/api/progress_verbs.h"
#include "engine/host/trapped_request.h"
#include "program/load_test_support.h"
#include "engine/string_table.h"
#include "program/expr/expr_numeric.h"
#include "program/symbols/symbol_lookup.h"
#include "resources/string_names.h"
#include "target/run/syscalls.h"

namespace orv {
namespace {

using namespace testing_support;

// A dialog that records what it was shown; it can cancel at a percentage.
struct ScriptedDialog {
    // Calls in the order they arrived, so a test can check sequence as well as content. A show is
    // stored as "percent text", for example "10 10 %".
    std::vector<std::string> events;
    // A negative value never cancels, because show tests the sign first.
    int cancelAt = -1;
    // Makes open report failure. The attempt is still recorded.
    bool refuse = false;

    // The callbacks capture this, so changing refuse or cancelAt later also affects a service
    // already installed. The dialog must therefore outlive its use by the progress code.
    ProgressDialogService Service() {
        ProgressDialogService s;
        s.open = [this](std::string_view title) {
            events.push_back("open " + std::string(title));
            return !refuse;
        };
        s.show = [this](int percent, std::string_view text) {
            events.push_back(std::to_string(percent) + " " + std::string(text));
            // The cancel is raised from inside the show call, while the transfer is still
            // reporting. With cancelAt 1, the opening 0 passes and the first higher percentage
            // cancels.
            if (cancelAt >= 0 && percent >= cancelAt) CancelProgress();
        };
        s.pump = [] {};
        s.close = [this] { events.push_back("close"); };
        return s;
    }
};

class ProgressTest : public LoadTest {
protected:
    // Clears the capture first, so the returned text comes from this piece of work alone.
    std::string InEngine(const std::function<void()>& work) {
        LoadOutput().clear();
        EXPECT_TRUE(host_.runInEngine(work));
        return LoadOutput();
    }
    static uint32_t HookAddress() {
        const char* name = "morva_syscall";
        // Failure is reported through this flag, so an old error has to be cleared before the
        // lookup.
        ErrorFlag() = 0;
        const uint32_t a = ExprArgument(name);
        EXPECT_EQ(ErrorFlag(), 0);
        return a;
    }
};

TEST_F(ProgressTest, ConsolePercentagesShowOnlyGrowthAndEndWithTheirWord) {
    struct Case {
        std::vector<int> percents;
        int error;
        bool cancel;
        std::string shown;
    };
    // In the first row the second 0, the 3 and the second 5 print nothing, as none exceeds the
    // highest shown so far. The end words are padded to eight characters, enough to cover a
    // five-character percentage on the same console line.
    const std::vector<Case> cases = {
        {{0, 0, 5, 3, 5, 40, 100}, 0, false, "\r  0 %\r  5 %\r 40 %\r100 %\rComplete"},
        {{7}, 3, false, "\r  7 %\rError   "},
        {{12, 30}, 0, true, "\r 12 %\r 30 %\rCancel  "},
    };
    for (const Case& c : cases) {
        const std::string out = InEngine([&] {
            ProgressBegin("C:\\work\\prog.out");
            for (int p : c.percents) EXPECT_FALSE(ProgressPercent(p));
            if (c.cancel) {
                CancelProgress();
                // Once cancelled, the call returns true and 99 is not printed: the expected text
                // goes from 30 straight to the end word.
                EXPECT_TRUE(ProgressPercent(99)) << "cancelled";
            }
            // A nonzero error ends with the error word. With error 0, an earlier cancel decides
            // between the other two.
            ProgressEnd(c.error);
        });
        EXPECT_EQ(out, c.shown);
        EXPECT_EQ(Progress().ProgressMode, ProgressIdle);
        EXPECT_FALSE(ProgressCancelled()) << "the end clears the cancel";
    }
    // Idle, nothing is shown and nothing is cancelled.
    EXPECT_EQ(InEngine([] { EXPECT_FALSE(ProgressPercent(50)); }), "");
}

TEST_F(ProgressTest, ConsolePercentOfTheMemoryFiles) {
    const std::string out = InEngine([] {
        ConsolePercentReset();
        EXPECT_TRUE(ConsolePercentShow(0));
        EXPECT_FALSE(ConsolePercentShow(0));
        EXPECT_TRUE(ConsolePercentShow(50));
        EXPECT_FALSE(ConsolePercentShow(20));
        // The reset forgets the highest value, so the 20 refused after 50 is shown on the next
        // try.
        ConsolePercentReset();
        EXPECT_TRUE(ConsolePercentShow(20));
    });
    EXPECT_EQ(out, "\r  0 %\r 50 %\r 20 %");
}

TEST_F(ProgressTest, DialogTitleTextsAndEsc) {
    ScriptedDialog dialog;
    SetProgressDialogService(dialog.Service());
    // ProgressBegin tries the dialog only when this mode is set beforehand. The end returns it to
    // idle, so it is set again for the second transfer.
    Progress().ProgressMode = ProgressWanted;
    // The path mixes both separators, and the title must be what follows the last of either kind.
    EXPECT_TRUE(ProgressBegin("C:\\work\\sub/prog.out"));
    EXPECT_TRUE(ProgressDialogShown());
    EXPECT_FALSE(ProgressPercent(10));
    // False means "not cancelled" here, not "shown": the lower value leaves no event.
    EXPECT_FALSE(ProgressPercent(9));
    EXPECT_FALSE(ProgressText("Flash ROM"));
    CancelProgress();
    EXPECT_TRUE(ProgressPercent(20));
    EXPECT_TRUE(ProgressText("more"));
    ProgressEnd(0);
    // Opening shows 0 with an empty text, a plain text repeats the last percentage (10), and
    // neither call made after the cancel reaches the dialog.
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"open prog.out", "0 ", "10 10 %", "10 Flash ROM", "close"}));
    EXPECT_FALSE(ProgressDialogShown());
    EXPECT_EQ(Progress().ProgressMode, ProgressIdle);

    // A dialog that cannot be made: the transfer goes on, on the console.
    dialog.refuse = true;
    Progress().ProgressMode = ProgressWanted;
    EXPECT_FALSE(ProgressBegin("x.out"));
    EXPECT_EQ(Progress().ProgressMode, ProgressRunning);
    EXPECT_FALSE(ProgressDialogShown());
    ProgressEnd(1);
}

TEST_F(ProgressTest, LoadEndPutsTheHookOnMorvaSyscallOnce) {
    std::string out = Load("L", FixturePath("v830/run_hello.elf"));
    const uint32_t hook = HookAddress();
    ASSERT_NE(hook, 0u);
    // The load must have stored the address that the symbol evaluates to.
    EXPECT_EQ(Syscalls().SystemCallEntry, hook) << out;
    EXPECT_EQ(MessageText(), StringTableEntry(status::kFirstEntry + status::kSyscallHookSet));
    EXPECT_NE(out.find("\r100 %\rComplete"), std::string::npos) << out;
    EXPECT_EQ(sim_->breakpoints().count(hook), 1u);
    // Counted after the first load, so an extra break from the second would change the total.
    const size_t planted = sim_->breakpoints().size();

    // Loading it again keeps one probe break on the hook.
    out = Load("L", FixturePath("v830/run_hello.elf"));
    EXPECT_EQ(Syscalls().SystemCallEntry, hook) << out;
    EXPECT_EQ(sim_->breakpoints().size(), planted);

    // A program without the symbol: the load's SYSC OFF stands, no news.
    MessageText().clear();
    out = Load("L", FixturePath("v830/counter.elf"));
    EXPECT_EQ(Syscalls().SystemCallEntry, 0u) << out;
    // The break of the previous program's hook must go too, not just the stored entry.
    EXPECT_EQ(sim_->breakpoints().count(hook), 0u);
    EXPECT_TRUE(MessageText().empty()) << MessageText();
    EXPECT_EQ(ErrorFlag(), 0) << "the failed lookup is no error";
}

TEST_F(ProgressTest, TrappedLoadShowsTheDialogAndACancelLeavesNoHook) {
    ScriptedDialog dialog;
    SetProgressDialogService(dialog.Service());
    const std::string path = FixturePath("v830/run_hello.elf");
    EXPECT_EQ(RunTrappedRequest("L " + path, TrappedLoad), 0);
    // Guards the size() - 2 index below as well as front() and back().
    ASSERT_GE(dialog.events.size(), 3u);
    EXPECT_EQ(dialog.events.front(), "open run_hello.elf");
    EXPECT_EQ(dialog.events.back(), "close");
    EXPECT_EQ(dialog.events[dialog.events.size() - 2], "100 100 %");
    EXPECT_NE(Syscalls().SystemCallEntry, 0u);
    EXPECT_EQ(Progress().ProgressMode, ProgressIdle);

    // The installed service still points at this dialog, so clearing the events and setting
    // cancelAt is enough for a second run.
    dialog.events.clear();
    dialog.cancelAt = 1;
    EXPECT_EQ(RunTrappedRequest("L " + path, TrappedLoad), 0) << "a cancel is no error";
    EXPECT_EQ(dialog.events.back(), "close");
    // The first run left a nonzero entry, so 0 shows that the cancelled load cleared it.
    EXPECT_EQ(Syscalls().SystemCallEntry, 0u);
    EXPECT_EQ(SymbolByName("main", 2), 0u) << "a cancelled load drops its symbols";
    EXPECT_FALSE(ProgressCancelled());
}

}  // namespace
}  // namespace orv
