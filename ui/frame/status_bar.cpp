/*
 * Shows the run state, the program counter and a coloured message, and looks after the hints Qt
 * lays over them as temporary messages. A change of the temporary message arrives through
 * messageChanged in SetHintText, which notes whether a hint is up, cuts it to its first line and
 * starts a timer. On each tick CheckHintSource looks for the hint's widget under the pointer and
 * otherwise clears the hint, which comes back through the same signal and stops the timer.
 */
#include "ui/frame/status_bar.h"

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

#include "views/text/status_line.h"

namespace orv::ui {

namespace {

// How often a shown hint looks for its widget under the pointer.
constexpr int kHintCheckMs = 100;

}  // namespace

TVQStatusBar::TVQStatusBar(QWidget* parent) : QStatusBar(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setSizeGripEnabled(false);
    const QFontMetrics metrics(font());
    runState_ = new QLabel(this);
    runState_->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Four characters of the fixed font, the frame on both sides and 4 pixels to spare, so that
    // the field keeps its width whatever the text.
    runState_->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("DDDD")) + 2 * runState_->frameWidth() + 4);
    runState_->setAutoFillBackground(true);
    runState_->setStyleSheet(QStringLiteral("QLabel { color: black; background: white; }"));
    pc_ = new QLabel(this);
    pc_->setFrameStyle(QFrame::Box | QFrame::Plain);
    pc_->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("DDDDDDDD")) + 2 * pc_->frameWidth() + 4);
    message_ = new QLabel(this);
    message_->setAutoFillBackground(true);
    // Added as ordinary, not permanent, widgets, so that a temporary message can cover them. The
    // stretch of 1 gives the message field the remaining width.
    addWidget(runState_);
    addWidget(pc_);
    addWidget(message_, 1);
    // Qt shows menu hints as temporary messages over the fields.
    connect(this, &QStatusBar::messageChanged, this, [this](const QString& text) { SetHintText(text); });
    hintCheck_ = new QTimer(this);
    hintCheck_->setInterval(kHintCheckMs);
    connect(hintCheck_, &QTimer::timeout, this, [this] { CheckHintSource(); });
}

void TVQStatusBar::SetStatusText(const QString& text, int style) {
    style_ = style;
    message_->setText(text);
    // Stays empty for an empty text or a plain style, which takes away the colours of an earlier
    // message.
    QString sheet;
    if (!text.isEmpty() && style == views::kStyleError)
        sheet = QStringLiteral("QLabel { color: white; background: red; }");
    else if (!text.isEmpty() && style == views::kStyleMessage)
        sheet = QStringLiteral("QLabel { color: blue; background: yellow; }");
    message_->setStyleSheet(sheet);
}

void TVQStatusBar::SetHintText(const QString& text) {
    const bool shown = !text.isEmpty();
    // Only the step from no hint to a hint counts; moving from one menu item to the next does not.
    // The flag then stays set until TakeHintReplacedMessage reads it.
    if (shown && !hintShown_ && style_ == views::kStyleMessage && !message_->text().isEmpty())
        hintReplacedMessage_ = true;
    hintShown_ = shown;
    if (!shown) {
        hintCheck_->stop();
        return;
    }
    if (!hintCheck_->isActive()) hintCheck_->start();
    // Only the description before the line feed.
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    // showMessage emits messageChanged and so enters this function again, now with the first line
    // alone. The two texts are then equal and the recursion ends.
    if (first != text) showMessage(first);
}

void TVQStatusBar::CheckHintSource() {
    const QString hint = currentMessage();
    if (hint.isEmpty()) {
        hintCheck_->stop();
        return;
    }
    // A menu's hint lasts while the menu is open; the menu ends it.
    if (QApplication::activePopupWidget() != nullptr) return;
    // A widget's hint lasts while the pointer is on it (or on a part of it).
    for (const QWidget* w = QApplication::widgetAt(QCursor::pos()); w != nullptr; w = w->parentWidget()) {
        if (w->statusTip() == hint) return;
        // A dialog's parent is another window, whose hint must not count as being under the
        // pointer.
        if (w->isWindow()) break;
    }
    clearMessage();
}

bool TVQStatusBar::TakeHintReplacedMessage() {
    const bool replaced = hintReplacedMessage_;
    hintReplacedMessage_ = false;
    return replaced;
}

void TVQStatusBar::SetRunState(const QString& text) { runState_->setText(text); }
void TVQStatusBar::SetProgramCounter(const QString& text) { pc_->setText(text); }
QString TVQStatusBar::StatusText() const { return message_->text(); }
QString TVQStatusBar::RunStateText() const { return runState_->text(); }
QString TVQStatusBar::ProgramCounterText() const { return pc_->text(); }

}  // namespace orv::ui
