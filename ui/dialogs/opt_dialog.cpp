/*
 * Builds a settings dialog from a layout table and lets the option engine drive it by control id.
 * The constructor creates a widget per table row and files it in controls_; the port methods find
 * it there and convert between CP932 and Qt text. RunOptions loads the values and then runs the
 * dialog, clicks and user selections go through Command, and OK goes through StoreOptionDialog.
 * The same request_ accompanies load, command and store.
 */
#include "ui/dialogs/opt_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/dialog_fields.h"
#include "ui/dialogs/opt_layouts.h"
#include "ui/frame/vq_frame.h"

namespace orv::ui {

namespace {

constexpr uint16_t kOk = 10;
constexpr uint16_t kCancel = 11;
constexpr int kValueBytes = 31;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TOptDialog::TOptDialog(const DialogHost& host, const OptionDialogRequest& request)
    : TDialogBase(host, request.dialogId, request.helpContext), request_(request) {
    setWindowTitle(Utf8(OptCaption(request.dialogId)));
    auto* grid = new QGridLayout;
    Body()->addLayout(grid);
    for (const OptControl& c : OptLayout(request.dialogId)) {
        QWidget* w = nullptr;
        const QString label = Utf8(c.label);
        switch (c.kind) {
        case OptWidget::Edit: {
            auto* e = new Cp932LineEdit(this, kValueBytes);
            e->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
            w = e;
            break;
        }
        case OptWidget::Check: {
            auto* b = new QCheckBox(label, this);
            // clicked comes from the user and not from setChecked, so values set through the port
            // do not call Command again. The combo's activated signal behaves likewise.
            connect(b, &QAbstractButton::clicked, this, [this, id = c.id] { Command(id, 0); });
            w = b;
            break;
        }
        case OptWidget::Radio: {
            auto* b = new QRadioButton(label, this);
            // The first radio of a group number finds a null map entry and creates the group
            // through this reference; later ones join it. Dialog 132 gets three groups this way.
            // Without them, radios under one parent would exclude each other across the groups.
            QButtonGroup*& group = groups_[c.group];
            if (group == nullptr) group = new QButtonGroup(this);
            group->addButton(b);
            connect(b, &QAbstractButton::clicked, this, [this, id = c.id] { Command(id, 0); });
            w = b;
            break;
        }
        case OptWidget::Combo: {
            auto* b = new QComboBox(this);
            connect(b, &QComboBox::activated, this, [this, id = c.id] { Command(id, 1); });
            w = b;
            break;
        }
        case OptWidget::Static: w = new QLabel(label, this); break;
        }
        // w is used from here on without a check, so a new OptWidget kind needs its own case
        // above.
        w->setObjectName(QString::number(c.id));
        controls_[c.id] = w;
        // Checks and radios show their own text; an edit or combo gets a label beside it in one
        // grid cell. With the field as its buddy, the label "値(&V)" makes Alt+V focus the edit.
        const bool labelled = (c.kind == OptWidget::Edit || c.kind == OptWidget::Combo) && !label.isEmpty();
        if (labelled) {
            auto* cell = new QWidget(this);
            auto* row = new QHBoxLayout(cell);
            row->setContentsMargins(0, 0, 0, 0);
            auto* l = new QLabel(label, cell);
            l->setBuddy(w);
            row->addWidget(l);
            row->addWidget(w, 1);
            labels_[c.id] = l;
            grid->addWidget(cell, c.row, c.column);
        } else {
            grid->addWidget(w, c.row, c.column);
        }
    }
    AddButtons(kOk, kCancel);
}

QWidget* TOptDialog::Control(uint16_t id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// An unknown id, or a control not handled here such as a check box, gives an empty string.
std::string TOptDialog::ControlText(uint16_t id) {
    QWidget* w = Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return ToCp932(e->text());
    if (auto* c = qobject_cast<QComboBox*>(w)) return ToCp932(c->currentText());
    if (auto* l = qobject_cast<QLabel*>(w)) return ToCp932(l->text());
    return {};
}

// Combos are left alone: their text is chosen with SelectListEntry.
void TOptDialog::SetControlText(uint16_t id, const std::string& text) {
    QWidget* w = Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(FromCp932(text));
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(FromCp932(text));
}

bool TOptDialog::Checked(uint16_t id) {
    auto* b = qobject_cast<QAbstractButton*>(Control(id));
    return b != nullptr && b->isChecked();
}

void TOptDialog::SetChecked(uint16_t id, bool checked) {
    auto* b = qobject_cast<QAbstractButton*>(Control(id));
    if (b == nullptr || b->isChecked() == checked) return;
    // An exclusive group refuses to clear its checked radio.
    QButtonGroup* group = b->group();
    const bool exclusive = group != nullptr && group->exclusive();
    // Exclusivity is lifted just for the one call, so clearing a checked radio can leave its group
    // with none checked.
    if (exclusive && !checked) group->setExclusive(false);
    b->setChecked(checked);
    if (exclusive && !checked) group->setExclusive(true);
}

void TOptDialog::EnableControl(uint16_t id, bool enabled) {
    if (QWidget* w = Control(id)) w->setEnabled(enabled);
    // A labelled field greys out together with its label.
    if (auto it = labels_.find(id); it != labels_.end()) it->second->setEnabled(enabled);
}

void TOptDialog::ClearList(uint16_t id) {
    if (auto* c = qobject_cast<QComboBox*>(Control(id))) c->clear();
}

void TOptDialog::AddListEntry(uint16_t id, const std::string& text) {
    if (auto* c = qobject_cast<QComboBox*>(Control(id))) c->addItem(FromCp932(text));
}

void TOptDialog::SelectListEntry(uint16_t id, const std::string& text) {
    // findText gives -1 for an unknown text, which clears the selection; ListSelection then
    // returns an empty string.
    if (auto* c = qobject_cast<QComboBox*>(Control(id))) c->setCurrentIndex(c->findText(FromCp932(text)));
}

std::string TOptDialog::ListSelection(uint16_t id) {
    auto* c = qobject_cast<QComboBox*>(Control(id));
    return c != nullptr && c->currentIndex() >= 0 ? ToCp932(c->currentText()) : std::string();
}

void TOptDialog::Command(uint16_t id, int notification) { OptionDialogControl(*this, id, notification, request_); }

void TOptDialog::CmOk() {
    // Any result but 1 leaves the dialog open.
    if (StoreOptionDialog(*this, kOk, request_) == 1) accept();
}

int TOptDialog::RunOptions() {
    // Loading comes first, because Run returns after the dialog has ended and the user must see
    // the values from the start.
    LoadOptionDialog(*this, 0, request_);
    return Run() == QDialog::Accepted ? 1 : 0;
}

void InstallOptionDialog(VQ_Frame& frame) {
    SetOptionDialogRunner([&frame](const OptionDialogRequest& request) {
        // A modal dialog runs its own event loop: never on the engine's stack.
        if (!OnHostStack()) qFatal("settings dialog asked for on the engine's stack");
        // Built afresh for each request, so no widget state carries over from an earlier run.
        TOptDialog dialog(DialogHostOf(frame), request);
        return dialog.RunOptions();
    });
}

}  // namespace orv::ui
