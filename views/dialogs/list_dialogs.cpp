/*
 * Prepares the entries and the first selection of the two list dialogs; -1 is selected when a list
 * is empty.
 */
#include "views/dialogs/list_dialogs.h"

#include <cstdio>

#include "resources/string_names.h"

namespace orv {

// names is declared before selected and so is filled first, which makes its size usable here. A
// current outside the list selects entry 0.
ModuleListModel::ModuleListModel(std::vector<std::string> moduleNames, int current)
    : names(std::move(moduleNames)),
      selected(current >= 0 && current < static_cast<int>(names.size()) ? current : (names.empty() ? -1 : 0)) {}

HistoryListModel::HistoryListModel(bool historyMode, std::vector<std::string> listEntries)
    : history(historyMode), entries(std::move(listEntries)) {
    const int n = static_cast<int>(entries.size());
    selected = n == 0 ? -1 : (history ? n - 1 : 0);
}

int HistoryListModel::Caption() const { return history ? str::kCommandHistory : str::kSymbolCompletion; }

std::vector<std::string> HistoryListModel::Lines() const {
    if (!history) return entries;
    std::vector<std::string> lines;
    const int n = static_cast<int>(entries.size());
    for (int i = 0; i < n; ++i) {
        char number[16];
        // Three entries are numbered 3, 2, 1, so the newest line, at the end, has number 1.
        std::snprintf(number, sizeof number, "%3d: ", n - i);
        lines.push_back(number + entries[static_cast<size_t>(i)]);
    }
    return lines;
}

}  // namespace orv
