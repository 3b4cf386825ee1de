// Start-up and load: an empty session (start-up and EXIT) and the load of
// the gcc program of 3,000 functions and 500 structures with the default
// symbol-store budget, against gdb's start-up and its full symbol read
// (-readnow) of the same file. The load is the session with it minus the
// same session without it, paired run by run on both sides, and, where
// valgrind is at hand, the same difference in instructions. The load must
// not stop with message 45.
#include <cstdio>
#include <string>

#include "session_timing.h"

int main() {
    using namespace benchsession;
    using benchspread::Text;
    const std::string dir = ScratchDir("load");
    const std::string program = BuildDir() + "/fixtures/gcc/large.elf";
    const Paired ours = PairedRuns([&] { return TimeProcess(Console(), dir, "EXIT\n"); },
                                   [&] { return TimeProcess(Console(), dir, "L " + program + "\nEXIT\n", dir + "/out.txt"); });
    if (!ours.extra.valid) {
        std::printf("the debugger session failed (is %s built?)\n", ConsoleProgram().c_str());
        return 1;
    }
    const std::string said = ReadText(dir + "/out.txt");
    const bool full = said.find("-B") != std::string::npos;
    std::printf("median (range) of 5 paired runs\n");
    std::printf("start-up and exit: %s ms\n", Text(ours.first, "%.1f", 1e3).c_str());
    std::printf("load of 3,000 functions and 500 structures: %s ms%s\n", Text(ours.extra, "%.1f", 1e3).c_str(),
                full ? " - STOPPED: the symbol store is full (message 45)" : ", default budget");
    if (HaveProgram("gdb")) {
        const Paired gdb = PairedRuns([&] { return TimeProcess({"gdb", "-nx", "-batch"}, dir, ""); },
                                      [&] { return TimeProcess({"gdb", "-nx", "-batch", "-readnow", program}, dir, ""); });
        if (gdb.extra.valid) {
            std::printf("gdb start-up: %s ms (the debugger takes %.2fx)\n", Text(gdb.first, "%.1f", 1e3).c_str(),
                        ours.first.median / gdb.first.median);
            // A load lost in the noise of the start-up gives no ratio.
            if (gdb.extra.low > 0)
                std::printf("gdb -readnow load: %s ms (the debugger takes %.2fx)\n", Text(gdb.extra, "%.1f", 1e3).c_str(),
                            ours.extra.median / gdb.extra.median);
            else
                std::printf("gdb -readnow load: %s ms, within the noise of gdb's start-up: no ratio\n",
                            Text(gdb.extra, "%.1f", 1e3).c_str());
        }
        if (HaveProgram("valgrind")) {
            const double a = Instructions(Console(), dir, "EXIT\n");
            const double b = Instructions(Console(), dir, "L " + program + "\nEXIT\n");
            const double c = Instructions({"gdb", "-nx", "-batch"}, dir, "");
            const double d = Instructions({"gdb", "-nx", "-batch", "-readnow", program}, dir, "");
            if (a >= 0 && b >= 0 && c >= 0 && d >= 0)
                std::printf("the load in instructions: %.1f M, gdb -readnow %.1f M: %.2fx\n", (b - a) / 1e6,
                            (d - c) / 1e6, (b - a) / (d - c));
        }
    }
    RemoveDir(dir);
    return full ? 1 : 0;
}
