// The dialogs' text fields: they hold at most a number of cp932 bytes (not
// UTF-16 units), cutting before a two-byte character that would not fit
// whole, and the combo box that loads its list from a history store.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <string>

namespace orv {
struct ComboField;
}

class QBoxLayout;
class QGridLayout;

namespace orv::ui {

class Cp932LineEdit : public QLineEdit {
    Q_OBJECT
public:
    Cp932LineEdit(QWidget* parent, std::size_t byteLimit);
    std::string Cp932Text() const;
    void SetCp932Text(const std::string& text);

private:
    void Cut();
    std::size_t limit_;
};

class HistoryCombo : public QComboBox {
    Q_OBJECT
public:
    HistoryCombo(QWidget* parent, std::size_t byteLimit);
    // The field's list and edit text.
    void Load(const ComboField& field);
    std::string Cp932Text() const;
    void SetCp932Text(const std::string& text);
    Cp932LineEdit* Edit() const { return edit_; }

private:
    Cp932LineEdit* edit_;
};

// A string-table entry as the dialogs show it.
QString TableText(int id);

// A labelled row on a grid: the label's mnemonic goes to the field.
void AddLabelledRow(QGridLayout* grid, int row, const QString& label, QWidget* field);

}  // namespace orv::ui
