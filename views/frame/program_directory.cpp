#include "views/frame/program_directory.h"

#include "engine/host/host_text.h"

namespace orv {

std::string ProgramDirectoryOf(std::string_view path) {
    std::size_t cut = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsCp932LeadByte(c)) {
            ++i;   // its second byte may look like '\'
            continue;
        }
        if (c == '\\' || c == '/' || c == ':') cut = i + 1;
    }
    return std::string(path.substr(0, cut));
}

}  // namespace orv
