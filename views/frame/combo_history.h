// The dialogs' combo-box histories: newest first, at most 30 entries, no
// duplicates; one store per kind of entry.
#pragma once

#include <array>
#include <string>
#include <string_view>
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

// The five stores of the list-window dialogs, and the address and data
// stores of the Memory window's dialogs.
enum ComboHistoryKind {
    kValueHistory,
    kRangeHistory,
    kExpressionHistory,
    kBreakpointHistory,
    kFindHistory,
    kAddressHistory,
    kDataHistory,
};

using ComboHistories = std::array<ComboHistory, 7>;

// A combo box's edit text as the dialog reads it (at most 29 bytes, cut
// before a two-byte character that would not fit whole) goes to the top of
// its list; gives the text read.
std::string AddComboHistory(ComboHistory& list, std::string_view editText);

}  // namespace orv
