// How the environment-setup program is started at exit: by its full path in
// the program's folder, with an argument vector (never through a shell or
// a search of the current folder).
#pragma once

#include <string>
#include <vector>

namespace orv::views {

struct SetupCommand {
    std::string program;              // full path of "ZVQSETUP.EXE"
    std::vector<std::string> arguments;
    std::string workingDirectory;     // the program's folder
};

// With the edition the arguments are "/V831Q" and the project file's full
// path; without it only the path. Texts are cp932.
SetupCommand SetupProgramCommand(const std::string& programFolder, const std::string& currentDirectory,
                                 bool withEdition);

}  // namespace orv::views
