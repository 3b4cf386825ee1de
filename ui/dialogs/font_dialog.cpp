#include "ui/dialogs/font_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/dialogs/centre_over.h"

namespace orv::ui {

TFontDlg::TFontDlg(QWidget* frame, const QFont& start, std::function<void()> help) : QDialog(frame) {
    setObjectName(QString::number(kFontDialogId));
    setWindowTitle(QStringLiteral("フォント"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    face_ = new QFontComboBox(this);
    face_->setObjectName(QStringLiteral("1136"));
    face_->setFontFilters(QFontComboBox::MonospacedFonts);
    face_->setCurrentFont(start);
    size_ = new QSpinBox(this);
    size_->setObjectName(QStringLiteral("1138"));
    size_->setRange(4, 72);
    size_->setValue(start.pointSize() > 0 ? start.pointSize() : 10);
    bold_ = new QCheckBox(QStringLiteral("太字(&B)"), this);
    bold_->setObjectName(QStringLiteral("1137"));
    bold_->setChecked(start.bold());
    form->addRow(QStringLiteral("フォント名(&F):"), face_);
    form->addRow(QStringLiteral("サイズ(&S):"), size_);
    form->addRow(QString(), bold_);
    layout->addLayout(form);
    sample_ = new QLabel(QStringLiteral("AaBbYyZz 0123 ｱｲｳｴｵ 漢字"), this);
    sample_->setObjectName(QStringLiteral("1092"));
    sample_->setMinimumHeight(48);
    sample_->setFrameShape(QFrame::Box);
    layout->addWidget(sample_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("1038"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [help] {
        if (help) help();
    });
    layout->addWidget(buttons);
    connect(face_, &QFontComboBox::currentFontChanged, this, [this] { ShowSample(); });
    connect(size_, &QSpinBox::valueChanged, this, [this] { ShowSample(); });
    connect(bold_, &QCheckBox::toggled, this, [this] { ShowSample(); });
    ShowSample();
    CentreOver(*this, frame);
}

QFont TFontDlg::ChosenFont() const {
    QFont f = face_->currentFont();
    f.setPointSize(size_->value());
    f.setBold(bold_->isChecked());
    f.setFixedPitch(true);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

void TFontDlg::ShowSample() { sample_->setFont(ChosenFont()); }

}  // namespace orv::ui
