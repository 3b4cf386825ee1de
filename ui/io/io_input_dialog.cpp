#include "ui/io/io_input_dialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <QVBoxLayout>

#include "ui/bridge/cp932_text.h"

namespace orv::ui {

namespace {

// The limit counts cp932 bytes, as the debugger stores the text: a
// two-byte character takes two of them.
class Cp932LengthValidator : public QValidator {
public:
    Cp932LengthValidator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
    State validate(QString& input, int&) const override {
        return static_cast<int>(ToCp932(input).size()) <= limit_ ? Acceptable : Invalid;
    }

private:
    int limit_;
};

}  // namespace

class TIOEdit : public QLineEdit {
public:
    explicit TIOEdit(IOinputDialog& dialog) : QLineEdit(&dialog), dialog_(dialog) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down: dialog_.reject(); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: dialog_.accept(); return;
        default: QLineEdit::keyPressEvent(event);
        }
    }

private:
    IOinputDialog& dialog_;
};

IOinputDialog::IOinputDialog(QWidget* parent, QPoint at, int columns, QSize cell, const QFont& font,
                             const std::string& text, int limit, std::function<bool(const std::string&)> confirm)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), edit_(new TIOEdit(*this)), confirm_(std::move(confirm)) {
    setObjectName("IOinputDialog");
    edit_->setObjectName("101");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);
    edit_->setFont(font);
    edit_->setFrame(false);
    edit_->setValidator(new Cp932LengthValidator(limit, edit_));
    edit_->setText(FromCp932(text));
    edit_->selectAll();
    // Three pixels up and left of the cell, where the edit's text then
    // starts over the cell's own characters.
    const QPoint corner = at - QPoint(3, 3);
    setGeometry(corner.x(), corner.y(), columns * cell.width(), cell.height() + 6);
    edit_->setTextMargins(3, 0, 0, 0);
}

QLineEdit* IOinputDialog::Edit() const { return edit_; }

std::string IOinputDialog::Text() const { return ToCp932(edit_->text()); }

void IOinputDialog::accept() {
    // A refused text has beeped; the dialog stays for another try.
    if (confirm_ && !confirm_(Text())) return;
    done(kConfirmed);
}

}  // namespace orv::ui
