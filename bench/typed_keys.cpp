// Typed characters in a piped session: lines of 200 characters behind the
// comment command "*", each character handed to the engine as a key and
// echoed by the line editor. The time of one character comes from sessions
// that differ only in the number of lines. Goal: under 5 us a character.
// gdb reading the same comment lines from a script is the reference.
#include <cstdio>
#include <string>

#include "session_timing.h"

namespace {

std::string CommentLines(long lines, const char* lead) {
    std::string text;
    for (long i = 0; i < lines; ++i) text += lead + std::string(200 - std::string(lead).size(), 'x') + "\n";
    return text;
}

}  // namespace

int main() {
    using namespace benchsession;
    const std::string dir = DemoDir("keys");
    auto debugger = [&](long lines) { return TimeProcess(Console(), dir, CommentLines(lines, "* ") + "EXIT\n"); };
    const double perLine = PerStep(debugger, 50, 550, 3);
    if (perLine < 0) {
        std::printf("the debugger session failed (is %s built?)\n", ConsoleProgram().c_str());
        return 1;
    }
    std::printf("typed character in a piped session: %.2f us (goal 5 us)\n", perLine / 200 * 1e6);
    if (HaveProgram("gdb")) {
        auto gdb = [&](long lines) {
            WriteText(dir + "/keys.gdb", CommentLines(lines, "# "));
            return TimeProcess({"gdb", "-nx", "-batch", "-x", "keys.gdb"}, dir, "");
        };
        const double g = PerStep(gdb, 50, 550, 3);
        std::printf("gdb, the same lines from a script: %.2f us a character\n", g / 200 * 1e6);
    }
    RemoveDir(dir);
    return 0;
}
