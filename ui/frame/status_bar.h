// The frame's status bar, in the fixed system font.
#pragma once

#include <QStatusBar>

namespace orv::ui {

class TVQStatusBar : public QStatusBar {
public:
    explicit TVQStatusBar(QWidget* parent);
};

}  // namespace orv::ui
