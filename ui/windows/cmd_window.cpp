/*
 * Turns the command window's menu commands into engine input: clipboard text is handed over as
 * type-ahead, the two list commands as key codes with Shift in the mailbox. Each of them ends in
 * ProcessInput, which runs the base window's input step and then moves the focus if the engine's
 * input has gone to the code window.
 */
#include "ui/windows/cmd_window.h"

#include <QAction>
#include <QMenu>

#include "ui/bridge/engine_bridge.h"
#include "ui/frame/vq_frame.h"
#include "ui/services/ui_services.h"
#include "ui/windows/code_window.h"
#include "ui/windows/key_codes.h"
#include "views/frame/window_kind.h"
#include "views/frame/window_shortcuts.h"
#include "views/frame/window_side_state.h"

namespace orv::ui {

namespace {
constexpr int kCmPaste = 409;
constexpr int kCmHistory = 484;
constexpr int kCmSymbolExtension = 485;
constexpr int kKeyF2 = 99;
constexpr int kKeyF6 = 103;
}  // namespace

TCMDWindow::TCMDWindow(VQ_Frame& frame, const QString& caption) : TMainWindow(frame, kWindowCommand, caption) {
    QMenu* menu = ObjectMenu();
    menu->addSeparator();
    QAction* paste = menu->addAction(QStringLiteral("貼り付け(&P)"));
    paste->setData(kCmPaste);
    paste->setShortcut(QKeySequence::Paste);
    paste->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // With the action added to the window as well as to the menu, the shortcut counts whenever the
    // window or one of its children has the focus.
    addAction(paste);
    connect(paste, &QAction::triggered, this, [this] { CmPaste(); });
    QAction* symbols = menu->addAction(QStringLiteral("ｼﾝﾎﾞﾙ拡張(&S).."));
    symbols->setData(kCmSymbolExtension);
    connect(symbols, &QAction::triggered, this, [this] { CmSymbolExtension(); });
    QAction* history = menu->addAction(QStringLiteral("履歴(&H).."));
    history->setData(kCmHistory);
    connect(history, &QAction::triggered, this, [this] { CmHistory(); });
    AddFindCommands(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, paste] { paste->setEnabled(CanPaste()); });
}

bool TCMDWindow::CanPaste() const {
    HostServices* host = Frame().Services().host;
    // The clipboard is read anew at each call, so the answer holds only for the moment; CmPaste
    // therefore checks the host and the text again.
    return host != nullptr && !host->ClipboardText().empty() &&
           (Engine().InterpreterWait() & kEngineBusyBit) == 0;
}

void TCMDWindow::ProcessInput() {
    TMainWindow::ProcessInput();
    TVQWindow* code = Frame().CurrentCodeWindow();
    // A code window that is already active is left alone, so calling this again does not activate
    // it twice.
    if (Engine().InputInCodeWindow() && code != nullptr && Frame().ActiveWindow() != code)
        Frame().ActivateWindow(code->Kind());
}

void TCMDWindow::CmPaste() {
    HostServices* host = Frame().Services().host;
    if (host == nullptr) return;
    const std::string text = host->ClipboardText();
    if (text.empty()) return;
    // The text is kept until the engine has read all of it (the heartbeat
    // lets it go then).
    Frame().SetPastedText(text);
    Engine().TypeAhead(text);
    ProcessInput();
}

void TCMDWindow::CmHistory() {
    // The mailbox takes a character, a key code and the modifiers; here the character is 0 and the
    // key code carries the command.
    Engine().PutMailbox(0, kKeyF2, kModShift);
    ProcessInput();
}

void TCMDWindow::CmSymbolExtension() {
    Engine().PutMailbox(0, kKeyF6, kModShift);
    ProcessInput();
}

void TCMDWindow::ShowHistoryDialog() {
    Frame().ShowListDialog(this);
    // Shift or Ctrl may have gone up or down while the dialog had the keyboard, so the engine's
    // modifiers could be out of date.
    Engine().SetModifiers(CurrentModifierWord());
}

}  // namespace orv::ui
