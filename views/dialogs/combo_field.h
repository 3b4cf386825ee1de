// A dialog's combo box as its model sees it: the list loaded from its store
// when the dialog opens, the edit text, and the store written back only
// when the dialog's OK takes the text.
#pragma once

#include <string>

#include "views/frame/combo_history.h"

namespace orv {

// What a dialog's OK leaves behind.
enum class DialogEnd { StayOpen, Close, Cancel };

struct ComboField {
    ComboHistoryKind store = kValueHistory;
    ComboHistory list;
    std::string edit;

    // Loads the list and the current text from the store.
    void Load();
    // AddComboHistory on the list, which then becomes the store; gives the
    // text taken.
    std::string Commit();
};

}  // namespace orv
