// What a program prints for --help and --version instead of starting: its
// engine's start-up options one line each (each program puts its own
// command line and options in front), and the version line.
#pragma once

#include <string>
#include <vector>

namespace orv {

// Answers a program asked what it is: the first "--help" or "--version"
// among the arguments (whole arguments only; every other argument keeps
// its meaning) prints the usage (the program's own lines, then the engine's
// options) or the version on standard output. True when it answered: the
// program then ends with 0, without a session, a lock or a file written.
bool AnswerInfoOption(const std::vector<std::string>& args, const std::string& usage, const std::string& version);

// The engine's start-up options, one line each, ending in a line end.
std::string StartupOptionsUsage();

}  // namespace orv
