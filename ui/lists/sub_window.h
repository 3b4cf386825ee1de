// The base of every list window (Watch, Memory, Register, Stack, Local,
// Back-trace, Break, History, Inspect, I/O): a Qt window over one
// views::ListModel. The model owns the items, the cursor and the scrolling
// and turns keys into actions; this window draws its rows with the layout's
// colours, keeps the scroll bar (0..1000) in step, carries the actions out
// and searches its lines (find and find next, commands 482 and 483).
#pragma once

#include <memory>
#include <string>

#include "ui/windows/vq_window.h"
#include "views/list_model.h"

class QAction;

namespace orv::ui {

class TSubWindow : public TVQWindow {
    Q_OBJECT

public:
    TSubWindow(VQ_Frame& frame, int kind, const QString& caption, std::unique_ptr<views::ListModel> model);
    ~TSubWindow() override;

    views::ListModel& Model() const { return *model_; }
    const views::ListPosition& Position() const { return model_->Position(); }
    // The class name of the window's kind in the list-window tables.
    virtual QString GetClassName() const;

    // --- the window base's slots ------------------------------------------------
    int GetLineText(int row, int line, std::string& text) override;
    bool ScrollLineUp() override;
    bool ScrollLineDown() override;
    int PrepareRow(int row) override;
    void DrawRow(int row) override;
    int MinimumHeight() const override;
    void EvSize(int sizeType, QSize client) override;
    void EvKeyDown(int virtualKey, int modifiers) override;
    void EvChar(const QString& text) override;
    void EvLButtonUp(QPoint point, int modifiers) override;
    void EvLButtonDblClk(QPoint point, int modifiers) override;
    // The refresh protocol's entry: a concrete window's override sets its
    // own state from the debugger's data first.
    void Refresh(bool recount) override;

    // --- the list window's own slots ---------------------------------------------
    // Draws one row as the list shows it (cursor line, match, colours).
    virtual void DrawLine(int row);
    // After a column move (0) or a resize (1); true when the window redrew
    // itself.
    virtual bool ColumnChanged(int /*reason*/) { return false; }
    // After MoveCursor: 2 when the list moved up by one, else 0.
    virtual void CursorMoved(int /*direction*/) {}
    // Enter or a double click on the cursor item.
    virtual void SelectItem();
    // Carries out what the model asked for.
    virtual void RunActions(const views::ViewActions& actions);
    // A command of the window's menu (the model's commands).
    void RunCommand(uint16_t id);

    // Repaints after a cursor or top change: the row that lost the
    // highlight and the cursor row, or everything after the list moved.
    void MoveCursor(int oldRow, int64_t oldTop);
    // The scroll box follows the top item.
    void UpdateScrollPosition();
    // A scroll-bar action (QAbstractSlider's, or kThumbReleased).
    void EvVScroll(int action);
    void SetActive(bool active);
    // Commands 482 and 483: refused while the target runs.
    void CmFind() override;
    void CmFindNext() override;
    bool FindEnabled() const override;
    bool FindNextEnabled() const override;

    static constexpr int kThumbReleased = -1;

protected:
    // A window brought back from its icon missed the refreshes after the
    // stops while it lay there: it is read again.
    void changeEvent(QEvent* event) override;
    // Whether a search may start now; the base refuses while the target
    // runs (with the status text).
    virtual bool FindBegins();
    // Runs a model operation that moves the cursor, then repaints.
    template <typename Move>
    void Moved(Move move) {
        const int row = model_->Position().CursorRow;
        const int64_t top = model_->Position().TopItem;
        const uint64_t refreshes = model_->Refreshes();
        move();
        if (model_->Refreshes() != refreshes) {
            cursorMark_ = 0;
            Repaint();
        }
        MoveCursor(row, top);
    }

    // Runs a key that may move the column cursor; a window that does not
    // redraw itself on the move gets its cursor line drawn again.
    template <typename Move>
    void ColumnMoved(Move move) {
        const uint16_t column = model_->Position().Column;
        move();
        if (model_->Position().Column == column || ColumnChanged(0)) return;
        if (model_->Position().CursorRow < Rows()) {
            DrawLine(model_->Position().CursorRow);
            Grid()->update();
        }
    }

private:
    void Find(bool next);
    // The model's commands head the window's menu.
    void AddModelCommands();
    // The scroll bar, the rows and the minimum height after the items changed.
    void Repaint();
    void ShowScrollBar();
    // The row under a point of the grid, -1 above it.
    int RowAt(QPoint point) const;

    std::unique_ptr<views::ListModel> model_;
    // The row whose cursor highlight was drawn last (row + 1, 0 none).
    int cursorMark_ = 0;
    bool scrollRangeSet_ = false;
};

}  // namespace orv::ui
