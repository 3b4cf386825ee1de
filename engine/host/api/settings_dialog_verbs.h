// The probe settings dialogs the main menu opens: each is the dialog its
// command (TRC, TRG, ROM, ENV) shows when given no arguments.
#pragma once

namespace orv {

enum class ProbeSettingsDialog { TraceMode, TraceAddress, EmulationRom, CpuEnvironment };

// Runs the dialog on the host's stack and sends what was chosen to the
// probe; true on OK. A probe error leaves its message pending for the
// heartbeat's box.
bool OpenProbeSettingsDialog(ProbeSettingsDialog which);

}  // namespace orv
