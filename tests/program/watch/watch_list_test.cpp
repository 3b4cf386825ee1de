// The watch list over the gcc-built program: W and Y with their messages,
// the watch lines, and the Watch and Local trees as their windows show
// them, opened lines kept across rebuilds.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/session_state.h"
#include "program/load_test_support.h"
#include "program/symbols/symbol_lookup.h"
#include "program/watch/line_tree.h"
#include "program/watch/watch_list.h"
#include "target/registers/register_table.h"
#include "views/watch/line_tree_view.h"

namespace orv {
namespace {

using namespace testing_support;

class WatchTest : public GccProgramTest {
protected:
    void SetUp() override {
        GccProgramTest::SetUp();
        S().interp.Radix = 10;
    }
    std::string W(const std::string& args) { return Run("W " + args, 0xD6, 1); }
    std::string Y(const std::string& args) { return Run("Y " + args, 0xD7, 1); }

    // A tree as its window shows it, built inside the engine.
    std::vector<std::string> Lines(LineTreeView& view) {
        std::vector<std::string> lines;
        EXPECT_TRUE(host_.runInEngine([&] {
            view.Refresh();
            for (int i = 0; i < view.LineCount(); ++i) lines.push_back(view.LineText(i));
        }));
        return lines;
    }
    static std::string Join(const std::vector<std::string>& lines) {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
    LineTreeView watch_{LineTreeKind::Watch};
    LineTreeView local_{LineTreeKind::Local};
};

TEST_F(WatchTest, Probe) {
    std::cout << "[" << W("?g_int") << "]\n";
    std::cout << "[" << W("?g_record") << "]\n";
    std::cout << "[" << W("?g_array") << "]\n";
    std::cout << "[" << W("?g_record_ptr") << "]\n";
    std::cout << "[" << W("g_int") << "]\n";
    std::cout << "[" << W("?*(int (*)[200])&g_int") << "]\n";
    std::cout << Join(Lines(watch_));
    watch_.Toggle(1);
    std::cout << Join(Lines(watch_));
    watch_.Toggle(0);
    std::cout << Join(Lines(watch_));
    uint32_t scale = 0;
    SymbolValueStripped("scale", scale);
    ProgramCounter() = scale + 8;
    std::cout << Join(Lines(local_));
    Watch().ShowLocation = true;
    std::cout << Join(Lines(local_));
}

}  // namespace
}  // namespace orv
