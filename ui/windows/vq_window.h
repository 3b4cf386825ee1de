// The base of every debugger window: an MDI child holding a grid of
// character cells drawn in a fixed-pitch font, whose layout record follows
// every move and size, which knows the window shortcuts, opens its popup
// menu and, except for Inspect windows, is only ever minimised by the user.
//
// Every window draws into a backing image of its cells; paintEvent only
// copies the image. The derived windows fill the rows (PrepareRow and the
// shared row buffers) and override the slots below.
#pragma once

#include <QImage>
#include <QMdiSubWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/windows/window_font.h"
#include "views/find/text_search.h"
#include "views/frame/layout_record.h"

class QMenu;
class QMdiArea;
class QMouseEvent;
class QPainter;
class QScrollBar;

namespace orv::ui {

class VQ_Frame;
class CellGrid;
class CellGlyphs;

// The MDI child of the window library: only construction and destruction.
class JMDIChild : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;
};

// The row a window prepares before drawing it: characters (cp932) and
// attributes, one byte each per cell. Shared by all windows, as rows are
// prepared and drawn one at a time.
struct SharedRowBuffers {
    static constexpr int kSize = 512;
    std::array<uint8_t, kSize> text{};
    std::array<uint8_t, kSize> attributes{};
};
SharedRowBuffers& SharedRows();

// Selection state bits.
inline constexpr uint16_t kSelectionIdle = 0;
inline constexpr uint16_t kSelectionPageCopy = 0x4000;
inline constexpr uint16_t kSelectionActivated = 0x8000;

// Cell attributes the base draws with.
inline constexpr uint8_t kAttrText = 7;
inline constexpr uint8_t kAttrMarkArea = 3;
inline constexpr uint8_t kAttrCursorMark = 48;
inline constexpr uint8_t kAttrPcRow = 96;
inline constexpr uint8_t kAttrCursorLine = 112;

class TVQWindow : public JMDIChild {
    Q_OBJECT

public:
    // Made as a child of the frame's MDI client; its layout (mode 0) is
    // applied at once.
    TVQWindow(VQ_Frame& frame, int kind, const QString& caption);
    ~TVQWindow() override;

