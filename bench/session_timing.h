// Whole-process timing for the benchmarks that measure what the user feels:
// the text-mode debugger (or gdb, the reference) is started with a script on
// its standard input, and the wall time to its end is taken. A figure per
// step comes from two scripts that differ only in the number of steps, so
// start-up, loading and shutdown cancel out.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "spread.h"

namespace benchsession {

// Where the build put the debugger and its demo (compile definitions).
inline std::string ConsoleProgram() { return ORV_BIN_DIR "/orvante-console"; }
inline std::string BuildDir() { return ORV_BUILD_DIR; }

inline bool HaveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A shell command's exit status; -1 when it did not exit normally.
inline int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs argv in dir with input on its standard input; output goes to
// outputFile ("" throws it away). Gives the wall time in seconds, or a
// negative value when the program could not run or failed.
inline double TimeProcess(const std::vector<std::string>& argv, const std::string& dir, const std::string& input,
                          const std::string& outputFile = "") {
    char inName[] = "/tmp/orv-bench-inXXXXXX";
    const int inFd = mkstemp(inName);
    if (inFd < 0) return -1;
    if (write(inFd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return -1;
    lseek(inFd, 0, SEEK_SET);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(inFd, 0);
        const int out = outputFile.empty() ? open("/dev/null", O_WRONLY)
                                           : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    close(inFd);
    unlink(inName);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return -1;
    return s;
}

// The instructions argv executes under callgrind (all its threads), a
// figure a busy machine does not disturb; negative when it could not run.
inline double Instructions(const std::vector<std::string>& argv, const std::string& dir, const std::string& input) {
    std::vector<std::string> traced{"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"};
    traced.insert(traced.end(), argv.begin(), argv.end());
    char outName[] = "/tmp/orv-bench-cgXXXXXX";
    const int outFd = mkstemp(outName);
    if (outFd < 0) return -1;
    close(outFd);
    const double t = TimeProcess(traced, dir, input, outName);
    std::ifstream in(outName);
    const std::string said((std::istreambuf_iterator<char>(in)), {});
    unlink(outName);
    const size_t at = said.find("Collected : ");
    if (t < 0 || at == std::string::npos) return -1;
    return std::strtod(said.c_str() + at + 12, nullptr);
}

// Two runs timed in pairs, a then b in each round, and the time b takes
// beyond a within each pair, so that a machine that grows busier between
// the rounds does not turn up as a difference.
struct Paired {
    benchspread::Spread first;   // the times of a
    benchspread::Spread second;  // the times of b
    benchspread::Spread extra;   // b - a, round by round
};

template <typename RunA, typename RunB>
Paired PairedRuns(RunA a, RunB b, int rounds = 5) {
    std::vector<double> ta, tb, d;
    for (int i = 0; i < rounds; ++i) {
        const double x = a();
        const double y = b();
        ta.push_back(x < 0 ? benchspread::kFailed : x);
        tb.push_back(y < 0 ? benchspread::kFailed : y);
        d.push_back(tb.back() - ta.back());
    }
    return {benchspread::SpreadOf(ta), benchspread::SpreadOf(tb), benchspread::SpreadOf(d)};
}

// Seconds per step: (time of `large` steps - time of `small` steps) / their
// difference, paired round by round.
template <typename Run>
benchspread::Spread PerStepSpread(Run run, long small, long large, int rounds = 5) {
    benchspread::Spread s = PairedRuns([&] { return run(small); }, [&] { return run(large); }, rounds).extra;
    const double steps = static_cast<double>(large - small);
    s.median /= steps;
    s.low /= steps;
    s.high /= steps;
    return s;
}

// The median of PerStepSpread; negative when a session failed.
template <typename Run>
double PerStep(Run run, long small, long large, int rounds = 5) {
    const benchspread::Spread s = PerStepSpread(run, small, large, rounds);
    return s.valid ? s.median : -1;
}

// A fresh folder with the demo board's configuration, for a session that
// should not read the demo's start-up macro.
inline std::string ScratchDir(const std::string& name) {
    const std::string dir = "/tmp/orv-bench-" + name + "-" + std::to_string(getpid());
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cp '" + BuildDir() +
                 "/examples/demo/ZVQV831Q.CFG' '" + dir + "/'")
                    .c_str());
    return dir;
}

// A fresh copy of the demo folder: its start-up macro loads demo.elf and
// turns the host service hook on.
inline std::string DemoDir(const std::string& name) {
    const std::string dir = "/tmp/orv-bench-" + name + "-" + std::to_string(getpid());
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cp '" + BuildDir() + "/examples/demo/'*.* '" + dir +
                 "/'")
                    .c_str());
    return dir;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void RemoveDir(const std::string& dir) { std::system(("rm -rf '" + dir + "'").c_str()); }

inline void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The debugger's command line for a session in dir.
inline std::vector<std::string> Console(const std::vector<std::string>& options = {"-XG"}) {
    std::vector<std::string> argv{ConsoleProgram()};
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

}  // namespace benchsession
