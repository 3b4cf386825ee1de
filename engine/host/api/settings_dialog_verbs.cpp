/*
 * Maps each dialog choice to its command callback and runs that through RunEngineAction, which
 * must have finished before the captured result is read.
 */
#include "engine/host/api/settings_dialog_verbs.h"

#include "engine/host/coroutine.h"
#include "target/settings/option_item.h"
#include "target/settings/probe_settings.h"

namespace orv {

bool OpenProbeSettingsDialog(ProbeSettingsDialog which) {
    ItemCallback command = nullptr;
    switch (which) {
    case ProbeSettingsDialog::TraceMode: command = TraceModeCommand; break;
    case ProbeSettingsDialog::TraceAddress: command = TraceAddressCommand; break;
    case ProbeSettingsDialog::EmulationRom: command = EmulationRomCommand; break;
    case ProbeSettingsDialog::CpuEnvironment: command = CpuEnvironmentCommand; break;
    }
    uint16_t result = 0;
    RunEngineAction([&] { result = command(nullptr, 0, kOptDialog, 0); });
    // The result starts at 0, so a command that ends without giving 1 counts as not confirmed.
    return result == 1;
}

}  // namespace orv
