/*
 * Works on a copy of the history list, so a dialog left without Commit does not alter the store.
 */
#include "views/dialogs/combo_field.h"

#include "views/dialogs/dialog_state.h"

namespace orv {

void ComboField::Load() {
    list = DialogHistory(store);
    edit = list.Newest();
}

std::string ComboField::Commit() {
    edit = AddComboHistory(list, edit);
    DialogHistory(store) = list;
    return edit;
}

}  // namespace orv
