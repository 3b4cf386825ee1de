// The one settings dialog behind every option item table (register, access
// break, trace trigger, trace mode, CPU environment, emulation ROM): it
// lays out the controls of its dialog id, hands loading, storing and
// enabling to the option engine, and passes clicks (notification 0) and
// user selections (notification 1) on to the items. OK is 10, Cancel 11,
// Help 9; Esc and the close box cancel.
#pragma once

#include <map>

#include "engine/host/api/option_dialog_verbs.h"
#include "ui/dialogs/dialog_base.h"

class QButtonGroup;

namespace orv::ui {

class TOptDialog : public TDialogBase, public OptionDialogPort {
public:
    TOptDialog(const DialogHost& host, const OptionDialogRequest& request);

    // OptionDialogPort.
    std::string ControlText(uint16_t id) override;
    void SetControlText(uint16_t id, const std::string& text) override;
    bool Checked(uint16_t id) override;
    void SetChecked(uint16_t id, bool checked) override;
    void EnableControl(uint16_t id, bool enabled) override;
    void ClearList(uint16_t id) override;
    void AddListEntry(uint16_t id, const std::string& text) override;
    void SelectListEntry(uint16_t id, const std::string& text) override;
    std::string ListSelection(uint16_t id) override;

    // Loads the controls, centres the dialog and runs it through the
    // host's DialogService: 1 OK, 0 Cancel.
    int RunOptions();

protected:
    void CmOk() override;

private:
    void Command(uint16_t id, int notification);
    QWidget* Control(uint16_t id) const;

    OptionDialogRequest request_;
    std::map<uint16_t, QWidget*> controls_;
    std::map<uint16_t, QWidget*> labels_;
    std::map<uint16_t, QButtonGroup*> groups_;
};

// Offers the settings dialog to the option engine (the session's
// optionDialog service); the frame calls it once it stands.
void InstallOptionDialog(VQ_Frame& frame);

}  // namespace orv::ui
