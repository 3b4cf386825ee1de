/*
 * Builds the main window step by step and runs the event loop on it. InitMainWindow first fills
 * the project state's hooks with callbacks into this object, then creates the frame, lays out both
 * control bars and the status bar from the saved project values, and loads the plug-in last. Run
 * uses the frame without a test, so InitMainWindow has to come first.
 */
#include "ui/app/mdi_app.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>

#include "ui/bridge/core_verbs.h"
#include "ui/frame/control_bars.h"
#include "ui/frame/status_bar.h"
#include "ui/frame/vq_frame.h"
#include "ui/windows/vq_window.h"
#include "views/frame/project_state.h"

namespace orv::ui {

TMDIApp::TMDIApp(std::string name, UiServices& services, EngineBridge& engine)
    : name_(std::move(name)), services_(services), engine_(engine) {}

TMDIApp::~TMDIApp() {
    // reset() empties frame_ before the frame is deleted, so a hook that tests frame_ during the
    // teardown finds none and leaves the dying frame alone.
    frame_.reset();
    // The hooks point into this application and its frame.
    Project().Hooks = ProjectHooks{};
}

// The hooks go in before the frame and the bars exist, hence the null tests: until then a bar
// query answers 0 or false and a window action does nothing.
void TMDIApp::ConnectProjectHooks() {
    ProjectHooks& h = Project().Hooks;
    h.ReadVersionTexts = [this] { return services_.version ? services_.version->Texts() : VersionTexts{}; };
    h.OpenProbe = [this] { return engine_.OpenProbe(); };
    h.ControlBarBits = [this] {
        int bits = 0;
        // A vertical bit is given only together with its shown bit, so a hidden vertical bar adds
        // 0. isHidden() rather than isVisible() lets a bar count as shown while the frame itself
        // is not on the screen yet.
        if (ToolBar && !ToolBar->isHidden()) bits |= kBarToolShown | (ToolBarVertical ? kBarToolVertical : 0);
        if (WindowBar && !WindowBar->isHidden()) bits |= kBarWindowShown | (WindowBarVertical ? kBarWindowVertical : 0);
        return bits;
    };
    h.StatusBarVisible = [this] { return StatusBar && !StatusBar->isHidden(); };
    h.HintMode = [this] { return HintMode; };
    h.CloseNewestInspect = [this] {
        if (frame_) frame_->CloseNewestInspect();
    };
    h.ApplyLayout = [this](int kind, int mode) {
        if (TVQWindow* w = frame_ ? frame_->WindowOf(kind) : nullptr) w->ApplyLayout(mode);
    };
    h.RescaleChildren = [this] {
        if (frame_) frame_->RescaleChildren();
    };
}

void TMDIApp::InitMainWindow() {
    ConnectProjectHooks();
    // 2, 3.
    frame_ = std::make_unique<VQ_Frame>(services_, engine_, ProgramFolder());
    frame_->SetApplication(this);
    // 5, 6.
    HintMode = 2;
    const ProjectState& p = Project();
    ToolBarVertical = (p.ControlBarBits & kBarToolVertical) != 0;
    WindowBarVertical = (p.ControlBarBits & kBarWindowVertical) != 0;
    // 7, 8.
    ToolBar = BuildToolBar(frame_.get(), ToolBarVertical, p.ToolBarTable);
    InsertControlBar(frame_.get(), ToolBar, ToolBarVertical);
    ToolBar->setHidden((p.ControlBarBits & kBarToolShown) == 0);
    WindowBar = BuildWindowBar(frame_.get(), WindowBarVertical);
    InsertControlBar(frame_.get(), WindowBar, WindowBarVertical);
    WindowBar->setHidden((p.ControlBarBits & kBarWindowShown) == 0);
    // 9.
    StatusBar = new TVQStatusBar(frame_.get());
    frame_->setStatusBar(StatusBar);
    StatusBar->setHidden(p.StatusBarShown == 0);
    // 10.
    fileData.flags = kLoadDialogFlags;
    for (QToolBar* bar : {ToolBar, WindowBar}) {
        // Each action carries its command number as data. With the frame as context the connection
        // ends when the frame does.
        QObject::connect(bar, &QToolBar::actionTriggered, frame_.get(),
                         [this](QAction* a) { frame_->ExecuteCommand(a->data().toInt()); });
        ApplyHintMode(bar, HintMode, StatusBar);
    }
    // The hint mode the project saved takes effect with the windows.
    QObject::connect(frame_.get(), &VQ_Frame::DebuggerWindowsCreated, [this] {
        HintMode = Project().HintModeSaved != 0 ? 1 : 2;
        for (QToolBar* bar : {ToolBar, WindowBar}) ApplyHintMode(bar, HintMode, StatusBar);
    });
    // 11.
    if (services_.plugin) services_.plugin->Load();
}

int TMDIApp::Run() {
    frame_->StartInterpreter();
    frame_->ShowAsPlaced();
    const int rc = QApplication::exec();
    // A failed start gives 1 whatever the event loop returned.
    return frame_->StartFailed() ? 1 : rc;
}

}  // namespace orv::ui
