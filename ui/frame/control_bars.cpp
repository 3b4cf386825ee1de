#include "ui/frame/control_bars.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>

#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "views/frame/project_state.h"

namespace orv::ui {

namespace {

constexpr int kLabelOffset = 1000;

// The window bar: orientation, a separator, the windows, a separator, Code-1.
constexpr std::array<int, 15> kWindowBarCommands{421, -1, 543, 542, 531, 532, 533, 534,
                                                 535, 536, 537, 538, 539, 541, -1};
constexpr int kCode1Command = 544;

QString HintDescription(int id) {
    const std::string_view hint = TableString(id);
    return FromCp932(hint.substr(0, hint.find('\n')));
}

QToolBar* NewBar(QMainWindow* frame, bool vertical, int windowId) {
    auto* bar = new QToolBar(frame);
    bar->setObjectName(QString::number(windowId));
    bar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setFloatable(false);
    QFont font = bar->font();
    font.setPointSize(10);
    bar->setFont(font);
    return bar;
}

void AddButton(QToolBar* bar, int id) {
    if (id == kToolBarSeparator) {
        bar->addSeparator();
        return;
    }
    QAction* action = bar->addAction(ButtonLabel(id));
    action->setData(id);
    action->setToolTip(HintDescription(id));
    action->setStatusTip(HintDescription(id));
    action->setEnabled(false);
}

}  // namespace

QString ButtonLabel(int id) {
    if (HasTableString(id + kLabelOffset)) return FromCp932(TableString(id + kLabelOffset));
    const std::string_view hint = TableString(id);
    const std::size_t lf = hint.find('\n');
    return lf == std::string_view::npos ? QString::number(id) : FromCp932(hint.substr(lf + 1));
}

QToolBar* BuildToolBar(QMainWindow* frame, bool vertical, const std::array<int32_t, 64>& table) {
    QToolBar* bar = NewBar(frame, vertical, kToolBarWindowId);
    for (int32_t id : table) {
        if (id == kToolBarEnd) break;
        AddButton(bar, id);
    }
    return bar;
}

QToolBar* BuildWindowBar(QMainWindow* frame, bool vertical) {
    QToolBar* bar = NewBar(frame, vertical, kWindowBarWindowId);
    for (int id : kWindowBarCommands) AddButton(bar, id);
    AddButton(bar, kCode1Command);
    return bar;
}

void InsertControlBar(QMainWindow* frame, QToolBar* bar, bool vertical) {
    frame->addToolBar(vertical ? Qt::LeftToolBarArea : Qt::TopToolBarArea, bar);
}

}  // namespace orv::ui
