// "? probe" in the demo session against gdb's "print probe" on the same C
// source built by the host gcc. The time of one command comes from sessions
// that differ only in the number of commands. Goal: within 1.5x of gdb.
#include <cstdio>
#include <string>

#include "session_timing.h"

namespace {

std::string Repeated(const std::string& line, long n) {
    std::string text;
    for (long i = 0; i < n; ++i) text += line + "\n";
    return text;
}

}  // namespace

int main() {
    using namespace benchsession;
    const std::string dir = DemoDir("print");
    auto debugger = [&](long n) { return TimeProcess(Console(), dir, Repeated("? probe", n) + "EXIT\n"); };
    const double ours = PerStep(debugger, 100, 2100, 3);
    if (ours < 0) {
        std::printf("the debugger session failed (is %s built?)\n", ConsoleProgram().c_str());
        return 1;
    }
    std::printf("? probe: %.1f us a command\n", ours * 1e6);
    const bool built = HaveProgram("gdb") &&
                       std::system(("cd '" + dir + "' && gcc -m32 -O0 -gdwarf-2 -c demo.c -o demo.o").c_str()) == 0;
    if (built) {
        auto gdb = [&](long n) {
            WriteText(dir + "/print.gdb", Repeated("print probe", n));
            return TimeProcess({"gdb", "-nx", "-batch", "-x", "print.gdb", "demo.o"}, dir, "");
        };
        const double g = PerStep(gdb, 100, 2100, 3);
        std::printf("gdb print probe: %.1f us a command; the debugger takes %.2fx (goal 1.5x)\n", g * 1e6, ours / g);
    } else {
        std::printf("gdb or gcc is missing: no reference\n");
    }
    RemoveDir(dir);
    return 0;
}
