// The window program run inside a benchmark's own process on a copy of the
// demo: the production services and engine, its boxes answered at once (the
// question at its end), on the X display in DISPLAY (run under xvfb-run for
// a virtual one) or else on Qt's offscreen platform. The work runs in the
// program's event loop once init.mcr has loaded the demo.
#pragma once

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/host/api/core_modules.h"
#include "engine/host/api/plugin_services.h"
#include "ui/app/owl_main.h"
#include "ui/bridge/core_engine_bridge.h"
#include "ui/frame/vq_frame.h"
#include "ui/services/dialog_service.h"
#include "ui/services/help_browser.h"
#include "ui/services/qt_host_services.h"
#include "ui/services/qt_tick_source.h"
#include "ui/services/setup_launcher.h"
#include "ui/services/shared_library_plugin.h"
#include "ui/services/version_service.h"

namespace benchwindow {

using Clock = std::chrono::steady_clock;

inline bool Idle(orv::ui::EngineBridge& e) {
    return e.InterpreterWait() == 1 && !e.FeedingTypeAhead() && !e.TargetRunning();
}

inline bool OutputHas(orv::ui::EngineBridge& e, const std::string& text) {
    for (int row = 0; row < e.ScreenRows(); ++row)
        if (e.RowText(row).find(text) != std::string::npos) return true;
    std::string line;
    for (int n = 0; e.OutputLine(n, line, n == 0); ++n)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Runs the event loop, waiting for events as the program's own loop does
// (its heartbeat waits for that), until done says so or the time is up.
inline bool LoopUntil(const std::function<bool()>& done, double limitSeconds) {
    if (done()) return true;
    QEventLoop loop;
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        timedOut = true;
        loop.quit();
    });
    limit.start(static_cast<int>(limitSeconds * 1000));
    const QMetaObject::Connection idle =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
            if (done()) loop.quit();
        });
    loop.exec();
    QObject::disconnect(idle);
    return !timedOut || done();
}

// A key as the keyboard gives it: printable characters with their key code.
inline void Key(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

inline void Type(QWidget* target, const char* text) {
    for (const char* c = text; *c; ++c) Key(target, std::toupper(static_cast<unsigned char>(*c)), QString(QChar(*c)));
}

// A command line typed and run to its end.
inline bool TypeLine(QWidget* target, orv::ui::EngineBridge& e, const char* line) {
    Type(target, line);
    Key(target, Qt::Key_Return, QStringLiteral("\r"));
    return LoopUntil([&] { return Idle(e); }, 60);
}

// Answers every box at once: OK, or Yes to a question.
class AnsweringHost : public orv::ui::QtHostServices {
public:
    int MessageBox(std::string_view, std::string_view, unsigned style) override {
        return (style & 0x0F) == orv::MbYesNo ? orv::MbAnswerYes : orv::MbAnswerOk;
    }
};

inline orv::ui::VQ_Frame* FindFrame() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<orv::ui::VQ_Frame*>(w)) return f;
    return nullptr;
}

// Runs the window program in dir (a copy of the demo) and work inside it
// once the demo is loaded; the program ends after work. Gives false when it
// never got that far. Call once per process.
inline bool RunOnDemo(const std::string& dir,
                      const std::function<void(orv::ui::VQ_Frame&, orv::ui::EngineBridge&)>& work) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string lockDir = dir + "/lock";
    if (std::system(("mkdir -p '" + lockDir + "'").c_str()) != 0 || chdir(dir.c_str()) != 0) return false;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    int argc = 1;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    bool worked = false;
    orv::SessionScope session;
    AnsweringHost host;
    orv::SetHostServices(&host);
    orv::ui::QtDialogService dialogs;
    orv::ui::HelpBrowser help(ORV_BIN_DIR "/ZVQV831Q.HLP");
    orv::ui::BuildVersionService version;
    orv::ui::SharedLibraryPlugin plugin(dir + "/no-plugin.so", orv::PluginServiceTable());
    orv::ui::ProcessSetupLauncher setup;
    orv::ui::QtTickSource ticks;
    orv::ui::UiServices services{&host, &dialogs, &help, &version, &plugin, &setup, &ticks};
    orv::ui::CoreEngineBridge engine;
    QTimer poll;
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        orv::ui::VQ_Frame* frame = FindFrame();
        const bool ready = frame != nullptr && frame->GuiReady() && OutputHas(engine, "SYSC") && Idle(engine);
        if (!ready && Clock::now() < giveUp) return;
        poll.stop();
        if (ready) {
            work(*frame, engine);
            worked = true;
        }
        if (frame != nullptr) frame->close();
        else QApplication::exit(1);
    });
    poll.start(10);
    orv::ui::OwlMain(orv::ui::ProgramStart{"", ORV_BIN_DIR "/orvante", lockDir}, services, engine);
    orv::SetHostServices(nullptr);
    return worked;
}

}  // namespace benchwindow
