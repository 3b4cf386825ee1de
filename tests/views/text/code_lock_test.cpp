// The code windows' lock modes: request 9's answer, the lock commands and
// the captions.
#include <gtest/gtest.h>

#include "views/text/code_lock.h"

namespace orv::views {
namespace {

TEST(CodeLock, WhetherTheOtherWindowFollowsAStop) {
    CodeLock none;
    CodeLock flip{kLockFlip, 0, 0, "[Flip Mode]"};
    // The range is half open: pc 0x10FF counts as inside and 0x1100 as outside.
    CodeLock file{kLockFile, 0x1000, 0x1100, "[demo.c]"};
    struct Case {
        bool otherIconic, currentIconic;
        const CodeLock* lock;
        int fileDiffers;
        uint32_t step, pc;
        bool follows;
    };
    // In the first row 0x2000 lies outside the file's range, yet the minimised other window
    // decides first. Under the flip lock, step 1 follows with fileDiffers 0 or 1, while steps 0
    // and 4096 do not.
    const Case cases[] = {
        {true, true, &file, 1, 1, 0x2000, false},   // the other window minimised: never
        {false, true, &none, 0, 0, 0, true},        // the current one minimised: always
        {false, false, &none, 1, 1, 0x2000, false},
        {false, false, &flip, 1, 1, 0, true},
        {false, false, &flip, 1, 4096, 0, false},
        {false, false, &flip, 0, 0, 0, false},
        {false, false, &flip, 0, 1, 0, true},
        {false, false, &file, 0, 0, 0x1000, false},
        {false, false, &file, 0, 0, 0x10FF, false},
        {false, false, &file, 0, 0, 0x1100, true},
        {false, false, &file, 0, 0, 0x0FFF, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OtherWindowFollows(c.otherIconic, c.currentIconic, *c.lock, c.fileDiffers, c.step, c.pc), c.follows)
            << c.lock->mode << " " << c.step << " " << std::hex << c.pc;
}

TEST(CodeLock, LockCommandsSetBothWindowsAndTheSameCommandUndoesThem) {
    CodeLock first, second;
    // Start and length give the end: 0x1040 + 0x30 = 0x1070. Both windows get the range, but the
    // second also carries kLockedFromOther, which keeps the lock out of its caption.
    ToggleRangeLock(first, second, kLockFunction, 0x1040, 0x30, "_record");
    EXPECT_EQ(first.mode, kLockFunction);
    EXPECT_EQ(second.mode, kLockFunction | kLockedFromOther);
    EXPECT_EQ(first.start, 0x1040u);
    EXPECT_EQ(first.end, 0x1070u);
    EXPECT_EQ(second.end, 0x1070u);
    // For a function the caption drops the leading underscore and adds brackets; the file name
    // below is shown as given.
    EXPECT_EQ(CodeWindowCaption("DEMO.C", first, false), "DEMO.C[record()]");
    // The locked-from-other window shows no suffix; the second window "-1".
    EXPECT_EQ(CodeWindowCaption("CRT0.S", second, true), "CRT0.S-1");
    // Another mode replaces the lock that is on; the repeat of the same command then clears both
    // windows.
    ToggleRangeLock(first, second, kLockFile, 0x1000, 0x100, "demo.c");
    EXPECT_EQ(CodeWindowCaption("DEMO.C", first, false), "DEMO.C[demo.c]");
    ToggleRangeLock(first, second, kLockFile, 0x1000, 0x100, "demo.c");
    EXPECT_EQ(first.mode, kLockNone);
    EXPECT_EQ(second.mode, kLockNone);
    EXPECT_EQ(CodeWindowCaption("DEMO.C", first, false), "DEMO.C");

    ToggleFlip(second, first);
    EXPECT_EQ(first.mode, kLockFlip);
    EXPECT_EQ(CodeWindowCaption("DEMO.C", second, true), "DEMO.C[Flip Mode]-1");
    // Flip was set from the second window and is undone from the first, so either window can end
    // it.
    ToggleFlip(first, second);
    EXPECT_EQ(second.mode, kLockNone);
}

}  // namespace
}  // namespace orv::views
