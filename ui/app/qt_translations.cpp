/*
 * Loads Qt's Japanese catalogue and installs it as a named child of the application object, which
 * must exist first.
 */
#include "ui/app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace orv::ui {

namespace {

constexpr char kCatalogue[] = "qtbase_ja";

}  // namespace

bool InstallQtTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    // Once per application, however often the program is started in it.
    if (app->findChild<QTranslator*>(QLatin1String(kCatalogue), Qt::FindDirectChildrenOnly) != nullptr) return true;
    auto* translator = new QTranslator(app);
    // The name is what the lookup above finds on a later call. A translator that fails to load is
    // deleted, so the next call tries again.
    translator->setObjectName(QLatin1String(kCatalogue));
    if (!translator->load(QLatin1String(kCatalogue), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace orv::ui
