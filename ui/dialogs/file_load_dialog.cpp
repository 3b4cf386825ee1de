/*
 * Sets up a file-open dialog for one existing file, turning the table's filter string into name
 * filters with lower-case patterns and matching them without regard to case.
 */
#include "ui/dialogs/file_load_dialog.h"

#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/centre_over.h"

namespace orv::ui {

QStringList ReadableNameFilters(const std::string& tableFilter) {
    // "description|patterns|..." pairs; the patterns are separated by ';'.
    const QStringList parts = FromCp932(tableFilter).split(QLatin1Char('|'));
    QStringList filters;
    // Takes description and patterns two at a time; a trailing '|' leaves one unpaired empty part,
    // which the bound on i + 1 skips.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString description = parts[i];
        const int open = description.indexOf(QLatin1Char('('));
        // Drops the patterns in the description, which are appended again below in readable form;
        // a description beginning with '(' stays whole.
        if (open > 0) description = description.left(open).trimmed();
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed().toLower();
            // A name without an extension is a file too.
            patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
        }
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

TFileLoadVQDialog::TFileLoadVQDialog(QWidget* frame, const std::string& tableFilter, const QString& initialDirectory)
    : QFileDialog(frame) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters(ReadableNameFilters(tableFilter));
    // With CaseSensitive cleared, the lowered pattern *.elf also matches a file named PROG.ELF.
    setFilter(filter() & ~QDir::CaseSensitive);
    if (!initialDirectory.isEmpty()) setDirectory(initialDirectory);
    CentreOver(*this, frame);
}

QString TFileLoadVQDialog::ChosenFile() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

}  // namespace orv::ui
