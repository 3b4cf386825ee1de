// The debugger's main window: it reads the project file when it is made,
// starts the engine when it is set up, prepares the debugger's side when it
// is first shown, asks before it closes, saves the project file and stops
// the engine when it goes.
#pragma once

#include <string>

#include "ui/bridge/engine_bridge.h"
#include "ui/frame/j_wrappers.h"
#include "ui/services/ui_services.h"
#include "views/frame/frame_placement.h"

class QMdiArea;

namespace orv::ui {

class VQ_Frame : public JMDIFrame, public EngineClient {
    Q_OBJECT

public:
    // Reads %OPT and %SYS (which opens the probe) and takes the frame's
    // saved placement. programDirectory: the folder of the program.
    VQ_Frame(UiServices& services, EngineBridge& engine, const std::string& programDirectory);
    ~VQ_Frame() override;

    // The engine's start: resumed until it waits for its first key; an error
    // meanwhile asks whether to quit.
    void StartInterpreter();
    // Shows the frame as its record says (normal, minimised, maximised).
    void ShowAsPlaced();
    // The close question; on OK the session is saved. False to stay open.
    bool CloseQuery();
    void SaveSessionState();
    // One tick of the heartbeat: the engine gets its time slice.
    void Heartbeat();
    // The help topic of the engine's command number.
    void ShowHelpContext(int commandNumber);

    QMdiArea* Client() const { return client_; }
    bool GuiReady() const { return guiReady_; }
    bool RunSetupFlag() const { return runSetupFlag_; }
    bool StartFailed() const { return startFailed_; }
    const std::string& HelpFilePath() const { return helpFilePath_; }
    const FramePlacement& Placement() const { return placement_; }

    // EngineClient.
    void ServeRequest(uint16_t code) override;
    void ShowPendingMessage() override;
    void CloseFrame() override;

signals:
    // The first paint has prepared the debugger's side (or closed the frame).
    void DebuggerWindowsCreated();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateDebuggerWindows();
    void EvDestroy();
    void StoreFramePlacement();

    UiServices& services_;
    EngineBridge& engine_;
    QMdiArea* client_ = nullptr;
    std::string helpFilePath_;
    FramePlacement placement_;
    bool guiReady_ = false;
    bool firstPaintQueued_ = false;
    bool runSetupFlag_ = false;
    bool startFailed_ = false;
    bool destroyed_ = false;
    bool inHeartbeat_ = false;
};

}  // namespace orv::ui
