/*
 * Prints screen positions and texts as lines on standard output, driven by two sources. An
 * application-wide event filter reacts to each Show event of a menu, dialog, help window or the
 * frame, and a 100 ms timer polls the program counter and, once the frame has been reported, the
 * places of menu titles and bar buttons. Places and the counter are remembered, so that polling
 * prints them only when they change.
 */
#include "ui/app/position_report.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "ui/app/mdi_app.h"
#include "ui/frame/status_bar.h"
#include "ui/frame/vq_frame.h"

namespace orv::ui {

namespace {

// Flushed line by line: standard output into a pipe is buffered in blocks, and a reader would
// otherwise wait for lines already printed.
void Print(const char* kind, const QString& name, QPoint global) {
    std::printf("%s %s %d %d\n", kind, name.toUtf8().constData(), global.x(), global.y());
    std::fflush(stdout);
}

// The texts of a dialog's named fields as its OK takes them: one line
// "field <dialog> <field> <text>" each.
void PrintFields(QDialog* dialog) {
    const QByteArray name = dialog->objectName().toUtf8();
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // A field without an object name could not be told apart in the output, so it is left out.
        if (w->objectName().isEmpty()) continue;
        QString text;
        // An editable combo box gives its current text; a fixed one is no line edit either and
        // falls through to the continue.
        if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->isEditable()) text = combo->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->text();
        else continue;
        std::printf("field %s %s %s\n", name.constData(), w->objectName().toUtf8().constData(), text.toUtf8().constData());
    }
    std::fflush(stdout);
}

// A text a dialog shows, on one line.
void PrintText(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A text has no place, so the line ends with the default point, "0 0".
    Print("text", text, QPoint());
}

// Watches the whole application as a child of qApp, which deletes it. It only observes: the filter
// lets every event go on to its receiver.
class PositionReport : public QObject {
public:
    explicit PositionReport(TMDIApp& app) : QObject(qApp), app_(app) {
        qApp->installEventFilter(this);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            ReportProgramCounter();
            // Polling of places waits for the first frame report, 500 ms after the frame is shown,
            // so that positions from an unfinished layout are not printed. Tick 30 then prints
            // "alive 3 0 0".
            if (reported_) ReportPlaces();
            // A line a second while the event loop runs: a script sees a
            // hung program by its silence.
            if (++ticks_ % 10 == 0) Print("alive", QString::number(ticks_ / 10), QPoint());
        });
        timer->start(100);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            // The Show event comes before the menu has settled on the screen, so the places are
            // read 50 ms later. The menu is the timer's context: if it is deleted in the meantime,
            // the callback does not run.
            QTimer::singleShot(50, menu, [menu] {
                for (QAction* a : menu->actions())
                    if (!a->isSeparator() && a->data().toInt() != 0)
                        Print("item", QString::number(a->data().toInt()),
                              menu->mapToGlobal(menu->actionGeometry(a).center()));
            });
        } else if (auto* dialog = qobject_cast<QDialog*>(watched)) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                // A box by its caption and text, its lines joined by "|": a
                // script counts the boxes and reads what they say.
                QString text = box->text();
                // The box line is printed at once, without the delay, since it needs no position.
                // "A\nB" becomes "A|B", which keeps one box on one line.
                text.replace(QLatin1Char('\n'), QLatin1Char('|'));
                std::printf("box %s: %s\n", box->windowTitle().toUtf8().constData(), text.toUtf8().constData());
                std::fflush(stdout);
            }
            // Button places need the finished layout, so they wait 50 ms like a menu's. Only named
            // buttons give a "control" line, while the second button loop prints the caption of
            // each visible button, named or not.
            QTimer::singleShot(50, dialog, [dialog] {
                for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                    if (!b->objectName().isEmpty() && b->isVisible())
                        Print("control", b->objectName(), b->mapToGlobal(b->rect().center()));
                for (QLabel* l : dialog->findChildren<QLabel*>())
                    if (l->isVisible() && !l->text().isEmpty()) PrintText(l->text());
                for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                    if (b->isVisible() && !b->text().isEmpty()) PrintText(b->text());
            });
            // OK (1, or 10 in the settings dialogs) is pressed before its
            // click runs the dialog's answer.
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if ((b->objectName() == QLatin1String("1") || b->objectName() == QLatin1String("10")) &&
                    !b->property("orvFieldsReported").toBool()) {
                    // The mark stays on the button, so a dialog shown a second time is not
                    // connected again and its fields are printed once per press.
                    b->setProperty("orvFieldsReported", true);
                    connect(b, &QAbstractButton::pressed, dialog, [dialog] { PrintFields(dialog); });
                }
        } else if (auto* help = qobject_cast<QTextBrowser*>(watched); help != nullptr && help->isWindow()) {
            if (!help->property("reported").toBool()) {
                // The same kind of mark: a help window opened again keeps its one connection.
                help->setProperty("reported", true);
                connect(help, &QTextBrowser::sourceChanged, this,
                        [](const QUrl& page) { Print("help-page", page.fileName(), QPoint()); });
            }
            QTimer::singleShot(50, help, [help] {
                const QRect r = help->frameGeometry();
                // The size takes the place of the name, and the point is the frame's top left
                // corner: a 640 by 480 window at 100, 50 gives "help 640x480 100 50".
                Print("help", QStringLiteral("%1x%2").arg(r.width()).arg(r.height()), r.topLeft());
            });
        } else if (watched == app_.Frame()) {
            QTimer::singleShot(500, this, [this] {
                ReportFrame();
                reported_ = true;
            });
        }
        return false;
    }

