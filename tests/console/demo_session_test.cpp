// A whole debugging session on the demo firmware, typed into the text-mode
// program through a pipe: load, break on a C line, run, step, look at a
// register and memory, list code, and leave.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/pipe_output.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(ORV_BUILD_DIR) / "examples/demo";
const std::string kProgram = std::string(ORV_BUILD_DIR) + "/bin/orvante-console";

class DemoSession : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orv-demo-XXXXXX";
        dir_ = mkdtemp(pattern);
        ASSERT_TRUE(fs::exists(kDemo / "demo.elf")) << kDemo;
        // Everything but init.mcr: the session types its own load command.
        for (const char* name : {"demo.elf", "demo.c", "crt0.s", "ZVQV831Q.CFG"})
            fs::copy_file(kDemo / name, fs::path(dir_) / name);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Run(const std::string& input, const std::string& options = "-XG") {
        {
            std::ofstream f(fs::path(dir_) / "input.txt", std::ios::binary);
            f << input;
        }
        const std::string cmd =
            "cd '" + dir_ + "' && timeout 60 '" + kProgram + "' " + options + " < input.txt > output.txt 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::ifstream f(fs::path(dir_) / "output.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    static std::string After(const std::string& out, const std::string& command) {
        return orv::testing::OutputAfter(out, command);
    }

    std::string dir_;
};

TEST_F(DemoSession, BreakRunStepAndList) {
    const std::string out = Run(
        "L demo.elf\n"
        "SYSC morva_syscall\n"
        "BP .demo.c:25\n"
        "G\n"
        "P\n"
        "R\n"
        "D probe\n"
        "U\n"
        "UX\n"
        "V\n"
        "EXIT\n");

    // The load shows the start-up code with the program counter on its first line.
    const std::string load = After(out, "L demo.elf");
    EXPECT_NE(load.find("| [CRT0.S]\n"), std::string::npos) << load;
    EXPECT_NE(load.find("| =>0004|        movhi   hi(__stack_top), r0, sp\n"), std::string::npos) << load;

    // The run prints through the host service hook and stops in record() with
    // line 25 a third down the window.
    const std::string go = After(out, "G");
    EXPECT_NE(go.find("demo ready\n"), std::string::npos) << go;
    EXPECT_NE(go.find("| [DEMO.C]\n|   0017|{\n"), std::string::npos) << go;
    EXPECT_NE(go.find("| =>0025|    history[ticks & 3] = level;\n"), std::string::npos) << go;
    EXPECT_NE(go.find("PC:00001058"), std::string::npos) << go;

    // Stepping over the line moves the mark only; the breakpoint row stays
    // marked. The rows follow the echo of the command.
    EXPECT_NE(After(out, "P").find("| * 0025|    history[ticks & 3] = level;\n| =>0026|    probe.level = level;\n"),
              std::string::npos)
        << out;

    // r11 holds the history element's address (index ticks & 3 = 1).
    const std::string regs = After(out, "R");
    EXPECT_NE(regs.find("R 8-15:00000000 00000000 00000002 00020106 "), std::string::npos) << regs;
    // probe: id 7, level 100, name "probe".
    const std::string dump = After(out, "D probe");
    EXPECT_NE(dump.find("00020004  07 00 00 00 64 00 70 72"), std::string::npos) << dump;

    // U shows the disassembly from the PC: source row above the marked instruction.
    const std::string u = After(out, "U");
    EXPECT_NE(u.find("|   DEMO.C:0026:    probe.level = level;\n| =>00001078 CD430000    LD.W    0[r3],r10\n"),
              std::string::npos)
        << u;
    EXPECT_NE(u.find("|   main:\n|   DEMO.C:0030:{\n|   0000108E A463FFF8    ADDI    -8,r3,r3\n"), std::string::npos)
        << u;
    // UX goes on where the code window ended, with labels and source lines.
    const std::string ux = After(out, "UX");
    EXPECT_NE(ux.find("DEMO.C:0036:        record(level);\n000010C8 CCC30000    LD.W\t0[r3],r6\n"),
              std::string::npos)
        << ux;
    // V returns to the C source at the program counter.
    const std::string v = After(out, "V");
    EXPECT_NE(v.find("| [DEMO.C]\n|   0018|"), std::string::npos) << v;
    EXPECT_NE(v.find("| =>0026|    probe.level = level;\n"), std::string::npos) << v;
    EXPECT_EQ(out.find("コマンド エラー"), std::string::npos) << out;
}

