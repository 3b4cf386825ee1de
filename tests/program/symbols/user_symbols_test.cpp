/*
 * Runs the '.' command through a headless host and checks the symbol store afterwards. Run
 * captures the output, AddressOf reads the result back, and lastRunAborted tells whether the
 * command gave up.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/errors.h"
#include "engine/interp/command_line.h"
#include "program/symbol_test_support.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/user_symbols.h"
#include "support/headless_host.h"

namespace orv {
namespace {

class UserSymbolTest : public testing_support::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The hooks go in after the base class has set up the store.
        InstallUserSymbolHooks();
    }
    // Runs the '.' command; gives what it printed.
    std::string Run(const std::string& text) {
        testing_support::CapturedOutput().clear();
        host_.runInEngine([&] { UserSymbolCommand(text); });
        return testing_support::CapturedOutput();
    }
    uint32_t AddressOf(const char* name) {
        // SymbolByName counts from 1 and uses 0 for not found, hence the minus 1; 0xDEAD stands
        // for a missing symbol.
        const uint32_t rec = SymbolByName(name, 2);
        return rec ? GlobalAt(rec - 1).Address : 0xDEAD;
    }
    HeadlessHost host_;
};

TEST_F(UserSymbolTest, DefineReplaceAndCancel) {
    Run(" foo = 1234");
    EXPECT_EQ(AddressOf("foo"), 0x1234u);
    EXPECT_FALSE(host_.lastRunAborted());
    Run("foo=20");
    EXPECT_EQ(AddressOf("foo"), 0x20u);
    EXPECT_EQ(SymbolByAddress(0x1234), 0u);  // the old definition is gone
    Run("foo=CAN");
    EXPECT_EQ(AddressOf("foo"), 0xDEADu);
    // The name is already gone, so cancelling it again is an error.
    EXPECT_EQ(Run("foo=CAN"), MessageString(1));
    EXPECT_TRUE(host_.lastRunAborted());
}

TEST_F(UserSymbolTest, BadInputAbortsWithMessageOne) {
    for (const char* text : {"", "   ", "=5", "foo="}) {
        EXPECT_EQ(Run(text), MessageString(1)) << text;
        EXPECT_TRUE(host_.lastRunAborted()) << text;
    }
}

TEST_F(UserSymbolTest, ValueFromTheKeyboard) {
    // The keys must be queued first: a name without a value makes the command read one.
    host_.queueText("4000\r");
    Run("bar");
    EXPECT_EQ(AddressOf("bar"), 0x4000u);
}

TEST_F(UserSymbolTest, FullStoreAbortsWithMessage45) {
    // Adds symbols until the store refuses one.
    for (uint32_t i = 0; AddGlobalSymbol("s" + std::to_string(i), i, 0) == 0; ++i) {
    }
    EXPECT_EQ(Run("late=10"), MessageString(45));
    EXPECT_TRUE(host_.lastRunAborted());
    EXPECT_EQ(SymbolByName("late", 2), 0u);
}

}  // namespace
}  // namespace orv
