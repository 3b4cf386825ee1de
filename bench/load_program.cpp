// Start-up and load: an empty session (start-up and EXIT) and the load of
// the gcc program of 3,000 functions and 500 structures with the default
// symbol-store budget, against gdb's start-up and its full symbol read
// (-readnow) of the same file. The load must not stop with message 45.
#include <cstdio>
#include <string>

#include "session_timing.h"

int main() {
    using namespace benchsession;
    const std::string dir = ScratchDir("load");
    const std::string program = BuildDir() + "/fixtures/gcc/large.elf";
    const double start = Median([&] { return TimeProcess(Console(), dir, "EXIT\n"); });
    const double load = Median([&] { return TimeProcess(Console(), dir, "L " + program + "\nEXIT\n", dir + "/out.txt"); });
    if (start < 0 || load < 0) {
        std::printf("the debugger session failed (is %s built?)\n", ConsoleProgram().c_str());
        return 1;
    }
    const std::string said = ReadText(dir + "/out.txt");
    const bool full = said.find("-B") != std::string::npos;
    std::printf("start-up and exit: %.1f ms\n", start * 1e3);
    std::printf("load of 3,000 functions and 500 structures: %.1f ms%s\n", (load - start) * 1e3,
                full ? " - STOPPED: the symbol store is full (message 45)" : ", default budget");
    if (HaveProgram("gdb")) {
        const double gStart = Median([&] { return TimeProcess({"gdb", "-nx", "-batch"}, dir, ""); });
        const double gLoad = Median([&] { return TimeProcess({"gdb", "-nx", "-batch", "-readnow", program}, dir, ""); });
        std::printf("gdb start-up: %.1f ms (the debugger takes %.2fx)\n", gStart * 1e3, start / gStart);
        std::printf("gdb -readnow load: %.1f ms (the debugger takes %.2fx)\n", (gLoad - gStart) * 1e3,
                    (load - start) / (gLoad - gStart));
    }
    RemoveDir(dir);
    return full ? 1 : 0;
}
