// The font chooser of menu 403: fixed-pitch screen fonts only, starting from
// the window's font, with a sample and Help.
#pragma once

#include <QDialog>
#include <QFont>
#include <functional>

class QFontComboBox;
class QSpinBox;
class QCheckBox;
class QLabel;

namespace orv::ui {

inline constexpr int kFontDialogId = 1543;

class TFontDlg : public QDialog {
    Q_OBJECT

public:
    TFontDlg(QWidget* frame, const QFont& start, std::function<void()> help);
    // The chosen font (valid after OK).
    QFont ChosenFont() const;

private:
    void ShowSample();

    QFontComboBox* face_ = nullptr;
    QSpinBox* size_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QLabel* sample_ = nullptr;
};

}  // namespace orv::ui
