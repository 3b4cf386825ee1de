#include "type_map.h"

#include <fstream>
#include <map>
#include <sstream>

namespace fixture {

void ApplyTypeMap(Description& d, const std::string& mapPath) {
    std::ifstream in(mapPath);
    if (!in) throw FixtureError(mapPath + ": cannot open the type map");
    std::map<std::string, std::string> indexOf;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name, index;
        if (words >> name >> index) indexOf[name] = index;
    }
    for (DebugEntry& unit : d.units) {
        std::vector<DebugEntry> references;
        for (DebugEntry& e : unit.children) {
            if (e.keyword != "variable") continue;
            auto it = indexOf.find(e.get("name", e.word(0)));
            if (it == indexOf.end()) continue;
            DebugEntry ref;
            ref.keyword = "precompiled";
            ref.words = {"__table_" + it->first};
            ref.attrs["index"] = it->second;
            ref.line = e.line;
            references.push_back(ref);
            e.attrs["type"] = ref.words[0];
        }
        unit.children.insert(unit.children.begin(), references.begin(), references.end());
    }
}

}  // namespace fixture
