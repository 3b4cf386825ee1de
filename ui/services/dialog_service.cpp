#include "ui/services/dialog_service.h"

#include <QDialog>

namespace orv::ui {

int QtDialogService::Exec(QDialog& dialog, int) { return dialog.exec(); }

}  // namespace orv::ui
