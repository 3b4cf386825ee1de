#include "ui/dialogs/file_load_dialog.h"

#include <QStringList>

#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/centre_over.h"

namespace orv::ui {

namespace {

QString CaseBlindPattern(const QString& pattern) {
    QString out;
    for (QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper()) out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else out += c;
    }
    return out;
}

}  // namespace

QString CaseBlindFilter(const std::string& tableFilter) {
    // "description|patterns|..." pairs; the patterns are separated by ';'.
    const QStringList parts = FromCp932(tableFilter).split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString description = parts[i];
        const int open = description.indexOf(QLatin1Char('('));
        if (open > 0) description = description.left(open).trimmed();
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << CaseBlindPattern(p.trimmed());
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

TFileLoadVQDialog::TFileLoadVQDialog(QWidget* frame, const std::string& tableFilter, const QString& initialDirectory)
    : QFileDialog(frame) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilter(CaseBlindFilter(tableFilter));
    if (!initialDirectory.isEmpty()) setDirectory(initialDirectory);
    CentreOver(*this, frame);
}

QString TFileLoadVQDialog::ChosenFile() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

}  // namespace orv::ui
