// A settings dialog without a window: the controls are maps the tests set
// and read, and a click is OptionDialogCommand, as the window side does it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "target/settings/option_engine.h"
#include "target/settings/option_item.h"

namespace orv::testing {

class FakeOptionDialog : public OptionDialogPort {
public:
    std::map<uint16_t, std::string> text;
    std::map<uint16_t, bool> checked;
    std::map<uint16_t, bool> enabled;
    std::map<uint16_t, std::vector<std::string>> lists;
    std::map<uint16_t, std::string> selected;

    std::string ControlText(uint16_t id) override { return text[id]; }
    void SetControlText(uint16_t id, const std::string& t) override { text[id] = t; }
    bool Checked(uint16_t id) override { return checked[id]; }
    void SetChecked(uint16_t id, bool on) override { checked[id] = on; }
    void EnableControl(uint16_t id, bool on) override { enabled[id] = on; }
    void ClearList(uint16_t id) override { lists[id].clear(); }
    void AddListEntry(uint16_t id, const std::string& t) override { lists[id].push_back(t); }
    void SelectListEntry(uint16_t id, const std::string& t) override { selected[id] = t; }
    std::string ListSelection(uint16_t id) override { return selected[id]; }

    // Enabled unless something disabled it.
    bool IsEnabled(uint16_t id) const {
        auto it = enabled.find(id);
        return it == enabled.end() || it->second;
    }
};

}  // namespace orv::testing
