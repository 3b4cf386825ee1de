// The base of the small modal dialogs: the OK, Cancel and Help buttons
// (object names "1", "2", "9"), the help context, and the placement over the
// main window. A derived dialog builds its fields in its constructor and
// answers OK; Esc and the close box cancel.
#pragma once

#include <QBoxLayout>
#include <QDialog>

#include "ui/dialogs/dialog_requests.h"

class QBoxLayout;
class QDialogButtonBox;
class QPushButton;

namespace orv::ui {

class TDialogBase : public QDialog {
    Q_OBJECT
public:
    TDialogBase(const DialogHost& host, int dialogId, int helpContext);

    int DialogId() const { return dialogId_; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }
    // Sizes the dialog to its contents and centres it over the main window,
    // kept on that window's screen.
    void CentreOverFrame();
    // Runs the dialog through the host's DialogService; gives its result.
    int Run();
    // The field the user is expected to type in; without one, the first
    // field of the tab order. It opens with the focus and its text selected,
    // as the platform's dialogs open, so that what is typed replaces it.
    void SetFirstField(QWidget* field) { firstField_ = field; }
    // Gives a field the focus with its text selected.
    static void FocusSelected(QWidget* field);

protected:
    // OK: the derived dialog decides whether to close (accept()).
    virtual void CmOk() { accept(); }
    virtual void CmCancel() { reject(); }
    QBoxLayout* Body() const { return body_; }
    const DialogHost& Host() const { return host_; }
    QPushButton* OkButton() const { return ok_; }
    // Adds the button row below the fields; call at the end of the
    // constructor.
    void AddButtons(int okId = 1, int cancelId = 2);
    void showEvent(QShowEvent* event) override;

private:
    DialogHost host_;
    int dialogId_;
    int helpContext_;
    QBoxLayout* body_;
    QPushButton* ok_ = nullptr;
    QWidget* firstField_ = nullptr;
};

}  // namespace orv::ui
