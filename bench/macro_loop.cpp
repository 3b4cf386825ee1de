// A FOR{ loop in the debugger against a while loop in gdb, each counting in
// a variable of its own (a user symbol; a convenience variable). The time of
// one iteration comes from sessions that differ only in the loop count; it
// is taken over the first 10,000 iterations and over the next 90,000, which
// must be the same (flat). Goal: under 0.1 ms an iteration.
#include <cstdio>
#include <string>

#include "session_timing.h"

int main() {
    using namespace benchsession;
    const std::string dir = DemoDir("macro");
    auto debugger = [&](long n) {
        const std::string script =
            "N 10\n. n=0\nFOR{ i=0,i<" + std::to_string(n) + ",i=i+1\n. n=n+1\n}\nPRINTF '&d',n\nEXIT\n";
        return TimeProcess(Console(), dir, script);
    };
    const double first = PerStep(debugger, 0, 10000, 3);
    const double next = PerStep(debugger, 10000, 100000, 3);
    if (first < 0 || next < 0) {
        std::printf("the debugger session failed (is %s built?)\n", ConsoleProgram().c_str());
        return 1;
    }
    std::printf("FOR{ iteration, first 10,000: %.1f us; next 90,000: %.1f us (goal 100 us, flat)\n", first * 1e6,
                next * 1e6);
    if (HaveProgram("gdb")) {
        auto gdb = [&](long n) {
            WriteText(dir + "/loop.gdb", "set $n = 0\nset $i = 0\nwhile $i < " + std::to_string(n) +
                                             "\nset $n = $n + 1\nset $i = $i + 1\nend\n");
            return TimeProcess({"gdb", "-nx", "-batch", "-x", "loop.gdb"}, dir, "");
        };
        const double g = PerStep(gdb, 0, 100000, 3);
        std::printf("gdb while iteration: %.1f us; the debugger takes %.2fx\n", g * 1e6, next / g);
    } else {
        std::printf("gdb is not installed: no reference\n");
    }
    RemoveDir(dir);
    return 0;
}
