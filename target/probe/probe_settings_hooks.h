// What the probe layer asks of the probe settings (event settings, the
// probe interface option) while the probe starts. The settings module
// fills it in the composition root; the defaults change nothing.
#pragma once

#include <functional>

namespace orv {

struct ProbeSettingsHooks {
    // Clear the event settings and read the emulation-memory information.
    std::function<void()> resetEventSettings = [] {};
    // Re-read the -ZEL start-up option into Options().ProbeInterface before
    // the probe is opened.
    std::function<void()> probeInterfaceOption = [] {};
};

}  // namespace orv
