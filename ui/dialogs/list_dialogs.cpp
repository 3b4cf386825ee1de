// The list dialogs of the command and code windows: the source-file list
// (105, request 2) and the history or symbol-completion list (113, request
// 12). OK or a double click on the list takes the selected entry.
#include <QFontDatabase>
#include <QListWidget>

#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/dialog_base.h"
#include "ui/dialogs/dialog_fields.h"
#include "views/dialogs/list_dialogs.h"

namespace orv::ui {

namespace {

// The lines are added in order, so a row number is also the index into the vector passed in, and
// that is what Chosen() returns. It stays -1 until CmOk has found a current row.
class ListDialogBase : public TDialogBase {
public:
    ListDialogBase(const DialogHost& host, int id, int help, const std::vector<std::string>& lines, int selected)
        : TDialogBase(host, id, help) {
        list_ = new QListWidget(this);
        list_->setObjectName(QStringLiteral("100"));
        for (const std::string& line : lines) list_->addItem(FromCp932(line));
        // A selection outside the list, such as -1, or 5 with five lines, is ignored and sets no
        // row.
        if (selected >= 0 && selected < list_->count()) {
            list_->setCurrentRow(selected);
            list_->scrollToItem(list_->currentItem());
        }
        list_->setMinimumSize(440, 220);
        Body()->addWidget(list_);
        connect(list_, &QListWidget::itemDoubleClicked, this, [this] { CmOk(); });
        AddButtons();
    }
    int Chosen() const { return chosen_; }
    QListWidget* List() const { return list_; }

protected:
    void CmOk() override {
        // currentRow() is -1 without a current row, as in an empty list; the dialog then stays
        // open instead of being accepted with no entry.
        chosen_ = list_->currentRow();
        if (chosen_ >= 0) accept();
    }

private:
    QListWidget* list_;
    int chosen_ = -1;
};

class ModuleDialog : public ListDialogBase {
public:
    ModuleDialog(const DialogHost& host, const ModuleListModel& model)
        : ListDialogBase(host, kDlgModule, ModuleListModel::kHelp, model.names, model.selected) {
        setWindowTitle(QStringLiteral("ｿｰｽﾌｧｲﾙ"));
    }
};

class HistSymExtDialog : public ListDialogBase {
public:
    HistSymExtDialog(const DialogHost& host, const HistoryListModel& model)
        : ListDialogBase(host, kDlgHistoryList, model.Help(), model.Lines(), model.selected) {
        setWindowTitle(TableText(model.Caption()));
        // Set after the base constructor, which has already made and filled the list. The
        // fixed-pitch font keeps characters aligned from line to line.
        List()->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
};

}  // namespace

int AskModule(const DialogHost& host, const std::vector<std::string>& names, int current) {
    // The model is a temporary that ends with this statement, so the constructors copy what they
    // show into the widgets and must keep no reference to it.
    ModuleDialog d(host, ModuleListModel(names, current));
    return d.Run() == QDialog::Accepted ? d.Chosen() : -1;
}

// The result indexes the model's Lines(); -1 stands for a dialog that was not accepted.
int AskHistoryList(const DialogHost& host, bool history, const std::vector<std::string>& entries) {
    HistSymExtDialog d(host, HistoryListModel(history, entries));
    return d.Run() == QDialog::Accepted ? d.Chosen() : -1;
}

}  // namespace orv::ui
