// libFuzzer target for the state file "ZVQV831Q.DAT": any bytes must load
// into a history whose every line can be recalled, function-key texts and
// #define entries, or be dropped; never crash, hang or read outside the
// file. What loaded saves and loads again to the same state.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/console/history.h"
#include "engine/console/input_state.h"
#include "engine/console/state_file.h"
#include "engine/session.h"
#include "engine/session_state.h"
#include "fuzz_support.h"

namespace {

struct Loaded {
    std::vector<std::string> history;
    std::string newest;
    std::vector<std::string> keys;
    std::vector<std::string> defines;
    bool operator==(const Loaded&) const = default;
};

Loaded Load() {
    orv::StateFileLoad();
    const orv::InputState& in = orv::Input();
    return {orv::HistoryMatches(""), orv::HistoryNewest(),
            std::vector<std::string>(in.FunctionKeyText.begin(), in.FunctionKeyText.end()), in.StoredDefineTexts};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orv::fuzz::EnterOwnFolder("dat");
    if (!orv::fuzz::WriteInput(orv::kStateFileName, data, size)) return 0;
    Loaded first;
    {
        orv::SessionScope session;
        first = Load();
        orv::StateFileSave();
    }
    orv::SessionScope again;
    if (Load() != first) __builtin_trap();
    return 0;
}
