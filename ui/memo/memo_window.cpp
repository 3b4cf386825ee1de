#include "ui/memo/memo_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

#include "engine/host/api/memo_verbs.h"
#include "ui/bridge/core_verbs.h"
#include "ui/bridge/cp932_text.h"
#include "ui/dialogs/dialog_requests.h"
#include "ui/frame/vq_frame.h"
#include "ui/windows/code_window.h"
#include "ui/windows/key_codes.h"
#include "ui/windows/window_font.h"
#include "views/frame/combo_history.h"
#include "views/frame/window_kind.h"
#include "views/frame/window_shortcuts.h"
#include "views/memo/memo_page.h"
#include "views/menu/menu_commands.h"
#include "views/text/text_keys.h"

namespace orv::ui {

namespace {

constexpr const char* kMemoFile = "Memo.VQ";

QString FileText(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

}  // namespace

// --- the pad ---------------------------------------------------------------------------------

TEditMemo::TEditMemo(TMemoWindow& window, QWidget* parent) : QPlainTextEdit(parent), window_(window) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
}

bool TEditMemo::Storable(const QString& text) {
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    return FromCp932(ToCp932(plain)) == plain;
}

bool TEditMemo::Load() {
    if (fileName_.isEmpty()) return false;
    QFile f(fileName_);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    QString text = FromCp932(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(text);
    document()->setModified(false);
    return true;
}

bool TEditMemo::Save() {
    if (fileName_.isEmpty()) return false;
    const std::string bytes = ToCp932(FileText(toPlainText()));
    // The old memo stays whole until the new one is on the disk; a save
    // that cannot be completed says so in a box and leaves the text
    // modified.
    if (!SaveMemoFile(QFile::encodeName(fileName_).toStdString(), bytes)) return false;
    document()->setModified(false);
    return true;
}

void TEditMemo::SaveNow() {
    if (fileName_.isEmpty()) {
        QFileDialog dialog(&window_.FrameWindow());
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(QString::fromLatin1(kMemoFile));
        DialogService* dialogs = window_.FrameWindow().Services().dialogs;
        if (dialogs == nullptr || dialogs->Exec(dialog, kMemoSaveDialogId) != QDialog::Accepted) return;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) return;
        fileName_ = chosen.front();
    }
    Save();
}

bool TEditMemo::CanClose() {
    if (document()->isModified() && !fileName_.isEmpty()) Save();
    return true;
}

void TEditMemo::Find() {
    bool backward = !downward_;
    const std::string initial = ToCp932(searchText_);
    const std::optional<std::string> text = AskFind(DialogHostOf(window_.FrameWindow()), backward, &initial);
    if (!text) return;
    searchText_ = FromCp932(*text);
    downward_ = !backward;
    Search();
}

void TEditMemo::FindNext() {
    const std::string& newest = window_.FrameWindow().Histories()[kFindHistory].Newest();
    if (newest.empty()) return;
    searchText_ = FromCp932(newest);
    Search();
}

void TEditMemo::Search() {
    QTextDocument::FindFlags flags = QTextDocument::FindCaseSensitively;
    if (!downward_) flags |= QTextDocument::FindBackward;
    if (!find(searchText_, flags)) QApplication::beep();
}

void TEditMemo::Line(bool down) {
    QTextCursor c = textCursor();
    c.movePosition(down ? QTextCursor::Down : QTextCursor::Up);
    setTextCursor(c);
}

void TEditMemo::Page(bool down) {
    std::vector<int> lengths;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) lengths.push_back(b.length() - 1);
    const QTextCursor c = textCursor();
    const int rows = std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
    const views::MemoView from{verticalScrollBar()->value(), c.blockNumber(), c.positionInBlock()};
    const views::MemoView to = views::MemoPage(lengths, from, rows, down);
    const QTextBlock block = document()->findBlockByNumber(to.caretLine);
    QTextCursor moved(block);
    moved.setPosition(block.position() + to.caretColumn);
    setTextCursor(moved);
    verticalScrollBar()->setValue(to.firstLine);
}

// WordStar keys of the debugger windows; false for a key the pad keeps.
bool TEditMemo::ControlKey(int key) {
    VQ_Frame& frame = window_.FrameWindow();
    switch (key) {
    case Qt::Key_B: frame.NextWindow(true); return true;
    case Qt::Key_O: frame.NextWindow(false); return true;
    case Qt::Key_E: Line(false); return true;
    case Qt::Key_X: Line(true); return true;
    case Qt::Key_R: Page(false); return true;
    case Qt::Key_C: Page(true); return true;
    case Qt::Key_S: moveCursor(QTextCursor::Left); return true;
    case Qt::Key_D: moveCursor(QTextCursor::Right); return true;
    case Qt::Key_F: Find(); return true;
    case Qt::Key_L: FindNext(); return true;
    case Qt::Key_Q: return true;
    default: return false;
    }
}

