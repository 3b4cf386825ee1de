// The main menu built from its Qt-free description: every item carries its
// command id, its hint as the status tip, and reads its enabler and check
// mark when its popup opens.
#include <QMenu>
#include <QMenuBar>

#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/control_bars.h"
#include "ui/frame/vq_frame.h"
#include "ui/windows/vq_window.h"
#include "views/menu/main_menu.h"
#include "views/menu/menu_commands.h"

namespace orv::ui {

namespace {

bool Checkable(int id) {
    switch (id) {
    case views::kCmResize:
    case views::kCmHint:
    case views::kCmStatusBar:
    case views::kCmToolBar:
    case views::kCmWindowBar: return true;
    default: return false;
    }
}

}  // namespace

void VQ_Frame::BuildMenus() {
    const std::function<void(QMenu*, const std::vector<views::MenuItem>&)> fill =
        [&](QMenu* menu, const std::vector<views::MenuItem>& items) {
            for (const views::MenuItem& item : items) {
                const QString text = QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size()));
                if (!item.items.empty()) {
                    fill(menu->addMenu(text), item.items);
                    continue;
                }
                if (item.command == 0) {
                    menu->addSeparator();
                    continue;
                }
                QAction* a = menu->addAction(text);
                const int id = item.command;
                a->setData(id);
                a->setStatusTip(HintDescription(id));
                a->setCheckable(Checkable(id));
                connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
            }
            connect(menu, &QMenu::aboutToShow, this, [this, menu] {
                UpdateCommandStates(menu);
                EvInitMenuPopup(menu);
            });
        };
    const std::vector<views::MenuPopup>& popups = views::MainMenu();
    for (std::size_t i = 0; i < popups.size(); ++i) {
        const views::MenuPopup& p = popups[i];
        QMenu* menu =
            menuBar()->addMenu(QString::fromUtf8(p.title.data(), static_cast<qsizetype>(p.title.size())));
        fill(menu, p.items);
        if (static_cast<int>(i) == views::kRunMenuPosition) runMenu_ = menu;
        if (static_cast<int>(i) == views::kObjectMenuPosition) windowMenu_ = menu;
    }
}

void VQ_Frame::UpdateCommandStates(QMenu* menu) {
    // The active window's commands in this menu are enabled as its own menu
    // would be, were it opening now.
    if (TVQWindow* active = ActiveWindow()) active->RunMenuEnablers();
    const views::MenuState state = MenuSnapshot();
    for (QAction* a : menu->actions()) {
        if (a->menu() != nullptr || a->isSeparator()) continue;
        const int id = a->data().toInt();
        if (id == 0) continue;
        a->setEnabled(views::CommandEnabled(id, state));
        if (a->isCheckable()) a->setChecked(views::CommandChecked(id, state));
        // The Force break enabler marks the idle pass the heartbeat waits for.
        if (id == views::kCmForceBreak) IdlePass();
    }
}

}  // namespace orv::ui
