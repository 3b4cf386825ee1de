#include "ui/services/qt_host_services.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

#include "ui/bridge/cp932_text.h"

namespace orv::ui {

void QtHostServices::Beep() { QApplication::beep(); }

int QtHostServices::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(FromCp932(caption));
    box.setText(FromCp932(text));
    switch (style & 0xF0) {
    case MbIconStop: box.setIcon(QMessageBox::Critical); break;
    case MbIconQuestion: box.setIcon(QMessageBox::Question); break;
    case MbIconExclamation: box.setIcon(QMessageBox::Warning); break;
    case MbIconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // The box blocks the whole program, as a task-modal box does.
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* first = nullptr;
    QPushButton* second = nullptr;
    int firstAnswer = MbAnswerOk;
    int secondAnswer = MbAnswerCancel;
    switch (style & 0x0F) {
    case MbOkCancel:
        first = box.addButton(QMessageBox::Ok);
        second = box.addButton(QMessageBox::Cancel);
        break;
    case MbYesNo:
        first = box.addButton(QMessageBox::Yes);
        second = box.addButton(QMessageBox::No);
        firstAnswer = MbAnswerYes;
        secondAnswer = MbAnswerNo;
        break;
    default:
        first = box.addButton(QMessageBox::Ok);
        break;
    }
    box.setDefaultButton((style & MbDefaultButton2) && second ? second : first);
    box.setEscapeButton(second ? second : first);
    box.exec();
    return box.clickedButton() == second && second ? secondAnswer : firstAnswer;
}

std::string QtHostServices::ClipboardText() { return ToCp932(QApplication::clipboard()->text()); }

void QtHostServices::SetClipboardText(std::string_view text) { QApplication::clipboard()->setText(FromCp932(text)); }

}  // namespace orv::ui
