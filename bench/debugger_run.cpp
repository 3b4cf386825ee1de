// G inside the whole debugger: the text-mode program reads the integer loop
// from an S-record file (RD), runs it with G (trace recording on, as every G
// records) and stops at its HALT. The instructions a second come from two
// sessions that differ only in the loop count, so start-up and shutdown
// cancel out; the reference is the bare interpreter running the same loop
// in this process. Goal: at least 0.60 of the interpreter.
#include <cstdio>
#include <string>

#include "loop_programs.h"
#include "raw_interpreter.h"
#include "session_timing.h"

int main() {
    using namespace benchsession;
    using benchspread::Text;
    const std::string dir = ScratchDir("run");
    auto session = [&](long iterations) {
        const auto code = benchloops::assemble(benchloops::aluLoop(static_cast<uint32_t>(iterations)));
        WriteText(dir + "/loop.s", benchloops::SRecords(code));
        return TimeProcess(Console({"--run-wait=600", "-XG"}), dir, "RD loop.s\nG =1000\nEXIT\n");
    };
    const long small = 1000000, large = 11000000;
    constexpr double kInstructionsPerIteration = 9;
    const benchspread::Spread perIteration = PerStepSpread(session, small, large, 5);
    // The loop must have run to its HALT, where the stop report says so.
    session(small);
    TimeProcess(Console({"--run-wait=600", "-XG"}), dir, "RD loop.s\nG =1000\nEXIT\n", dir + "/out.txt");
    const std::string said = ReadText(dir + "/out.txt");
    const bool ranToEnd = said.find("(HALT/STBY)") != std::string::npos;
    RemoveDir(dir);
    if (!ranToEnd) {
        std::printf("the loop did not run to its end in the debugger:\n%s\n", said.c_str());
        return 1;
    }
    if (!perIteration.valid || perIteration.low <= 0) {
        std::printf("the debugger session failed (is %s built?)\n", ConsoleProgram().c_str());
        return 1;
    }
    // Instructions a second: the fastest iteration gives the highest rate.
    benchspread::Spread inDebugger;
    inDebugger.median = kInstructionsPerIteration / perIteration.median;
    inDebugger.low = kInstructionsPerIteration / perIteration.high;
    inDebugger.high = kInstructionsPerIteration / perIteration.low;
    const auto rawCode = benchloops::assemble(benchloops::aluLoop());
    const benchspread::Spread raw = benchloops::rates([&] { return benchloops::rawInterpreter(rawCode); });
    std::printf("median (range) of 5 rounds\n");
    std::printf("bare interpreter            %s M instructions/s (goal 300)\n", Text(raw, "%.1f", 1e-6).c_str());
    std::printf("G in the debugger, trace on %s M instructions/s: %.2f of the interpreter (goal 0.60)\n",
                Text(inDebugger, "%.1f", 1e-6).c_str(), inDebugger.median / raw.median);
    return 0;
}
