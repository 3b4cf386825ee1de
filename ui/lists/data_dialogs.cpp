/*
 * Runs small form dialogs that close with success only once a check has taken the typed text.
 * TextDialog supplies the form and the buttons, the two Ask functions add their fields and a
 * check, and Run executes the result. The check reads the fields through pointers captured by
 * reference and set only after the dialog is constructed, so it must not be called before they are
 * filled. Field text is converted to cp932 before it reaches a check.
 */
#include "ui/lists/data_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/host/trapped_request.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/vq_frame.h"
#include "ui/services/dialog_service.h"

namespace orv::ui {

namespace {

// The longest argument text BP takes from the dialog.
constexpr size_t kBreakpointTextLimit = 127;

class TextDialog : public QDialog {
public:
    TextDialog(QWidget* parent, const QString& title, std::function<bool()> ok) : QDialog(parent), ok_(std::move(ok)) {
        setWindowTitle(title);
        form_ = new QFormLayout;
        auto* box = new QDialogButtonBox(this);
        QPushButton* okButton = box->addButton(QDialogButtonBox::Ok);
        QPushButton* cancel = box->addButton(QDialogButtonBox::Cancel);
        okButton->setObjectName(QStringLiteral("1"));
        cancel->setObjectName(QStringLiteral("2"));
        okButton->setDefault(true);
        // OK leads to the check and not straight to accept(), so a refusal leaves the dialog
        // running with its fields as typed. The check runs again on each further click and must
        // bear being repeated.
        connect(okButton, &QPushButton::clicked, this, [this] {
            if (ok_()) accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form_);
        layout->addWidget(box);
    }
    QFormLayout* Form() const { return form_; }

private:
    std::function<bool()> ok_;
    QFormLayout* form_;
};

// Without a dialog service in the frame the dialog runs by itself and dialogId is not used.
int Run(VQ_Frame& frame, QDialog& dialog, int dialogId) {
    if (DialogService* service = frame.Services().dialogs) return service->Exec(dialog, dialogId);
    return dialog.exec();
}

}  // namespace

bool AskDialogText(VQ_Frame& frame, int dialogId, const char* utf8Title, const std::string& initial,
                   const AcceptDialogText& accept) {
    // Declared before the dialog because the check captures it, yet created after it because the
    // dialog is its parent. The dialog's destructor deletes the combo box, so neither is freed
    // here.
    QComboBox* text = nullptr;
    TextDialog dialog(&frame, QString::fromUtf8(utf8Title), [&] { return accept(ToCp932(text->currentText())); });
    text = new QComboBox(&dialog);
    text->setObjectName(QStringLiteral("text"));
    text->setEditable(true);
    text->setEditText(FromCp932(initial));
    text->setMinimumWidth(240);
    dialog.Form()->addRow(text);
    return Run(frame, dialog, dialogId) == QDialog::Accepted;
}

bool AskBreakpointEntry(VQ_Frame& frame) {
    QComboBox* address = nullptr;
    QLineEdit* count = nullptr;
    QLineEdit* command = nullptr;
    TextDialog dialog(&frame, QStringLiteral("ﾌﾞﾚｰｸ設定"), [&] {
        std::string text = ToCp932(address->currentText());
        const std::string passes = ToCp932(count->text());
        const std::string commandText = ToCp932(command->text());
        // The fields are positional, so a command without a pass count needs a filler count of 1.
        // Address 1000 with command r gives "1000,1,r", address 1000 with count 5 gives "1000,5",
        // and an address alone is sent without commas.
        if (!passes.empty() || !commandText.empty()) text += "," + (passes.empty() ? std::string("1") : passes);
        if (!commandText.empty()) text += "," + commandText;
        // The limit counts cp932 bytes of the joined text, commas included, and not the characters
        // of one field.
        if (text.size() > kBreakpointTextLimit) text.resize(kBreakpointTextLimit);
        // BP under the engine's error trap: an error stays in the status bar
        // and the dialog stays open.
        return RunTrappedRequest(text, TrappedSetBreakpoint) == 0;
    });
    address = new QComboBox(&dialog);
    address->setObjectName(QStringLiteral("address"));
    address->setEditable(true);
    address->setMinimumWidth(240);
    count = new QLineEdit(&dialog);
    count->setObjectName(QStringLiteral("count"));
    command = new QLineEdit(&dialog);
    command->setObjectName(QStringLiteral("command"));
    dialog.Form()->addRow(QStringLiteral("ｱﾄﾞﾚｽ(&A)"), address);
    dialog.Form()->addRow(QStringLiteral("ﾊﾟｽｶｳﾝﾄ(&P)"), count);
    dialog.Form()->addRow(QStringLiteral("ｺﾏﾝﾄﾞ(&C)"), command);
    return Run(frame, dialog, 116) == QDialog::Accepted;
}

}  // namespace orv::ui
