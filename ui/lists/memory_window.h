// The Memory window: target memory as dump lines (views::MemoryView) with
// its item cursor drawn in the complementary colours, the unit and radix
// commands of menu 4097, the address dialog (103) and the data dialog
// (104), which stays open and is refilled after each entry.
#pragma once

#include <cstdint>
#include <string>

#include "ui/lists/sub_window.h"
#include "views/memory/memory_view.h"

namespace orv::ui {

class TMemoryWindow : public TSubWindow {
    Q_OBJECT

public:
    TMemoryWindow(VQ_Frame& frame, const QString& caption);

    views::MemoryView& Memory() const { return static_cast<views::MemoryView&>(Model()); }

    // From the address dialog and the engine's request 28: the window goes
    // there (false: refused, the message in the status bar).
    bool GoToAddress(uint32_t address, uint32_t items);
    // From the data dialog: the values written at address; false when the
    // engine refused them.
    bool WriteData(uint32_t address, const std::string& text);

    void DrawLine(int row) override;
    void EvLButtonUp(QPoint point, int modifiers) override;
    void SelectItem() override;
    void RunActions(const views::ViewActions& actions) override;

    // The address dialog (103) and the data dialog (104), which stays open
    // and shows the next item after each entry.
    void AskAddress();
    void AskData();

private:
    void ShowAgain();
};

}  // namespace orv::ui
