// orvante-console: the debugger in a terminal, or fed from a pipe.
//
//   orvante-console [-D<dir>] [@<response file>] [--run-wait=<seconds>]
//                   [engine start-up options]
//   orvante-console --help | --version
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
#include "orvante_version.h"

namespace {

constexpr char kUsage[] =
    "Usage: orvante-console [-D<start folder>] [@<response file>] [--run-wait=<seconds>] [start-up options]\n"
    "The debugger in a terminal, or fed from a pipe: each line is typed at a prompt.\n"
    "It needs the target configuration file ZVQV831Q.CFG in the start folder.\n"
    "  -D<folder>        start in the folder (a name with blanks in double quotes)\n"
    "  @<file>           add the file's lines to the start-up options\n"
    "  --run-wait=<s>    pipe: how long a running target holds back the next line (5)\n"
    "  --help            this text\n"
    "  --version         the version\n";
constexpr char kVersion[] = "orvante-console " ORV_PRODUCT_NAME " " ORV_FILE_VERSION "\n" ORV_LEGAL_COPYRIGHT "\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace orv::console;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (orv::AnswerInfoOption(args, kUsage, kVersion)) return 0;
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
