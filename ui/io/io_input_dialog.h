// The register pane's in-place edit: a frameless dialog holding one line
// edit in the pane's font, laid over the cell being edited, with its text
// selected. Esc, Up and Down cancel; Enter and Ctrl+Enter confirm. The
// confirmation is checked by the pane's value-entry check: a text it
// refuses beeps there and the dialog stays open for another try.
#pragma once

#include <QDialog>
#include <QPoint>
#include <functional>
#include <string>

class QLineEdit;

namespace orv::ui {

// The edit control (control 101): Esc, Up and Down give the dialog
// IDCANCEL; a line feed (Ctrl+Enter) and Enter give it IDOK.
class TIOEdit;

class IOinputDialog : public QDialog {
    Q_OBJECT

public:
    // at: the cell's top-left corner on the screen; columns wide and one
    // cell high; the text (cp932) takes at most limit cp932 bytes.
    IOinputDialog(QWidget* parent, QPoint at, int columns, QSize cell, const QFont& font, const std::string& text,
                  int limit, std::function<bool(const std::string&)> confirm);

    QLineEdit* Edit() const;
    // The edit's text as cp932.
    std::string Text() const;

    // Results as the pane counts them.
    static constexpr int kConfirmed = 1;
    static constexpr int kCancelled = 2;

    void accept() override;

private:
    TIOEdit* edit_;
    std::function<bool(const std::string&)> confirm_;
};

}  // namespace orv::ui
