/*
 * Builds the whole About box in its constructor: three version labels, an OK button, then the
 * placing over the frame. The version reader is a local, since the texts are read once.
 */
#include "ui/dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/centre_over.h"
#include "views/version/vq_ver.h"

namespace orv::ui {

TAboutDlg::TAboutDlg(QWidget* frame, const VersionService* version) : QDialog(frame) {
    const views::VQVer ver(version);
    setObjectName(QString::number(kAboutDialogId));
    setWindowTitle(QStringLiteral("ORVANTEについて"));
    auto* layout = new QVBoxLayout(this);
    // The member function fills text before the conversion reads it. On false the label is still
    // added, empty, so the ids 100 to 102 exist either way.
    const auto addStatic = [&](int id, bool (views::VQVer::*value)(std::string&) const) {
        std::string text;
        auto* label = new QLabel((ver.*value)(text) ? FromCp932(text) : QString(), this);
        label->setObjectName(QString::number(id));
        layout->addWidget(label);
    };
    addStatic(100, &views::VQVer::ProductName);
    addStatic(101, &views::VQVer::FileVersion);
    addStatic(102, &views::VQVer::LegalCopyright);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Comes last because the size is computed from the finished layout.
    CentreOver(*this, frame);
}

}  // namespace orv::ui
