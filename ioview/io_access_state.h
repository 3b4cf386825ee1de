// The window side's copy of the selected register and the text shared by
// every str and strd item of every text register.
#pragma once

#include <string>

#include "ioview/io_store_state.h"

namespace orv {

inline constexpr size_t kIOTextItemMax = 8;

struct IOAccessState {
    // The node selected in the tree. Its value is what was last read from
    // the target or typed by the user; its flags say whether the register has
    // a second address, may be read automatically and has been read.
    IONode SelectedNode;
    uint16_t SelectedIndex = 0;    // its node index, 0 when none
    std::string TextItem = "12345678";
};

}  // namespace orv
