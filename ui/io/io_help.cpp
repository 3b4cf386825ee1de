/*
 * Shows help text in a popup that stores only where the text starts and how many lines it has; the
 * lines are read inside each paint. ShowHelp sets both values, while Forget and a close set the
 * offset to 0, which paints as bare background.
 */
#include "ui/io/io_help.h"

#include <QCloseEvent>
#include <QPainter>

#include "ui/bridge/cp932_text.h"
#include "ui/services/screen_placement.h"
#include "views/io/io_window_model.h"

namespace orv::ui {

TIOHelp::TIOHelp(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName("TIOHelp");
    setWindowTitle("I/O HELP");
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void TIOHelp::ShowHelp(const QString& caption, uint32_t offset, uint16_t lineCount, QPoint at, QSize size) {
    offset_ = offset;
    lines_ = lineCount;
    resize(size);
    if (!placed_) {
        PlaceAt(*this, at);
        placed_ = true;
    }
    setWindowTitle(caption);
    update();
    show();
}

void TIOHelp::Forget() {
    offset_ = 0;
    lines_ = 0;
    placed_ = false;
    hide();
}

void TIOHelp::SetFontAndColours(const QFont& font, const QColor& text, const QColor& background) {
    font_ = font;
    text_ = text;
    background_ = background;
    update();
}

void TIOHelp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
    if (offset_ == 0) return;
    p.setFont(font_);
    p.setPen(text_);
    const QFontMetrics metrics(font_);
    // At most the lines the text has, and nothing once the reader has
    // stopped at an error.
    const std::vector<std::string> lines = views::IOHelpLines(offset_, lines_);
    for (size_t i = 0; i < lines.size(); ++i)
        p.drawText(0, static_cast<int>(i) * metrics.height() + metrics.ascent(), FromCp932(lines[i]));
}

void TIOHelp::closeEvent(QCloseEvent* event) {
    if (ownerClosing_) {
        event->accept();
        return;
    }
    // Closing the popup only hides it.
    hide();
    // placed_ stays set, so the next ShowHelp reopens the popup where the user left it.
    offset_ = 0;
    event->ignore();
}

}  // namespace orv::ui
