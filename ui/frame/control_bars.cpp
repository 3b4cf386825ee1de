/*
 * Builds the frame's tool bar and window bar and switches how their hints show. Both bars start in
 * NewBar and get their buttons from AddButton, which stores the command id in the action; that id
 * later finds the hint text and the enabled state. Command texts come from string table entries
 * that hold a description, a line feed and a short label. FillToolBar makes new buttons, so
 * ApplyHintMode has to run again after it, while the mode itself stays on the bar as a property.
 */
#include "ui/frame/control_bars.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/status_bar.h"
#include "ui/frame/tool_glyphs.h"
#include "views/frame/project_state.h"

namespace orv::ui {

namespace {

constexpr int kLabelOffset = 1000;

// The window bar: orientation (glyph 420), a separator, the windows, a
// separator, Code-1.
constexpr std::array<int, 15> kWindowBarCommands{421, -1, 543, 542, 531, 532, 533, 534,
                                                 535, 536, 537, 538, 539, 541, -1};
constexpr int kCode1Command = 544;
constexpr int kToolBarOrientationGlyph = 420;

QToolBar* NewBar(QMainWindow* frame, bool vertical, int windowId) {
    auto* bar = new QToolBar(frame);
    bar->setObjectName(QString::number(windowId));
    bar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setFloatable(false);
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    QFont font = bar->font();
    font.setPointSize(10);
    bar->setFont(font);
    return bar;
}

void AddButton(QToolBar* bar, int id, int glyph) {
    if (id == kToolBarSeparator) {
        QAction* s = bar->addSeparator();
        s->setData(kToolBarSeparator);
        return;
    }
    // A command without a glyph shows its label instead. The bar is icon-only, so the single
    // button has to be switched to text.
    const QPixmap pixmap = CommandGlyph(glyph);
    QAction* action = pixmap.isNull() ? bar->addAction(ButtonLabel(id)) : bar->addAction(QIcon(pixmap), ButtonLabel(id));
    if (pixmap.isNull())
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    action->setData(id);
    action->setToolTip(HintDescription(id));
    action->setStatusTip(HintDescription(id));
    action->setEnabled(false);
}

}  // namespace

QString HintDescription(int id) {
    const std::string_view hint = TableString(id);
    // Without a line feed find() gives npos, and substr then keeps the whole string.
    return FromCp932(hint.substr(0, hint.find('\n')));
}

// For command 543 the string 1543 wins if it exists. Otherwise a hint of "Open file\nOpen" gives
// "Open", and a hint without a line feed gives the number itself, "543".
QString ButtonLabel(int id) {
    if (HasTableString(id + kLabelOffset)) return FromCp932(TableString(id + kLabelOffset));
    const std::string_view hint = TableString(id);
    const std::size_t lf = hint.find('\n');
    return lf == std::string_view::npos ? QString::number(id) : FromCp932(hint.substr(lf + 1));
}

void FillToolBar(QToolBar* bar, const std::array<int32_t, 64>& table) {
    bar->clear();
    // The list ends at the first kToolBarEnd or after all 64 entries, so a full table needs no end
    // mark.
    for (int32_t id : table) {
        if (id == kToolBarEnd) break;
        AddButton(bar, id, id);
    }
}

QToolBar* BuildToolBar(QMainWindow* frame, bool vertical, const std::array<int32_t, 64>& table) {
    QToolBar* bar = NewBar(frame, vertical, kToolBarWindowId);
    FillToolBar(bar, table);
    return bar;
}

QToolBar* BuildWindowBar(QMainWindow* frame, bool vertical) {
    QToolBar* bar = NewBar(frame, vertical, kWindowBarWindowId);
    for (int id : kWindowBarCommands) AddButton(bar, id, id == 421 ? kToolBarOrientationGlyph : id);
    AddButton(bar, kCode1Command, kCode1Command);
    return bar;
}

void ApplyHintMode(QToolBar* bar, int hintMode, TVQStatusBar* status) {
    bar->setProperty("hintMode", hintMode);
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        const QString hint = HintDescription(a->data().toInt());
        a->setStatusTip(hintMode == 2 ? hint : QString());
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        if (button == nullptr || status == nullptr || button->property("hintHooked").toBool()) continue;
        // Connected once; the bar's hint mode decides whether it shows.
        button->setProperty("hintHooked", true);
        // The status bar is the context object, so the connection ends with it and the captured
        // pointer is not used afterwards. The mode is read at the press, so switching it needs no
        // new connection.
        QObject::connect(button, &QToolButton::pressed, status, [bar, status, hint] {
            if (bar->property("hintMode").toInt() == 1) status->SetHintText(hint);
        });
        QObject::connect(button, &QToolButton::released, status, [bar, status] {
            if (bar->property("hintMode").toInt() == 1) status->SetHintText(QString());
        });
    }
}

void InsertControlBar(QMainWindow* frame, QToolBar* bar, bool vertical) {
    frame->addToolBar(vertical ? Qt::LeftToolBarArea : Qt::TopToolBarArea, bar);
}

}  // namespace orv::ui
