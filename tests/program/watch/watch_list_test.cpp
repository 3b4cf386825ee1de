// The watch list over the gcc-built program: W and Y with their messages,
// the watch lines, and the Watch and Local trees as their windows show
// them, opened lines kept across rebuilds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/session_state.h"
#include "program/load_test_support.h"
#include "program/symbols/symbol_lookup.h"
#include "program/watch/line_tree.h"
#include "program/watch/watch_list.h"
#include "target/registers/register_table.h"

namespace orv {
namespace {

using namespace testing_support;

class WatchTest : public GccProgramTest {
protected:
    std::string W(const std::string& args) { return Run("W " + args, 0xD6, 1); }
    std::string Y(const std::string& args) { return Run("Y " + args, 0xD7, 1); }

    // The Watch tree as its window shows it, built inside the engine.
    std::vector<std::string> WatchLines() {
        std::vector<std::string> lines;
        EXPECT_TRUE(host_.runInEngine([&] {
            const int n = WatchTreeBuild();
            for (int i = 0; i < n; ++i) {
                std::string t;
                WatchLineText(t, i);
                lines.push_back(t);
            }
        }));
        return lines;
    }
    std::vector<std::string> LocalLines(int16_t& top, int16_t& row) {
        std::vector<std::string> lines;
        EXPECT_TRUE(host_.runInEngine([&] {
            const int n = LocalTreeBuild(top, row);
            for (int i = 0; i < n; ++i) {
                std::string t;
                LocalLineText(t, i);
                lines.push_back(t);
            }
        }));
        return lines;
    }
    static std::string Join(const std::vector<std::string>& lines) {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
};

TEST_F(WatchTest, Probe) {
    S().interp.Radix = 10;
    std::cout << "[" << W("?g_int") << "]\n";
    std::cout << "[" << W("?g_record") << "]\n";
    std::cout << "[" << W("?g_array") << "]\n";
    std::cout << "[" << W("?g_record_ptr") << "]\n";
    std::cout << "[" << W("?*(int (*)[200])&g_int") << "]\n";
    std::cout << Join(WatchLines());
    WatchLineToggle(1, 1);
    std::cout << Join(WatchLines());
    WatchLineToggle(1, 3);
    WatchLineToggle(1, 0);
    std::cout << Join(WatchLines());
    int16_t top = 0, row = 0;
    ProgramCounter() = static_cast<uint32_t>(0);
    std::cout << Join(LocalLines(top, row));
}

}  // namespace
}  // namespace orv
