#include "engine/host/api/core_modules.h"

#include "views/code/code_area.h"
#include "engine/console/input_poll.h"
#include "engine/console/progress.h"
#include "engine/host/trapped_request.h"
#include "engine/interp/interp_hooks.h"
#include "engine/session_state.h"
#include "program/symbols/user_symbols.h"
#include "program/watch/watch_list.h"
#include "target/flash/flash_module.h"
#include "target/memory/trapped_change_data.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "target/settings/probe_settings.h"
#include "target/trace/history_access.h"
#include "target/settings/register_dialog.h"
#include "target/target_config.h"

namespace orv {

void InstallCoreModules(Session& session) {
    // The engine's answer to the shutdown key: save the state file and park.
    session.runtime.ShutdownCommand = [] { ShutdownCommand(); };

    // The core's modules wired into the interpreter, the evaluator and the
    // key maps.
    InstallMacroFlow();
    InstallUserSymbolHooks();
    InstallTargetHooks();
    InstallCodeAreaHooks();
    session.memory.RunControl = {&TargetRunning, &PauseTargetForAccess, &ResumeTargetAfterAccess};
    session.probeSettings.resetEventSettings = [] { ResetEventSettings(); };
    session.probeSettings.probeInterfaceOption = [] { ProbeInterfaceOption(); };
    // The Break window lists the access-break events behind the breakpoints.
    SetAccessBreakLines(&AccessBreakWindowLine, &AccessBreakEventCount);
    // The register dialog runs over the option engine, whose dialog the
    // host provides (session.optionDialog).
    session.windowHooks.registerDialog = [](std::string_view caption, int index) {
        return RunRegisterDialog(caption, index);
    };
    // Flash areas and the sector buffer (session.flash).
    InstallFlashModule(session);
    // Flash texts reach the progress display; its dialog is the host's
    // (session.progressDialog).
    session.flashProgress.intoOpenDialog = &FlashTextIntoDialog;
    session.flashProgress.sectorRead = &FlashReadDialog;
    // The Memory window's data change, the History window's trace toggle.
    SetTrappedAction(TrappedChangeData, &TrappedChangeDataAction);
    SetTrappedAction(TrappedTraceToggle, &TrappedTraceToggleAction);
    // A probe start leaves a new trace for the History window.
    session.traceHooks.historyRebuild = [] { S().run.HistoryChanged = true; };
    session.watchList.removeAll = WatchRemoveAll;
    // The code window's word and the window side's text; the caller reports
    // a refusal in its own way.
    session.watchList.add = [](const std::string& text) { return WatchAdd(kWatchFromText, text); };

    // Optional modules fill their members here when this build carries
    // them; the rest keep the defaults of a debugger without them:
    //   session.traceHooks     the trace history (TraceHooks)
    //   session.windowHooks    window services (WindowHooks): the host fills them
    //   session.plugin         plug-in notifications (PluginHooks): the host fills them
    //   session.optionDialog   the settings dialog (OptionDialogService): the host fills it
}

}  // namespace orv
