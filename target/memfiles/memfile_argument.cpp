// The file argument of RD and WR and the choice between S-records and a
// binary image.
#include <cctype>

#include "engine/cp932.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "target/memfiles/memfiles.h"

namespace orv {

FileArgument ParseFileArgument() {
    FileArgument arg;
    SkipBlanks();
    const char*& scan = Interp().ScanPointer;
    while (*scan != 0 && *scan != ',') arg.name.push_back(*scan++);
    while (!arg.name.empty() && static_cast<unsigned char>(arg.name.back()) <= ' ') arg.name.pop_back();

    // The extension belongs to the file's own name, not to a folder on its path.
    const size_t folder = arg.name.find_last_of("/\\");
    const size_t dot = arg.name.rfind('.');
    if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) return arg;
    // Only a copy is upper-cased: on this file system the case of a name counts.
    for (size_t i = dot + 1; i < arg.name.size(); i += Cp932CharLength(arg.name, i)) {
        if (Cp932CharLength(arg.name, i) == 2) {
            arg.extension.append(arg.name, i, 2);
        } else {
            arg.extension.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(arg.name[i]))));
        }
    }
    return arg;
}

bool IsSRecordExtension(std::string_view upperExtension) { return upperExtension == "S" || upperExtension == "MX"; }

bool LooksLikeSRecords(std::span<const uint8_t> head) {
    if (head.empty()) return false;
    size_t i = 0;
    for (int line = 0; line < 4 && i < head.size(); ++line) {
        if (head[i] != 'S' && head[i] != 's') return false;
        while (i < head.size() && head[i] != '\n') ++i;
        ++i;
    }
    return true;
}

}  // namespace orv
