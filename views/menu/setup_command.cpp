/*
 * Gathers the program path, arguments and working directory for starting the environment setup,
 * without starting it.
 */
#include "views/menu/setup_command.h"

#include "views/frame/program_directory.h"

namespace orv::views {

SetupCommand SetupProgramCommand(const std::string& programFolder, const std::string& currentDirectory,
                                 bool withEdition) {
    SetupCommand c;
    c.program = ProgramFilePath(programFolder, "ZVQSETUP.EXE");
    if (withEdition) c.arguments.emplace_back("/V831Q");
    // A full path is needed because the program starts in programFolder, not in currentDirectory.
    c.arguments.push_back(ProgramFilePath(currentDirectory, "ZVQV831Q.QPJ"));
    c.workingDirectory = programFolder;
    return c;
}

}  // namespace orv::views
