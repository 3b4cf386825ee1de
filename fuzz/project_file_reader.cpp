// libFuzzer target for the project file's reader: any bytes must give
// sections, key lines and a rewrite without crashing or reading outside the
// text.
#include <cstdint>
#include <string>

#include "engine/session.h"
#include "views/frame/project_file.h"
#include "views/frame/project_keys.h"
#include "views/frame/project_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Key lines consult the trace state (a %TRC section keeps the History
    // window where it is), which lives in the session.
    orv::SessionScope session;
    orv::ProjectFile file(std::string(reinterpret_cast<const char*>(data), size));
    orv::ProjectState state;
    for (int section = 0; section < orv::kProjectSectionCount; ++section) {
        orv::ForEachLine(file.SectionText(section), [&](std::string_view line) {
            const int key = orv::MatchProjectKey(line, section == orv::kSectionSys);
            if (key >= 0) orv::ProjectKeyLine(state, key, line.substr(orv::ProjectKeyName(key).size()));
            return true;
        });
    }
    for (int k = 0; k < 16; ++k) file.ReplaceSection(orv::kSectionUsr2, orv::LayoutLine(k, state.Layouts[k]));
    file.ReplaceSection(orv::kSectionSys, orv::StatusKeyLines(state, {}));
    (void)file.Bytes();
    return 0;
}
