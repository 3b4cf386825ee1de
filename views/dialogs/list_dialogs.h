// The list dialogs of the command and code windows: the source-file list
// (request 2) and the history and symbol-completion list (request 12).
#pragma once

#include <string>
#include <vector>

namespace orv {

// 105: the modules' names in the engine's order.
struct ModuleListModel {
    ModuleListModel(std::vector<std::string> moduleNames, int current);
    std::vector<std::string> names;
    int selected;   // -1 none
    static constexpr int kHelp = 1073;
};

// 113: the entries as the engine handed them over. History lines are shown
// numbered from the count down ("%3d: %s"); the choice is the entry itself,
// by its index, never the shown line.
struct HistoryListModel {
    HistoryListModel(bool historyMode, std::vector<std::string> listEntries);
    bool history;
    std::vector<std::string> entries;
    int selected;   // the last history line, or the first completion

    int Caption() const;   // string id
    int Help() const { return history ? 1009 : 1012; }
    std::vector<std::string> Lines() const;
};

}  // namespace orv
