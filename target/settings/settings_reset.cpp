// The settings' part of the probe start, and the probe interface option
// read again before the probe opens.
#include <algorithm>
#include <cctype>
#include <string>

#include "engine/console/input_state.h"
#include "engine/errors.h"
#include "engine/interp/startup_options.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_wrappers.h"
#include "target/registers/register_table.h"
#include "target/settings/probe_settings.h"
#include "target/settings/settings_common.h"
#include "target/settings/settings_state.h"

namespace orv {

namespace {

// The record has a size code per unit from offset 36 and a flag byte per
// unit (every second byte) from offset 68: it describes at most 8 units.
constexpr uint16_t kMaxEmemUnits = (ZEL_EMEM_SIZE - ZEL_EMEM_FLAGS) / 2;

}  // namespace

int32_t ResetEventSettings() {
    SettingsState& s = Settings();
    s.Events.fill(EventBlock{});
    s.EventCount = 0;
    s.Events[kTriggerBlock].numberOrKind1 = ZEL_DT_IR;
    s.Events[kTriggerBlock].operationOrKind2 = ZEL_DT_IR;
    RegisterWindowLayout();
    s.EmemInfo.fill(0);
    const int32_t rc =
        ProbeCheck(WZelGetDataEx(SettingsProbeHandle(), ZEL_DATA_EMEM_INFO, s.EmemInfo.data(), ZEL_EMEM_SIZE));
    // A count beyond what the record holds would read past it.
    s.EmemUnits = rc == 0 ? std::min(zel_get16(s.EmemInfo.data(), ZEL_EMEM_COUNT), kMaxEmemUnits) : 0;
    return rc;
}

int ProbeInterfaceOption() {
    const std::string scratch = Input().SharedTextBuffer;
    const char* p = scratch.c_str();
    for (;;) {
        while (*p != 0 && static_cast<unsigned char>(*p) <= 32) ++p;
        if (*p == 0) return 0;
        if (*p != '-') return -1;
        ++p;
        if (std::toupper(static_cast<unsigned char>(*p)) == 'Z') {
            if (std::toupper(static_cast<unsigned char>(p[1])) != 'E' ||
                std::toupper(static_cast<unsigned char>(p[2])) != 'L') {
                ErrorFlag() = 1;
                return 1;
            }
            p += 3;
            uint32_t n = 0;
            while (*p >= '0' && *p <= '9') n = n * 10 + static_cast<uint32_t>(*p++ - '0');
            Options().ProbeInterface = n > 3 ? 0 : n;
        }
        while (*p != 0 && *p != '-') ++p;
    }
}

}  // namespace orv
