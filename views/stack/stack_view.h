// The Stack window's model: 128 words above the stack pointer, one a line,
// with the symbol and address options of the stack walk's line builder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "views/list_model.h"

namespace orv::views {

// Menu 4099.
enum StackCommandId : uint16_t {
    kStackCmdSymbol = 470,
    kStackCmdAddress = 471,
};

inline constexpr uint64_t kStackWindowLines = 128;

class StackView : public ListModel {
public:
    StackView();

    uint64_t CountItems() override { return kStackWindowLines; }
    int LineText(uint64_t item, std::string& text) override;
    std::vector<MenuCommand> Commands() override;
    ViewActions RunCommand(uint16_t action) override;

protected:
    ViewActions FunctionKey(int n, int modifiers) override;
};

}  // namespace orv::views
