// Where a window of its own (help) opens: at a place or over the window it
// belongs to, and moved as far as needed to lie wholly on that screen.
#pragma once

class QPoint;
class QRect;
class QWidget;

namespace orv::ui {

// The window's frame with its top left corner at the point. A window
// larger than the screen is made smaller.
void PlaceAt(QWidget& window, QPoint at);
// Centred over a rectangle of the screen (the owner's frame).
void PlaceOver(QWidget& window, const QRect& over);

}  // namespace orv::ui
