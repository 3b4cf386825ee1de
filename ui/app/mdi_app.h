// The application: builds the main window (frame, control bars, status
// bar, plug-in) and runs it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/bridge/engine_bridge.h"
#include "ui/frame/j_wrappers.h"
#include "ui/services/ui_services.h"

class QToolBar;

namespace orv::ui {

class VQ_Frame;
class TVQStatusBar;

// The Load dialog's data, kept for the whole run so that the dialog opens
// again on the last file.
struct FileData {
    uint32_t flags = 0;
    std::string fileName;
    std::string filter;
    std::string initialDirectory;
    int filterIndex = 0;
};

// Load dialog flags: overwrite prompt, hide read-only, file must exist, help.
inline constexpr uint32_t kLoadDialogFlags = 0x1016;

class TMDIApp : public JWinApp {
public:
    TMDIApp(std::string name, UiServices& services, EngineBridge& engine);
    ~TMDIApp() override;

    void InitMainWindow() override;
    // Starts the engine, shows the frame and runs the event loop until the
    // frame has gone; 1 when the start failed.
    int Run();

    VQ_Frame* Frame() const { return frame_.get(); }
    const std::string& Name() const { return name_; }

    FileData fileData;
    int HintMode = 2;                // 1 hints while pressed, 2 when the mouse enters
    bool ToolBarVertical = false;
    bool WindowBarVertical = false;
    QToolBar* ToolBar = nullptr;
    QToolBar* WindowBar = nullptr;
    TVQStatusBar* StatusBar = nullptr;

private:
    void ConnectProjectHooks();

    std::string name_;
    UiServices& services_;
    EngineBridge& engine_;
    std::unique_ptr<VQ_Frame> frame_;
};

}  // namespace orv::ui
