// Small programs for the run tests, assembled into the simulated board with
// the project's own assembler.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host/host_text.h"
#include "engine/interp/interp_state.h"
#include "target/v830/v830_asm.h"
#include "zelsim/simulator.h"

namespace orv {

// Assembles the lines one after the other from address; gives the address
// behind the last one.
inline uint32_t Assemble(zelsim::Simulator& sim, uint32_t address, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        AsmResult r = AssembleInstruction(line, address, NumberEvaluator(16));
        EXPECT_TRUE(r.ok) << line << ": " << r.error;
        sim.loadHalfwords(address, r.halfwords);
        address += static_cast<uint32_t>(r.halfwords.size() * 2);
    }
    return address;
}

// Console output captured while it lives.
struct Capture {
    static std::string& Buffer() {
        static std::string text;
        return text;
    }
    Capture() {
        Buffer().clear();
        Interp().ConsoleToWindow = 1;
        Interp().WindowCaptureSink = [](int c) { Buffer().push_back(static_cast<char>(c)); };
    }
    ~Capture() {
        Interp().ConsoleToWindow = 0;
        Interp().WindowCaptureSink = nullptr;
    }
    const std::string& Text() const { return Buffer(); }
};

inline std::string ToCp932(const std::string& utf8) { return Utf8ToCp932(utf8); }

}  // namespace orv
