// The I/O window (window kind 10): the register tree of the I/O definition
// file as a list window, and beside it, past a divider the user drags, the
// register pane (TIOInfo) showing the node on the tree's cursor row. The
// tree's scroll bar sits at the tree's right edge; the help popup "I/O
// HELP" belongs to the window.
#pragma once

#include <memory>

#include "ui/lists/sub_window.h"
#include "views/io/io_window_model.h"

class QSplitter;

namespace orv::ui {

class TIOInfo;
class TIOHelp;

class TIOWindow : public TSubWindow {
    Q_OBJECT

public:
    TIOWindow(VQ_Frame& frame, const QString& caption);
    ~TIOWindow() override;

    views::IOWindowModel& IOModel() const;
    TIOInfo& Pane() const { return *pane_; }
    TIOHelp& HelpPopup() const { return *help_; }
    QSplitter& Divider() const { return *splitter_; }
    // The tree pane's width as laid out now.
    int TreeWidth() const;

    // --- the list window's slots ------------------------------------------------
    // Find's line texts (row 0xFFFF) are node texts from the register store.
    int GetLineText(int row, int line, std::string& text) override;
    // Preparing the cursor row makes its node the pane's selection.
    int PrepareRow(int row) override;
    void Redraw() override;
    void EvSize(int sizeType, QSize client) override;
    void Refresh(bool recount) override;
    void EvKeyDown(int virtualKey, int modifiers) override;
    bool EvLButtonDown(QPoint point, int modifiers) override;
    void CmFind() override;
    void CmFindNext() override;
    bool FindStart(int64_t& start, int64_t& count) override;
    void FindMatched(int64_t line) override;

    // --- the window's own ---------------------------------------------------------
    // Commands 499 to 502 of its menu.
    void CmShowNames();
    void CmShowTitles();
    void CmShowHelp();
    void CmReload();
    // A font chosen for the window: the pane takes it, then the tree.
    void ApplyFont(const QFont& font);
    // Shows the help popup at a screen point; a popup already placed keeps
    // its place. The keyboard goes back to the window.
    void ShowHelpPopup(const QString& caption, uint32_t offset, uint16_t lines, QPoint at, QSize size);
    // The divider where the stored width says, within its limits.
    void LayoutPanes();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void EnableMenu();
    // Tab without Ctrl: the keyboard goes to the pane or back to the tree.
    void TogglePaneKeyboard();
    void PaneKeyboardChanged();
    void ForwardPaneKey(QKeyEvent* event);
    void SelectTreeNode(uint16_t node);
    QSize PaneCell() const;

    QSplitter* splitter_ = nullptr;
    TIOInfo* pane_ = nullptr;
    TIOHelp* help_ = nullptr;
    // The tree width the user chose by dragging the divider (the stored
    // width at start, 0 for none yet); the layout clamps it to the window.
    int treeWidth_ = 0;
};

}  // namespace orv::ui
