/*
 * Starts a separate program, or checks that its file can be run, after turning the cp932 strings
 * it is given into Qt's Unicode.
 */
#include "ui/services/setup_launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include "ui/bridge/cp932_text.h"

namespace orv::ui {

bool ProcessSetupLauncher::Launch(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& workingDirectory) {
    QStringList args;
    // Each argument stays one list entry, so a blank inside it does not split it.
    for (const std::string& a : arguments) args << FromCp932(a);
    return QProcess::startDetached(FromCp932(program), args, FromCp932(workingDirectory));
}

bool ProcessSetupLauncher::Available(const std::string& program) {
    const QFileInfo file(FromCp932(program));
    return file.isFile() && file.isExecutable();
}

}  // namespace orv::ui
