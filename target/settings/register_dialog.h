// The register dialog: one edit control with the register's value, over the
// option engine like every settings dialog.
#pragma once

#include <string_view>

namespace orv {

// Dialog 110 (help 64) for register index with the caption text; true when
// the user chose OK (the value is then parsed into the working value).
bool RunRegisterDialog(std::string_view caption, int index);

}  // namespace orv
