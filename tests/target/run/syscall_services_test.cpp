// Target programs that use the host's console and files through the
// system-call hook, run with G over the simulated board.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/session_state.h"
#include "target/probe/probe_layer.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "target/run/syscalls.h"
#include "tests/target/memory_test_session.h"
#include "tests/target/run_test_support.h"

namespace orv {
namespace {

using testing::TargetSession;

constexpr uint32_t kHook = 0x1500;
constexpr uint32_t kProgram = 0x1400;
constexpr uint32_t kBlocks = 0x3000;
constexpr uint32_t kResults = 0x3800;
constexpr uint32_t kData = 0x3A00;
constexpr uint32_t kBuffer = 0x3C00;
constexpr uint32_t kName = 0x3F00;
constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

std::string Hex(int64_t v) {
    char buf[32];
    if (v < 0) std::snprintf(buf, sizeof buf, "-0x%llx", static_cast<unsigned long long>(-v));
    else std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

class SyscallSession : public TargetSession {
protected:
    void SetUp() override {
        TargetSession::SetUp();
        Assemble(*sim_, kHook, {"nop", "jmp [lp]"});
    }
    // One call of the hook per service: r1 = mark and number, r2 = the
    // argument, the result stored at kResults + 4 * index. Gives the address
    // of the program's end (a branch to itself).
    uint32_t Program(const std::vector<std::pair<uint32_t, uint32_t>>& calls) {
        std::vector<std::string> lines;
        for (size_t i = 0; i < calls.size(); ++i) {
            lines.push_back("movea " + Hex(static_cast<int16_t>(calls[i].second)) + ",r0,r2");
            lines.push_back("movea " + Hex(static_cast<int16_t>(calls[i].first)) + ",r0,r1");
            lines.push_back("jal " + Hex(kHook));
            lines.push_back("st.w r2," + Hex(kResults + 4 * i) + "[r0]");
        }
        const uint32_t end = Assemble(*sim_, kProgram, lines);
        Assemble(*sim_, end, {"br " + Hex(end)});
        sim_->setReg(ZEL_REG_PC, kProgram);
        sim_->setReg(3, 0x3FFF00);
        ReadRegisters();
        return end;
    }
    static uint32_t Call(int service) { return 0xFE00u | static_cast<uint32_t>(service); }
    void Block(int n, std::vector<uint32_t> words) {
        std::vector<uint8_t> bytes;
        for (uint32_t w : words)
            for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(w >> (8 * k)));
        sim_->loadBytes(kBlocks + 16u * static_cast<uint32_t>(n), bytes);
    }
    static uint32_t BlockAt(int n) { return kBlocks + 16u * static_cast<uint32_t>(n); }
    uint32_t Result(int n) { return sim_->readWord(kResults + 4u * static_cast<uint32_t>(n)); }
    void Text(uint32_t address, const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        sim_->loadBytes(address, bytes);
    }
};

TEST_F(SyscallSession, HelloPrintsThroughPuts) {
    Text(kData, "hello, host\r");
    const uint32_t end = Program({{Call(SysPuts), kData}, {Call(SysPutchar), '!'}});
    Out("SYSC 1500");
    const std::string out = Out("G " + Hex(end).substr(2));
    EXPECT_NE(out.find("hello, host\r\n!"), std::string::npos) << out;
    EXPECT_EQ(sim_->reg(ZEL_REG_PC), end);
    EXPECT_EQ(Result(0), kData) << "puts leaves r2";
}

// The same from a program loaded with L, its hook named by its symbol.
TEST_F(SyscallSession, LoadedHelloProgram) {
    Out(std::string("L ") + ORV_BUILD_DIR "/fixtures/v830/run_hello.elf");
    Out("SYSC morva_syscall");
    ASSERT_NE(Syscalls().SystemCallEntry, 0u);
    const std::string out = Out("G __exit");
    EXPECT_NE(out.find("hello from the target\r\n"), std::string::npos) << out;
    EXPECT_NE(Syscalls().SystemCallEntry, sim_->reg(ZEL_REG_PC));
}

TEST_F(SyscallSession, FileProgramCreatesWritesReadsSeeksAndCloses) {
    Text(kName, "out.txt");
    Text(kData, "0123456789");
    sim_->loadBytes(kBuffer, std::vector<uint8_t>(16, 0xEE));
    Block(0, {kName, 0});
    Block(1, {3, kData, 10});
    Block(2, {3});
    Block(3, {kName, 2, 0});
    Block(4, {3, 4, 0});
    Block(5, {3, kBuffer, 100});
    Block(6, {9, kBuffer, 1});
    Block(7, {0});
    Block(8, {kMinusOne});
    const uint32_t end = Program({{Call(SysCreat), BlockAt(0)},
                                  {Call(SysWrite), BlockAt(1)},
                                  {Call(SysClose), BlockAt(2)},
                                  {Call(SysOpen), BlockAt(3)},
                                  {Call(SysLseek), BlockAt(4)},
                                  {Call(SysRead), BlockAt(5)},
                                  {Call(SysRead), BlockAt(6)},
                                  {Call(SysGetchar), 0x77},
                                  {Call(SysClose), BlockAt(8)}});
    Out("SYSC 1500");
    const std::string out = Out("G " + Hex(end).substr(2));
    ASSERT_EQ(sim_->reg(ZEL_REG_PC), end);
    // The user sees which of their files the program touched.
    const std::string path = std::filesystem::current_path().string() + "/out.txt";
    EXPECT_NE(out.find("\nSYSC: the target program created " + path), std::string::npos) << out;
    EXPECT_NE(out.find("\nSYSC: the target program opened " + path + " for reading and writing"), std::string::npos)
        << out;
    const std::vector<uint32_t> expected = {3, 10, 1, 3, 4, 6, kMinusOne, 0, 0};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Result(static_cast<int>(i)), expected[i]) << "call " << i;
    EXPECT_EQ(ReadFile("out.txt"), "0123456789");
    const std::vector<uint8_t> buffer = sim_->readBytes(kBuffer, 7);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 6), "456789");
    EXPECT_EQ(buffer[6], 0xEE) << "nothing written behind what was read";
    EXPECT_EQ(Syscalls().OpenFileCount, 0u);
}

