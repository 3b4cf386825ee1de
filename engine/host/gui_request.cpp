/*
 * Maps a request code to the spelling of its enumerator through one switch, keeping no state and
 * calling nothing else.
 */
#include "engine/host/gui_request.h"

namespace orv {

// Each result is a string literal, so it is never null, stays valid for the whole run and must not
// be freed.
const char* GuiRequestName(int code) {
    // The switch is over a plain int, not the enum, so compilers do not warn about a missing
    // enumerator: a new request code needs its case added here by hand.
    switch (code) {
    case GuiReqInspect: return "GuiReqInspect";
    case GuiReqModuleDialog: return "GuiReqModuleDialog";
    case GuiReqFind: return "GuiReqFind";
    case GuiReqScrollLine: return "GuiReqScrollLine";
    case GuiReqRefreshWindows: return "GuiReqRefreshWindows";
    case GuiReqRefreshBreak: return "GuiReqRefreshBreak";
    case GuiReqSwitchCodeWindow: return "GuiReqSwitchCodeWindow";
    case GuiReqAskCodeWindow: return "GuiReqAskCodeWindow";
    case GuiReqShowWatch: return "GuiReqShowWatch";
    case GuiReqMessageBox: return "GuiReqMessageBox";
    case GuiReqListDialog: return "GuiReqListDialog";
    case GuiReqKeyHints: return "GuiReqKeyHints";
    case GuiReqHelp: return "GuiReqHelp";
    case GuiReqPaste: return "GuiReqPaste";
    case GuiReqPageCopy: return "GuiReqPageCopy";
    case GuiReqNextWindow: return "GuiReqNextWindow";
    case GuiReqOptionsDialog: return "GuiReqOptionsDialog";
    case GuiReqCopyMessage: return "GuiReqCopyMessage";
    case GuiReqMaximize: return "GuiReqMaximize";
    case GuiReqResetCodeWindows: return "GuiReqResetCodeWindows";
    case GuiReqScrollBar: return "GuiReqScrollBar";
    case GuiReqLineDialog: return "GuiReqLineDialog";
    case GuiReqRestoreLayout: return "GuiReqRestoreLayout";
    case GuiReqShowPc: return "GuiReqShowPc";
    case GuiReqRefreshHistory: return "GuiReqRefreshHistory";
    case GuiReqActivateWindow: return "GuiReqActivateWindow";
    case GuiReqCloseFrame: return "GuiReqCloseFrame";
    // GuiReqNone (0) has no case and lands here too, like the gaps 3, 25 and 29 to 99.
    default: return "";
    }
}

}  // namespace orv
