// A debugger session over the simulated board: the configuration fixture
// in a temporary current directory, the probe opened as the frame opens it,
// the engine started by a headless host (which runs the target start-up).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/console/input_state.h"
#include "engine/interp/interpreter.h"
#include "engine/session_state.h"
#include "target/probe/probe_layer.h"
#include "tests/engine/interp_test_support.h"
#include "zelsim/simulator.h"

namespace orv::testing {

inline std::string ConfigFixture() { return std::string(ORV_FIXTURES_DIR) + "/config/ZVQV831Q.CFG"; }

class SimulatedTarget : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        sim_ = &zelsim::Simulator::fresh();
        sim_->setBudget(100000, 0);
        std::filesystem::copy_file(ConfigFixture(), "ZVQV831Q.CFG");
        ASSERT_EQ(ProbeOpen(), 0);
    }
    void TearDown() override {
        ProbeShutdown();
        TempDirTest::TearDown();
    }
    HeadlessHost host_;
    zelsim::Simulator* sim_ = nullptr;
};

class TargetSession : public SimulatedTarget {
protected:
    void SetUp() override {
        SimulatedTarget::SetUp();
        Input().SharedTextBuffer = "";
        ASSERT_TRUE(host_.Start([] { InterpreterEntry(); }));
    }
    void TearDown() override {
        host_.Shutdown();
        SimulatedTarget::TearDown();
    }
    std::string Type(const std::string& line) { return TypeLine(host_, line); }
    // What a command printed, without the echo of the line and the prompt.
    std::string Out(const std::string& line) {
        std::string r = Type(line);
        if (r.compare(0, line.size(), line) == 0) r.erase(0, line.size());
        if (!r.empty() && r.back() == '>') r.pop_back();
        return r;
    }
};

}  // namespace orv::testing
