#include "ui/dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/centre_over.h"

namespace orv::ui {

TAboutDlg::TAboutDlg(QWidget* frame, const VersionTexts& texts) : QDialog(frame) {
    setObjectName(QString::number(kAboutDialogId));
    setWindowTitle(QStringLiteral("ORVANTEについて"));
    auto* layout = new QVBoxLayout(this);
    const auto addStatic = [&](int id, const std::optional<std::string>& text) {
        auto* label = new QLabel(text ? FromCp932(*text) : QString(), this);
        label->setObjectName(QString::number(id));
        layout->addWidget(label);
    };
    addStatic(100, texts.productName);
    addStatic(101, texts.fileVersion);
    addStatic(102, texts.legalCopyright);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    CentreOver(*this, frame);
}

}  // namespace orv::ui
