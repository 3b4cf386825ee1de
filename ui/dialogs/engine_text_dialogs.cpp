// The dialogs whose OK hands the text to the engine: go to a line or
// address (114), breakpoint (116), memory address (103), memory entry (104)
// and history frame (118). An error keeps the dialog open; the engine has
// put its message in the status bar.
#include <QGridLayout>
#include <QLabel>

#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/dialog_base.h"
#include "ui/dialogs/dialog_fields.h"
#include "views/dialogs/dialog_fields.h"
#include "views/dialogs/engine_dialogs.h"

namespace orv::ui {

namespace {

// Asks for a source line or an address; the model, set up by source, supplies the help context,
// caption and label, and its Ok decides whether the dialog closes.
class CodeLineDialog : public TDialogBase {
public:
    CodeLineDialog(const DialogHost& host, bool source) : TDialogBase(host, kDlgCodeLine, 0), model_(source) {
        // The base is built before model_, so it gets 0 as help context and the real one is set
        // here, once the model can answer.
        SetHelpContext(model_.Help());
        setWindowTitle(TableText(model_.Caption()));
        auto* grid = new QGridLayout;
        field_ = new Cp932LineEdit(this, kFieldLimit);
        field_->setObjectName(QStringLiteral("text"));
        AddLabelledRow(grid, 0, TableText(model_.Label()), field_);
        Body()->addLayout(grid);
        AddButtons();
    }

protected:
    void CmOk() override {
        model_.text = field_->Cp932Text();
        // Any other result leaves the dialog open with the typed text still in the field, ready to
        // be corrected.
        if (model_.Ok() == DialogEnd::Close) accept();
    }

private:
    CodeLineModel model_;
    Cp932LineEdit* field_;
};

// Takes an address, a pass count and a command as text and leaves reading them to the model. The
// model is a member, so its initial address history and count are ready when the constructor body
// fills the fields.
class BreakPointDialog : public TDialogBase {
public:
    explicit BreakPointDialog(const DialogHost& host) : TDialogBase(host, kDlgBreakpoint, BreakpointModel::kHelp) {
        setWindowTitle(QStringLiteral("ﾌﾞﾚｰｸﾎﾟｲﾝﾄ設定"));
        auto* grid = new QGridLayout;
        address_ = new HistoryCombo(this, kFieldLimit);
        address_->setObjectName(QStringLiteral("address"));
        address_->Load(model_.address);
        count_ = new Cp932LineEdit(this, kFieldLimit);
        count_->setObjectName(QStringLiteral("count"));
        count_->SetCp932Text(model_.count);
        command_ = new Cp932LineEdit(this, kBreakCommandLimit);
        command_->setObjectName(QStringLiteral("command"));
        command_->setMinimumWidth(260);
        AddLabelledRow(grid, 0, QStringLiteral("ｱﾄﾞﾚｽ(&A)"), address_);
        AddLabelledRow(grid, 1, QStringLiteral("ﾊﾟｽｶｳﾝﾄ(&P)"), count_);
        AddLabelledRow(grid, 2, QStringLiteral("ｺﾏﾝﾄﾞ(&C)"), command_);
        Body()->addLayout(grid);
        AddButtons();
    }

protected:
    void CmOk() override {
        model_.address.edit = address_->Cp932Text();
        model_.count = count_->Cp932Text();
        model_.command = command_->Cp932Text();
        const DialogEnd end = model_.Ok();
        // Reloads on refusal as well as on success, so a dialog that stays open shows the history
        // and edit text as Ok left them. Only the address has a list; count and command keep what
        // was typed.
        address_->Load(model_.address);
        if (end == DialogEnd::Close) accept();
    }

private:
    BreakpointModel model_;
    HistoryCombo* address_;
    Cp932LineEdit* count_;
    Cp932LineEdit* command_;
};

// Reads an address and an optional size through the model. The go callback is kept by value, so it
// lasts as long as the dialog.
class MemAdrDialog : public TDialogBase {
public:
    MemAdrDialog(const DialogHost& host, GoToMemoryPlace go, const std::string& sizeText)
        : TDialogBase(host, kDlgMemoryAddress, MemoryAddressModel::kHelp), go_(std::move(go)) {
        setWindowTitle(QStringLiteral("ｱﾄﾞﾚｽ指定"));
        auto* grid = new QGridLayout;
        address_ = new HistoryCombo(this, kFieldLimit);
        address_->setObjectName(QStringLiteral("address"));
        address_->Load(model_.address);
        size_ = new Cp932LineEdit(this, kFieldLimit);
        size_->setObjectName(QStringLiteral("size"));
        size_->SetCp932Text(sizeText);
        AddLabelledRow(grid, 0, QStringLiteral("ｱﾄﾞﾚｽ(&A)"), address_);
        AddLabelledRow(grid, 1, QStringLiteral("ｻｲｽﾞ(&S)"), size_);
        Body()->addLayout(grid);
        AddButtons();
    }
    const MemoryAddressModel& Model() const { return model_; }

protected:
    void CmOk() override {
        model_.address.edit = address_->Cp932Text();
        model_.size = size_->Cp932Text();
        MemoryAddressModel::GoTo go;
        // The wrapper is made only when go_ holds a function. Wrapping an empty go_ would give the
        // model a callback that looks usable and throws std::bad_function_call when called.
        if (go_) go = [this](uint32_t address, uint32_t size, bool sizeGiven) {
            return go_(MemoryPlace{address, size, sizeGiven});
        };
        const DialogEnd end = model_.Ok(go);
        address_->Load(model_.address);
        if (end == DialogEnd::Close) accept();
    }

private:
    GoToMemoryPlace go_;
    MemoryAddressModel model_;
    HistoryCombo* address_;
    Cp932LineEdit* size_;
};

// Stays open across entries: OK writes one address and data pair and prepares the next, and
// nothing here calls accept, so the dialog ends by Cancel.
class MemEnterDialog : public TDialogBase {
public:
    MemEnterDialog(const DialogHost& host, WriteMemoryText write, const MemoryEntryTexts& first)
        : TDialogBase(host, kDlgMemoryEnter, MemoryEnterModel::kHelp), write_(std::move(write)) {
        setWindowTitle(QStringLiteral("ﾒﾓﾘ入力"));
        auto* grid = new QGridLayout;
        address_ = new HistoryCombo(this, kFieldLimit);
        address_->setObjectName(QStringLiteral("address"));
        address_->Load(model_.address);
        data_ = new HistoryCombo(this, kFieldLimit);
        data_->setObjectName(QStringLiteral("data"));
        data_->Load(model_.data);
        AddLabelledRow(grid, 0, QStringLiteral("ｱﾄﾞﾚｽ(&A)"), address_);
        AddLabelledRow(grid, 1, QStringLiteral("ﾃﾞｰﾀ(&D)"), data_);
        Body()->addLayout(grid);
        AddButtons();
        // The address decides for both fields: with an empty address the texts loaded from the
        // model stay, even if first.data holds something.
        if (!first.address.empty()) ShowEntry(first);
        // The address is given by the cursor item: the data is typed.
        SetFirstField(data_);
    }

protected:
    void CmOk() override {
        model_.address.edit = address_->Cp932Text();
        model_.data.edit = data_->Cp932Text();
        // Fresh for each OK, so a place proposed after an earlier write cannot be shown again when
        // this write proposes none.
        MemoryEntryTexts next;
        const bool written =
            model_.Ok([&](uint32_t at, const std::string& data) { return write_(at, data, next); });
        // The lists take the new entries; both fields keep their texts.
        address_->Load(model_.address);
        data_->Load(model_.data);
        // A refused write skips the move to a next place, so the same pair can be corrected and
        // sent again.
        if (!written) return;
        // Ready for the next entry: the writer's next place, when it gave one.
        if (!next.address.empty()) {
            ShowEntry(next);
            // The model's last texts must follow the fields. If the writer proposes address 1004
            // and data 00, the fields show them and lastAddress and lastData become the same two
            // texts.
            model_.lastAddress = next.address;
            model_.lastData = next.data;
        }
        FocusSelected(data_);
        address_->lineEdit()->selectAll();
    }

private:
    void ShowEntry(const MemoryEntryTexts& texts) {
        address_->SetCp932Text(texts.address);
        data_->SetCp932Text(texts.data);
    }

