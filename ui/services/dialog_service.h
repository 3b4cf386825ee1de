// Runs the window side's modal dialogs. Production shows them; tests answer
// them from a script without showing anything, and record what was asked.
#pragma once

class QDialog;

namespace orv::ui {

class DialogService {
public:
    virtual ~DialogService() = default;
    // Runs the dialog (its resource id for the record) modally; gives its
    // result (QDialog::Accepted or Rejected).
    virtual int Exec(QDialog& dialog, int dialogId) = 0;
};

class QtDialogService : public DialogService {
public:
    int Exec(QDialog& dialog, int dialogId) override;
};

}  // namespace orv::ui
