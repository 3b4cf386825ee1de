// The frame's status bar, in the fixed system font: the run state (four
// characters, black on white), the program counter and the message field,
// whose error texts are white on red and message texts blue on yellow. A
// menu hint replaces the fields while it is shown; a button's hint only
// while the pointer is on the button.
#pragma once

#include <QStatusBar>

class QLabel;
class QTimer;

namespace orv::ui {

class TVQStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit TVQStatusBar(QWidget* parent);

    // Style 0 plain, 1 error, 2 message (views/text/status_line.h).
    void SetStatusText(const QString& text, int style);
    // A menu or button hint (its first line is shown); empty ends it.
    void SetHintText(const QString& text);
    void SetRunState(const QString& text);
    void SetProgramCounter(const QString& text);

    int DisplayStyle() const { return style_; }
    bool HintShown() const { return hintShown_; }
    QString StatusText() const;
    QString RunStateText() const;
    QString ProgramCounterText() const;
    // Set when a hint replaced a message text: the heartbeat forgets it.
    bool TakeHintReplacedMessage();

private:
    // Ends a hint whose widget the pointer has left: the widget is not told
    // when a dialog or a menu came up over it in between.
    void CheckHintSource();

    QLabel* runState_ = nullptr;
    QLabel* pc_ = nullptr;
    QLabel* message_ = nullptr;
    int style_ = 0;
    bool hintShown_ = false;
    bool hintReplacedMessage_ = false;
    QTimer* hintCheck_ = nullptr;
};

}  // namespace orv::ui