    MemoryEnterModel model_;
    WriteMemoryText write_;
    HistoryCombo* address_;
    HistoryCombo* data_;
};

// Asks for a frame number as text; the model turns it into resultFrame, which is read only after
// an accepted run.
class HistFadrDialog : public TDialogBase {
public:
    explicit HistFadrDialog(const DialogHost& host) : TDialogBase(host, kDlgHistoryFrame, HistoryFrameModel::kHelp) {
        setWindowTitle(QStringLiteral("ﾌﾚｰﾑ指定"));
        auto* grid = new QGridLayout;
        field_ = new Cp932LineEdit(this, kFieldLimit);
        field_->setObjectName(QStringLiteral("text"));
        AddLabelledRow(grid, 0, QStringLiteral("ﾌﾚｰﾑ番号(&F)"), field_);
        Body()->addLayout(grid);
        AddButtons();
    }
    uint32_t Frame() const { return model_.resultFrame; }

protected:
    void CmOk() override {
        model_.text = field_->Cp932Text();
        if (model_.Ok() == DialogEnd::Close) accept();
    }

private:
    HistoryFrameModel model_;
    Cp932LineEdit* field_;
};

}  // namespace

bool AskCodeLine(const DialogHost& host, bool sourceMode) {
    CodeLineDialog d(host, sourceMode);
    return d.Run() == QDialog::Accepted;
}

bool AskBreakpoint(const DialogHost& host) {
    BreakPointDialog d(host);
    return d.Run() == QDialog::Accepted;
}

std::optional<MemoryPlace> AskMemoryAddress(const DialogHost& host, const GoToMemoryPlace& go,
                                            const std::string& sizeText) {
    MemAdrDialog d(host, go, sizeText);
    if (d.Run() != QDialog::Accepted) return std::nullopt;
    // sizeGiven comes from the text, not the number: a typed 0 counts as given, an empty field
    // does not.
    return MemoryPlace{d.Model().resultAddress, d.Model().resultSize, !d.Model().size.empty()};
}

void AskMemoryEnter(const DialogHost& host, const WriteMemoryText& write, const MemoryEntryTexts& first) {
    MemEnterDialog d(host, write, first);
    // The result is dropped because each write has already happened inside CmOk; Cancel undoes
    // none of them.
    d.Run();
}

std::optional<uint32_t> AskHistoryFrame(const DialogHost& host) {
    HistFadrDialog d(host);
    if (d.Run() != QDialog::Accepted) return std::nullopt;
    return d.Frame();
}

}  // namespace orv::ui
