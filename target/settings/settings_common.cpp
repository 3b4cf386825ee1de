/*
 * Gives the settings one way to report, ask and refresh, whether a typed command or a dialog is
 * running. SettingsInEngine picks the path: inside the engine, requests are posted and the
 * coroutine yields to the window side; outside it, the status line or a message box is used
 * directly.
 */
#include "target/settings/settings_common.h"

#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/host_services.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "target/settings/settings_state.h"

namespace orv {

SettingsState& Settings() { return S().settings; }

uint32_t SettingsProbeHandle() { return Probe().ProbeHandle; }

bool SettingsInEngine() { return Runtime().InInterpreter != 0 && OnInterpreterStack(); }

void SettingsRefreshBreakWindow() {
    if (!SettingsInEngine()) return;
    // The request and its cleared arguments must be in place before the yield, which hands control
    // to the window side.
    Runtime().Args.Clear();
    Runtime().GuiRequest = GuiReqRefreshBreak;
    YieldToGui();
}

void SettingsReportError(int engineMessage, int dialogMessage) {
    if (SettingsInEngine()) {
        ReportError(engineMessage);
        return;
    }
    SetPreparedText(MessageString(dialogMessage));
    ReportErrorClass(kPreparedCode, ErrClassString);
}

bool SettingsAskYesNo(int message) {
    if (SettingsInEngine()) {
        // The window side asks while the command state says a question is out.
        auto& in = Interp();
        const uint16_t saved = in.CommandState;
        SetMessageText(MessageString(message));
        in.CommandState = 2;
        Runtime().GuiRequest = GuiReqMessageBox;
        YieldToGui();
        // The answer comes back in CommandState, where 4 means No and other values count as Yes,
        // so it is read before the saved state is restored.
        const bool yes = in.CommandState != 4;
        in.CommandState = saved;
        return yes;
    }
    const std::string text(MessageString(message));
    size_t from = text.find_first_not_of("\n ");
    return ShowMessageBox(from == std::string::npos ? "" : text.substr(from), "ORVANTE", MbYesNo | MbIconInformation) !=
           MbAnswerNo;
}

}  // namespace orv
