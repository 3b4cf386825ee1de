// What the register pane asks of the window side, answered with Qt: popup
// menus built from string-table entries (greyed items, the flag chooser's
// check mark), the in-place edit dialog, the beep, the clipboard and the
// memory-error box. What only the I/O window can do (help, selecting a tree
// node, refreshing, reloading) goes to the window through the callbacks.
//
// Tests replace the popup runner, the dialog runner and the beeper, so that
// a scripted user picks from the real menus and types into the real dialog.
#pragma once

#include <QFont>
#include <QPoint>
#include <QSize>
#include <functional>

#include "ioview/pane/io_pane.h"

class QMenu;
class QAction;
class QWidget;

namespace orv::ui {

class IOinputDialog;

class TIOPaneHost : public IOPaneHost {
public:
    explicit TIOPaneHost(QWidget& pane);

    // --- what the window fills in ------------------------------------------------
    std::function<void(const IOHelpRequest&)> OnShowHelp;
    std::function<void(uint16_t node)> OnSelectTreeNode;
    std::function<void()> OnRefreshWindow;
    std::function<void()> OnReload;
    // The pane's cell geometry: the screen position of a grid cell, the
    // cell size and the font.
    std::function<QPoint(IOCell)> CellToGlobal;
    std::function<QSize()> CellSize;
    std::function<QFont()> PaneFont;

    // --- what tests replace --------------------------------------------------------
    // Runs a popup at a screen point; the action chosen or null.
    std::function<QAction*(QMenu&, QPoint)> RunMenu;
    // Runs the edit dialog; its result (IOinputDialog::kConfirmed or not).
    std::function<int(IOinputDialog&)> RunDialog;
    std::function<void()> Beeper;

    // --- IOPaneHost ----------------------------------------------------------------------
    int PopupChoice(IOCell at, const std::vector<uint16_t>& items) override;
    int ChooseFlagValue(IOCell at, const std::vector<std::string>& texts, int checked) override;
    int InputDialog(const IOInputRequest& request, const std::function<bool(const std::string&)>& confirm) override;
    void Beep() override;
    void ShowHelp(const IOHelpRequest& request) override;
    void SelectTreeNode(uint16_t node) override;
    void RefreshWindow() override;
    void CopyText(const std::string& text) override;
    void MessageBox(std::string_view text, std::string_view caption) override;
    void ReloadDefinitions() override;

private:
    QPoint Global(IOCell at) const;
    QWidget& pane_;
};

}  // namespace orv::ui
