// Dialog 200: the progress of a long transfer over the frame, a bar
// ("101") and a text ("102"). Esc on the bar cancels the transfer; the
// dialog is neither closed by Esc nor moved by the user. The frame lends it
// to the core's progress display for as long as the frame lives.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;

namespace orv::ui {

class ProgressDialog : public QDialog {
    Q_OBJECT

public:
    ProgressDialog(QWidget* frame, const QString& title);
    ~ProgressDialog() override;

    void Show(int percent, const QString& text);
    // The transfer's end: the dialog goes and the other windows take input
    // again at once. close() would be refused, since the dialog is not the
    // user's to close.
    void Finish();
    QProgressBar* Bar() const { return bar_; }
    QLabel* Label() const { return label_; }

protected:
    // Esc belongs to the bar: the dialog itself is not rejected by it.
    void reject() override {}
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CentreOverFrame();

    QPointer<QWidget> frame_;
    QProgressBar* bar_ = nullptr;
    QLabel* label_ = nullptr;
    bool placing_ = false;
};

// Lends the core's progress display a dialog over frame, and takes it back.
void InstallProgressDialog(QWidget& frame);
void RemoveProgressDialog();
// The dialog of the running transfer, if one is open (tests grab it).
ProgressDialog* OpenProgressDialog();

}  // namespace orv::ui
