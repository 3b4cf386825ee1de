// The Session record: one member per module state. Modules include this only
// where they touch another module's state; their own headers declare accessors.
#pragma once

#include "views/code/code_area_state.h"
#include "engine/console/progress_state.h"
#include "engine/host/api/progress_verbs.h"
#include "engine/console/format_state.h"
#include "engine/console/input_state.h"
#include "engine/console/screen_state.h"
#include "engine/error_state.h"
#include "engine/host/host_state.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/command_line_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup_options.h"
#include "engine/session.h"
#include "program/expr/expr_state.h"
#include "program/loader_state.h"
#include "program/symbols/symbol_state.h"
#include "program/values/value_display_state.h"
#include "target/config_state.h"
#include "target/disasm/disasm_session.h"
#include "target/flash/flash_state.h"
#include "target/memory/memory_state.h"
#include "target/probe/probe_state.h"
#include "target/registers/register_state.h"
#include "target/run/breakpoint_state.h"
#include "target/run/run_state.h"
#include "target/stack/stack_state.h"
#include "ioview/io_state.h"
#include "target/trace/trace_state.h"
#include "target/memfiles/memfile_state.h"
#include "target/settings/option_dialog_service.h"
#include "target/settings/settings_state.h"
#include "program/values/watch_service.h"
#include "program/watch/watch_state.h"
#include "views/frame/project_state.h"
#include "views/frame/window_side_state.h"
#include "views/inspect/inspect_state.h"
#include "views/dialogs/dialog_state.h"
#include "engine/host/window_hooks.h"
#include "target/memory/flash_routing.h"
#include "target/probe/probe_settings_hooks.h"
#include "target/trace/trace_hooks.h"

namespace orv {

struct Session {
    // Module states are added here as the modules are built, e.g.
    //   RuntimeState runtime;   (engine/host/runtime_state.h)
    int placeholder_ = 0;
    InterpState interp;
    StartupOptions options;
    ScreenState screen;
    ExprState expr;
    InputState input;
    CommandLineState cmdline;
    SymbolState symbols;
    LoaderState loader;
    DisasmState disasm;
    ProbeState probe;
    MemoryState memory;
    TargetConfigState config;
    RegisterState registers;
    BreakpointState breakpoints;
    RunControlState run;
    CodeAreaState codearea;
    SyscallState syscalls;
    ValueDisplayState display;
    StackWalkState stack;
    IoViewState ioview;
    TraceState trace;
    MemFileState memfiles;
    FlashState flashState;
    ProjectState project;
    WindowSideState windows;
    views::InspectWindowsState inspect;
    SettingsState settings;
    ProgressState progress;
    DialogState dialogs;
    // Modules that are optional or arrive separately plug in here, filled in
    // the composition root (InstallCoreModules); each default is the
    // debugger without the module.
    WatchListService watchList;
    FlashRouting flash;
    FlashProgressView flashProgress;
    ProgressDialogService progressDialog;
    TraceHooks traceHooks;
    ProbeSettingsHooks probeSettings;
    WindowHooks windowHooks;
    PluginHooks plugin;
    OptionDialogService optionDialog;
    WatchState watch;
    ErrorState errors;
    FormatState format;
    HostState host;
    RuntimeState runtime;   // last: destroyed first, while the others still stand
};

}  // namespace orv
