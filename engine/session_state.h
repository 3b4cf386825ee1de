// The Session record: one member per module state. Modules include this only
// where they touch another module's state; their own headers declare accessors.
#pragma once

#include "engine/session.h"
#include "engine/interp_state.h"
#include "engine/screen_state.h"
#include "engine/input_state.h"
#include "engine/command_line_state.h"

namespace orv {

struct Session {
    // Module states are added here as the modules are built, e.g.
    //   RuntimeState runtime;   (engine/runtime_state.h)
    int placeholder_ = 0;
    InterpState interp;
    ScreenState screen;
    InputState input;
    CommandLineState cmdline;
};

}  // namespace orv
