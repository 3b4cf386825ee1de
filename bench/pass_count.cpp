// A breakpoint with a pass count in the demo session: every hit stops the
// target, counts down and sends it on again (record() is reached once per
// round of the demo's main loop). The time of one hit comes from sessions
// that differ only in the pass count. Goal: under 2 us a hit, the whole
// debugger and the simulated probe included. The reference is gdb's ignore
// count on the same C source built for the host.
#include <cstdio>
#include <string>

#include "session_timing.h"

int main() {
    using namespace benchsession;
    const std::string dir = DemoDir("pass");
    auto debugger = [&](long hits) {
        const std::string script = "N 10\nBP record," + std::to_string(hits) + "\nG\nEXIT\n";
        return TimeProcess(Console({"--run-wait=600", "-XG"}), dir, script);
    };
    const double ours = PerStep(debugger, 1000, 61000, 3);
    if (ours < 0) {
        std::printf("the debugger session failed (is %s built?)\n", ConsoleProgram().c_str());
        return 1;
    }
    std::printf("pass-count hit: %.2f us (goal 2 us)\n", ours * 1e6);
    WriteText(dir + "/host.c", "#include <stdio.h>\nvoid host_puts(const char* t) { fputs(t, stdout); }\n");
    const bool built =
        HaveProgram("gdb") &&
        std::system(("cd '" + dir + "' && gcc -O0 -g demo.c host.c -o demo_host 2>/dev/null").c_str()) == 0;
    if (built) {
        auto gdb = [&](long hits) {
            WriteText(dir + "/pass.gdb", "break record\nignore 1 " + std::to_string(hits) + "\nrun\nkill\n");
            return TimeProcess({"gdb", "-nx", "-batch", "-x", "pass.gdb", "./demo_host"}, dir, "");
        };
        const double g = PerStep(gdb, 100, 2100, 3);
        std::printf("gdb ignore count on the host build: %.2f us a hit\n", g * 1e6);
    } else {
        std::printf("gdb or the host build is missing: no reference\n");
    }
    RemoveDir(dir);
    return 0;
}