TEST_F(SyscallSession, StopsAtTheHookThatAreNotServices) {
    Text(kData, "quiet");
    // r1 without the mark: an ordinary stop at the hook's break.
    Program({{5, kData}});
    Out("SYSC 1500");
    Out("G ,/W");
    EXPECT_EQ(sim_->reg(ZEL_REG_PC), kHook);

    // A user breakpoint on the hook: the service runs, then the target stays.
    const uint32_t end = Program({{Call(SysPuts), kData}});
    Out("BP 1500");
    const std::string out = Out("G " + Hex(end).substr(2));
    EXPECT_NE(out.find("quiet"), std::string::npos) << out;
    EXPECT_EQ(sim_->reg(ZEL_REG_PC), kHook);
    EXPECT_EQ(Breaks().HitBreakpoint, 1);
}

// After a served call the target runs on with only r1 and r2 exchanged; a
// later stop at the hook shows every register as the target has it.
TEST_F(SyscallSession, StopAtTheHookAfterAServedCallShowsCurrentRegisters) {
    Program({{Call(SysPutchar), '!'}});
    const uint32_t second = Assemble(*sim_, kProgram + 16, {"movea 7,r0,r10", "movea 5,r0,r1", "jal 0x1500"});
    Assemble(*sim_, second, {"br " + Hex(second)});
    Out("SYSC 1500");
    const std::string out = Out("G ,/W");
    ASSERT_EQ(sim_->reg(ZEL_REG_PC), kHook) << out;
    for (int r = 0; r < 32; ++r) EXPECT_EQ(RegisterValue(r), sim_->reg(r)) << "r" << r;
    EXPECT_EQ(RegisterValue(31), second);
    // The stop report's register table shows them.
    EXPECT_NE(out.find("R 8-15:00000000 00000000 00000007 "), std::string::npos) << out;
    const std::string next = Out("T");
    EXPECT_NE(next.find("R 8-15:00000000 00000000 00000007 "), std::string::npos) << next;
}

