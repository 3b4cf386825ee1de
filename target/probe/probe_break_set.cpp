/*
 * Counts who needs each planted break: the probe is called for the first share taken at an address
 * and for the last one let go, and shares in between change only the session's map.
 */
#include "target/probe/probe_break_set.h"

#include "engine/session_state.h"
#include "target/probe/probe_layer.h"

namespace orv {

BreakpointState& Breaks() { return S().breakpoints; }

int32_t ProbeBreakAcquire(uint32_t address, BreakOwner owner) {
    auto& breaks = Breaks().ProbeBreaks;
    auto it = breaks.find(address);
    // An entry without owners counts as absent, so the probe is asked again.
    if (it == breaks.end() || !it->second.Any()) {
        const int32_t rc = ProbeSetBreak(address);
        if (rc != 0) return rc;
        it = breaks.try_emplace(address).first;
    }
    ProbeBreakOwners& o = it->second;
    switch (owner) {
    case BreakOwner::User: ++o.User; break;
    case BreakOwner::Temporary: ++o.Temporary; break;
    case BreakOwner::Hook: o.Hook = true; break;
    }
    return 0;
}

int32_t ProbeBreakRelease(uint32_t address, BreakOwner owner) {
    auto& breaks = Breaks().ProbeBreaks;
    auto it = breaks.find(address);
    if (it == breaks.end()) return 0;
    ProbeBreakOwners& o = it->second;
    switch (owner) {
    case BreakOwner::User:
        if (o.User == 0) return 0;
        --o.User;
        break;
    case BreakOwner::Temporary:
        if (o.Temporary == 0) return 0;
        --o.Temporary;
        break;
    case BreakOwner::Hook:
        // The hook's share is a flag, not a count: taken twice, it is gone after one release.
        if (!o.Hook) return 0;
        o.Hook = false;
        break;
    }
    if (o.Any()) return 0;
    // Forgotten even when the removal fails, so the next acquire plants the break anew.
    breaks.erase(it);
    return ProbeRemoveBreak(address);
}

bool ProbeBreakPlanted(uint32_t address) {
    const auto& breaks = Breaks().ProbeBreaks;
    auto it = breaks.find(address);
    return it != breaks.end() && it->second.Any();
}

void ProbeBreakForgetAll() { Breaks().ProbeBreaks.clear(); }

}  // namespace orv
