// The I/O window's register pane (TIOInfo): draws the pane model's grid of
// cells (ioview/pane/io_pane.h) from a backing image, repainting only the
// runs of cells that changed, and turns mouse, scroll-bar and key events
// into the model's operations. Keys the pane leaves alone, and characters
// while the pane does not have the keyboard, go on to the I/O window's list
// through ForwardKey.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QImage>
#include <functional>

#include "ioview/pane/io_pane.h"
#include "ui/io/io_pane_host.h"

namespace orv::ui {

class TIOInfo : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TIOInfo(QWidget* parent);
    ~TIOInfo() override;

    TIOPaneHost& Host() { return host_; }

    // The I/O window's font (fixed pitch forced) and layout colours; both
    // repaint the whole pane.
    void SetFont(const QFont& font);
    void SetColors(const QColor& text, const QColor& background);
    const QFont& PaneFont() const { return font_; }
    QSize CellSize() const { return {cellWidth_, cellHeight_}; }
    QColor TextColour() const { return text_; }
    QColor BackgroundColour() const { return background_; }

    // Composes the grid for the selection and paints what changed; full
    // repaints every cell.
    void Redraw(bool full = false);
    // Paints the runs that changed since the last paint (after the tree's
    // cursor row selected a node, or the pane changed on its own).
    void PaintChanges();

    // A grid cell at a point of the pane (scrolled), and the screen point
    // of a grid cell's top-left corner.
    IOCell CellAt(QPoint point) const;
    QPoint CellToGlobal(IOCell cell) const;

    const QImage& Image() const { return image_; }

    // Keys the pane does not take, and characters while it does not have
    // the keyboard: the I/O window's list handles them.
    std::function<void(QKeyEvent*)> ForwardKey;
    // The pane's focus flag changed by a click or a key.
    std::function<void()> OnPaneFocusChanged;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void DrawRun(QPainter& painter, const IOPaneRun& run);
    void DrawError(const std::string& text);
    void SyncScrollBars();
    // After an operation of the model: what changed is painted, and the
    // window hears of a change of the pane's focus flag.
    void AfterEvent(bool focusBefore);

    TIOPaneHost host_;
    QFont font_;
    int cellWidth_ = 8;
    int cellHeight_ = 16;
    int baseline_ = 12;
    QColor text_{Qt::black};
    QColor background_{Qt::white};
    QImage image_;
    bool syncing_ = false;
    bool showingError_ = false;
};

}  // namespace orv::ui
