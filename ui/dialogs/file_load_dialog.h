// The Load dialog: the window library's own file-open dialog (never the
// desktop's), whose filter ignores the letter case of the extensions.
#pragma once

#include <QFileDialog>
#include <string>

namespace orv::ui {

// The file-open dialog's record id.
inline constexpr int kFileLoadDialogId = 1536;

// "text (*.OUT)|*.OUT||" (string 900 or 901, cp932) as a Qt name filter
// whose patterns match either case: "text (*.[oO][uU][tT])".
QString CaseBlindFilter(const std::string& tableFilter);

class TFileLoadVQDialog : public QFileDialog {
    Q_OBJECT

public:
    TFileLoadVQDialog(QWidget* frame, const std::string& tableFilter, const QString& initialDirectory);
    // The chosen file's full path, "" when none.
    QString ChosenFile() const;
};

}  // namespace orv::ui
