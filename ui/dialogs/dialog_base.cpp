/*
 * Gives the small modal dialogs their button row, their place over the main window and their
 * opening focus. A derived constructor fills the body layout first and then has the button row
 * appended to it. Running centres the dialog and executes it through the host's service, or
 * directly when there is none; showing it centres it again and focuses a field.
 */
#include "ui/dialogs/dialog_base.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/services/dialog_service.h"
#include "views/dialogs/centre_over_frame.h"
#include "views/frame/window_services.h"

namespace orv::ui {

namespace {

// QRect's right() and bottom() name the last pixel inside, so left 0 with width 100 gives right()
// 99 and becomes 100 here, an edge just outside.
WindowRect RectOf(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

}  // namespace

TDialogBase::TDialogBase(const DialogHost& host, int dialogId, int helpContext)
    : QDialog(host.frame), host_(host), dialogId_(dialogId), helpContext_(helpContext) {
    setObjectName(QString::number(dialogId));
    body_ = new QVBoxLayout(this);
}

void TDialogBase::AddButtons(int okId, int cancelId) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QString::number(okId));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QString::number(cancelId));
    auto* help = new QPushButton(QStringLiteral("ﾍﾙﾌﾟ(&H)"), this);
    help->setObjectName(QStringLiteral("9"));
    row->addWidget(ok_);
    row->addWidget(cancel);
    row->addWidget(help);
    body_->addLayout(row);
    // CmOk is virtual, so a derived override decides whether the click closes the dialog.
    connect(ok_, &QPushButton::clicked, this, [this] { CmOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CmCancel(); });
    connect(help, &QPushButton::clicked, this, [this] {
        if (host_.help != nullptr) host_.help->ShowContext(helpContext_);
    });
}

void TDialogBase::CentreOverFrame() {
    adjustSize();
    QWidget* frame = host_.frame;
    QScreen* screen = frame != nullptr && frame->screen() != nullptr ? frame->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const WindowRect area = RectOf(screen->availableGeometry());
    const WindowRect over = frame != nullptr ? RectOf(frame->frameGeometry()) : area;
    // Until the dialog is visible its frame size is unknown, so the first placement uses the bare
    // client size.
    const QSize size = frameGeometry().size().isValid() && isVisible() ? frameGeometry().size() : this->size();
    const WindowRect r = orv::CentreOverFrame(over, size.width(), size.height(), area);
    move(r.Left, r.Top);
}

int TDialogBase::Run() {
    CentreOverFrame();
    if (host_.service == nullptr) return exec();
    return host_.service->Exec(*this, dialogId_);
}

void TDialogBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window frame's size is known only once the dialog is shown.
    CentreOverFrame();
    QWidget* field = firstField_;
    // Goes once round the focus chain for an enabled field that takes Tab; back at the dialog
    // itself it gives up and field stays null.
    for (QWidget* w = nextInFocusChain(); field == nullptr && w != this; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled()) field = w;
    if (field != nullptr) FocusSelected(field);
}

void TDialogBase::FocusSelected(QWidget* field) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(field);
    if (auto* combo = qobject_cast<QComboBox*>(field); combo != nullptr && combo->isEditable()) edit = combo->lineEdit();
    field->setFocus(Qt::TabFocusReason);
    if (edit != nullptr) edit->selectAll();
}

}  // namespace orv::ui
