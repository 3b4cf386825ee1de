// What the window tests share: a fresh session in a temporary folder with
// the recording services, and the frame found once it has prepared the
// debugger's side.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "engine/keys_test_dir.h"
#include "support/headless_host.h"
#include "support/window_service_doubles.h"
#include "ui/frame/vq_frame.h"
#include "ui/services/ui_services.h"

namespace orv::ui::testing {

class NoDialogs : public DialogService {
public:
    int Exec(QDialog&, int dialogId) override {
        asked.push_back(dialogId);
        return 0;
    }
    std::vector<int> asked;
};

class WindowTest : public orv::testing::TempDirSession {
protected:
    void SetUp() override {
        TempDirSession::SetUp();
        char pattern[] = "/tmp/orv-lock-XXXXXX";
        lockFolder_ = mkdtemp(pattern);
        services_ = UiServices{&host_.services(), &dialogs_, &help_, &version_, &plugin_, &setup_, &ticks_};
    }
    void TearDown() override {
        std::filesystem::remove_all(lockFolder_);
        TempDirSession::TearDown();
    }

    const std::vector<FakeHostServices::Box>& Boxes() { return host_.services().boxes; }

    HeadlessHost host_;   // its fake services answer the boxes
    NoDialogs dialogs_;
    RecordingHelp help_;
    FixedVersion version_;
    RecordingPlugin plugin_;
    RecordingSetupLauncher setup_;
    ManualTicks ticks_;
    UiServices services_;
    std::string lockFolder_;
};

inline VQ_Frame* FindFrame() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<VQ_Frame*>(w)) return f;
    return nullptr;
}

// Runs check inside the event loop once the frame has prepared the
// debugger's side (or given up); a loop that never gets there ends after
// half a minute.
inline void WhenFrameReady(std::function<void(VQ_Frame&)> check) {
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        VQ_Frame* f = FindFrame();
        if (f == nullptr || !(f->GuiReady() || f->StartFailed())) return;
        timer->stop();
        timer->deleteLater();
        check(*f);
    });
    timer->start();
    // Goes with the timer, so that it cannot end a later test's loop.
    auto* safety = new QTimer(timer);
    safety->setSingleShot(true);
    QObject::connect(safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    safety->start(30000);
}

}  // namespace orv::ui::testing
