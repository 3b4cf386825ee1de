/*
 * Answers the register pane's requests by running Qt menus and dialogs built on the stack and
 * reducing the outcome to a plain int, or by passing the request to the window through a callback.
 * Grid cells become screen points in Global, and cp932 text becomes Qt text on the way in. The
 * constructor fills the three runners, so they are called unchecked, while every callback and
 * geometry function may be unset and is tested first.
 */
#include "ui/io/io_pane_host.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

#include "engine/host/api/engine_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/io/io_input_dialog.h"

namespace orv::ui {

TIOPaneHost::TIOPaneHost(QWidget& pane) : pane_(pane) {
    RunMenu = [](QMenu& menu, QPoint at) { return menu.exec(at); };
    RunDialog = [](IOinputDialog& dialog) { return dialog.exec(); };
    Beeper = [] { QApplication::beep(); };
}

QPoint TIOPaneHost::Global(IOCell at) const {
    return CellToGlobal ? CellToGlobal(at) : pane_.mapToGlobal(QPoint(0, 0));
}

int TIOPaneHost::PopupChoice(IOCell at, const std::vector<uint16_t>& items) {
    QMenu menu(&pane_);
    int number = 0;
    // A zero entry ends the list. Separators take no number but greyed items do: for A, separator,
    // greyed B, C the numbers are 1, 2 and 3, so choosing C returns 3.
    for (const uint16_t item : items) {
        if (item == 0) break;
        if (item == kIOMenuSeparator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(FromCp932(TableText(item & ~kIOMenuGreyed)));
        action->setData(++number);
        action->setEnabled(!(item & kIOMenuGreyed));
    }
    QAction* chosen = RunMenu(menu, Global(at));
    // Zero means that nothing was chosen. The enabled test matters for a replaced runner, which
    // can hand back a greyed action.
    return chosen && chosen->isEnabled() ? chosen->data().toInt() : 0;
}

int TIOPaneHost::ChooseFlagValue(IOCell at, const std::vector<std::string>& texts, int checked) {
    QMenu menu(&pane_);
    for (size_t i = 0; i < texts.size(); ++i) {
        QAction* action = menu.addAction(FromCp932(texts[i]));
        action->setData(static_cast<int>(i));
        action->setCheckable(true);
        action->setChecked(static_cast<int>(i) == checked);
    }
    // Just right of the cell, so that the value stays in sight.
    const int cellWidth = CellSize ? CellSize().width() : 0;
    QAction* chosen = RunMenu(menu, Global(at) + QPoint(cellWidth, 0));
    // The result is a zero-based index into texts, so a dismissed menu has to be -1 and not 0.
    return chosen ? chosen->data().toInt() : -1;
}

int TIOPaneHost::InputDialog(const IOInputRequest& request, const std::function<bool(const std::string&)>& confirm) {
    const QSize cell = CellSize ? CellSize() : QSize(8, 16);
    IOinputDialog dialog(&pane_, Global(request.At), request.Width, cell, PaneFont ? PaneFont() : pane_.font(),
                         request.Text, request.Limit, confirm);
    // Any result other than 1, such as QDialog's own Rejected (0), becomes 2, the pane's cancel.
    return RunDialog(dialog) == IOinputDialog::kConfirmed ? IOinputDialog::kConfirmed : IOinputDialog::kCancelled;
}

void TIOPaneHost::Beep() { Beeper(); }

void TIOPaneHost::ShowHelp(const IOHelpRequest& request) {
    if (OnShowHelp) OnShowHelp(request);
}

void TIOPaneHost::SelectTreeNode(uint16_t node) {
    // Unlike the other requests, this one still has an effect without a window callback.
    if (OnSelectTreeNode) OnSelectTreeNode(node);
    else IOPaneSelectNode(node);
}

void TIOPaneHost::RefreshWindow() {
    if (OnRefreshWindow) OnRefreshWindow();
}

void TIOPaneHost::CopyText(const std::string& text) { QApplication::clipboard()->setText(FromCp932(text)); }

void TIOPaneHost::MessageBox(std::string_view text, std::string_view caption) {
    QMessageBox::warning(pane_.window(), FromCp932(caption), FromCp932(text));
}

void TIOPaneHost::ReloadDefinitions() {
    if (OnReload) OnReload();
}

}  // namespace orv::ui
