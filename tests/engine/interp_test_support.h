// A whole engine started by a headless host in a temporary current
// directory: tests type command lines and read back what the command
// region shows.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/console/input_state.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/session.h"
#include "tests/engine/keys_test_dir.h"
#include "tests/support/headless_host.h"

namespace orv::testing {

// Text of the output ring from the oldest byte to the write position,
// attribute escapes left out.
inline std::string RingText() {
    const ScreenState& s = Screen();
    std::string out;
    if (s.OutputRing.empty()) return out;
    for (uint32_t p = s.RingOldest; p != s.RingWrite; p = (p + 1) % kOutputRingSize) {
        const uint8_t c = s.OutputRing[p];
        if (c < 0xFE) out.push_back(static_cast<char>(c));
    }
    return out;
}

// The characters of one screen row, trailing blanks and NULs removed.
inline std::string RowText(int row) {
    std::string out;
    for (int c = 0; c < kScreenMaxColumns; ++c) {
        const int ch = CellCharAt(c, row);
        out.push_back(ch == 0 ? ' ' : static_cast<char>(ch));
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Types a line and Enter; gives what the console printed meanwhile.
inline std::string TypeLine(HostDriver& host, const std::string& line) {
    const std::string before = RingText();
    for (unsigned char c : line) host.SendChar(c);
    host.SendChar('\r');
    const std::string after = RingText();
    if (after.compare(0, before.size(), before) == 0) return after.substr(before.size());
    return after;
}

// Each test runs in a fresh temporary folder with a fresh session.
using TempDirTest = TempDirSession;

// The engine started with an option text, waiting at its first prompt.
class EngineSession : public TempDirTest {
protected:
    void StartEngine(const std::string& options = "") {
        Input().SharedTextBuffer = options;
        ASSERT_TRUE(host_.Start([] { InterpreterEntry(); }));
    }
    void SetUp() override {
        TempDirTest::SetUp();
        StartEngine();
    }
    void TearDown() override {
        host_.Shutdown();
        TempDirTest::TearDown();
    }
    std::string Type(const std::string& line) { return TypeLine(host_, line); }

    HeadlessHost host_;
};

}  // namespace orv::testing
