/*
 * Keeps a list of texts with the newest first, without duplicates and limited in length.
 */
#include "views/frame/combo_history.h"

#include <algorithm>

#include "views/dialogs/dialog_fields.h"

namespace orv {

// Adding B to A, B, C gives B, A, C. text must not refer to an entry of this list, since the
// removal moves entries.
void ComboHistory::Add(const std::string& text) {
    entries_.erase(std::remove(entries_.begin(), entries_.end(), text), entries_.end());
    entries_.insert(entries_.begin(), text);
    if (entries_.size() > kComboHistoryLimit) entries_.resize(kComboHistoryLimit);
}

const std::string& ComboHistory::Newest() const {
    // Static, so the reference returned for an empty list stays valid.
    static const std::string none;
    return entries_.empty() ? none : entries_.front();
}

std::string AddComboHistory(ComboHistory& list, std::string_view editText) {
    std::string text = FieldText(editText);
    list.Add(text);
    return text;
}

}  // namespace orv
