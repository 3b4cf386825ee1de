// The About box (dialog 100): product name, version and copyright from the
// program's version texts, each only when the program carries it.
#pragma once

#include <QDialog>

#include "views/frame/window_services.h"

namespace orv::ui {

inline constexpr int kAboutDialogId = 100;

class TAboutDlg : public QDialog {
    Q_OBJECT

public:
    // version may be null: the statics stay empty.
    TAboutDlg(QWidget* frame, const VersionService* version);
};

}  // namespace orv::ui
