// The Load dialog: the window library's own file-open dialog (never the
// desktop's), whose filters ignore the letter case of the extensions.
#pragma once

#include <QFileDialog>
#include <QStringList>
#include <string>

namespace orv::ui {

// The file-open dialog's record id.
inline constexpr int kFileLoadDialogId = 1536;

// "text (*.ELF;*.OUT)|*.ELF;*.OUT|..." (cp932 pairs) as the name filters
// the user reads: "text (*.elf *.out)", all files as "(*)". The dialog
// matches the patterns in either case.
QStringList ReadableNameFilters(const std::string& tableFilter);

class TFileLoadVQDialog : public QFileDialog {
    Q_OBJECT

public:
    TFileLoadVQDialog(QWidget* frame, const std::string& tableFilter, const QString& initialDirectory);
    // The chosen file's full path, "" when none.
    QString ChosenFile() const;
};

}  // namespace orv::ui