    int Kind() const { return kind_; }
    VQ_Frame& Frame() const { return frame_; }
    bool Iconic() const { return iconic_; }
    LayoutRecord* Layout() const { return layout_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int CellWidth() const { return cells_.width; }
    int CellHeight() const { return cells_.height; }
    const QFont& WindowFont() const { return font_; }
    // The window font's glyphs at the grid's pitch.
    CellGlyphs& Glyphs() const { return *glyphs_; }
    // The image of the window's cells, brought up to date first.
    const QImage& BackingImage();
    QWidget* Grid() const;
    QMenu* ObjectMenu() const { return objectMenu_; }
    uint16_t SelectionState() const { return selection_; }
    uint32_t ActivationTime() const { return activationTime_; }
    void ClearSelectionState() { selection_ = kSelectionIdle; }
    int ModifierWord() const { return modifiers_; }
    const std::array<int, 256>& Widths() const { return widths_; }
    bool HasWidths() const { return hasWidths_; }

    // Mode 0 attaches and takes the record, 1 re-applies a saved layout, 2
    // shows the window as its record says.
    void ApplyLayout(int mode);
    // Brings the record up to date with the window (or the window with a
    // record the frame changed).
    const LayoutRecord* StoreLayout();
    // A font chosen by the user: fixed pitch, measured, kept in the record.
    void SetFont(const QFont& font);
    void MeasureWidths();
    // Forgets the previous match and redraws the whole grid now.
    void InvalidateWindow();
    // The window's colours changed: the backing image is drawn again at the
    // next paint.
    void MarkImageStale();
    void RedrawIfStale();
    // Brings the backing image up to date with the window's cells; gives
    // the part it drew. The base draws as it goes and has nothing left.
    virtual QRect SettleImage() { return {}; }

    // Activation by the MDI client.
    void EvMdiActivate(bool activating);
    // The popup menu at a point of the grid, or (keyboard) near its middle.
    void EvRButtonDown(QPoint point, bool keyboard);

    // --- slots of the derived windows --------------------------------------
    // The text of a line (cp932) and its attribute; -1 when there is none.
    // The base gives the text of the pending message.
    virtual int GetLineText(int row, int line, std::string& text);
    virtual void Redraw();
    // Scroll one line; true when the window scrolled. The base repaints
    // the rows at the edge and scrolls nothing.
    virtual bool ScrollLineUp();
    virtual bool ScrollLineDown();
    virtual void SelectionBegin() {}
    virtual void SelectionEnd() {}
    // Cells at the start of every row that a selection leaves out (the code
    // window's mark area while it shows source).
    virtual int SelectionPrefix() const { return 0; }
    // Fills the shared row buffers for a row; gives the text length.
    virtual int PrepareRow(int row);
    // Draws the prepared row into the backing image.
    virtual void DrawRow(int row);
    // 1 letter, digit or "_", 2 blank, 3 anything else.
    virtual int CharClass(uint8_t c) const;
    virtual int MinimumHeight() const { return 0; }
    // The grid follows the client size; sizeType kSizeFromFont skips the
    // library's part.
    virtual void EvSize(int sizeType, QSize client);
    // The window shortcuts; derived windows take the key after the base
    // unless the modifier word has become 24.
    virtual void EvKeyDown(int virtualKey, int modifiers);
    // The frame's refresh: list windows re-read their lines; the base
    // redraws.
    virtual void Refresh(bool recount);
    // Command 410: every visible row to the clipboard, lines ended by CR LF.
    virtual void CmPageCopy();

    // --- the mouse selection ---------------------------------------------------------
    // The next step of the selection: its start five ticks after the press,
    // the scrolling while the pointer is outside, its end. The heartbeat
    // calls it for the selection's owner on every tick.
    void SelectStep();
    // Extends the selection to a cell (row -1 above the window, Rows()
    // below it); column 0x7FFF ends it and copies it.
    void TrackSelection(int column, int row);
    // A selection is being tracked in this window.
    bool Selecting() const;
    // Commands 482 (find) and 483 (find next) with their enablers; the
    // windows without a search leave them disabled.
    virtual void CmFind() {}
    virtual void CmFindNext() {}
    virtual bool FindEnabled() const { return false; }
    virtual bool FindNextEnabled() const { return false; }
    // Runs the enablers of the window's menu (and its submenus) as its
    // opening does, so that its actions' states are current.
    void RunMenuEnablers();

    static constexpr int kSizeFromFont = 39030;

    // --- input the text windows take (the base ignores it) --------------------------
    virtual void EvKeyUp(int /*virtualKey*/, int /*modifiers*/) {}
    // The characters of a key press or an input method's commit, in order.
    virtual void EvChar(const QString& /*text*/) {}
    // A press the derived window takes before the base's; true when taken.
    virtual bool EvLButtonDown(QPoint /*point*/, int /*modifiers*/) { return false; }
    virtual void EvLButtonUp(QPoint /*point*/, int /*modifiers*/) {}
    virtual void EvLButtonDblClk(QPoint /*point*/, int /*modifiers*/) {}
    virtual bool EvRButtonDownFirst(QPoint /*point*/, int /*modifiers*/) { return false; }
    virtual void EvRButtonDblClk(QPoint /*point*/, int /*modifiers*/) {}
    virtual void EvSetFocus() {}
    virtual void EvKillFocus() {}
    // Drawn over the backing image (the text windows' caret).
    virtual void PaintOverlay(QPainter& /*painter*/) {}
    // Where the input method's cursor is, in grid coordinates.
    virtual QRect CaretRectangle() const { return {}; }
    QScrollBar* VerticalScrollBar() const { return vscroll_; }

    // --- text search (FindInWindow) ----------------------------------------------------
    views::FindState& Finding() { return find_; }
    // Where a search over the window's lines starts and how many lines it
    // covers; false when it ends at once. The base takes them as given.
    virtual bool FindStart(int64_t& /*start*/, int64_t& /*count*/) { return true; }
    // A match was found on a line (before the window moves to it).
    virtual void FindMatched(int64_t /*line*/) {}

protected:
    // Draws cells of the shared row buffers, first to end column, in runs of
    // equal attribute; selected draws the band colours.
    void DrawCells(int row, int first, int end, bool selected);
    // The colours of a run of cells with one attribute.
    using RunColours = std::function<void(uint8_t attribute, QColor& back, QColor& text)>;
    // Draws cells of the shared row buffers with the colours a window
    // chooses for each run.
    void PaintCells(int row, int first, int end, const RunColours& colours);
    // Redraws every row through PrepareRow and DrawRow.
    void DrawAllRows();
    // Find and find next in a popup menu, enabled as the window says.
    void AddFindCommands(QMenu* menu);
    // Draws the selected cells of a row (after the row itself).
    void DrawSelectionBand(int row);
    // A key press: its key-down, then its characters, as the system's
    // character messages follow a key-down; a key that became a window
    // shortcut (modifier word 24) types nothing.
    void KeyPressed(QKeyEvent* event);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class CellGrid;
    void GridResized(QSize size);
    void MousePressed(QMouseEvent* event);
    void MouseMoved(QMouseEvent* event);
    void MouseReleased(QMouseEvent* event);
    // The selection's parts.
    std::string RowLine(int row);
    void WidenBand(int column);
    void RedrawRow(int row);
    void EndSelection();
    void SelectionMemoryError();
    bool SelectedBand(int row, int& first, int& end) const;
    void BuildFont();
    void BuildObjectMenu();

    VQ_Frame& frame_;
    int kind_;
    bool iconic_ = false;
    LayoutRecord* layout_ = nullptr;
    QFont font_;
    CellMetrics cells_;
    CellGlyphs* glyphs_ = nullptr;
    std::array<int, 256> widths_{};
    bool hasWidths_ = false;
    uint32_t activationTime_ = 0;
    uint16_t selection_ = kSelectionIdle;
    int pressColumn_ = 0;
    int pressRow_ = 0;
    // The pointer's column while it is outside the window.
    int trackColumn_ = 0;
    QColor background_;
    int columns_ = 1;
    int rows_ = 1;
    bool headerRow_ = false;
    int modifiers_ = 0;
    views::FindState find_;

    CellGrid* grid_ = nullptr;
    QScrollBar* vscroll_ = nullptr;
    QMenu* objectMenu_ = nullptr;
    QImage image_;
    bool imageStale_ = false;
    bool storing_ = false;
    bool applying_ = false;
    bool restoring_ = false;   // a restore from minimised is settling
    bool userDragging_ = false;

protected:
    void SetHeaderRow(bool on) { headerRow_ = on; }
    void SetSelectionState(uint16_t state) { selection_ = state; }
    QImage& MutableImage() { return image_; }
    // Columns and rows the grid shows (the text windows cap them).
    void SetGridSize(int columns, int rows) {
        columns_ = columns;
        rows_ = rows;
    }
    bool HeaderRow() const { return headerRow_; }
    void ForgetPreviousMatch() { find_.PreviousMatchLine = 0; }
};

// The selection shared by all windows: the window whose selection runs, the
// band of a single-row selection, the moving end of a multi-row one and
// the lines collected for it.
struct SelectionShared {
    QPointer<TVQWindow> owner;
    int bandStart = 0;
    int bandEnd = 0;
    int currentRow = 0;   // the moving end, counted like the press row
    int scrolled = 0;     // rows the window scrolled down (negative: up) meanwhile
    bool multiRow = false;
    std::string block;    // the selected rows' lines, each ended by CR LF
};
SelectionShared& Selection();

}  // namespace orv::ui
