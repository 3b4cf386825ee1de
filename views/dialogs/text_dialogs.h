// The dialogs that give their text back to the window that opened them:
// the watch and inspect expression, the Inspect window's range and value,
// the search text, and the options switch.
#pragma once

#include <functional>
#include <string>

#include "views/dialogs/combo_field.h"

namespace orv {

// 115: a watch (inspect false) or inspect expression.
struct ExpressionModel {
    explicit ExpressionModel(bool forInspect);
    bool inspect;
    ComboField text;

    int Caption() const;   // string ids
    int Label() const;
    int Help() const { return inspect ? 1003 : 1006; }
    // The text goes into ExpressionHistory and back to the caller.
    std::string Ok() { return text.Commit(); }
};

// 101 (range) and 102 (value) of the Inspect window: the window takes the
// text or refuses it.
struct InspectTextModel {
    using Accept = std::function<bool(const std::string& text)>;
    explicit InspectTextModel(bool range);
    int help;
    ComboField text;

    DialogEnd Ok(const Accept& accept);
};

// 107: the search text and its direction.
struct FindModel {
    // backward: the caller's find state, which the dialog takes over.
    explicit FindModel(bool& backwardFlag);
    ComboField text;
    bool backward;   // the radio checked: 102 up, 103 down
    static constexpr int kHelp = 1076;

    // An empty text cancels.
    DialogEnd Ok(bool& backwardFlag);
};

// 108: case-sensitive symbols.
struct OptionsModel {
    OptionsModel();
    bool caseSensitive;
    static constexpr int kHelp = 74;
    void Ok() const;
};

}  // namespace orv
