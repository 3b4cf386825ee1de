// The dialogs of the Inspect and Break windows: the range (101) and value
// (102) of an Inspect window and a new breakpoint (116). Small text dialogs
// run through the frame's dialog service; a text the window or the engine
// refuses keeps the dialog open.
#pragma once

#include <functional>
#include <string>

namespace orv::ui {

class VQ_Frame;

// Takes the typed text (cp932); false refuses it.
using AcceptDialogText = std::function<bool(const std::string& text)>;

// One combo box named "text" with the initial text; true when a text was
// taken, false on Cancel.
bool AskDialogText(VQ_Frame& frame, int dialogId, const char* utf8Title, const std::string& initial,
                   const AcceptDialogText& accept);

// Address, pass count and command ("address", "count", "command") set as
// "address,count[,command]" by the engine's BP; true when it was set.
bool AskBreakpointEntry(VQ_Frame& frame);

}  // namespace orv::ui
