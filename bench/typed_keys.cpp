// Typed characters in a piped session: lines behind the comment command
// "*", each character handed to the engine as a key and echoed by the line
// editor. The time of one character comes from sessions that differ only
// in the number of lines of 200 characters (goal: under 5 us a character);
// gdb reading the same comment lines from a script is the reference. Then
// the keys far along a line against the first ones: sessions of as many
// lines of 10, 100 and 200 characters give the cost of a key in columns
// 10-100 and in columns 100-200 (goal: the far keys no dearer, as the
// editor redraws a line only from its change), timed and, where valgrind
// is at hand, counted in instructions.
#include <cstdio>
#include <string>
#include <vector>

#include "session_timing.h"

namespace {

std::string CommentLines(long lines, const char* lead, size_t length = 200) {
    std::string text;
    for (long i = 0; i < lines; ++i) text += lead + std::string(length - std::string(lead).size(), 'x') + "\n";
    return text;
}

}  // namespace

int main() {
    using namespace benchsession;
    using benchspread::Text;
    const std::string dir = DemoDir("keys");
    auto debugger = [&](long lines) { return TimeProcess(Console(), dir, CommentLines(lines, "* ") + "EXIT\n"); };
    const benchspread::Spread perLine = PerStepSpread(debugger, 50, 550, 5);
    if (!perLine.valid) {
        std::printf("the debugger session failed (is %s built?)\n", ConsoleProgram().c_str());
        return 1;
    }
    std::printf("median (range) of 5 paired rounds\n");
    std::printf("typed character in a piped session: %s us (goal 5 us)\n", Text(perLine, "%.2f", 1e6 / 200).c_str());

    constexpr long kLines = 500;
    auto lines = [&](size_t length) {
        return TimeProcess(Console(), dir, CommentLines(kLines, "* ", length) + "EXIT\n");
    };
    std::vector<double> near, far, ratio;
    for (int i = 0; i < 5; ++i) {
        const double t10 = lines(10), t100 = lines(100), t200 = lines(200);
        if (t10 < 0 || t100 < 0 || t200 < 0) break;
        near.push_back((t100 - t10) / (kLines * 90));
        far.push_back((t200 - t100) / (kLines * 100));
        ratio.push_back(far.back() / near.back());
    }
    if (ratio.size() == 5) {
        std::printf("a key in columns 10-100: %s us; in columns 100-200: %s us: %s of the near ones (goal 1.0)\n",
                    Text(benchspread::SpreadOf(near), "%.2f", 1e6).c_str(),
                    Text(benchspread::SpreadOf(far), "%.2f", 1e6).c_str(),
                    Text(benchspread::SpreadOf(ratio), "%.2f").c_str());
    }
    if (HaveProgram("valgrind")) {
        // The same in instructions, which a busy machine does not disturb.
        auto counted = [&](size_t length) {
            return Instructions(Console(), dir, CommentLines(kLines, "* ", length) + "EXIT\n");
        };
        const double i10 = counted(10), i100 = counted(100), i200 = counted(200);
        if (i10 >= 0 && i100 >= 0 && i200 >= 0) {
            const double nearKey = (i100 - i10) / (kLines * 90), farKey = (i200 - i100) / (kLines * 100);
            std::printf("in instructions: %.0f a key in columns 10-100, %.0f in columns 100-200: %.2f\n", nearKey,
                        farKey, farKey / nearKey);
        }
    }
    if (HaveProgram("gdb")) {
        auto gdb = [&](long n) {
            WriteText(dir + "/keys.gdb", CommentLines(n, "# "));
            return TimeProcess({"gdb", "-nx", "-batch", "-x", "keys.gdb"}, dir, "");
        };
        const benchspread::Spread g = PerStepSpread(gdb, 50, 550, 5);
        if (g.valid) std::printf("gdb, the same lines from a script: %s us a character\n", Text(g, "%.2f", 1e6 / 200).c_str());
    }
    RemoveDir(dir);
    return 0;
}
