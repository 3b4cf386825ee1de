// The target's share of the time while it runs in the background: the same
// counting loop runs for the same wall time once under "G ,/W" (the engine
// waits for the stop) and once under "G" (the prompt stays usable), both
// driven by a host that gives the engine its time as the terminal and the
// window program do: while the target runs, one slice after another, and
// otherwise one slice per 55 ms heartbeat. The figure is the loop count of
// the background run over that of the waiting run (goal: at least 0.9).
// bench_keyboard_run measures the same from the key to the stop in the
// programs themselves.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/errors.h"
#include "engine/host/api/engine_verbs.h"
#include "engine/host/host_driver.h"
#include "engine/interp/interpreter.h"
#include "engine/session.h"
#include "target/probe/probe_layer.h"
#include "target/run/run_state.h"
#include "target/v830/v830_asm.h"
#include "zelsim/simulator.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kLoop = 0x1000;
constexpr auto kHeartbeat = std::chrono::milliseconds(55);
constexpr auto kRunTime = std::chrono::seconds(3);

class BenchHost : public orv::HostDriver {
public:
    void Type(const std::string& line) {
        for (char c : line) SendChar(static_cast<unsigned char>(c));
        SendChar(13);
    }
    // The given time as the programs spend it: a running target has the
    // time, an idle engine a slice per heartbeat.
    void Beat(Clock::duration time) {
        const auto end = Clock::now() + time;
        while (Clock::now() < end) {
            if (!orv::TargetRunning()) std::this_thread::sleep_for(kHeartbeat);
            ProcessInput();
        }
    }

protected:
    // The status line: a text the engine waits to have shown is taken.
    void FlushScreen() override {
        uint16_t& code = orv::ErrorCode();
        if (code != 0 && code != 0x2000) code = (code & 0xC000) == 0x4000 ? 0x2000 : 0;
    }
    void AfterProcessInput() override { FlushScreen(); }
};

// r6 counts the rounds of a loop that never ends.
void LoadLoop(zelsim::Simulator& sim) {
    uint32_t address = kLoop;
    for (const char* line : {"MOV 0, r6", "ADD 1, r6", "BR 1002"}) {
        const orv::AsmResult r = orv::AssembleInstruction(line, address, orv::NumberEvaluator(16));
        if (!r.ok) {
            std::fprintf(stderr, "%s: %s\n", line, r.error.c_str());
            std::exit(1);
        }
        sim.loadHalfwords(address, r.halfwords);
        address += static_cast<uint32_t>(2 * r.halfwords.size());
    }
    sim.setReg(ZEL_REG_PC, kLoop);
}

// The loop count after kRunTime under the go command.
uint32_t Rounds(const char* go) {
    orv::SessionScope session;
    zelsim::Simulator& sim = zelsim::Simulator::fresh();
    if (orv::ProbeOpen() != 0) {
        std::fprintf(stderr, "the probe does not open\n");
        std::exit(1);
    }
    uint32_t rounds = 0;
    {
        BenchHost host;
        if (!host.Start([] { orv::InterpreterEntry(); })) {
            std::fprintf(stderr, "the engine does not start\n");
            std::exit(1);
        }
        LoadLoop(sim);
        host.Type("R");  // the registers as the board has them now
        host.Type(go);
        host.Beat(kRunTime);
        rounds = sim.reg(6);
        host.SendChar(27);
        host.Beat(std::chrono::milliseconds(500));
        if (orv::Run().RunState != 0) std::printf("  (the run of \"%s\" did not stop on Esc)\n", go);
        host.Shutdown();
    }
    orv::ProbeShutdown();
    return rounds;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/orv-bench-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    fs::current_path(dir);
    std::ofstream("ZVQV831Q.CFG") << "MAP 0,3FFFFF\r\nMAP FFF00000,FFFFFFFF\r\n";

    const uint32_t waiting = Rounds("G ,/W");
    const uint32_t background = Rounds("G");
    std::printf("waiting run:    %u rounds in %lld s\n", waiting, static_cast<long long>(kRunTime.count()));
    std::printf("background run: %u rounds in %lld s\n", background, static_cast<long long>(kRunTime.count()));
    std::printf("background share: %.2f of a waiting run (goal 0.9)\n",
                waiting ? static_cast<double>(background) / waiting : 0.0);
    fs::current_path("/");
    fs::remove_all(dir);
    return 0;
}
