// The probe settings: access-break events (BH), the trace trigger (TRG), the
// trace mode (TRC), the CPU environment (ENV) and the emulation-ROM areas
// (ROM). Each setting is one item callback that serves the typed command
// (mode 3), the settings dialog (mode 4) and its own items (modes 0-2).
#pragma once

#include <cstdint>
#include <string>

#include "target/settings/option_item.h"

namespace orv {

// Modes of AccessBreakCommand beside the common ones.
inline constexpr int kBreakModeList = 5;       // datum: 0xFFFF all with the header, else event index
inline constexpr int kBreakModeOperation = 6;  // control id: operation, datum: event index (0xFFFF all)
// TraceAddressCommand mode 6: send the committed trigger.
inline constexpr int kTriggerModeSend = 6;

uint16_t AccessBreakCommand(OptionDialogPort* window, uint16_t controlId, int mode, uintptr_t datum);
uint16_t TraceAddressCommand(OptionDialogPort* window, uint16_t controlId, int mode, uintptr_t datum);
uint16_t TraceModeCommand(OptionDialogPort* window, uint16_t controlId, int mode, uintptr_t datum);
uint16_t CpuEnvironmentCommand(OptionDialogPort* window, uint16_t controlId, int mode, uintptr_t datum);
uint16_t EmulationRomCommand(OptionDialogPort* window, uint16_t controlId, int mode, uintptr_t datum);

// The command handlers.
void BhCommand();
void TrgCommand();
void TrcCommand();
void EnvCommand();
void RomCommand();

// The access-break lines of the Break window: the number of events, and
// one event's line (with its symbol) or the header.
int AccessBreakEventCount();
std::string AccessBreakLine(int event, bool withSymbol);
// The Break window's lines behind the breakpoints: 0 the section's header,
// then one line per event.
std::string AccessBreakWindowLine(int index);

// Before every go: the trace trigger and the enabled access-break events
// go to the probe.
void SendEventSettings();

// When the probe starts: events and trigger cleared, the emulation-memory
// information read. Gives the probe status.
int32_t ResetEventSettings();
// Before the probe opens: -ZEL<n> of the start-up options into
// Options().ProbeInterface. 0 ok, 1 malformed, -1 a token without "-".
int ProbeInterfaceOption();

}  // namespace orv
