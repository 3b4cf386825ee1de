// The client area of a debugger window: shows the window's backing image and
// hands keys, mouse presses and its size to the window. Tab is a key here,
// not a focus move, so that Ctrl+Tab reaches the window shortcuts.
#pragma once

#include <QWidget>

namespace orv::ui {

class TVQWindow;

class CellGrid : public QWidget {
public:
    CellGrid(TVQWindow& owner, QWidget* parent);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The window is being destroyed: focus and paint events the base
    // classes still send while tearing the grid down go nowhere.
    void OwnerGone() { owner_ = nullptr; }

protected:
    bool focusNextPrevChild(bool) override { return false; }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TVQWindow* owner_;
};

}  // namespace orv::ui
