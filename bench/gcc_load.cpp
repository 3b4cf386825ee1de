// Loading a large program built by the host gcc: the text-mode debugger's
// L command against the host gdb reading the same file with -readnow. On
// both sides the load alone is timed: a session that loads the program
// minus the same session without the load, paired run by run, so that
// neither side's start-up counts. The whole sessions are printed too, and
// where valgrind is at hand the load's instructions on both sides, which a
// busy machine does not disturb.
//
// The program (several thousand functions over a few dozen units, with
// structures, tables and static helpers) is written and compiled here, at
// -O0 and at -O2, so nothing large is kept in the tree.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "session_timing.h"

namespace {

namespace fs = std::filesystem;
using benchspread::Text;
using benchsession::Shell;

constexpr int kUnits = 40;
constexpr int kFunctionsPerUnit = 50;  // as many static helpers again
constexpr int kRounds = 5;

void WriteUnit(const fs::path& dir, int u) {
    std::ofstream f(dir / ("unit" + std::to_string(u) + ".c"));
    f << "#include \"shared.h\"\n";
    f << "struct rec" << u << " { int a; short b; unsigned char tag[8]; struct rec" << u
      << " *next; enum mode m; unsigned f1 : 3, f2 : 5; };\n";
    f << "int table" << u << "[16] = { " << u << ", 1, 2, 3, 4, 5, 6, 7 };\n";
    f << "struct rec" << u << " inst" << u << " = { " << u << ", -1, \"unit\", 0, MODE_B, 3, 17 };\n";
    f << "static short scratch" << u << "[4][3];\n";
    for (int k = 0; k < kFunctionsPerUnit; ++k) {
        const std::string s = std::to_string(u) + "_" + std::to_string(k);
        f << "static int helper" << s << "(int x, const struct rec" << u << " *r)\n{\n"
          << "    int y = x * " << k + 1 << ";\n"
          << "    if (r && r->a > y) { short z = r->b; y += z + scratch" << u << "[k_index(x)][1]; }\n"
          << "    return y + table" << u << "[x & 15];\n}\n";
        f << "int func" << s << "(int n, struct rec" << u << " *r)\n{\n"
          << "    int total = n;\n    unsigned char local[6];\n"
          << "    for (int i = 0; i < n; i++) { local[i % 6] = (unsigned char)i; total += helper" << s
          << "(i, r) + local[0]; }\n"
          << "    shared_counter += total;\n    return total;\n}\n";
    }
}

void WriteProgram(const fs::path& dir) {
    fs::create_directories(dir);
    {
        std::ofstream h(dir / "shared.h");
        h << "enum mode { MODE_A, MODE_B = 4, MODE_C };\n"
             "extern int shared_counter;\n"
             "extern unsigned char shared_bytes[];\n"
             "static inline int k_index(int x) { return (x >> 2) & 3 ? 1 : 0; }\n";
    }
    for (int u = 0; u < kUnits; ++u) WriteUnit(dir, u);
    std::ofstream m(dir / "main.c");
    m << "#include \"shared.h\"\nint shared_counter;\nunsigned char shared_bytes[32];\n";
    for (int u = 0; u < kUnits; ++u) m << "int func" << u << "_0(int n, void *r);\n";
    m << "int main(void)\n{\n    int sum = 0;\n";
    for (int u = 0; u < kUnits; ++u) m << "    sum += func" << u << "_0(sum & 7, 0);\n";
    m << "    return sum;\n}\nvoid _start(void) { main(); for (;;) ; }\n";
}

bool Compile(const fs::path& dir, const std::string& level, const fs::path& out) {
    std::string cmd = "cd '" + dir.string() + "' && gcc -m32 " + level +
                      " -g -gdwarf-2 -gstrict-dwarf -nostdlib -static -fno-pie -no-pie"
                      " -Wl,-Ttext=0x10000 -Wl,--build-id=none -w main.c";
    for (int u = 0; u < kUnits; ++u) cmd += " unit" + std::to_string(u) + ".c";
    cmd += " -o '" + out.string() + "'";
    return Shell(cmd) == 0;
}

void Measure(const fs::path& dir, const fs::path& program, const char* label) {
    using namespace benchsession;
    const std::string here = dir.string();
    const std::vector<std::string> ours = Console({"-XG", "-B64000"});
    const Paired o =
        PairedRuns([&] { return TimeProcess(ours, here, "EXIT\n"); },
                   [&] {
                       return TimeProcess(ours, here, "L " + program.filename().string() + "\nEXIT\n",
                                          (dir / "load.out").string());
                   },
                   kRounds);
    // The debugger reports a failed load but still ends normally: the
    // output tells a load from a refusal.
    const std::string text = ReadText((dir / "load.out").string());
    const bool refused = text.find("\xe3\x83\x87\xe3\x83\x90\xe3\x83\x83\xe3\x82\xb0") != std::string::npos;
    const Paired g =
        PairedRuns([&] { return TimeProcess({"gdb", "-batch", "-nx"}, here, ""); },
                   [&] { return TimeProcess({"gdb", "-batch", "-nx", "-readnow", program.string()}, here, ""); },
                   kRounds);
    if (!o.extra.valid || !g.extra.valid) {
        std::printf("%-4s  could not run (%s)\n", label, !o.extra.valid ? "orvante-console" : "gdb");
        return;
    }
    std::printf("%-4s  load alone: %s ms, gdb -readnow %s ms: %.2fx of gdb (goal 0.5)%s\n", label,
                Text(o.extra, "%.1f", 1e3).c_str(), Text(g.extra, "%.1f", 1e3).c_str(),
                o.extra.median / g.extra.median, refused ? "  (the load was refused)" : "");
    std::printf("      whole sessions: %s ms, gdb %s ms\n", Text(o.second, "%.1f", 1e3).c_str(),
                Text(g.second, "%.1f", 1e3).c_str());
    if (!HaveProgram("valgrind")) return;
    // The same differences in instructions: one run each under callgrind.
    const double oursStart = Instructions(ours, here, "EXIT\n");
    const double oursLoad = Instructions(ours, here, "L " + program.filename().string() + "\nEXIT\n");
    const double gdbStart = Instructions({"gdb", "-batch", "-nx"}, here, "");
    const double gdbLoad = Instructions({"gdb", "-batch", "-nx", "-readnow", program.string()}, here, "");
    if (oursStart < 0 || oursLoad < 0 || gdbStart < 0 || gdbLoad < 0) return;
    std::printf("      load alone in instructions: %.1f M, gdb -readnow %.1f M: %.2fx of gdb\n",
                (oursLoad - oursStart) / 1e6, (gdbLoad - gdbStart) / 1e6,
                (oursLoad - oursStart) / (gdbLoad - gdbStart));
}

}  // namespace

// With a folder argument the program, its sources and the debugger's
// output are written there and kept.
int main(int argc, char** argv) {
    char pattern[] = "/tmp/orv-bench-load-XXXXXX";
    const bool keep = argc > 1;
    const char* made = keep ? argv[1] : mkdtemp(pattern);
    if (made == nullptr) return 1;
    const fs::path dir = fs::absolute(made);
    WriteProgram(dir);
    {
        std::ofstream cfg(dir / "ZVQV831Q.CFG");
        cfg << ";\n";
    }
    std::printf("%d functions in %d units; median (range) of %d paired runs\n", kUnits * kFunctionsPerUnit * 2 + 2,
                kUnits + 1, kRounds);
    for (const char* level : {"-O0", "-O2"}) {
        const fs::path program = dir / (std::string("big") + level + ".elf");
        if (!Compile(dir, level, program)) {
            std::printf("%-4s  gcc failed\n", level);
            continue;
        }
        Measure(dir, program, level);
    }
    if (!keep) fs::remove_all(dir);
    return 0;
}
