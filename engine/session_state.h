// The Session record: one member per module state. Modules include this only
// where they touch another module's state; their own headers declare accessors.
#pragma once

#include "engine/session.h"

namespace orv {

struct Session {
    // Module states are added here as the modules are built, e.g.
    //   RuntimeState runtime;   (engine/runtime_state.h)
    int placeholder_ = 0;
};

}  // namespace orv
