// The font chooser of menu 403: the fixed-pitch screen faces only (a face
// whose half-width characters all take one advance, which the fixed-pitch
// Japanese faces are, although their full-width characters take two),
// starting from the window's font, with a sample and Help.
#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>
#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QCheckBox;
class QLabel;

namespace orv::ui {

inline constexpr int kFontDialogId = 1543;

// The installed faces a character-cell window can draw with.
QStringList FixedPitchFaces();

class TFontDlg : public QDialog {
    Q_OBJECT

public:
    // help gets the dialog's caption, by which the help topic is chosen.
    TFontDlg(QWidget* frame, const QFont& start, std::function<void(const QString& caption)> help);
    // The chosen font (valid after OK), sized in pixels as the windows' are.
    QFont ChosenFont() const;

private:
    void ShowSample();

    QComboBox* face_ = nullptr;
    QDoubleSpinBox* size_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QLabel* sample_ = nullptr;
};

}  // namespace orv::ui
