/*
 * Loads each dialog's text from its own history and, at OK, commits it there before the caller
 * judges or receives it. A text the caller refuses is therefore still in the history.
 */
#include "views/dialogs/text_dialogs.h"

#include "program/symbols/symbol_state.h"
#include "resources/string_names.h"

namespace orv {

ExpressionModel::ExpressionModel(bool forInspect) : inspect(forInspect) {
    text.store = kExpressionHistory;
    text.Load();
}

int ExpressionModel::Caption() const { return inspect ? str::kInspectSetting : str::kWatchSetting; }
int ExpressionModel::Label() const { return inspect ? str::kMenuInspect : str::kMenuWatch; }

InspectTextModel::InspectTextModel(bool range) : help(range ? 1031 : 1024) {
    text.store = range ? kRangeHistory : kValueHistory;
    text.Load();
}

DialogEnd InspectTextModel::Ok(const Accept& accept) {
    const std::string t = text.Commit();
    return accept(t) ? DialogEnd::Close : DialogEnd::StayOpen;
}

FindModel::FindModel(bool& backwardFlag) : backward(backwardFlag) {
    // The member initialiser has already copied the flag. Unless Ok writes the choice back, the
    // caller is left with false.
    backwardFlag = false;
    text.store = kFindHistory;
    text.Load();
}

DialogEnd FindModel::Ok(bool& backwardFlag) {
    const std::string t = text.Commit();
    if (t.empty()) return DialogEnd::Cancel;
    backwardFlag = backward;
    return DialogEnd::Close;
}

// Works on a copy of the switch; the symbol state changes only in Ok.
OptionsModel::OptionsModel() : caseSensitive(Symbols().CaseSensitiveSymbols != 0) {}

void OptionsModel::Ok() const { Symbols().CaseSensitiveSymbols = caseSensitive ? 1 : 0; }

}  // namespace orv