// The services called directly, as the run poll calls them at a stop.
TEST_F(SyscallSession, FileTableLimitsAndBoundedTransfers) {
    Text(kName, "many.bin");
    Block(0, {kName, 0});
    std::vector<uint32_t> descriptors;
    for (int i = 0; i < 16; ++i) descriptors.push_back(HostFileCall(SysCreat, BlockAt(0)));
    EXPECT_EQ(descriptors.front(), 3u);
    EXPECT_EQ(descriptors.back(), 18u);
    EXPECT_EQ(HostFileCall(SysCreat, BlockAt(0)), kMinusOne) << "sixteen files at most";
    Block(1, {kName, 0x100, 0});
    EXPECT_EQ(HostFileCall(SysOpen, BlockAt(1)), kMinusOne);
    Block(2, {kMinusOne});
    EXPECT_EQ(HostFileCall(SysClose, BlockAt(2)), 0u);
    EXPECT_EQ(Syscalls().OpenFileCount, 0u);
    for (int fd : Syscalls().HostFileTable) EXPECT_EQ(fd, -1);

    // Descriptors the service did not hand out reach no host file, not even
    // the debugger's own.
    const int own = ::open("own.txt", O_CREAT | O_RDWR, 0644);
    ASSERT_GE(own, 0);
    for (uint32_t d : {0u, 1u, 2u, static_cast<uint32_t>(own), 19u, 3u}) {
        Block(3, {d, kData, 4});
        EXPECT_EQ(HostFileCall(SysWrite, BlockAt(3)), kMinusOne) << d;
        EXPECT_EQ(HostFileCall(SysRead, BlockAt(3)), kMinusOne) << d;
        EXPECT_EQ(HostFileCall(SysLseek, BlockAt(3)), kMinusOne) << d;
        Block(4, {d});
        EXPECT_EQ(HostFileCall(SysClose, BlockAt(4)), 0u) << d;
    }
    EXPECT_EQ(::write(own, "x", 1), 1) << "the debugger's file is still open";
    ::close(own);

    // 10000 bytes asked of a 5000-byte file: 5000, in pieces of at most 4096.
    WriteFile("five.bin", std::string(5000, 'z'));
    Text(kName, "five.bin");
    Block(5, {kName, 0, 0});
    const uint32_t d = HostFileCall(SysOpen, BlockAt(5));
    ASSERT_EQ(d, 3u);
    sim_->loadBytes(0x10000 + 5000, {0xEE});
    Block(6, {d, 0x10000, 10000});
    EXPECT_EQ(HostFileCall(SysRead, BlockAt(6)), 5000u);
    EXPECT_EQ(sim_->readBytes(0x10000 + 4999, 2), (std::vector<uint8_t>{'z', 0xEE}));
    Block(7, {d, 0, 0});
    EXPECT_EQ(HostFileCall(SysLseek, BlockAt(7)), 0u);
    Block(8, {d, 0x20000, 3});
    sim_->loadBytes(0x20000 + 3, {0xEE});
    EXPECT_EQ(HostFileCall(SysRead, BlockAt(8)), 3u);
    EXPECT_EQ(sim_->readBytes(0x20003, 1)[0], 0xEE) << "a short read stays inside the buffer";
    Block(9, {d, 0x20000, 0});
    EXPECT_EQ(HostFileCall(SysRead, BlockAt(9)), 0u);
    CloseHostFiles();
}

// Every host file the program opens or creates is named on the console, as
// what happened to it: created, replaced (its old content gone) or opened
// for what; an open that fails names nothing.
TEST_F(SyscallSession, HostFilesAreNamedOnTheConsole) {
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        int service;
        std::string name;
        uint32_t flags;
        const char* existing;  // content before the call, or null: no file
        std::string shown;     // empty: nothing named
    };
    const Case cases[] = {
        {SysCreat, "a.txt", 0, nullptr, "created " + cwd + "/a.txt"},
        {SysCreat, "a.txt", 0, "old", "replaced " + cwd + "/a.txt"},
        {SysOpen, "a.txt", 0, "old", "opened " + cwd + "/a.txt for reading"},
        {SysOpen, "a.txt", 0x002, "old", "opened " + cwd + "/a.txt for reading and writing"},
        {SysOpen, "a.txt", 0x109, "old", "opened " + cwd + "/a.txt for appending"},
        {SysOpen, "a.txt", 0x302, "old", "replaced " + cwd + "/a.txt"},
        {SysOpen, "a.txt", 0x101, nullptr, "created " + cwd + "/a.txt"},
        {SysOpen, cwd + "/abs.txt", 0, "x", "opened " + cwd + "/abs.txt for reading"},
        {SysOpen, "missing.txt", 0, nullptr, ""},
        {SysOpen, "a.txt", 0x501, "old", ""},  // exclusive create of an existing file
    };
    Out("SYSC 1500");
    for (const Case& c : cases) {
        std::filesystem::remove("a.txt");
        if (c.existing) WriteFile(c.name.front() == '/' ? c.name : cwd + "/" + c.name, c.existing);
        Text(kName, c.name);
        Block(0, {kName, c.flags, 0});
        const uint32_t end = Program({{Call(c.service), BlockAt(0)}});
        const std::string out = Out("G " + Hex(end).substr(2));
        ASSERT_EQ(sim_->reg(ZEL_REG_PC), end) << out;
        const size_t named = out.find("\nSYSC:");
        if (c.shown.empty()) {
            EXPECT_EQ(Result(0), kMinusOne) << c.name << " " << c.flags;
            EXPECT_EQ(named, std::string::npos) << out;
        } else {
            EXPECT_NE(Result(0), kMinusOne) << c.shown;
            ASSERT_NE(named, std::string::npos) << c.shown << out;
            EXPECT_EQ(out.substr(named, out.find('\n', named + 1) - named), "\nSYSC: the target program " + c.shown);
        }
        CloseHostFiles();
    }
}

TEST_F(SyscallSession, PutsStopsWithoutItsNul) {
    sim_->loadBytes(0x10000, std::vector<uint8_t>(5000, 'a'));
    Out("SYSC 1500");
    Capture capture;
    RegisterValue(1) = Call(SysPuts);
    RegisterValue(2) = 0x10000;
    ProgramCounter() = kHook;
    EXPECT_EQ(SystemCallService(), 1);
    EXPECT_EQ(capture.Text(), std::string(kPutsLimit, 'a'));
}

}  // namespace
}  // namespace orv