// The demo as "make demo" starts it: init.mcr loads the program and turns
// the host service hook on before the first piped line is typed.
TEST_F(DemoSession, StartupMacroRunsBeforeThePipedLines) {
    fs::copy_file(kDemo / "init.mcr", fs::path(dir_) / "init.mcr");
    const std::string out = Run("BP .demo.c:25\nG\nEXIT\n");
    const size_t load = out.find(">L demo.elf\n");
    const size_t hook = out.find(">SYSC morva_syscall\n");
    const size_t bp = out.find(">BP .demo.c:25\n");
    ASSERT_NE(load, std::string::npos) << out;
    ASSERT_NE(hook, std::string::npos) << out;
    ASSERT_NE(bp, std::string::npos) << out;
    EXPECT_LT(load, hook);
    EXPECT_LT(hook, bp);
    EXPECT_NE(After(out, "G").find("demo ready\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("コマンド エラー"), std::string::npos) << out;
}

// A program named on the command line, or in a response file, is loaded at
// start without a question, before the first piped line; one that cannot be
// loaded says so in the load-error box and the session goes on.
TEST_F(DemoSession, AProgramNamedAtStartIsLoadedWithoutAQuestion) {
    {
        std::ofstream f(fs::path(dir_) / "start.rsp", std::ios::binary);
        f << "-XG\r\ndemo.elf\r\n";
    }
    for (const char* options : {"-XG demo.elf", "@start.rsp"}) {
        const std::string out = Run("SYSC morva_syscall\nBP .demo.c:25\nG\nEXIT\n", options);
        EXPECT_EQ(out.find("Sure ?"), std::string::npos) << options << "\n" << out;
        EXPECT_LT(out.find("| =>0004|        movhi   hi(__stack_top), r0, sp\n"), out.find(">SYSC morva_syscall\n"))
            << options << "\n" << out;
        EXPECT_NE(After(out, "G").find("| =>0025|    history[ticks & 3] = level;\n"), std::string::npos)
            << options << "\n" << out;
        EXPECT_EQ(out.find("コマンド エラー"), std::string::npos) << options << "\n" << out;
    }
    const std::string out = Run("? 1+1\nEXIT\n", "-XG nosuch.elf");
    EXPECT_NE(out.find("ﾛｰﾄﾞｴﾗｰ: 指定ファイルがありません\n"), std::string::npos) << out;
    EXPECT_NE(After(out, "? 1+1").find("2"), std::string::npos) << out;
}

// A C expression that reads outside the memory map (10000000 is decimal in
// C: 0x989680, beyond the demo board's RAM) is reported as D reports the
// same memory, not shown as the all-ones the map check gives, and leaves
// nothing behind: with the host service hook on (init.mcr), the next G and
// the one after it run to the breakpoint and stop.
TEST_F(DemoSession, AReadOutsideTheMapIsReportedAndTheNextRunsStop) {
    fs::copy_file(kDemo / "init.mcr", fs::path(dir_) / "init.mcr");
    const struct {
        const char* lines;     // the command (and what closes it)
        const char* invented;  // what the all-ones answer would show
    } cases[] = {
        {"D 989680", nullptr},
        {"? *(short*)10000000", "0xFFFF"},
        {"VAL *(short*)10000000", "0xFFFF"},
        {"? *(struct sensor*)10000000", "FFFF"},
        {"INS *(short*)10000000", "0xFFFF"},
        {"W ?*(short*)10000000", nullptr},
        {"PRINTF '&d\\n',*(short*)10000000", nullptr},
        {"IF{ *(short*)10000000 == 1\n}", nullptr},
    };
    for (const auto& c : cases) {
        const std::string lines = c.lines;
        const std::string first = lines.substr(0, lines.find('\n'));
        const std::string out = Run("BP record\n" + lines + "\nG\nG\nEXIT\n");
        const std::string answer = After(out, first);
        EXPECT_NE(answer.find("バス／アドレス／マップエラー"), std::string::npos) << first << "\n" << out;
        if (c.invented) {
            EXPECT_EQ(answer.find(c.invented), std::string::npos) << first << "\n" << answer;
        }
        // Both runs stop at record (its first instruction, line 24).
        const size_t go = out.find(">G\n");
        ASSERT_NE(go, std::string::npos) << out;
        const size_t firstStop = out.find("PC:0000104C", go);
        EXPECT_NE(firstStop, std::string::npos) << first << "\n" << out;
        if (firstStop != std::string::npos) {
            EXPECT_NE(out.find("PC:0000104C", firstStop + 1), std::string::npos) << first << "\n" << out;
        }
        EXPECT_EQ(out.find("ターゲット実行中は使用できません"), std::string::npos) << first << "\n" << out;
    }
}

// A read outside the memory map (10000000: hexadecimal in a command
// argument, beyond the demo board's RAM) has no value: a condition on it
// ends with the map error and runs no block, PRINTF prints nothing for it.
// A condition on memory that is there still decides.
TEST_F(DemoSession, AReadOutsideTheMapHasNoValue) {
    const std::string out = Run(
        "L demo.elf\n"
        "IF{ *(int*)10000000 == -1\nPRINTF 'if-ran\\n'\n}\n"
        "WHILE{ *(int*)10000000 == -1\nPRINTF 'while-ran\\n'\nBREAK\n}\n"
        "PRINTF 'value=&x\\n',*(int*)10000000\n"
        "IF{ *(int*)probe == 7\nPRINTF 'mapped-if\\n'\n}ELSE{\nPRINTF 'mapped-else\\n'\n}\n"
        "EXIT\n");
    // What PRINTF printed stands on a line of its own; the echo of its
    // line holds the format with its backslash.
    for (const char* ran : {"\nif-ran\n", "\nwhile-ran\n", "\nvalue=", "\nmapped-else\n"})
        EXPECT_EQ(out.find(ran), std::string::npos) << ran << "\n" << out;
    EXPECT_NE(out.find("\nmapped-if\n"), std::string::npos) << out;
    size_t errors = 0;
    for (size_t at = out.find("バス／アドレス／マップエラー"); at != std::string::npos;
         at = out.find("バス／アドレス／マップエラー", at + 1))
        ++errors;
    EXPECT_EQ(errors, 3u) << out;
}

// After a load only the frames of the state it left are shown: the entry
// point has no caller, whatever lp and the stack still hold from the run
// before; neither has the program after a reset.
TEST_F(DemoSession, TheCallChainAfterALoadHasNoFrameOfTheRunBefore) {
    const std::string out = Run(
        "L demo.elf\n"
        "BP record\n"
        "G\n"
        "K\n"
        "L demo.elf\n"
        "K\n"
        "RESET\n"
        "K\n"
        "EXIT\n");
    const size_t reload = out.find(">L demo.elf\n", out.find(">K\n"));
    ASSERT_NE(reload, std::string::npos) << out;
    EXPECT_NE(After(out, "K").find("main+"), std::string::npos) << "the run's own chain\n" << out;
    const std::string afterLoad = After(out.substr(reload), "K");
    // Nothing called the entry: it has no argument words either (those
    // above the stack pointer are the run's before).
    EXPECT_NE(afterLoad.find("_start()\n"), std::string::npos) << afterLoad;
    EXPECT_EQ(afterLoad.find("main"), std::string::npos) << afterLoad;
    EXPECT_EQ(afterLoad.find("record"), std::string::npos) << afterLoad;
    const std::string afterReset = After(out.substr(out.find(">RESET\n")), "K");
    EXPECT_EQ(afterReset.find("main"), std::string::npos) << afterReset;
    EXPECT_EQ(afterReset.find("record"), std::string::npos) << afterReset;
}

// Memory read while the target runs in the background (the host service
// hook off, so G returns to the prompt): the target is paused for the read
// and runs on, with no warning that the CPU stopped.
TEST_F(DemoSession, AMemoryReadDuringABackgroundRunWarnsOfNoStop) {
    const std::string out =
        Run("L demo.elf\nSYSC OFF\nG\nD probe\n? ticks\n? ticks\nESC\nEXIT\n", "-XG --run-wait=1");
    EXPECT_NE(out.find("\n00020004  07 00 00 00"), std::string::npos) << out;
    EXPECT_EQ(out.find("CPU STOP"), std::string::npos) << out;
    // ticks counts on between the two reads: the target kept running.
    std::vector<long> ticks;
    for (size_t at = out.find("(int ) "); at != std::string::npos; at = out.find("(int ) ", at + 1))
        ticks.push_back(std::strtol(out.c_str() + at + 7, nullptr, 10));
    ASSERT_EQ(ticks.size(), 2u) << out;
    EXPECT_GT(ticks[1], ticks[0]) << out;
}

// C values at a stop: globals, a struct, the argument of the stopped function,
// the call chain, the argument words and the return to the caller.
TEST_F(DemoSession, ValuesCallChainAndReturnToCaller) {
    const std::string out = Run(
        "L demo.elf\n"
        "BP .demo.c:26\n"
        "G\n"
        "? probe.level\n"
        "? probe\n"
        "? level\n"
        "K\n"
        "DW ?0,2\n"
        "DW ?1\n"
        "DW ?A\n"
        "G @\n"
        "? level\n"
        "EXIT\n");
    EXPECT_NE(After(out, "? probe.level").find("(short ) 100 (0x64)"), std::string::npos) << out;
    EXPECT_NE(After(out, "? probe").find("(struct sensor ) @00020004 {id=7,level=64,name=\"probe\\0\"}"),
              std::string::npos)
        << out;
    // record(level): its argument, 2 (ticks 1 times mode 2).
    EXPECT_NE(After(out, "? level").find("(int ) 2 (0x2)"), std::string::npos) << out;
    // The stop report names the stopped function with its argument.
    EXPECT_NE(After(out, "G").find("\n  record+2C(level=2)"), std::string::npos) << out;
    // The chain, outermost first, with the argument's value; main is at the
    // line of its call, not at the line the call returns to.
    EXPECT_NE(After(out, "K").find(" DEMO.C      :  36 : 000010D0 main+42()\n"
                                   " DEMO.C      :  26 : 00001078 record+2C(level=2)"),
              std::string::npos)
        << out;
    // ?0: argument word 0 of record's frame, the word at the caller's stack pointer.
    EXPECT_NE(After(out, "DW ?0,2").find("00000002  0000 "), std::string::npos) << out;
    // record has one parameter: ?1 and ?A are no argument words.
    for (const char* bad : {"DW ?1", "DW ?A"})
        EXPECT_NE(After(out, bad).find("アドレス指定が誤りです"), std::string::npos) << bad << out;
    // G @ runs to main's line 33, where main's own local level is visible.
    const std::string back = After(out, "G @");
    EXPECT_NE(back.find("| =>0033|    for (;;) {\n"), std::string::npos) << back;
    const size_t second = out.find(">? level\n", out.find(">G @\n"));
    ASSERT_NE(second, std::string::npos) << out;
    EXPECT_NE(out.find("(int ) 2 (0x2)", second), std::string::npos) << out;
    EXPECT_EQ(out.find("コマンド エラー"), std::string::npos) << out;
}

// Without a -X tool-chain mode there is no stack walk, so the frame of the
// stopped function is not known: its argument is refused, not read or
// written at frame base 0. LP reloads the program and keeps the symbols.
TEST_F(DemoSession, WithoutAToolChainModeLocalsAreRefused) {
    const std::string out = Run(
        "L demo.elf\n"
        "BP .demo.c:26\n"
        "G\n"
        "? level\n"
        "VAL level = 100\n"
        "D 0,F\n"
        "? *\n"
        "LP demo.elf\n"
        "D probe,probe+7\n"
        "EXIT\n",
        "");
    const std::string refused = "関数のフレームが不明のためローカル変数を参照できません";
    EXPECT_NE(After(out, "? level").find(refused), std::string::npos) << out;
    EXPECT_NE(After(out, "VAL level = 100").find(refused), std::string::npos) << out;
    EXPECT_NE(After(out, "D 0,F").find("00000000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"), std::string::npos)
        << out;
    // The listing names the argument and the globals whole.
    const std::string listing = After(out, "? *");
    EXPECT_NE(listing.find("(int )level = " + refused), std::string::npos) << listing;
    EXPECT_NE(listing.find("(uchar )mode = "), std::string::npos) << listing;
    EXPECT_NE(listing.find("(struct sensor )probe = "), std::string::npos) << listing;
    // The program downloaded again (probe.level back at 100), its symbols kept.
    EXPECT_NE(After(out, "D probe,probe+7").find("00020004  07 00 00 00  64 00 70 72"), std::string::npos) << out;
    EXPECT_EQ(out.find("コマンド エラー"), std::string::npos) << out;
}

// BS and BL bring every breakpoint back where it was, also one that is
// not at the start of a line.
TEST_F(DemoSession, SavedBreakpointsComeBackAtTheirAddresses) {
    const std::string out = Run(
        "L demo.elf\n"
        "BP main+4\n"
        "BP 105C\n"
        "BP .demo.c:26\n"
        "BS\n"
        "BC *\n"
        "BL\n"
        "EXIT\n");
    const std::string list = After(out, "BL");
    const size_t first = list.find("\n 1  E  00001092");
    const size_t second = list.find("\n 2  E  0000105C");
    const size_t third = list.find("\n 3  E  DEMO.C:26");
    EXPECT_NE(first, std::string::npos) << list;
    EXPECT_NE(second, std::string::npos) << list;
    EXPECT_NE(third, std::string::npos) << list;
    EXPECT_EQ(out.find("コマンド エラー"), std::string::npos) << out;
}

// A breakpoint whose command is a macro that prints and goes on runs that
// macro at each hit, as a debugger script's "commands ... continue" would.
TEST_F(DemoSession, BreakpointCommandRunsAtEachHit) {
    const std::string out = Run(
        "L demo.elf\n"
        "SYSC morva_syscall\n"
        "{SHOWLEVEL\n"
        "? level\n"
        "? ticks\n"
        "G\n"
        "}\n"
        "BP record,,SHOWLEVEL\n"
        "BP .demo.c:34,4\n"
        "G\n"
        "? ticks\n"
        "EXIT\n");
    // scale(ticks, 2) for ticks 1, 2, 3; the stop at line 34 comes on the
    // fourth pass, before ticks becomes 4.
    // Each line of the command is echoed before its answer.
    const size_t first = out.find(">? level\n(int ) 2 (0x2)\n>? ticks\n(int ) 1 (0x1)\n");
    const size_t second = out.find(">? level\n(int ) 4 (0x4)\n>? ticks\n(int ) 2 (0x2)\n");
    const size_t third = out.find(">? level\n(int ) 6 (0x6)\n>? ticks\n(int ) 3 (0x3)\n");
    ASSERT_NE(first, std::string::npos) << out;
    ASSERT_NE(second, std::string::npos) << out;
    ASSERT_NE(third, std::string::npos) << out;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_EQ(out.find("(int ) 8 (0x8)"), std::string::npos) << out;
    // The typed "? ticks" is the last one (the macro's lines are echoed too).
    const size_t typed = out.rfind(">? ticks\n");
    ASSERT_NE(typed, std::string::npos) << out;
    EXPECT_EQ(out.find("(int ) 3 (0x3)", typed), typed + 9) << out;
}

// The trace of the run to a breakpoint in record(): TD shows the range, the
// last page, a frame range with labels, C lines and the store to history[]
// as a data write, and the dump form; before any run there is none.
TEST_F(DemoSession, TraceOfTheRunToRecord) {
    const std::string out = Run(
        "L demo.elf\n"
        "SYSC morva_syscall\n"
        "TD\n"
        "BP .demo.c:26\n"
        "G\n"
        "TD\n"
        "-B\n"
        "L 38,50\n"
        "N 3\n"
        "D 49,50\n"
        "Q\n"
        "EXIT\n");
    EXPECT_NE(After(out, "TD").find("トレースデータがありません"), std::string::npos) << out;
    const size_t td = out.find(" Trace Data  = 1 to 50\n*");
    ASSERT_NE(td, std::string::npos) << out;
    const std::string shown = out.substr(td);
    for (const char* text : {
             "\n     38 000010CC JAL    0000 AFFFFF80   JAL\t104C record \n",
             "\nrecord:\nDEMO.C:0024:{\n     39 0000104C        0000 A463FFF8   ADDI\t-8,r3,r3\n",
             "\nDEMO.C:0025:    history[ticks & 3] = level;\n     42 00001058",
             "\n     43 0000105C        0000 CD6B0100   LD.W\t100[r11],r11\nticks:\n"
             "        00020100 RD#1   0000 00000001 (32) MEM\n",
             "\n     50 00001074        0000 D54B0000   ST.H\tr10,0[r11]\n"
             "        00020106 WR#1   0000 ----0002 (16) MEM\n"
             "                 time = 000,000,000,002.5us\n",
             "\n      3 00001008 JAL    0000 AC000086   JAL     108E main \n",
             "\n     49  08 43 CD 00 00 \n     50  08 4B D5 00 00 \n*Q\n>",
         })
        EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
}

}  // namespace
