/*
 * Fits the dialog to its contents, then centres it; a null frame leaves size and place alone.
 */
#include "ui/dialogs/centre_over.h"

#include <QWidget>

namespace orv::ui {

void CentreOver(QWidget& dialog, const QWidget* frame) {
    if (frame == nullptr) return;
    dialog.adjustSize();
    const QRect f = frame->frameGeometry();
    dialog.move(f.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

}  // namespace orv::ui