private:
    void ReportFrame() {
        VQ_Frame* frame = app_.Frame();
        if (frame == nullptr) return;
        // The frame can be shown more than once and each Show event leads here, so the flag keeps
        // the hint connection single.
        if (TVQStatusBar* status = frame->StatusBar(); status != nullptr && !hintsReported_) {
            hintsReported_ = true;
            connect(status, &QStatusBar::messageChanged, this, [](const QString& hint) {
                Print("hint", hint.isEmpty() ? QStringLiteral("-") : hint, QPoint());
            });
        }
        ReportPlaces();
    }

    // The menu titles and the bar buttons, again whenever one has moved (a
    // rebuilt tool bar moves the window bar beside it, a moved frame all).
    void ReportPlaces() {
        VQ_Frame* frame = app_.Frame();
        if (frame == nullptr) return;
        // A menu title is named by its first item's command.
        for (QAction* title : frame->menuBar()->actions()) {
            if (title->menu() == nullptr) continue;
            int first = 0;
            for (QAction* a : title->menu()->actions())
                if (!a->isSeparator() && a->data().toInt() != 0) {
                    // The first item that is no separator and has a command other than 0 names the
                    // title; without one the name stays 0.
                    first = a->data().toInt();
                    break;
                }
            ReportPlace("menu", QString::number(first),
                        frame->menuBar()->mapToGlobal(frame->menuBar()->actionGeometry(title).center()));
        }
        for (QToolBar* bar : {app_.ToolBar, app_.WindowBar}) {
            // A hidden bar keeps its remembered places, so its buttons are printed after it
            // returns only if they have moved.
            if (bar == nullptr || bar->isHidden()) continue;
            for (QAction* a : bar->actions()) {
                QWidget* w = bar->widgetForAction(a);
                if (w == nullptr || a->isSeparator()) continue;
                ReportPlace("button", QString::number(a->data().toInt()), w->mapToGlobal(w->rect().center()));
            }
        }
    }

    void ReportPlace(const char* kind, const QString& id, QPoint at) {
        const QString key = QLatin1String(kind) + QLatin1Char(' ') + id;
        // A place is looked up by kind and id, such as "button 12". At 40, 60 it is printed once,
        // and again only after a move to, say, 40, 90. The contains() test is needed because
        // value() gives 0, 0 for an unknown key, which would swallow a first place at that point.
        if (places_.contains(key) && places_.value(key) == at) return;
        places_[key] = at;
        Print(kind, id, at);
    }

    void ReportProgramCounter() {
        VQ_Frame* frame = app_.Frame();
        TVQStatusBar* status = frame != nullptr ? frame->StatusBar() : nullptr;
        if (status == nullptr) return;
        const QString pc = status->ProgramCounterText();
        // lastPc_ starts empty, so an empty counter at the start prints nothing; "-" appears only
        // when a shown counter goes away.
        if (pc == lastPc_) return;
        lastPc_ = pc;
        Print("pc", pc.isEmpty() ? QStringLiteral("-") : pc, QPoint());
    }

    TMDIApp& app_;
    QString lastPc_;
    QMap<QString, QPoint> places_;
    bool reported_ = false;
    bool hintsReported_ = false;
    int ticks_ = 0;
};

}  // namespace

void InstallPositionReport(TMDIApp& app) {
    // Only the variable's presence counts: an empty value turns the report on too.
    if (std::getenv("ORVANTE_PRINT_POSITIONS") == nullptr) return;
    new PositionReport(app);
}

}  // namespace orv::ui
