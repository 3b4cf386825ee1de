// Keys, run commands and scroll actions of the command and code windows as
// mailbox words.
#include <gtest/gtest.h>

#include "views/frame/window_shortcuts.h"
#include "views/text/text_keys.h"

namespace orv::views {
namespace {

TEST(TextKeys, KeyDownBecomesTheEnginesKeyCode) {
    struct Case {
        int vk;
        int key;
        int character;
    };
    // Home and Clear share a code, as do End and Help. Function keys count up from 98, so kVkF1 +
    // 4 gives 102 and kVkF10 gives 107, and the key after it gives nothing. Esc travels as
    // character 27 with no key code.
    const Case cases[] = {
        {kVkHome, 62, 0},   {kVkClear, 62, 0},  {kVkEnd, 63, 0},     {kVkHelp, 63, 0},    {kVkPrior, 55, 0},
        {kVkNext, 54, 0},   {kVkLeft, 59, 0},   {kVkUp, 58, 0},      {kVkRight, 60, 0},   {kVkDown, 61, 0},
        {kVkInsert, 56, 0}, {kVkDelete, 57, 0}, {kVkF1, 98, 0},      {kVkF1 + 4, 102, 0}, {kVkF10, 107, 0},
        {kVkEscape, 0, 27}, {'A', 0, 0},        {kVkF10 + 1, 0, 0},
    };
    for (const Case& c : cases) {
        const MailboxWords w = KeyDownWords(c.vk, kModShift);
        EXPECT_EQ(w.key, c.key) << c.vk;
        EXPECT_EQ(w.character, c.character) << c.vk;
        // The modifiers come back even for a key that has no code.
        EXPECT_EQ(w.modifiers, kModShift) << c.vk;
    }
}

TEST(TextKeys, WhileMinimisedOrDraggingOnlyTheEndsEscAndTheRunKeysPass) {
    // The offsets from kVkF1 start at zero: + 4 is F5, + 6 is F7 and + 7 is F8.
    for (int vk : {kVkHome, kVkClear, kVkEnd, kVkHelp, kVkEscape, kVkF1 + 4, kVkF1 + 6, kVkF1 + 7, kVkF10})
        EXPECT_TRUE(KeyPassesWhileHeld(vk)) << vk;
    // F6 and F9 lie between keys that pass, so a plain range test on the function keys would be
    // wrong.
    for (int vk : {int{'A'}, kVkUp, kVkPrior, kVkF1, kVkF1 + 5, kVkF1 + 8, kVkDelete})
        EXPECT_FALSE(KeyPassesWhileHeld(vk)) << vk;
    EXPECT_TRUE(OpensPopup(kVkF10, kModAlt));
    EXPECT_FALSE(OpensPopup(kVkF10, kModAlt | kModShift));
    EXPECT_FALSE(OpensPopup(kVkF1 + 8, kModAlt));
}

TEST(TextKeys, RunCommandsAreTheRunKeys) {
    // The words are character, key and modifiers in that order. The key codes match KeyDownWords:
    // Step is F10's 107 and Go is F5's 102, and Return differs from Go by Ctrl alone.
    EXPECT_EQ(RunControlWords(kRunStep), (MailboxWords{0, 107, 0}));
    EXPECT_EQ(RunControlWords(kRunTrace), (MailboxWords{0, 105, 0}));
    EXPECT_EQ(RunControlWords(kRunGo), (MailboxWords{0, 102, 0}));
    EXPECT_EQ(RunControlWords(kRunBreak), (MailboxWords{27, 0, 0}));
    EXPECT_EQ(RunControlWords(kRunCome), (MailboxWords{0, 104, 0}));
    EXPECT_EQ(RunControlWords(kRunReturn), (MailboxWords{0, 102, kModCtrl}));
    EXPECT_EQ(RunControlWords(kRunBreakpoint), (MailboxWords{0, 106, 0}));
    EXPECT_EQ(RunControlWords(kRunNone), (MailboxWords{}));
    // Window-side commands go in unchanged.
    EXPECT_EQ(RunControlWords(0x8202), (MailboxWords{0, 0x8202, 0}));
}

TEST(TextKeys, ScrollActionsAndTheGridCap) {
    EXPECT_EQ(ScrollCommand(ScrollAction::LineUp), 0x8004);
    EXPECT_EQ(ScrollCommand(ScrollAction::LineDown), 0x8002);
    EXPECT_EQ(ScrollCommand(ScrollAction::PageUp), 0x8003);
    EXPECT_EQ(ScrollCommand(ScrollAction::PageDown), 0x8001);
    EXPECT_EQ(ScrollCommand(ScrollAction::ThumbPosition), 0x8007);
    EXPECT_EQ(ScrollCommand(ScrollAction::ThumbTrack), 0x8008);
    EXPECT_EQ(ScrollCommand(ScrollAction::Top), 0x8005);
    EXPECT_EQ(ScrollCommand(ScrollAction::Bottom), 0x8006);
    EXPECT_EQ(ScrollCommand(ScrollAction::EndScroll), 0);
    // Each number over its cap is cut, 300 to 200 and 120 to 78, and smaller ones pass unchanged.
    EXPECT_EQ(CapTextGrid(300, 120), (TextGrid{200, 78}));
    EXPECT_EQ(CapTextGrid(80, 25), (TextGrid{80, 25}));
}

}  // namespace
}  // namespace orv::views
