// Qt's own texts (the standard buttons, the file and font dialogs' labels)
// in Japanese, as the rest of the interface speaks: the translations the
// distribution ships with Qt are installed into the application once.
#pragma once

namespace orv::ui {

// False when Qt's Japanese translations are not installed: Qt's texts then
// stay in English.
bool InstallQtTranslations();

}  // namespace orv::ui
