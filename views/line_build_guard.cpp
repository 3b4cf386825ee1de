/*
 * Copies the engine's scanner, error, console, screen region, expression and display state on
 * construction, turns console output away from the current window and capture, and writes the copy
 * back on destruction. The guard works by scope: the line building must run while it lives. Nested
 * guards unwind in order, because each one puts back what it found.
 */
#include "views/line_build_guard.h"

#include <string>

#include "engine/errors.h"
#include "engine/session_state.h"

namespace orv::views {

// The constructor fills this by position, so the order of the fields must match the order of its
// initializer. Pointers are copied as addresses only, so the text and buffers behind them must
// outlive the guard.
struct LineBuildGuard::Saved {
    const char* scanPointer;
    uint16_t errorFlag;
    uint16_t pendingMessage;
    uint16_t radix;
    uint16_t consoleToWindow;
    void (*windowCaptureSink)(int);
    char* outputCapture;
    uint16_t outputCaptureCount;
    uint16_t currentRegion;
    uint16_t regionFirstRow;
    uint16_t regionEndRow;
    uint32_t exprValidFrom;
    uint32_t exprValidTo;
    int exprMode;
    const char* exprCursor;
    const char* exprEnd;
    uint32_t exprScope;
    ValueDisplayState display;
};

LineBuildGuard::LineBuildGuard() {
    const InterpState& in = S().interp;
    const ScreenState& sc = S().screen;
    const ExprState& ex = S().expr;
    saved_ = std::make_unique<Saved>(Saved{in.ScanPointer, ErrorFlag(), PendingMessage(), in.Radix,
                                           in.ConsoleToWindow, in.WindowCaptureSink, in.OutputCapture,
                                           in.OutputCaptureCount, sc.CurrentRegion, sc.RegionFirstRow,
                                           sc.RegionEndRow, ex.ExprValidFrom, ex.ExprValidTo, ex.ExprMode,
                                           ex.ExprCursor, ex.ExprEnd, ex.ExprScope, Display()});
    // The builders' text goes into their own line buffers, never into the
    // window or capture a command prints to.
    InterpState& out = S().interp;
    out.ConsoleToWindow = 0;
    out.OutputCapture = nullptr;
    out.OutputCaptureCount = 0;
}

LineBuildGuard::~LineBuildGuard() {
    InterpState& in = S().interp;
    ScreenState& sc = S().screen;
    ExprState& ex = S().expr;
    const Saved& s = *saved_;
    in.ScanPointer = s.scanPointer;
    // Both accessors return references to the live state, so an error or message raised while
    // lines were built is overwritten here.
    ErrorFlag() = s.errorFlag;
    PendingMessage() = s.pendingMessage;
    in.Radix = s.radix;
    in.ConsoleToWindow = s.consoleToWindow;
    in.WindowCaptureSink = s.windowCaptureSink;
    in.OutputCapture = s.outputCapture;
    in.OutputCaptureCount = s.outputCaptureCount;
    sc.CurrentRegion = s.currentRegion;
    sc.RegionFirstRow = s.regionFirstRow;
    sc.RegionEndRow = s.regionEndRow;
    ex.ExprValidFrom = s.exprValidFrom;
    ex.ExprValidTo = s.exprValidTo;
    ex.ExprMode = s.exprMode;
    ex.ExprCursor = s.exprCursor;
    ex.ExprEnd = s.exprEnd;
    ex.ExprScope = s.exprScope;
    Display() = s.display;
}

}  // namespace orv::views
