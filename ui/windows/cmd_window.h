// The command window (kind 11): the window in which the user types commands
// and reads their output. It adds the paste of clipboard text as typed
// input, the history and symbol-completion lists of the command line, and
// hands the focus to the current code window when the engine's input moves
// there.
#pragma once

#include "ui/windows/main_window.h"

namespace orv::ui {

class TCMDWindow : public TMainWindow {
    Q_OBJECT

public:
    TCMDWindow(VQ_Frame& frame, const QString& caption);

    void ProcessInput() override;
    // Command 409 and the engine's request 15: the clipboard text becomes
    // typed input.
    void CmPaste();
    // Commands 484 and 485: the engine opens its list dialog (request 12).
    void CmHistory();
    void CmSymbolExtension();
    // Request 12: the list dialog over the command window; the modifier
    // word is read again afterwards.
    void ShowHistoryDialog();
    bool CanPaste() const;
};

}  // namespace orv::ui
