// The probe settings (access-break events, trace trigger, trace mode, CPU
// environment, emulation ROM) as the commands and menus reach them. The
// settings module fills in one routine per setting when it is part of the
// build; a setting without its routine answers the command error.
#pragma once

#include <array>

namespace orv {

enum ProbeSetting : int {
    SettingAccessBreak = 0,  // BH
    SettingTrigger = 1,      // TRG
    SettingTraceMode = 2,    // TRC
    SettingEnvironment = 3,  // ENV
    SettingRom = 4,          // ROM
    kProbeSettingCount = 5,
};

// Modes of a setting's routine: 3 the command (arguments at ScanPointer,
// the settings listed afterwards), 4 the settings dialog.
inline constexpr int kSettingModeCommand = 3;
inline constexpr int kSettingModeDialog = 4;

struct ProbeSettingsService {
    std::array<void (*)(int mode), kProbeSettingCount> routine{};
};

}  // namespace orv
