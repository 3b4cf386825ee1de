// The I/O window's help popup "I/O HELP": a tool window showing the help
// lines of a register or a field, read again from the definitions whenever
// it paints. Closing it only hides it; the window that owns it destroys it.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <cstdint>

namespace orv::ui {

class TIOHelp : public QWidget {
    Q_OBJECT

public:
    explicit TIOHelp(QWidget* owner);

    // Shows lineCount help lines from offset under caption, size pixels
    // large. The first time (and after Forget) the popup goes to at; later it
    // stays where the user left it and only its size changes.
    void ShowHelp(const QString& caption, uint32_t offset, uint16_t lineCount, QPoint at, QSize size);
    // The definitions were loaded again: the popup is hidden and its offset,
    // which means nothing in the new file, forgotten.
    void Forget();
    // While the owner closes, a close really closes.
    void SetOwnerClosing(bool closing) { ownerClosing_ = closing; }

    void SetFontAndColours(const QFont& font, const QColor& text, const QColor& background);
    uint32_t HelpOffset() const { return offset_; }
    uint16_t LineCount() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    uint32_t offset_ = 0;
    uint16_t lines_ = 0;
    bool placed_ = false;
    bool ownerClosing_ = false;
    QFont font_;
    QColor text_{Qt::black};
    QColor background_{Qt::white};
};

}  // namespace orv::ui
