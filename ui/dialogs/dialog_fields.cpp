/*
 * Keeps dialog text within a limit counted in cp932 bytes and converts it to and from the widgets'
 * Unicode. The combo box puts such a line edit in place of its own, so typed and loaded texts are
 * cut alike.
 */
#include "ui/dialogs/dialog_fields.h"

#include <QGridLayout>
#include <QLabel>

#include "engine/cp932.h"
#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "views/dialogs/combo_field.h"

namespace orv::ui {

Cp932LineEdit::Cp932LineEdit(QWidget* parent, std::size_t byteLimit) : QLineEdit(parent), limit_(byteLimit) {
    connect(this, &QLineEdit::textChanged, this, [this] { Cut(); });
}

std::string Cp932LineEdit::Cp932Text() const { return ToCp932(text()); }

void Cp932LineEdit::SetCp932Text(const std::string& text) { setText(FromCp932(Cp932Prefix(text, limit_))); }

void Cp932LineEdit::Cut() {
    const std::string bytes = ToCp932(text());
    if (bytes.size() <= limit_) return;
    const int cursor = cursorPosition();
    const QString kept = FromCp932(Cp932Prefix(bytes, limit_));
    // setText fires textChanged and so calls Cut again; the kept text fits, so that call returns
    // at the size test. With limit 3, two two-byte characters keep only the first.
    setText(kept);
    setCursorPosition(std::min(cursor, static_cast<int>(kept.size())));
}

HistoryCombo::HistoryCombo(QWidget* parent, std::size_t byteLimit) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    edit_ = new Cp932LineEdit(this, byteLimit);
    setLineEdit(edit_);
    setMinimumContentsLength(24);
}

void HistoryCombo::Load(const ComboField& field) {
    clear();
    for (const std::string& e : field.list.Entries()) addItem(FromCp932(e));
    // Comes last because adding the first item to an empty combo puts that item in the edit field.
    SetCp932Text(field.edit);
}

std::string HistoryCombo::Cp932Text() const { return edit_->Cp932Text(); }

void HistoryCombo::SetCp932Text(const std::string& text) { edit_->SetCp932Text(text); }

QString TableText(int id) { return FromCp932(TableString(id)); }

void AddLabelledRow(QGridLayout* grid, int row, const QString& label, QWidget* field) {
    auto* l = new QLabel(label, field->parentWidget());
    l->setBuddy(field);
    grid->addWidget(l, row, 0);
    grid->addWidget(field, row, 1);
}

}  // namespace orv::ui
