/*
 * Cuts field text on a character boundary and returns a copy of its own.
 */
#include "views/dialogs/dialog_fields.h"

#include "engine/cp932.h"

namespace orv {

std::string FieldText(std::string_view text, std::size_t limit) { return std::string(Cp932Prefix(text, limit)); }

}  // namespace orv
