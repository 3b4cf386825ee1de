// How deep real commands go into the engine's stack, so the margin of the
// designed 128 KB is known (the guard page below it would stop an overflow).
#include <gtest/gtest.h>

#include <string>

#include "engine/host/coroutine.h"
#include "tests/engine/interp_test_support.h"

namespace orv::testing {
namespace {

using StackDepth = EngineSession;

TEST_F(StackDepth, NestedMacrosAndDeepExpressionsStayWellInsideTheStack) {
    // Fifteen macros, each calling the next: the deepest nesting allowed.
    for (int i = 1; i <= 15; ++i) {
        Type("{M" + std::to_string(i));
        Type(i < 15 ? "M" + std::to_string(i + 1) : "N 10");
        Type("}");
    }
    Type("M1");
    EXPECT_EQ(Interp().Radix, 10);
    Type("N 16");

    // A numeric argument nested 60 brackets deep (N scans it; 61 is no
    // number base, so the value is refused after it was computed).
    std::string expr = "1";
    for (int i = 0; i < 60; ++i) expr = "(" + expr + "+1)";
    EXPECT_NE(Type("N " + expr).find(MessageString(1)), std::string::npos);

    const std::size_t used = InterpreterStackHighWater();
    RecordProperty("engine_stack_bytes_used", static_cast<int>(used));
    std::printf("engine stack: %zu of %zu bytes used\n", used, kInterpreterStackSize);
    EXPECT_LT(used, kInterpreterStackSize * 3 / 4);
}

}  // namespace
}  // namespace orv::testing
