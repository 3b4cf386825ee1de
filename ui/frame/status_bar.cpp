#include "ui/frame/status_bar.h"

#include <QFontDatabase>

namespace orv::ui {

TVQStatusBar::TVQStatusBar(QWidget* parent) : QStatusBar(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setSizeGripEnabled(false);
}

}  // namespace orv::ui
