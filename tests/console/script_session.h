// The demo project in a fresh folder, and the text-mode program run there
// on a script through a pipe (its init.mcr loads the firmware and turns the
// host service hook on, as the README sets it up).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orv::testing {

namespace fs = std::filesystem;

inline const fs::path kDemo = fs::path(ORV_BUILD_DIR) / "examples/demo";
inline const std::string kProgram = std::string(ORV_BUILD_DIR) + "/bin/orvante-console";

class ScriptSession : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orv-script-XXXXXX";
        dir_ = mkdtemp(pattern);
        ASSERT_TRUE(fs::exists(kDemo / "demo.elf")) << kDemo;
        for (const char* name : {"demo.elf", "demo.c", "crt0.s", "ZVQV831Q.CFG", "init.mcr"})
            fs::copy_file(kDemo / name, fs::path(dir_) / name);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Path(const std::string& name) const { return fs::path(dir_) / name; }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream f(Path(name), std::ios::binary);
        f << text;
    }
    std::string Read(const std::string& name) {
        std::ifstream f(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    // Runs the program on the input (under prefix, a command the program
    // runs under, when given); the exit status goes to status_ (124 when the
    // guard time ran out: the script did not end by itself).
    std::string Run(const std::string& input, const std::string& options = "-XG --run-wait=1",
                    const std::string& prefix = "") {
        Write("input.txt", input);
        const std::string cmd = "cd '" + dir_ + "' && timeout 60 " + prefix + "'" + kProgram + "' " + options +
                                " < input.txt > output.txt 2>&1";
        const int status = std::system(cmd.c_str());
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return Read("output.txt");
    }

    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
        return n;
    }

    std::string dir_;
    int status_ = -1;
};

}  // namespace orv::testing
