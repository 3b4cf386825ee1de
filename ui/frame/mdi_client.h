// The frame's MDI client: keys that reach it go to the active debugger
// window, its own Ctrl+Tab is left to the windows, and Tile and Cascade are
// the debugger's own.
#pragma once

#include <QMdiArea>

namespace orv::ui {

class VQ_Frame;

inline constexpr int kCmCascade = 24361;
inline constexpr int kCmTile = 24362;

class TMDICltNEW : public QMdiArea {
public:
    explicit TMDICltNEW(VQ_Frame& frame);

    // Tile and Cascade lay the shown windows over the area above the icons'
    // rows, so that no window hides an icon and no icon a window's lines.
    void CmTile();
    void CmCascade();
    // The minimised windows in rows from the bottom-left corner, beneath
    // every window that is shown.
    void CmArrangeIcons();
    // The height the icons' rows take at the bottom (0 without icons).
    int IconRowsHeight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The minimised windows that are not hidden, in creation order.
    QList<QMdiSubWindow*> Icons() const;
    // The size every icon takes in the rows.
    QSize IconSize(const QList<QMdiSubWindow*>& icons) const;
    // How many icons of that size make one row.
    int IconColumns(QSize icon) const;

    VQ_Frame& frame_;
};

}  // namespace orv::ui
