// The deliberately malformed variants: each damage has a name (and for some an argument,
// written name:argument) and is applied by the stage that builds the part it breaks.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fixture {

struct DamageInfo {
    const char* name;
    const char* what;
};

// Every damage the tool knows, with a one-line description (printed by --list-damages).
const std::vector<DamageInfo>& AllDamages();

class Damages {
public:
    // Throws FixtureError for a name that is not in AllDamages().
    void add(const std::string& spec);
    bool has(const std::string& name) const { return active_.count(name) != 0; }
    // The argument given as name:argument, or the fallback.
    std::string arg(const std::string& name, const std::string& fallback) const {
        auto it = active_.find(name);
        return it == active_.end() || it->second.empty() ? fallback : it->second;
    }
    bool empty() const { return active_.empty(); }

private:
    std::map<std::string, std::string> active_;
};

}  // namespace fixture
