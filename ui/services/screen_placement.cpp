/*
 * Fits a window's size to the free part of a screen, then moves it so that its frame lies inside.
 * PlaceOver only works out the corner and leaves the fitting to PlaceAt.
 */
#include "ui/services/screen_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "views/dialogs/centre_over_frame.h"

namespace orv::ui {

namespace {

// QRect::right() is left + width - 1, while WindowRect takes the edge past the last pixel: an area
// 1920 wide at x 0 has right() 1919 and gives 1920.
WindowRect RectOfArea(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

// The window manager's frame is not known before the window is shown: a
// caption's height stands for it.
int CaptionHeight(const QWidget& window) { return window.style()->pixelMetric(QStyle::PM_TitleBarHeight); }

}  // namespace

void PlaceAt(QWidget& window, QPoint at) {
    QScreen* screen = QGuiApplication::screenAt(at);
    if (screen == nullptr) screen = window.screen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const int caption = CaptionHeight(window);
    // The caption comes off the height because size() leaves the frame out: with 1040 free and a
    // caption of 30, at most 1010 remain for the contents.
    const QSize size = window.size().boundedTo(QSize(area.width(), area.height() - caption));
    window.resize(size);
    const WindowRect frame{at.x(), at.y(), at.x() + size.width(), at.y() + size.height() + caption};
    const WindowRect r = CentreOverFrame(frame, frame.Width(), frame.Height(), RectOfArea(area));
    window.move(r.Left, r.Top);
}

void PlaceOver(QWidget& window, const QRect& over) {
    const QSize size = window.size();
    PlaceAt(window, over.center() - QPoint(size.width() / 2, (size.height() + CaptionHeight(window)) / 2));
}

}  // namespace orv::ui
