// What the rest of the debugger asks of the trace history: a rebuild after
// the target side started again. The history's module fills it in the
// composition root; without it nothing is kept.
#pragma once

#include <functional>

namespace orv {

struct TraceHooks {
    std::function<void()> historyRebuild = [] {};
};

}  // namespace orv
