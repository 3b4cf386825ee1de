// The window side's state shared by every debugger window and the frame:
// which window was activated last, the status hint it asks for, whether the
// windows exist or are going, and the few services an optional module hands
// to the frame.
#pragma once

#include <cstdint>
#include <functional>

namespace orv {

// At most this many Inspect windows are open at once.
inline constexpr int kMaxInspectWindows = 21;

// ProgressMode while a modal progress dialog runs: every debugger window is
// inert meanwhile.
inline constexpr int kProgressModal = 2;

// Status hint codes: 0x4000 plus the hint line (string 700 + number).
inline constexpr uint16_t kHintLineBase = 0x4000;

// What the flash sector buffer tells the frame when the program closes.
// Empty until the flash module is plugged in: nothing is dirty then.
struct FlashCloseHooks {
    std::function<bool()> BufferDirty;
    std::function<void()> ReleaseBuffers;
};

struct WindowSideState {
    int ActiveChildKind = -1;        // kind of the window activated last; -1 none yet
    uint16_t StatusHintCode = 0;
    uint32_t LastPopupTime = 0;      // heartbeat tick of the last popup menu
    uint32_t HeartbeatTicks = 0;
    bool GuiReady = false;           // the debugger windows exist
    bool WindowsClosing = false;     // a debugger window other than Inspect has gone
    int ProgressMode = 0;
    bool InspectOpening = false;     // an Inspect window is being opened
    int ReactivateKind = 0;          // kind + 1 of a window to activate again; 0 none
    // The event loop has gone idle since the engine's busy state last
    // changed: the heartbeat may show boxes and give time slices.
    bool IdlePass = false;
    // A text search runs: heartbeat ticks are only counted meanwhile.
    bool Searching = false;
    uint32_t SearchTicks = 0;
    FlashCloseHooks Flash;
};

WindowSideState& WindowSide();

}  // namespace orv
