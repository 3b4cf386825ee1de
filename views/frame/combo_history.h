// The dialogs' combo-box histories: newest first, at most 30 entries, no
// duplicates; one store per kind of entry.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace orv {

inline constexpr std::size_t kComboHistoryLimit = 30;

class ComboHistory {
public:
    // The text becomes the newest entry; an equal older one goes.
    void Add(const std::string& text);
    const std::vector<std::string>& Entries() const { return entries_; }
    // "" when empty.
    const std::string& Newest() const;

private:
    std::vector<std::string> entries_;
};

enum ComboHistoryKind { kValueHistory, kRangeHistory, kExpressionHistory, kBreakpointHistory, kFindHistory };

using ComboHistories = std::array<ComboHistory, 5>;

}  // namespace orv
