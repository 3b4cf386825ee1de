// The Back-trace window's model: the call chain, innermost call first, in
// one of four line forms, and Show, which takes the code window to the
// chosen call's source line (or its address without one).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "views/list_model.h"

namespace orv::views {

// Menu 4101.
enum BacktraceCommandId : uint16_t {
    kBtraceCmdShow = 423,
    kBtraceCmdSource = 468,
    kBtraceCmdAddress = 469,
};

class BtraceView : public ListModel {
public:
    BtraceView();

    // Rebuilds the call chain (every refresh and every activation).
    uint64_t CountItems() override;
    int LineText(uint64_t item, std::string& text) override;
    ViewActions SelectItem() override { return Show(); }
    std::vector<MenuCommand> Commands() override;
    ViewActions RunCommand(uint16_t action) override;

    // The window became the active one: the chain is walked again.
    void Activated();
    // The full call-chain line of an item, whatever the options.
    std::string FullLine(uint64_t item) const;

protected:
    ViewActions FunctionKey(int n, int modifiers) override;
    ViewActions Character(int ch) override;

private:
    ViewActions Show();
    ViewActions ToggleOption(uint16_t bit);
};

}  // namespace orv::views
