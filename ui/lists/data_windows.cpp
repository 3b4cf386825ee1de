/*
 * Ties four list windows to their view models and adds what the list base does not do for them.
 * Each constructor hands its model to TSubWindow, and later code casts Model() back to that
 * concrete type, so the two must stay paired. Model calls that can shift the lines or the cursor
 * are made inside Moved, and the break window invalidates itself afterwards. The break window also
 * handles some actions itself and leaves the rest to the base.
 */
#include "ui/lists/data_windows.h"

#include <QMdiArea>
#include <QMenu>

#include "engine/host/api/data_window_verbs.h"
#include "ui/dialogs/dialog_requests.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/vq_frame.h"
#include "views/breaks/break_view.h"
#include "views/btrace/btrace_view.h"
#include "views/frame/window_kind.h"
#include "views/registers/register_view.h"
#include "views/stack/stack_view.h"

namespace orv::ui {

namespace {

// The register options sit in a submenu of their own.
void GroupCpuRegisterOptions(QMenu* menu) {
    // The entry the submenu goes in front of. If the menu has no such entry this stays null, and
    // insertMenu then appends the submenu at the end.
    QAction* before = nullptr;
    std::vector<QAction*> options;
    for (QAction* a : menu->actions()) {
        const int id = a->data().toInt();
        if (id == views::kRegCmdDecimal || id == views::kRegCmdSymbol || id == views::kRegCmdMemory) options.push_back(a);
        if (id == views::kRegCmdSystem) before = a;
    }
    if (options.empty()) return;
    auto* sub = new QMenu(QStringLiteral("CPUﾚｼﾞｽﾀ"), menu);
    for (QAction* a : options) {
        // removeAction takes the action out of the menu without deleting it, so its connections
        // and checked state carry over to the submenu.
        menu->removeAction(a);
        sub->addAction(a);
    }
    menu->insertMenu(before, sub);
}

}  // namespace

TRegWindow::TRegWindow(VQ_Frame& frame, const QString& caption)
    : TSubWindow(frame, kWindowRegister, caption, std::make_unique<views::RegisterView>()) {
    // Must follow the base constructor, which has filled the object menu by then.
    GroupCpuRegisterOptions(ObjectMenu());
}

TStackWindow::TStackWindow(VQ_Frame& frame, const QString& caption)
    : TSubWindow(frame, kWindowStack, caption, std::make_unique<views::StackView>()) {}

TBtraceWindow::TBtraceWindow(VQ_Frame& frame, const QString& caption)
    : TSubWindow(frame, kWindowBacktrace, caption, std::make_unique<views::BtraceView>()) {
    // The walk never runs while the engine is inside a command.
    connect(frame.Client(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        // The area signals every activation, including a null window when none is active, so all
        // but this window's own are dropped.
        if (w != this) return;
        Frame().WaitInterpreterIdle();
        Moved([this] { static_cast<views::BtraceView&>(Model()).Activated(); });
    });
}

TBreakWindow::TBreakWindow(VQ_Frame& frame, const QString& caption)
    : TSubWindow(frame, kWindowBreak, caption, std::make_unique<views::BreakView>()) {}

void TBreakWindow::RefreshFromEngine(bool cursorToLast) {
    Moved([&] { static_cast<views::BreakView&>(Model()).Recount(cursorToLast); });
    InvalidateWindow();
}

// Dialog actions run during the loop, and the others are collected for the base and run after it.
// For X, breakpoint dialog, Y, where acceptance yields Z, the dialog comes first and the base then
// gets X, Z, Y. A cancelled dialog adds nothing.
void TBreakWindow::RunActions(const views::ViewActions& actions) {
    views::ViewActions rest;
    for (const views::ViewAction& a : actions) {
        if (a.kind == views::ViewAction::kDialog && a.code == views::kBreakpointDialogId) {
            if (AskBreakpoint(DialogHostOf(Frame()))) {
                views::ViewActions after;
                Moved([&] { after = static_cast<views::BreakView&>(Model()).DialogAccepted(); });
                InvalidateWindow();
                rest.insert(rest.end(), after.begin(), after.end());
            }
        } else if (a.kind == views::ViewAction::kFrame && a.code == views::kFrameAccessBreakSettings) {
            // The engine's refresh request reaches no window from here: the
            // window shows the new events itself.
            if (AccessBreakSettingsDialog()) RefreshFromEngine(false);
        } else {
            rest.push_back(a);
        }
    }
    // The base has to run the trapped actions before the loop below recounts, or the recount would
    // still see the table as it was before the load.
    TSubWindow::RunActions(rest);
    // A trapped load changed the table.
    for (const views::ViewAction& a : actions)
        if (a.kind == views::ViewAction::kTrapped) RefreshFromEngine(false);
}

}  // namespace orv::ui
