// The settings the project file keeps, as the debugger holds them while it
// runs: the sixteen layout records, the bars, the tool-bar table, the view
// options of several windows, the Load dialog's folder and the texts kept
// for the writer; and the hooks through which reading a section reaches the
// windows and the probe.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "views/frame/layout_record.h"
#include "views/frame/window_services.h"

namespace orv {

// ControlBarBits.
inline constexpr uint8_t kBarToolShown = 1;
inline constexpr uint8_t kBarToolVertical = 2;
inline constexpr uint8_t kBarWindowShown = 4;
inline constexpr uint8_t kBarWindowVertical = 8;

// ToolBarTable: command ids, -1 a separator, -2 after the last entry.
inline constexpr int kToolBarSlots = 64;
inline constexpr int32_t kToolBarSeparator = -1;
inline constexpr int32_t kToolBarEnd = -2;

// The shared option text holds 8192 bytes with its terminating NUL.
inline constexpr std::size_t kSharedTextLimit = 8191;

// What reading and writing sections needs from the window side. An empty
// hook does nothing (or, where it gives a value, gives the stored one).
struct ProjectHooks {
    std::function<void()> CloseNewestInspect;
    // Lets the window of kind apply its layout record: mode 1 re-applies a
    // saved layout, mode 2 shows it. Kinds without a window are skipped.
    std::function<void(int kind, int mode)> ApplyLayout;
    std::function<void()> RescaleChildren;
    std::function<VersionTexts()> ReadVersionTexts;
    // 0 when the probe is open. Empty: the probe layer's own open.
    std::function<int()> OpenProbe;
    // Live values for the %SYS writer.
    std::function<int()> ControlBarBits;
    std::function<bool()> StatusBarVisible;
    std::function<int()> HintMode;   // 1 or 2
};

struct ProjectState {
    LayoutTable Layouts{};
    uint8_t ControlBarBits = 0;
    uint8_t StatusBarShown = 0;
    std::array<int32_t, kToolBarSlots> ToolBarTable = [] {
        std::array<int32_t, kToolBarSlots> t{};
        t.fill(kToolBarEnd);
        return t;
    }();
    int32_t ResizeToggle = 0;
    int32_t HintModeSaved = 0;
    int32_t RegisterViewOptions = 0;
    int32_t BacktraceViewOptions = 0;
    int32_t StackViewOptions = 0;
    int32_t LocalViewOptions = 0;
    int32_t DecimalRadixSaved = 0;
    int32_t IOWindowState = 0;
    int32_t IOTreePaneWidth = 0;
    bool ViewOptionsRead = false;  // an "OptWin Status" line was read
    std::string LoadDirectory;     // cp932, without a line end
    std::string KeptOptionText;    // the %OPT lines as read, CR LF at the end; "" none
    std::string KeptProjectText;   // the %PRJ text as read; "" none
    ProjectHooks Hooks;
};

ProjectState& Project();

}  // namespace orv
