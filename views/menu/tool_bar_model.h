// The tool bar's buttons: the commands a button may carry, the default set,
// and the customisation dialog's two lists with their Add, Delete, Up, Down
// and Reset, independent of any window library.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orv::views {

// Separator (-1), the commands, end (-2).
const std::vector<int32_t>& AllToolButtons();
// Without the end mark.
const std::vector<int32_t>& DefaultToolBar();

// A definition holds at most this many entries (the table's 64th slot
// keeps the end mark).
inline constexpr int kToolBarMaxEntries = 63;

// Where a command's glyph sits among AllToolButtons; an id that is not there
// shows position 1's glyph.
int ToolButtonGlyphPosition(int32_t id);

class ToolBarCustomModel {
public:
    // The definition list from a table of ids up to its -2.
    explicit ToolBarCustomModel(const std::array<int32_t, 64>& table);

    // The button list (AllToolButtons without its end mark).
    const std::vector<int32_t>& Buttons() const { return buttons_; }
    const std::vector<int32_t>& Definition() const { return definition_; }
    int ButtonSelection() const { return buttonSelection_; }
    int DefinitionSelection() const { return definitionSelection_; }
    void SelectButton(int index);
    void SelectDefinition(int index);   // -1 no selection

    // The selected button after the selected definition entry, or appended
    // when none is selected; refused (false) at kToolBarMaxEntries.
    bool Add();
    // Nothing with only one entry left or none selected.
    bool Delete();
    bool Up();
    bool Down();
    void Reset();

    bool CanDelete() const { return definitionSelection_ >= 0 && definition_.size() > 1; }
    bool CanUp() const { return definitionSelection_ > 0; }
    bool CanDown() const {
        return definitionSelection_ >= 0 && definitionSelection_ + 1 < static_cast<int>(definition_.size());
    }

    // The table OK writes: the ids in order, then -2.
    std::array<int32_t, 64> Table() const;

private:
    std::vector<int32_t> buttons_;
    std::vector<int32_t> definition_;
    int buttonSelection_ = 0;
    int definitionSelection_ = 0;
};

}  // namespace orv::views
