// BH: up to four hardware access-break events, planted in the probe as
// events 0 to 3 in the order they were defined.
#include <string>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "program/symbols/symbol_lookup.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_wrappers.h"
#include "target/settings/option_engine.h"
#include "target/settings/probe_settings.h"
#include "target/settings/settings_common.h"
#include "target/settings/settings_state.h"
#include "zel.h"

namespace orv {

namespace {

constexpr int kBreakDialog = 130;
constexpr int kBreakHelp = 35;

// The probe's record of event n.
void BreakSpec(uint8_t* spec, int n, const EventBlock& b) {
    // The index in the table is also the event's identity in the probe: entry 2 is planted as
    // ZEL_BP_KIND_EVENT0 + 2. An entry that moves in the table therefore has to be removed and
    // planted again.
    zel_put16(spec, ZEL_BP_KIND, static_cast<uint16_t>(ZEL_BP_KIND_EVENT0 + n));
    zel_put16(spec, ZEL_BP_SPACE, b.space == 0 ? ZEL_BPF_IO : 0);
    zel_put32(spec, ZEL_BP_ADDRESS, b.address);
}

int32_t PlantEvent(int n) {
    uint8_t spec[ZEL_BP_SIZE] = {};
    BreakSpec(spec, n, Settings().Events[n]);
    return ProbeCheck(WZelSetBreakpoint(SettingsProbeHandle(), spec));
}

// The record is rebuilt from the table, so this has to run while the entry still holds the values
// it was planted with.
int32_t RemoveEvent(int n) {
    uint8_t spec[ZEL_BP_SIZE] = {};
    BreakSpec(spec, n, Settings().Events[n]);
    return ProbeCheck(WZelRemoveBreakPoint(SettingsProbeHandle(), spec));
}

// Mode 6: one operation on event n, or on every event. 1 success, 0 failure.
int EventOperation(uint16_t n, uint16_t operation) {
    SettingsState& s = Settings();
    if (n == kAllEvents) {
        if (operation == kOpDelete) {
            int ok = 1;
            // The probe's events go first, because RemoveEvent reads the blocks that the next loop
            // clears. A failed removal is remembered in the result, but the table is emptied all
            // the same.
            for (int i = 0; i < s.EventCount; ++i)
                if (s.Events[i].state == kEventEnabled && RemoveEvent(i) != 0) ok = 0;
            for (int i = 0; i < kMaxAccessBreaks; ++i) s.Events[i] = EventBlock{};
            s.EventCount = 0;
            return ok;
        }
        // One failure does not end the loop: the remaining events are still handled, and the
        // result is 0 if at least one of them failed.
        int ok = 1;
        for (int i = 0; i < s.EventCount; ++i)
            if (!EventOperation(static_cast<uint16_t>(i), operation)) ok = 0;
        return ok;
    }
    // Only defined events can be acted on: anything past the count is an
    // empty block, and deleting it would drive the count below zero.
    if (n >= s.EventCount) {
        SettingsReportError(msg::kBadData, msg::kBadData);
        return 0;
    }
    EventBlock& b = s.Events[n];
    switch (operation) {
    case kOpPlant:
        // A disabled event has nothing to plant and counts as success. The state stays as it is,
        // so kOpPlant can send the whole table to the probe again.
        return b.state != kEventEnabled || PlantEvent(n) == 0;
    case kOpRemove:
        return b.state != kEventEnabled || RemoveEvent(n) == 0;
    case kEventEnabled: {
        // An event already enabled is planted once more. If the probe refuses it now, the state
        // remains enabled and the result is 0.
        if (b.state == kEventEnabled) return PlantEvent(n) == 0;
        // The state is set first and taken back below when planting fails, so that a refused event
        // is listed with D.
        b.state = kEventEnabled;
        if (PlantEvent(n) == 0) return 1;
        b.state = kEventDisabled;   // the probe refused it: it is not armed
        return 0;
    }
    case kEventDisabled: {
        const int ok = b.state != kEventEnabled || RemoveEvent(n) == 0;
        // The event is marked disabled even when the probe failed to remove it; the failure shows
        // in the result.
        b.state = kEventDisabled;
        return ok;
    }
    case kOpDelete: {
        int ok = 1;
        // Deleting shifts the later entries down and so changes their event numbers in the probe.
        // With entries 0, 1 and 2 and n = 0, old 1 becomes 0 and old 2 becomes 1. All enabled
        // events are therefore removed under their old numbers, the table is closed up, and the
        // rest are planted under the new ones.
        for (int i = 0; i < s.EventCount; ++i)
            if (s.Events[i].state == kEventEnabled && RemoveEvent(i) != 0) ok = 0;
        for (int i = n; i + 1 < s.EventCount; ++i) s.Events[i] = s.Events[i + 1];
        --s.EventCount;
        s.Events[s.EventCount] = EventBlock{};
        for (int i = 0; i < s.EventCount; ++i)
            if (s.Events[i].state == kEventEnabled && PlantEvent(i) != 0) ok = 0;
        return ok;
    }
    case kOpToggle:
        return EventOperation(n, b.state == kEventEnabled ? kEventDisabled : kEventEnabled);
    default:
        return 0;
    }
}

// The OK item: add the working copy as a new event, or run its operation.
int ApplyWorkingCopy(EventBlock& w) {
    SettingsState& s = Settings();
    // BindItems presets kOpAdd, so another value here means that E, D or C was chosen. If no event
    // was chosen with it, the number is still EventCount, which EventOperation refuses.
    if (w.operationOrKind2 != kOpAdd) return EventOperation(w.numberOrKind1, w.operationOrKind2);
    if (s.EventCount >= kMaxAccessBreaks) {
        SettingsReportError(msg::kTooManyAccessBreaks, msg::kTooManyAccessBreaksText);
        return 0;
    }
    const int n = s.EventCount;
    w.state = kEventEnabled;
    // The entry is stored before planting because PlantEvent takes its values from the table. The
    // count goes up after the probe has accepted it, so a refused event stays out of the listing.
    s.Events[n] = w;
    // An event the probe refused is not counted: it would be listed as armed.
    if (PlantEvent(n) != 0) {
        s.Events[n] = EventBlock{};
        return 0;
    }
    ++s.EventCount;
    return 1;
}

void BindItems() {
    SettingsState& s = Settings();
    EventBlock& w = s.BreakWork;
    // The items below point into this shared working copy, so it is reset for each command or
    // dialog; otherwise a choice from the last one would carry over.
    w = EventBlock{};
    w.numberOrKind1 = s.EventCount;
    w.operationOrKind2 = kOpAdd;
    // The numbers the user types start at 1 and the stored ones at 0, so 3 selects entry 2. The
    // last item carries the working copy's address as its datum, which AccessBreakCommand casts
    // back for kOptApply.
    s.Items = {
        ValueItem(nullptr, 111, kOptNumber32, &w.address),
        ChoiceItem("IO", 128, kOptRadio32, &w.space, 0),
        ChoiceItem("MEM", 127, kOptRadio32, &w.space, 1),
        ChoiceItem("*", 0, kOptRadio16, &w.numberOrKind1, kAllEvents),
        ChoiceItem("E", 0, kOptRadio16, &w.operationOrKind2, kEventEnabled),
        ChoiceItem("D", 0, kOptRadio16, &w.operationOrKind2, kEventDisabled),
        ChoiceItem("C", 0, kOptRadio16, &w.operationOrKind2, kOpDelete),
        ChoiceItem("1", 0, kOptRadio16, &w.numberOrKind1, 0),
        ChoiceItem("2", 0, kOptRadio16, &w.numberOrKind1, 1),
        ChoiceItem("3", 0, kOptRadio16, &w.numberOrKind1, 2),
        ChoiceItem("4", 0, kOptRadio16, &w.numberOrKind1, 3),
        CallbackItem(nullptr, kOptOkControl, kOptCallback, AccessBreakCommand, reinterpret_cast<uintptr_t>(&w)),
    };
}

void ListEvents(uint16_t which) {
    if (which == kAllEvents) {
        ConsolePutString(" NO E/D Address  Mode             Symbol\n");
        for (int i = 0; i < Settings().EventCount; ++i) ConsolePutString(AccessBreakLine(i, false));
        return;
    }
    ConsolePutString(AccessBreakLine(which, false));
}

}  // namespace

int AccessBreakEventCount() { return Settings().EventCount; }

std::string AccessBreakLine(int event, bool withSymbol) {
    const SettingsState& s = Settings();
    // Past the count the line is empty, so a listing of an undefined event prints nothing.
    if (event < 0 || event >= s.EventCount) return "";
    const EventBlock& b = s.Events[event];
    std::string line = FormatToString("BH%1d   %c %08lX %s                 ", event + 1,
                                      b.state == kEventEnabled ? 'E' : 'D', b.address, b.space == 0 ? "IO " : "MEM");
    if (withSymbol) {
        if (auto text = AddressToSymbolText(b.address, true)) line += FormatToString("%s:", text->c_str());
    }
    line += "\n";
    return line;
}

std::string AccessBreakWindowLine(int index) {
    // Row 0 is the heading, which puts the events one row down: index 3 shows entry 2 as BH3. A
    // row past the last event comes out as a single blank.
    if (index == 0) return " NO E/D Address  Mode             Symbol";
    std::string line = " " + AccessBreakLine(index - 1, true);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

uint16_t AccessBreakCommand(OptionDialogPort* window, uint16_t controlId, int mode, uintptr_t datum) {
    switch (mode) {
    case kOptApply:
        return static_cast<uint16_t>(ApplyWorkingCopy(*reinterpret_cast<EventBlock*>(datum)));
    case kOptCommand: {
        BindItems();
        SkipBlanks();
        // Without arguments nothing is parsed and so nothing is added; the command just lists the
        // events.
        if (*Interp().ScanPointer != 0) {
            if (!ParseOptionItems(static_cast<int>(Settings().Items.size()), Settings().Items.data())) return 0;
        }
        SettingsRefreshBreakWindow();
        if (SettingsInEngine()) {
            ConsolePutString("\n");
            ListEvents(kAllEvents);
        }
        return 1;
    }
    case kOptDialog: {
        BindItems();
        const int r = RunOptionDialog(kBreakDialog, kBreakHelp, static_cast<int>(Settings().Items.size()),
                                      Settings().Items.data());
        if (r) SettingsRefreshBreakWindow();
        return static_cast<uint16_t>(r);
    }
    case kBreakModeList:
        ListEvents(static_cast<uint16_t>(datum));
        return 1;
    case kBreakModeOperation:
        // In this mode the operation comes in controlId and the event number, or kAllEvents, in
        // datum.
        return static_cast<uint16_t>(EventOperation(static_cast<uint16_t>(datum), controlId));
    default:
        (void)window;
        return 1;
    }
}

void BhCommand() { AccessBreakCommand(nullptr, 0, kOptCommand, 0); }

void SendEventSettings() {
    TraceAddressCommand(nullptr, 0, kTriggerModeSend, 0);
    // Planting skips disabled events and keeps the states, so the probe gets back what the table
    // holds as enabled.
    if (Settings().EventCount != 0) EventOperation(kAllEvents, kOpPlant);
}

}  // namespace orv
