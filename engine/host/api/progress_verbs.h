// The progress display of long transfers as a window side sees it: the
// dialog it lends the display, the Esc on that dialog, and whether a
// transfer with the dialog is under way (every debugger window is inert
// then). A host without a dialog (the text-mode program) leaves the service
// empty and transfers show their percentage on the console.
#pragma once

#include <functional>
#include <string_view>

namespace orv {

// Every call comes on the host's stack.
struct ProgressDialogService {
    // Opens the dialog over the frame, titled title (cp932); false when it
    // cannot be made. Empty: this host has no dialog.
    std::function<bool(std::string_view title)> open;
    // The bar at percent and text (cp932) in the label.
    std::function<void(int percent, std::string_view text)> show;
    // One bounded pass over the host's pending events.
    std::function<void()> pump;
    // Closes the dialog, letting the host's events run for a moment so the
    // frame repaints what it covered.
    std::function<void()> close;
};

// Hands the current session the host's dialog.
void SetProgressDialogService(ProgressDialogService service);
// The Esc on the dialog's bar: the transfer stops at its next progress call.
void CancelProgress();
// True while a transfer shows its progress in the dialog.
bool ProgressDialogShown();

}  // namespace orv
