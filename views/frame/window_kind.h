// The debugger's window kinds: one window per kind in the frame's window
// table (the Inspect entry holds the newest of the open Inspect windows).
// The layout table adds two records behind them, the frame and the MDI client.
#pragma once

namespace orv {

enum WindowKind : int {
    kWindowWatch = 0,
    kWindowMemory = 1,
    kWindowRegister = 2,
    kWindowStack = 3,
    kWindowLocal = 4,
    kWindowBacktrace = 5,
    kWindowBreak = 6,
    kWindowMemo = 7,
    kWindowHistory = 8,
    kWindowInspect = 9,
    kWindowIO = 10,
    kWindowCommand = 11,
    kWindowCode = 12,
    kWindowCode1 = 13,
};

inline constexpr int kWindowKindCount = 14;

// Layout records behind the window kinds.
inline constexpr int kLayoutFrame = 14;
inline constexpr int kLayoutClient = 15;
inline constexpr int kLayoutRecordCount = 16;

// Highest stacking position (the top window); 0 means never placed.
inline constexpr int kTopStackingPosition = 13;

}  // namespace orv
