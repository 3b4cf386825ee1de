// orvante-console: the debugger in a terminal, or fed from a pipe.
//
//   orvante-console [-D<dir>] [@<response file>] [--run-wait=<seconds>]
//                   [engine start-up options]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "console/console_host.h"
#include "console/program_args.h"
#include "console/terminal.h"
#include "engine/host/api/host_api.h"

int main(int argc, char** argv) {
    using namespace orv::console;
    std::vector<std::string> args(argv + 1, argv + argc);
    const ProgramArgs parsed = ParseProgramArgs(args, ReadWholeFile);
    if (!parsed.error.empty()) {
        std::cerr << "ORVANTE ERROR: " << parsed.error << "\n";
        return 255;
    }
    if (!parsed.startDirectory.empty()) {
        std::error_code ec;
        std::filesystem::current_path(parsed.startDirectory, ec);
        if (ec) {
            std::cerr << "ORVANTE ERROR: " << parsed.startDirectory << ": " << ec.message() << "\n";
            return 255;
        }
    }

    const bool interactive = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    orv::SessionScope session;
    Terminal terminal;
    if (interactive && !terminal.EnterRaw()) {
        std::cerr << "ORVANTE ERROR: the terminal cannot be switched to raw mode\n";
        return 255;
    }
    int rc = 0;
    {
        ConsoleHost host(interactive, &terminal);
        host.SetRunWait(std::chrono::milliseconds(parsed.runWaitMs));
        if (host.StartEngine(orv::Utf8ToCp932(parsed.optionText))) {
            rc = host.Run();
        } else {
            host.CloseProbe();
            host.Shutdown();
            rc = 255;
        }
    }
    terminal.Restore();
    return rc;
}
