// G inside the whole debugger: the text-mode program reads the integer loop
// from an S-record file (RD), runs it with G (trace recording on, as every G
// records) and stops at its HALT. The instructions a second come from two
// sessions that differ only in the loop count, so start-up and shutdown
// cancel out; the reference is the bare interpreter running the same loop
// in this process. Goal: at least 0.60 of the interpreter.
#include <cstdio>
#include <string>
#include <vector>

#include "loop_programs.h"
#include "raw_interpreter.h"
#include "session_timing.h"

namespace {

// The halfwords as S3 records of 32 bytes from kStart, with the end record.
std::string SRecords(const std::vector<uint16_t>& code) {
    std::vector<uint8_t> bytes;
    for (uint16_t h : code) {
        bytes.push_back(static_cast<uint8_t>(h));
        bytes.push_back(static_cast<uint8_t>(h >> 8));
    }
    std::string out;
    char buf[8];
    for (size_t at = 0; at < bytes.size(); at += 32) {
        const size_t n = std::min<size_t>(32, bytes.size() - at);
        const uint32_t address = benchloops::kStart + static_cast<uint32_t>(at);
        std::vector<uint8_t> rec{static_cast<uint8_t>(n + 5), static_cast<uint8_t>(address >> 24),
                                 static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8),
                                 static_cast<uint8_t>(address)};
        rec.insert(rec.end(), bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
        unsigned sum = 0;
        out += "S3";
        for (uint8_t b : rec) {
            sum += b;
            std::snprintf(buf, sizeof buf, "%02X", b);
            out += buf;
        }
        std::snprintf(buf, sizeof buf, "%02X\n", ~sum & 0xFF);
        out += buf;
    }
    return out + "S70500000000FA\n";
}

}  // namespace

int main() {
    using namespace benchsession;
    const std::string dir = ScratchDir("run");
    auto session = [&](long iterations) {
        const auto code = benchloops::assemble(benchloops::aluLoop(static_cast<uint32_t>(iterations)));
        WriteText(dir + "/loop.s", SRecords(code));
        return TimeProcess(Console({"--run-wait=600", "-XG"}), dir, "RD loop.s\nG =1000\nEXIT\n");
    };
    const long small = 1000000, large = 11000000;
    constexpr double kInstructionsPerIteration = 9;
    const double perIteration = PerStep(session, small, large, 3);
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
    if (perIteration <= 0) {
        std::printf("the debugger session failed (is %s built?)\n", ConsoleProgram().c_str());
        return 1;
    }
    const double inDebugger = kInstructionsPerIteration / perIteration;
    const auto rawCode = benchloops::assemble(benchloops::aluLoop());
    const benchloops::Figure raw = benchloops::best([&] { return benchloops::rawInterpreter(rawCode); });
    std::printf("bare interpreter            %.1f M instructions/s (goal 300)\n", raw.rate() / 1e6);
    std::printf("G in the debugger, trace on %.1f M instructions/s: %.2f of the interpreter (goal 0.60)\n",
                inDebugger / 1e6, inDebugger / raw.rate());
    return 0;
}
