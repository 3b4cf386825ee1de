/*
 * Holds the tool bar's button tables and the editing model behind its customisation dialog. The
 * constructor copies the ids of a table up to its end mark, the edits change only that copy, and
 * Table turns the result back into a fixed array. Each edit keeps the definition selection on a
 * valid entry.
 */
#include "views/menu/tool_bar_model.h"

#include <algorithm>

#include "views/frame/project_state.h"

namespace orv::views {

const std::vector<int32_t>& AllToolButtons() {
    static const std::vector<int32_t> buttons{-1,  406, 407, 411, 413, 414, 415, 416, 422,   423,   419,
                                              420, 400, 403, 482, 483, 447, 424, 425, 426,   24361, 24362,
                                              409, 410, 402, 405, 445, 486, 24310, -2};
    return buttons;
}

const std::vector<int32_t>& DefaultToolBar() {
    static const std::vector<int32_t> ids{406, 407, -1, 411, 413, 414, 415, 416, -1, 422, 423, -1, 419, -1, 420};
    return ids;
}

int ToolButtonGlyphPosition(int32_t id) {
    const auto& all = AllToolButtons();
    const auto it = std::find(all.begin(), all.end(), id);
    // The separator is position 0 and 406 position 1, which also serves unknown ids. The end mark
    // is in the list, at position 29, so it needs its own test to get 1.
    return it == all.end() || id == kToolBarEnd ? 1 : static_cast<int>(it - all.begin());
}

ToolBarCustomModel::ToolBarCustomModel(const std::array<int32_t, 64>& table) {
    // Dropping the last element works only while -2 ends AllToolButtons.
    buttons_.assign(AllToolButtons().begin(), AllToolButtons().end() - 1);
    for (int32_t id : table) {
        if (id == kToolBarEnd) break;
        definition_.push_back(id);
    }
    definitionSelection_ = definition_.empty() ? -1 : 0;
}

void ToolBarCustomModel::SelectButton(int index) {
    buttonSelection_ = index >= 0 && index < static_cast<int>(buttons_.size()) ? index : -1;
}

void ToolBarCustomModel::SelectDefinition(int index) {
    definitionSelection_ = index >= 0 && index < static_cast<int>(definition_.size()) ? index : -1;
}

bool ToolBarCustomModel::Add() {
    if (buttonSelection_ < 0 || static_cast<int>(definition_.size()) >= kToolBarMaxEntries) return false;
    // With entry 2 selected the button goes in at 3; with none selected it goes behind the last.
    // The new entry becomes the selection, so repeated Adds line up in order. Duplicates are
    // accepted, which separators need.
    const int at = definitionSelection_ < 0 ? static_cast<int>(definition_.size()) : definitionSelection_ + 1;
    definition_.insert(definition_.begin() + at, buttons_[buttonSelection_]);
    definitionSelection_ = at;
    return true;
}

bool ToolBarCustomModel::Delete() {
    if (!CanDelete()) return false;
    definition_.erase(definition_.begin() + definitionSelection_);
    // The selection stays on the entry that moved up, or steps back when the last one went: of
    // three entries with 2 selected, two remain and min(2, 1) selects 1.
    definitionSelection_ = std::min(definitionSelection_, static_cast<int>(definition_.size()) - 1);
    return true;
}

bool ToolBarCustomModel::Up() {
    if (!CanUp()) return false;
    std::swap(definition_[definitionSelection_], definition_[definitionSelection_ - 1]);
    --definitionSelection_;
    return true;
}

bool ToolBarCustomModel::Down() {
    if (!CanDown()) return false;
    std::swap(definition_[definitionSelection_], definition_[definitionSelection_ + 1]);
    ++definitionSelection_;
    return true;
}

void ToolBarCustomModel::Reset() {
    definition_ = DefaultToolBar();
    // The default set is not empty, so 0 is valid; the button selection is left as it was.
    definitionSelection_ = 0;
}

std::array<int32_t, 64> ToolBarCustomModel::Table() const {
    std::array<int32_t, 64> t{};
    // Filled first, so every slot behind the copied ids reads as the end mark rather than 0; with
    // 63 entries the last slot still holds it.
    t.fill(kToolBarEnd);
    std::copy(definition_.begin(), definition_.end(), t.begin());
    return t;
}

}  // namespace orv::views