void TEditMemo::keyPressEvent(QKeyEvent* event) {
    VQ_Frame& frame = window_.FrameWindow();
    const int modifiers = ModifierWord(event->modifiers());
    const bool ctrl = (modifiers & kModCtrl) != 0;
    const bool alt = (modifiers & kModAlt) != 0;
    const int key = event->key();
    if (ctrl && alt) {
        // The window shortcuts take Ctrl+Alt keys.
        window_.EvKeyDown(VirtualKeyOf(key), modifiers);
        return;
    }
    if (ctrl && key == Qt::Key_Delete) {
        selectAll();
        textCursor().removeSelectedText();
        return;
    }
    if (ctrl && !alt && ControlKey(key)) return;
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_Clear:
        if (!ctrl) {
            frame.ActivateWindow(frame.CurrentCodeWindow() ? frame.CurrentCodeWindow()->Kind() : kWindowCode);
            return;
        }
        break;
    case Qt::Key_F1: frame.ToggleMaximize(); return;
    case Qt::Key_F2: frame.NextWindow(ctrl); return;
    case Qt::Key_F3: SaveNow(); return;
    case Qt::Key_F4:
        if (ctrl) FindNext();
        else Find();
        return;
    case Qt::Key_F5: frame.PostCommandKey(views::kRunGo); return;
    case Qt::Key_F8: frame.PostCommandKey(views::kRunTrace); return;
    case Qt::Key_F10:
        if (alt && !ctrl && (modifiers & kModShift) == 0) window_.EvRButtonDown(QPoint(0, 0), false);
        else frame.PostCommandKey(views::kRunStep);
        return;
    case Qt::Key_Escape: frame.PostCommandKey(views::kRunBreak); break;
    default: break;
    }
    if (!event->text().isEmpty() && !Storable(event->text())) {
        QApplication::beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TEditMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !Storable(event->commitString())) {
        QApplication::beep();
        event->setCommitString(QString());
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TEditMemo::insertFromMimeData(const QMimeData* source) {
    if (source->hasText() && !Storable(source->text())) {
        QApplication::beep();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void TEditMemo::focusInEvent(QFocusEvent* event) {
    setFont(window_.WindowFont());
    QPlainTextEdit::focusInEvent(event);
}

void TEditMemo::contextMenuEvent(QContextMenuEvent* event) { window_.EvRButtonDown(event->pos(), false); }

// --- the window ----------------------------------------------------------------------------------

TMemoWindow::TMemoWindow(VQ_Frame& frame, const QString& caption) : TVQWindow(frame, kWindowMemo, caption) {
    QWidget* client = widget();
    Grid()->hide();
    editor_ = new TEditMemo(*this, client);
    client->layout()->addWidget(editor_);
    setFocusProxy(editor_);
    editor_->setFont(WindowFont());
    ApplyColours();
    if (MemoFileUsable()) {
        editor_->SetFileName(QDir::current().filePath(QString::fromLatin1(kMemoFile)));
        editor_->Load();
    }
    if (QMenu* menu = ObjectMenu()) {
        menu->addSeparator();
        QAction* paste = menu->addAction(QStringLiteral("貼り付け(&P)"));
        paste->setData(views::kCmPaste);
        connect(paste, &QAction::triggered, editor_, &QPlainTextEdit::paste);
        connect(menu, &QMenu::aboutToShow, this, [paste] {
            paste->setEnabled(QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasText());
        });
        AddFindCommands(menu);
    }
}

TMemoWindow::~TMemoWindow() {
    if (editor_ != nullptr) editor_->CanClose();
}

bool TMemoWindow::FindNextEnabled() const { return FrameWindow().HasFindText(); }

void TMemoWindow::Refresh(bool recount) {
    ApplyColours();
    TVQWindow::Refresh(recount);
}

void TMemoWindow::ApplyColours() {
    const LayoutRecord* r = Layout();
    if (r == nullptr || editor_ == nullptr) return;
    if (r->Background == colouredFor_) return;
    colouredFor_ = r->Background;
    QPalette p = editor_->palette();
    p.setColor(QPalette::Base, RecordColour(r->Background));
    p.setColor(QPalette::Text, RecordColour(r->Text));
    editor_->setPalette(p);
}

}  // namespace orv::ui
