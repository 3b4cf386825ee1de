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

    void CmTile();
    void CmCascade();
    // The minimised windows in a row along the bottom edge.
    void CmArrangeIcons();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    VQ_Frame& frame_;
};

}  // namespace orv::ui
