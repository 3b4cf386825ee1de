// Dialogs open centred over the frame.
#pragma once

class QWidget;

namespace orv::ui {

void CentreOver(QWidget& dialog, const QWidget* frame);

}  // namespace orv::ui
