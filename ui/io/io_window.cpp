#include "ui/io/io_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>

#include "ui/bridge/cp932_text.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/vq_frame.h"
#include "ui/io/io_help.h"
#include "ui/io/io_info.h"
#include "ui/windows/find_in_window.h"
#include "ui/windows/key_codes.h"
#include "views/frame/window_kind.h"

namespace orv::ui {

namespace {

constexpr int kVkTab = 0x09;
constexpr int kSearchLine = 0xFFFF;
constexpr int kDividerWidth = 4;

}  // namespace

TIOWindow::TIOWindow(VQ_Frame& frame, const QString& caption)
    : TSubWindow(frame, kWindowIO, caption, std::make_unique<views::IOWindowModel>()) {
    // Taken before the panes exist: they are laid out as soon as they show.
    treeWidth_ = IOModel().StoredTreeWidth();
    // The tree with its scroll bar on the left, the pane on the right.
    QWidget* tree = widget();
    setWidget(nullptr);
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setObjectName("TIOSeparater");
    splitter_->setHandleWidth(kDividerWidth);
    splitter_->setOpaqueResize(false);
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(tree);
    // Taken from the window, the tree side was hidden with its parent gone.
    tree->show();
    pane_ = new TIOInfo(splitter_);
    splitter_->addWidget(pane_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    setWidget(splitter_);
    // Shown now, while the frame is still creating its windows: the window
    // base would otherwise show it later from the event loop, and that late
    // show activates this window over the one the project file put on top.
    splitter_->show();
    setFocusProxy(Grid());
    splitter_->installEventFilter(this);
    // Only a drag of the divider chooses the width kept for the next start.
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        treeWidth_ = TreeWidth();
        IOModel().StoreTreeWidth(treeWidth_);
    });

    help_ = new TIOHelp(this);

    TIOPaneHost& host = pane_->Host();
    host.OnShowHelp = [this](const IOHelpRequest& r) {
        const QSize cell = PaneCell();
        const QPoint at = pane_->viewport()->mapToGlobal(
            QPoint(r.Anchor.Column * cell.width(), r.Anchor.Row * cell.height()));
        ShowHelpPopup(FromCp932(r.Caption), r.HelpOffset, static_cast<uint16_t>(r.Height - 1), at,
                      QSize(r.Width * cell.width(), r.Height * cell.height()));
    };
    host.OnSelectTreeNode = [this](uint16_t node) { SelectTreeNode(node); };
    host.OnRefreshWindow = [this] { Refresh(true); };
    host.OnReload = [this] { CmReload(); };
    pane_->ForwardKey = [this](QKeyEvent* e) { ForwardPaneKey(e); };
    pane_->OnPaneFocusChanged = [this] { PaneKeyboardChanged(); };

    pane_->SetFont(WindowFont());
    Redraw();
    BuildMenu();
}

TIOWindow::~TIOWindow() {
    // Qt still sends focus and paint events while the children go: they
    // must not call back into this window.
    pane_->ForwardKey = nullptr;
    pane_->OnPaneFocusChanged = nullptr;
    TIOPaneHost& host = pane_->Host();
    host.OnShowHelp = nullptr;
    host.OnSelectTreeNode = nullptr;
    host.OnRefreshWindow = nullptr;
    host.OnReload = nullptr;
    splitter_->removeEventFilter(this);
    help_->SetOwnerClosing(true);
    // The MDI area announces a new active window while the MDI child's own
    // destructor runs, after the list window's model has gone.
    disconnect(Frame().Client(), nullptr, this, nullptr);
}

views::IOWindowModel& TIOWindow::IOModel() const { return static_cast<views::IOWindowModel&>(Model()); }

int TIOWindow::TreeWidth() const { return splitter_->sizes().value(0); }

QSize TIOWindow::PaneCell() const { return pane_->CellSize(); }

// --- menu 4106 -----------------------------------------------------------------------

void TIOWindow::BuildMenu() {
    // The list base made the model's items (with their separators); the
    // window runs them itself, as they need the popup, the pane and the tree.
    const auto route = [](uint16_t id) -> void (TIOWindow::*)() {
        switch (id) {
        case views::kCmIOShowNames: return &TIOWindow::CmShowNames;
        case views::kCmIOShowTitles: return &TIOWindow::CmShowTitles;
        case views::kCmIOShowHelp: return &TIOWindow::CmShowHelp;
        case views::kCmIOReload: return &TIOWindow::CmReload;
        default: return nullptr;
        }
    };
    QMenu* menu = ObjectMenu();
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        auto slot = route(static_cast<uint16_t>(a->data().toInt()));
        if (slot == nullptr) continue;
        disconnect(a, &QAction::triggered, nullptr, nullptr);
        connect(a, &QAction::triggered, this, slot);
    }
    connect(menu, &QMenu::aboutToShow, this, [this] { EnableMenu(); });
    EnableMenu();
}

void TIOWindow::EnableMenu() {
    const std::vector<views::MenuCommand> commands = IOModel().Commands();
    for (QAction* a : ObjectMenu()->actions()) {
        for (const views::MenuCommand& c : commands) {
            if (a->data().toInt() != c.action) continue;
            a->setText(FromCp932(c.text));
            a->setEnabled(c.enabled);
            a->setCheckable(c.action == views::kCmIOShowNames || c.action == views::kCmIOShowTitles);
            a->setChecked(c.checked);
        }
    }
}

void TIOWindow::CmShowNames() {
    IOModel().RunCommand(views::kCmIOShowNames);
    Refresh(true);
}

void TIOWindow::CmShowTitles() {
    IOModel().RunCommand(views::kCmIOShowTitles);
    Refresh(true);
}

