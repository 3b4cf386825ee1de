// A session with the simulated probe open and an empty symbol store, for
// running load commands as typed; and small readers of ELF files and of
// readelf's decoded line table to check a load against.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/errors.h"
#include "engine/interp/command_line.h"
#include "engine/interp/command_line_state.h"
#include "engine/session.h"
#include "engine/session_state.h"
#include "program/loader_state.h"
#include "program/symbols/symbol_store.h"
#include "support/headless_host.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_state.h"
#include "zelsim/simulator.h"

namespace orv::testing_support {

inline std::string& LoadOutput() {
    static std::string text;
    return text;
}
inline void LoadCaptureChar(int c) { LoadOutput().push_back(static_cast<char>(c)); }

inline std::string FixturePath(const std::string& relative) { return std::string(ORV_BUILD_DIR "/fixtures/") + relative; }

// n bytes of target memory at the address, as the probe reads them.
inline std::vector<uint8_t> TargetBytes(uint32_t address, uint32_t n) {
    std::vector<uint8_t> b(n);
    EXPECT_EQ(ProbeReadBlock(b.data(), address, n), 0);
    return b;
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct ElfSection {
    std::string Name;
    uint32_t Type, Flags, Address, Offset, Size;
};

inline uint32_t LeWord(const std::vector<uint8_t>& b, size_t p) {
    return b[p] | b[p + 1] << 8 | b[p + 2] << 16 | static_cast<uint32_t>(b[p + 3]) << 24;
}

inline std::vector<ElfSection> ElfSections(const std::vector<uint8_t>& f) {
    std::vector<ElfSection> out;
    const uint32_t shoff = LeWord(f, 32);
    const uint32_t count = f[48] | f[49] << 8;
    const uint32_t names = f[50] | f[51] << 8;
    const uint32_t namesOffset = LeWord(f, shoff + names * 40 + 16);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t h = shoff + i * 40;
        out.push_back({std::string(reinterpret_cast<const char*>(f.data() + namesOffset + LeWord(f, h))), LeWord(f, h + 4),
                       LeWord(f, h + 8), LeWord(f, h + 12), LeWord(f, h + 16), LeWord(f, h + 20)});
    }
    return out;
}

// (file name upper-cased, line, address) of every row readelf decodes.
using LineRow = std::tuple<std::string, uint32_t, uint32_t>;
inline std::set<LineRow> ReadelfLines(const std::string& path) {
    std::set<LineRow> rows;
    const std::string command = "readelf --debug-dump=decodedline '" + path + "' 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return rows;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        char file[256];
        unsigned n = 0, address = 0;
        if (std::sscanf(line, "%255s %u 0x%x", file, &n, &address) == 3) {
            std::string f = file;
            for (char& c : f) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            rows.insert({f, n, address});
        }
    }
    pclose(p);
    return rows;
}

class LoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim_ = &zelsim::Simulator::fresh();
        sim_->setBudget(100000, 0);
        ASSERT_EQ(ProbeOpen(), 0);
        SymbolStoreCreate(16);
        LoadOutput().clear();
        S().interp.ConsoleToWindow = 1;
        S().interp.WindowCaptureSink = &LoadCaptureChar;
    }
    void TearDown() override { ProbeShutdown(); }

    // Runs a command line (keyword length k) as typed; gives its output.
    std::string Run(const std::string& line, int code, int keywordLength) {
        LoadOutput().clear();
        EXPECT_TRUE(host_.runInEngine([&] {
            CmdLine().InputLine = line;
            RunBuiltinCommand(code, keywordLength);
        })) << line;
        return LoadOutput();
    }
    std::string Load(const std::string& keyword, const std::string& path) {
        return Run(keyword + " " + path, 0xAF, static_cast<int>(keyword.size()));
    }
    // A program of the host gcc (fixtures/gcc/<name>) loaded with L under -XG.
    void LoadGccProgram(const std::string& name) {
        S().options.ToolChainMode = 4;
        const std::string out = Load("L", FixturePath("gcc/" + name));
        ASSERT_EQ(out.find(MessageString(msg::kBadDebugInfo)), std::string::npos) << out;
        ASSERT_EQ(out.find(MessageString(msg::kDebugAreaFull)), std::string::npos) << out;
    }

    SessionScope session_;
    HeadlessHost host_;
    zelsim::Simulator* sim_ = nullptr;
};

// The gcc-built program loaded into the simulator in tool-chain mode 4.
class GccProgramTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        S().options.ToolChainMode = 4;
        const std::string out = Load("L", FixturePath("gcc/program.elf"));
        ASSERT_EQ(out.find(MessageString(44)), std::string::npos) << out;
    }
};

}  // namespace orv::testing_support
