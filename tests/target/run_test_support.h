// Small programs for the run tests, assembled into the simulated board with
// the project's own assembler.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/host/host_text.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "target/probe/probe_layer.h"
#include "tests/target/memory_test_session.h"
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

// A session over the simulated board with a loop at 1000 (r10 counts its
// rounds), a call at 1100 and its function at 1200.
class RunSession : public testing::TargetSession {
protected:
    void SetUp() override {
        TargetSession::SetUp();
        // 1000: r10 = 0; 1002: the loop's first instruction; 1004: back to it.
        Assemble(*sim_, 0x1000, {"mov 0,r10", "add 1,r10", "br 0x1002"});
        // 1100: a call, then a loop; 1200: the called function.
        Assemble(*sim_, 0x1100, {"jal 0x1200", "add 1,r11", "br 0x1106"});
        Assemble(*sim_, 0x1200, {"mov 5,r12", "jmp [lp]"});
        SetPc(0x1000);
    }
    void SetPc(uint32_t pc) {
        sim_->setReg(ZEL_REG_PC, pc);
        ReadRegisters();
    }
    uint32_t Pc() { return sim_->reg(ZEL_REG_PC); }
    // A line typed at the prompt, with the heartbeat that takes the status
    // texts a run leaves (the engine waits until they are shown).
    std::string Out(const std::string& line) {
        std::string out = TargetSession::Out(line);
        Heartbeat();
        return out;
    }
    // Heartbeats while the engine waits at the prompt (a background run is
    // polled from there).
    void Idle(int ticks) {
        for (int i = 0; i < ticks; ++i) host_.ProcessInput();
        Heartbeat();
    }
    void Heartbeat() {
        for (int i = 0; i < 100 && Runtime().InterpreterWait != 1; ++i) {
            if ((ErrorCode() & 0xC000) == 0x4000) {
                status_ = DecodeErrorCode(ErrorCode()).text;
                ErrorCode() = 0x2000;
            }
            host_.ProcessInput();
        }
    }
    std::string Status() const { return status_; }
    std::string status_;
};

}  // namespace orv
