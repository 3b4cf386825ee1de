#include "engine/host/api/dialog_verbs.h"

#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/symbol_state.h"

namespace orv {

std::vector<std::string> SourceListNames(const ModuleDialogRequest& request) {
    std::vector<std::string> names;
    if (request.moduleNumbers == nullptr) return names;
    for (int i = 0; i < request.count; ++i) {
        const uint16_t slot = request.sortedIndex != nullptr ? request.sortedIndex[i] : static_cast<uint16_t>(i);
        const uint16_t module = request.moduleNumbers[slot];
        names.push_back(Symbols().Created && module < Symbols().ModuleCount
                            ? NameHandleToText(ModuleAt(module).FileName)
                            : std::string());
    }
    return names;
}

}  // namespace orv
