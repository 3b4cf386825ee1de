// The text-mode program on a copy of the demo project in a temporary
// folder, typed to through a pipe as a user's script types to it (-XG, as
// the README starts it; a run left going gets the next line after a
// second).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_demo_tree.h"

namespace orv::testing {

class DemoPipe {
public:
    DemoPipe() {
        char pattern[] = "/tmp/orv-demo-pipe-XXXXXX";
        dir_ = mkdtemp(pattern);
        CopyDemoProject(dir_);
    }
    ~DemoPipe() { fs::remove_all(dir_); }
    DemoPipe(const DemoPipe&) = delete;
    DemoPipe& operator=(const DemoPipe&) = delete;

    // What the program printed for the input; the end of the input ends
    // the session as EXIT does.
    std::string Run(const std::string& input, const std::string& options = "-XG --run-wait=1") {
        {
            std::ofstream f(dir_ / "input.txt", std::ios::binary);
            f << input;
        }
        const std::string cmd = "cd '" + dir_.string() + "' && timeout 120 '" + ORV_BUILD_DIR +
                                "/bin/orvante-console' " + options + " < input.txt > output.txt 2>&1";
        const int status = std::system(cmd.c_str());
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream f(dir_ / "output.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    int Status() const { return status_; }

    // The answer to a typed line in the output: what follows the line's
    // echo (">line") up to the next prompt; npos-safe, empty when the line
    // is not there.
    static std::string Answer(const std::string& out, const std::string& line, size_t from = 0) {
        const std::string echo = ">" + line + "\n";
        const size_t at = out.find(echo, from);
        if (at == std::string::npos) return {};
        const size_t start = at + echo.size();
        const size_t end = out.find("\n>", start);
        return out.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
    }

private:
    fs::path dir_;
    int status_ = -1;
};

}  // namespace orv::testing
