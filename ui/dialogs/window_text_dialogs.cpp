// The dialogs that give their text back to the window that opened them:
// the watch or inspect expression (115), the Inspect window's range (101)
// and value (102), the search text (107), and the options (108).
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/dialog_base.h"
#include "ui/dialogs/dialog_fields.h"
#include "views/dialogs/dialog_fields.h"
#include "views/dialogs/text_dialogs.h"

namespace orv::ui {

namespace {

// One class serves the watch and the inspect expression: the flag goes to the model, which then
// supplies caption, label and help number. What OK gives back is the string the model returns,
// kept in result_ apart from the edited text, so Result() is empty until CmOk has run.
class InsWatchString : public TDialogBase {
public:
    InsWatchString(const DialogHost& host, bool inspect) : TDialogBase(host, kDlgExpression, 0), model_(inspect) {
        // The base class is built before model_, so its constructor gets 0 and the model's own
        // help number follows here.
        SetHelpContext(model_.Help());
        setWindowTitle(TableText(model_.Caption()));
        auto* grid = new QGridLayout;
        combo_ = new HistoryCombo(this, kFieldLimit);
        combo_->setObjectName(QStringLiteral("text"));
        combo_->Load(model_.text);
        AddLabelledRow(grid, 0, TableText(model_.Label()), combo_);
        Body()->addLayout(grid);
        AddButtons();
    }
    const std::string& Result() const { return result_; }

protected:
    // The typed text has to be in the model before Ok() is asked for the result. Nothing is
    // refused here: the dialog closes whatever the text is.
    void CmOk() override {
        model_.text.edit = combo_->Cp932Text();
        result_ = model_.Ok();
        accept();
    }

private:
    ExpressionModel model_;
    HistoryCombo* combo_;
    std::string result_;
};

// InsRngDialog (101) and InsChgDialog (102).
class InsTextDialog : public TDialogBase {
public:
    InsTextDialog(const DialogHost& host, bool range, AcceptText accept)
        : TDialogBase(host, range ? kDlgInspectRange : kDlgInspectValue, 0), model_(range), accept_(std::move(accept)) {
        SetHelpContext(model_.help);
        setWindowTitle(range ? QStringLiteral("範囲指定") : QStringLiteral("値の変更"));
        auto* grid = new QGridLayout;
        combo_ = new HistoryCombo(this, kFieldLimit);
        combo_->setObjectName(QStringLiteral("text"));
        combo_->Load(model_.text);
        AddLabelledRow(grid, 0, range ? QStringLiteral("範囲(&R)") : QStringLiteral("値(&V)"), combo_);
        Body()->addLayout(grid);
        AddButtons();
    }
    const std::string& Result() const { return model_.text.edit; }

protected:
    // The model gets the caller's accept_ function and answers whether the dialog may close. The
    // combo is loaded again in either case, so a dialog that stays open shows the text as Ok()
    // left it.
    void CmOk() override {
        model_.text.edit = combo_->Cp932Text();
        const DialogEnd end = model_.Ok(accept_);
        combo_->Load(model_.text);
        if (end == DialogEnd::Close) accept();
    }

private:
    InspectTextModel model_;
    AcceptText accept_;
    HistoryCombo* combo_;
};

class FindDialog : public TDialogBase {
public:
    // The caller's flag is held by reference until OK hands it to the model, so it must outlive
    // the dialog. The radio buttons take their first state from the model, not from the flag.
    FindDialog(const DialogHost& host, bool& backward, const std::string* initial)
        : TDialogBase(host, kDlgFind, FindModel::kHelp), backward_(backward), model_(backward) {
        // A null initial keeps the text the model came with, while an empty string replaces it.
        // This has to come before Load(), which fills the combo from the model.
        if (initial != nullptr) model_.text.edit = *initial;
        setWindowTitle(QStringLiteral("検索"));
        auto* grid = new QGridLayout;
        combo_ = new HistoryCombo(this, kFieldLimit);
        combo_->setObjectName(QStringLiteral("text"));
        combo_->Load(model_.text);
        AddLabelledRow(grid, 0, QStringLiteral("検索する文字列(&N)"), combo_);
        Body()->addLayout(grid);
        auto* box = new QGroupBox(QStringLiteral("方向"), this);
        auto* row = new QHBoxLayout(box);
        up_ = new QRadioButton(QStringLiteral("上へ(&U)"), box);
        up_->setObjectName(QStringLiteral("102"));
        down_ = new QRadioButton(QStringLiteral("下へ(&D)"), box);
        down_->setObjectName(QStringLiteral("103"));
        auto* group = new QButtonGroup(this);
        group->addButton(up_);
        group->addButton(down_);
        (model_.backward ? up_ : down_)->setChecked(true);
        row->addWidget(up_);
        row->addWidget(down_);
        Body()->addWidget(box);
        AddButtons();
    }
    const std::string& Result() const { return model_.text.edit; }

protected:
    void CmOk() override {
        model_.text.edit = combo_->Cp932Text();
        // Up stands for backward, so the model gets true when the upper button is checked. The
        // button group is exclusive, which makes reading one button enough.
        model_.backward = up_->isChecked();
        // OK can end in three ways: Close makes AskFind return the text, Cancel makes it return
        // nullopt just as a cancelled dialog does, and StayOpen leaves the dialog up for another
        // try.
        switch (model_.Ok(backward_)) {
        case DialogEnd::Close: accept(); break;
        case DialogEnd::Cancel: reject(); break;
        case DialogEnd::StayOpen: break;
        }
    }

private:
    bool& backward_;
    FindModel model_;
    HistoryCombo* combo_;
    QRadioButton* up_;
    QRadioButton* down_;
};

class TOptDlg : public TDialogBase {
public:
    explicit TOptDlg(const DialogHost& host) : TDialogBase(host, kDlgOptions, OptionsModel::kHelp) {
        setWindowTitle(QStringLiteral("ｵﾌﾟｼｮﾝ"));
        check_ = new QCheckBox(QStringLiteral("ｼﾝﾎﾞﾙの大文字/小文字を区別する(&S)"), this);
        check_->setObjectName(QStringLiteral("105"));
        check_->setChecked(model_.caseSensitive);
        Body()->addWidget(check_);
        AddButtons();
    }

protected:
    // The check box reaches the model on OK alone, so leaving the dialog another way drops the
    // change.
    void CmOk() override {
        model_.caseSensitive = check_->isChecked();
        model_.Ok();
        accept();
    }

private:
    OptionsModel model_;
    QCheckBox* check_;
};

}  // namespace

// nullopt means the dialog was not accepted, which is different from an accepted empty string.
// Result() is a reference into the dialog, and the return copies it before d is destroyed.
std::optional<std::string> AskExpression(const DialogHost& host, bool inspect) {
    InsWatchString d(host, inspect);
    if (d.Run() != QDialog::Accepted) return std::nullopt;
    return d.Result();
}

std::optional<std::string> AskInspectRange(const DialogHost& host, const AcceptText& accept) {
    InsTextDialog d(host, true, accept);
    if (d.Run() != QDialog::Accepted) return std::nullopt;
    return d.Result();
}

std::optional<std::string> AskInspectValue(const DialogHost& host, const AcceptText& accept) {
    InsTextDialog d(host, false, accept);
    if (d.Run() != QDialog::Accepted) return std::nullopt;
    return d.Result();
}

std::optional<std::string> AskFind(const DialogHost& host, bool& backward, const std::string* initial) {
    FindDialog d(host, backward, initial);
    if (d.Run() != QDialog::Accepted) return std::nullopt;
    return d.Result();
}

bool AskOptions(const DialogHost& host) {
    TOptDlg d(host);
    return d.Run() == QDialog::Accepted;
}

}  // namespace orv::ui
