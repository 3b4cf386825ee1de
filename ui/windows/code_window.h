// The code windows (kinds 12 and 13): the engine draws its code area into the
// current one; the other keeps a frozen copy of what it showed last and can
// be locked to a file or a function, or take turns with the current one in
// flip mode. Clicks go to the engine as clicks, Shift-clicks as Trace and
// Step, and the window's menu carries the code-area commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/windows/main_window.h"
#include "views/text/code_lock.h"

class QAction;

namespace orv::ui {

class CodeViewSlot;

class TCODEWindow : public TMainWindow {
    Q_OBJECT

public:
    TCODEWindow(VQ_Frame& frame, int kind, const QString& caption);
    ~TCODEWindow() override;

    void SetOther(TCODEWindow* other) { other_ = other; }
    TCODEWindow* Other() const { return other_; }
    bool IsCurrent() const;
    // Makes this the window the engine draws into.
    void MakeCurrent();
    // Takes the engine's title; the lock suffix and "-1" follow it.
    void SetTitle(const std::string& title);
    const std::string& Title() const { return title_; }
    // Not the current window, and without a copy of cells of its own: it
    // shows what the current window shows.
    bool ShowsCurrentCells() const { return !IsCurrent() && frozenText_.empty(); }
    views::CodeLock& Lock() { return lock_; }
    CodeViewSlot& SavedView() { return *view_; }
    // The scroll bar follows the engine's code-area position.
    void SyncScrollBar();

    void ProcessInput() override;
    void Redraw() override;
    void EvSize(int sizeType, QSize client) override;
    void EvSetFocus() override;
    bool EvLButtonDown(QPoint point, int modifiers) override;
    void EvLButtonUp(QPoint point, int modifiers) override;
    void EvLButtonDblClk(QPoint point, int modifiers) override;
    bool EvRButtonDownFirst(QPoint point, int modifiers) override;
    // The five-cell mark area of the source rows is never selected.
    int SelectionPrefix() const override;
    void EvRButtonDblClk(QPoint point, int modifiers) override;

    // Menu commands 445 to 453, 422 and 423.
    void CmDisplaySwitch();
    void CmModule();
    void CmLineNumber();
    void CmTop();
    void CmBottom();
    void CmPcPosition();
    void CmFileLock();
    void CmFunctionLock();
    void CmFlip();
    void CmWatch();
    void CmInspect();

protected:
    bool DrawsFrozenCopy() const override;
    void PrepareFrozenRow(int row) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildCommands();
    void EnableCommands();
    void RangeLock(uint16_t mode);
    // Gives the engine a control character at the code cursor; true when it
    // refused (an error code came back).
    bool CodeCursorKey(int character);
    void Click(QPoint point);

    TCODEWindow* other_ = nullptr;
    std::unique_ptr<CodeViewSlot> view_;
    views::CodeLock lock_;
    std::string title_;
    std::vector<uint8_t> frozenText_;
    std::vector<uint8_t> frozenAttributes_;
    int frozenColumns_ = 0;
    int clickColumn_ = -1;
    int clickRow_ = -1;
    std::vector<std::pair<int, QAction*>> commands_;
};

}  // namespace orv::ui
