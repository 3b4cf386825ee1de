// Access-break events: what the probe plants for a ZelSetBreakpoint of kind
// 6 + n, and the check of every data access against them.
#include "simulator.h"
#include "zel.h"

namespace zelsim {

bool AccessEvent::matches(const V830Access& a) const {
    if (!armed || io != a.io || !(directions & (a.write ? 2u : 1u))) return false;
    // The access touches a byte of the event's address range.
    const uint64_t first = a.address, last = uint64_t{a.address} + a.size - 1;
    if (last < address || first > end) return false;
    return !data || ((a.value ^ value) & mask) == 0;
}

int32_t Simulator::setEvent(const uint8_t* spec, unsigned n) {
    // The unit type decides how many events there are and what they can do.
    if (n >= unit_.events) return ZEL_E_EVENT_UNIT;
    const unsigned flags = zel_get16(spec, ZEL_BP_SPACE);
    if (flags & ~(ZEL_BPF_IO | ZEL_BPF_READ | ZEL_BPF_WRITE | ZEL_BPF_RANGE | ZEL_BPF_DATA))
        return ZEL_E_BAD_PARAMETER;
    if ((flags & (ZEL_BPF_READ | ZEL_BPF_WRITE)) && !unit_.event_directions) return ZEL_E_EVENT_UNIT;
    if ((flags & (ZEL_BPF_RANGE | ZEL_BPF_DATA)) && !unit_.event_ranges) return ZEL_E_EVENT_UNIT;

    AccessEvent e;
    e.armed = true;
    e.io = (flags & ZEL_BPF_IO) != 0;
    e.address = zel_get32(spec, ZEL_BP_ADDRESS);
    e.end = e.address;
    // Neither or both direction bits: any access.
    const unsigned dirs = (flags & ZEL_BPF_READ ? 1u : 0u) | (flags & ZEL_BPF_WRITE ? 2u : 0u);
    e.directions = static_cast<uint8_t>(dirs == 0 ? 3 : dirs);
    // The longer record's fields are read only when its flags say they are there.
    if (flags & ZEL_BPF_RANGE) {
        e.end = zel_get32(spec, ZEL_BP_END);
        if (e.end < e.address) return ZEL_E_BAD_PARAMETER;
    }
    if (flags & ZEL_BPF_DATA) {
        e.data = true;
        e.value = zel_get32(spec, ZEL_BP_DATA);
        e.mask = zel_get32(spec, ZEL_BP_MASK);
    }
    events_[n] = e;
    updateObservation();
    return ZEL_OK;
}

bool Simulator::dataAccess(const V830Access& a) {
    for (unsigned n = 0; n < events_.size(); ++n) {
        if (!events_[n].matches(a)) continue;
        // The lowest event wins; the run stops after this instruction.
        if (observer_cause_ == 0) observer_cause_ = ZEL_CAUSE_EVENT0 + n;
        return true;
    }
    return false;
}

}  // namespace zelsim
