/*
 * Builds a font chooser and turns its three inputs (face, size in points, bold) into a QFont sized
 * in pixels. FixedPitchFaces fills the face list before the start font is selected in it. A change
 * to an input runs ShowSample, which puts ChosenFont's result on the sample label, so the sample
 * and the caller's font come from the same code. The constructor converts pixels to points and
 * ChosenFont converts them back, both by logicalDpiY.
 */
#include "ui/dialogs/font_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/dialogs/centre_over.h"

namespace orv::ui {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kDefaultPoints = 10.0;
constexpr int kMeasurePixels = 16;

// A face whose half-width characters all take the advance of '0'.
bool HalfWidthFixed(const QString& family) {
    QFont f(family);
    f.setPixelSize(kMeasurePixels);
    const QFontMetrics m(f);
    const int advance = m.horizontalAdvance(QLatin1Char('0'));
    // A zero advance is refused first: probe characters that also measured 0 would otherwise match
    // it and pass the face as fixed.
    if (advance <= 0) return false;
    const QString probe = QStringLiteral("iWm._|");
    return std::all_of(probe.begin(), probe.end(), [&](QChar c) { return m.horizontalAdvance(c) == advance; });
}

}  // namespace

QStringList FixedPitchFaces() {
    QStringList faces;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        // The database's own flag is asked first; the measurement runs just for faces it does not
        // mark as fixed.
        if (QFontDatabase::isFixedPitch(family) || HalfWidthFixed(family)) faces << family;
    }
    return faces;
}

TFontDlg::TFontDlg(QWidget* frame, const QFont& start, std::function<void(const QString& caption)> help)
    : QDialog(frame) {
    setObjectName(QString::number(kFontDialogId));
    setWindowTitle(QStringLiteral("ﾌｫﾝﾄの指定"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    face_ = new QComboBox(this);
    face_->setObjectName(QStringLiteral("1136"));
    QStringList faces = FixedPitchFaces();
    // The window's own face is offered even when the measure would miss it.
    if (!faces.contains(start.family())) faces.prepend(start.family());
    face_->addItems(faces);
    face_->setCurrentText(start.family());
    size_ = new QDoubleSpinBox(this);
    size_->setObjectName(QStringLiteral("1138"));
    // One decimal is enough for the round trip: at 96 dpi, 13 pixels become 9.75 points, which is
    // rounded to a tenth and still returns as 13. The range also clamps: 4 pixels are 3 points,
    // are raised to 4, and come back as 5 pixels.
    size_->setDecimals(1);
    size_->setRange(4, 72);
    size_->setSingleStep(0.5);
    // The windows keep their fonts in pixels; the dialog speaks points.
    const double points = start.pixelSize() > 0 ? start.pixelSize() * kPointsPerInch / logicalDpiY()
                          : start.pointSizeF() > 0 ? start.pointSizeF()
                                                   : kDefaultPoints;
    size_->setValue(points);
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
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this, help] {
        if (help) help(windowTitle());
    });
    layout->addWidget(buttons);
    // Connected after the start values are set, so filling the inputs triggers no sample; the
    // direct call below draws the first one.
    connect(face_, &QComboBox::currentTextChanged, this, [this] { ShowSample(); });
    connect(size_, &QDoubleSpinBox::valueChanged, this, [this] { ShowSample(); });
    connect(bold_, &QCheckBox::toggled, this, [this] { ShowSample(); });
    ShowSample();
    CentreOver(*this, frame);
}

QFont TFontDlg::ChosenFont() const {
    QFont f(face_->currentText());
    // At 96 dpi, 10.5 points give 14 pixels. The floor of 1 keeps the size one that setPixelSize
    // accepts.
    f.setPixelSize(std::max(1, qRound(size_->value() * logicalDpiY() / kPointsPerInch)));
    f.setBold(bold_->isChecked());
    f.setFixedPitch(true);
    f.setStyleHint(QFont::Monospace);
    // Kerning would shift character pairs off the single advance that a character cell relies on.
    f.setKerning(false);
    return f;
}

void TFontDlg::ShowSample() { sample_->setFont(ChosenFont()); }

}  // namespace orv::ui