void TIOWindow::CmShowHelp() {
    IOHelpRequest r;
    if (!IOModel().NodeHelp(r)) return;
    // The node's help opens at its anchor cell counted from the window's
    // client origin, in the pane's cells.
    const QSize cell = PaneCell();
    const QPoint at = splitter_->mapToGlobal(QPoint(r.Anchor.Column * cell.width(), r.Anchor.Row * cell.height()));
    ShowHelpPopup(FromCp932(r.Caption), r.HelpOffset, static_cast<uint16_t>(r.Height - 1), at,
                  QSize(r.Width * cell.width(), r.Height * cell.height()));
}

void TIOWindow::CmReload() {
    // The popup's offset points into the old file.
    help_->Forget();
    IOModel().RunCommand(views::kCmIOReload);
    pane_->Redraw(true);
    Refresh(true);
}

// --- help ------------------------------------------------------------------------------

void TIOWindow::ShowHelpPopup(const QString& caption, uint32_t offset, uint16_t lines, QPoint at, QSize size) {
    help_->SetFontAndColours(pane_->PaneFont(), pane_->TextColour(), pane_->BackgroundColour());
    help_->ShowHelp(caption, offset, lines, at, size);
    activateWindow();
    Grid()->setFocus();
}

// --- panes ------------------------------------------------------------------------------

void TIOWindow::LayoutPanes() {
    const int client = splitter_->width();
    if (client <= 0) return;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int average = std::max(1, CellWidth());
    // Laid out from the width the user chose, not from the one a narrower
    // window clamped it to: the tree grows back when the window does.
    const int width = views::IOTreeWidthFor(treeWidth_, client, average, scrollBar);
    const views::IOSplitLimits limits = views::IOTreeWidthLimits(client, average, scrollBar);
    splitter_->widget(0)->setMinimumWidth(std::max(0, limits.Minimum));
    pane_->setMinimumWidth(scrollBar + 5 * average);
    splitter_->setSizes({width, std::max(0, client - width - kDividerWidth)});
}

bool TIOWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == splitter_ && event->type() == QEvent::Resize) LayoutPanes();
    return TSubWindow::eventFilter(watched, event);
}

void TIOWindow::EvSize(int sizeType, QSize client) {
    // A font chosen for the window (the font command) is the pane's too; a
    // window too low for the new font comes here through a plain resize.
    if (pane_ != nullptr && (sizeType == kSizeFromFont || pane_->PaneFont() != WindowFont()))
        pane_->SetFont(WindowFont());
    TSubWindow::EvSize(sizeType, client);
}

// --- the list ------------------------------------------------------------------------------

int TIOWindow::GetLineText(int row, int line, std::string& text) {
    if (row != kSearchLine) return TSubWindow::GetLineText(row, line, text);
    text.clear();
    if (line < 0 || static_cast<uint32_t>(line) >= IOModel().FindLineCount()) return -1;
    text = IOModel().FindLineText(static_cast<uint32_t>(line));
    return views::kLineNormal;
}

int TIOWindow::PrepareRow(int row) {
    const int length = TSubWindow::PrepareRow(row);
    if (row == Position().CursorRow && pane_ != nullptr) {
        IOModel().SelectOnCursorRow();
        pane_->PaintChanges();
    }
    return length;
}

void TIOWindow::Redraw() {
    TSubWindow::Redraw();
    if (const LayoutRecord* layout = Layout(); layout != nullptr && pane_ != nullptr)
        pane_->SetColors(RecordColour(layout->Text), RecordColour(layout->Background));
}

void TIOWindow::Refresh(bool recount) {
    TSubWindow::Refresh(recount);
    if (pane_ != nullptr) pane_->Redraw();
}

void TIOWindow::SelectTreeNode(uint16_t node) {
    IOModel().RevealFoundNode(node);
    Refresh(true);
}

void TIOWindow::ApplyFont(const QFont& font) {
    pane_->SetFont(font);
    SetFont(font);
    LayoutPanes();
}

// --- keys and mouse ------------------------------------------------------------------------

void TIOWindow::EvKeyDown(int virtualKey, int modifiers) {
    if (virtualKey == kVkTab && !(modifiers & views::kModCtrl)) {
        TogglePaneKeyboard();
        return;
    }
    TSubWindow::EvKeyDown(virtualKey, modifiers);
}

void TIOWindow::TogglePaneKeyboard() {
    IOPaneSetFocus(!IOPaneHasFocus());
    PaneKeyboardChanged();
}

void TIOWindow::PaneKeyboardChanged() {
    if (IOPaneHasFocus()) pane_->setFocus();
    else Grid()->setFocus();
    Refresh(true);
}

void TIOWindow::ForwardPaneKey(QKeyEvent* event) {
    // As the grid hands a key press on.
    KeyPressed(event);
}

bool TIOWindow::EvLButtonDown(QPoint point, int modifiers) {
    // A click in the tree takes the keyboard back from the pane.
    if (pane_ != nullptr && IOPaneSetFocus(false)) pane_->Redraw();
    return TSubWindow::EvLButtonDown(point, modifiers);
}

// --- find over the register store -------------------------------------------------------

void TIOWindow::CmFind() {
    if (FindBegins()) FindInWindow(*this, false, 0, 0);
}

void TIOWindow::CmFindNext() {
    if (FindBegins()) FindInWindow(*this, true, 0, 0);
}

bool TIOWindow::FindStart(int64_t& start, int64_t& count) {
    start = IOModel().FindStartLine(Finding().Downwards());
    count = IOModel().FindLineCount();
    return start >= 0;
}

void TIOWindow::FindMatched(int64_t line) { SelectTreeNode(static_cast<uint16_t>(line)); }

}  // namespace orv::ui
