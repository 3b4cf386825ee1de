/*
 * Splits the folder off a path and joins file names to a folder.
 */
#include "views/frame/program_directory.h"

#include "engine/cp932.h"

namespace orv {

std::string ProgramDirectoryOf(std::string_view path) {
    std::size_t cut = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsCp932Lead(c)) {
            ++i;   // its second byte may look like '\'
            continue;
        }
        // For "C:\ORV\A.EXE" the last separator is at 6, so cut is 7 and the result "C:\ORV\".
        if (c == '\\' || c == '/' || c == ':') cut = i + 1;
    }
    return std::string(path.substr(0, cut));
}

std::string ProgramFilePath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // An empty folder gets no separator, which would turn the name into a path from the root.
    if (!path.empty() && path.back() != '/' && path.back() != '\\' && path.back() != ':') path += '/';
    path += name;
    return path;
}

}  // namespace orv
