// TRC: the trace mode: where recording starts (and, on the V832, ends),
// which PC status frames are kept, the external trigger and the delay.
#include <string>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/scanner.h"
#include "target/config_state.h"
#include "target/settings/option_engine.h"
#include "target/settings/probe_settings.h"
#include "target/settings/settings_common.h"
#include "target/settings/settings_records.h"
#include "target/settings/settings_state.h"
#include "target/trace/trace_recording.h"

namespace orv {

namespace {

constexpr int kTraceDialog = 132;
constexpr int kTraceDialogV832 = 222;
constexpr int kTraceHelp = 56;
constexpr uint16_t kStartAddressControl = 105;
constexpr uint16_t kPcAddrControl = 104;
constexpr uintptr_t kPcAddrDatum = 1;

// BindItems makes a keyword item from each entry, and ListTraceMode prints the names whose bits
// are set.
struct PcStatusBit {
    const char* name;
    uint16_t bit;
};
// An entry's position fixes its dialog control: BindItems gives entry i the control 201 + i, so
// EXP is 201 and JREG1, the ninth, is 209. Its loop counts nine entries, so a change of length has
// to be made there too.
constexpr PcStatusBit kPcStatusBits[] = {
    {"EXP", ZEL_PCS_EXP},     {"INT", ZEL_PCS_INT},       {"CJMP", ZEL_PCS_CJMP},
    {"JMPR", ZEL_PCS_JMPR},   {"JAL", ZEL_PCS_JAL},       {"RETI2", ZEL_PCS_RETI2},
    {"RETI1", ZEL_PCS_RETI1}, {"JREG2", ZEL_PCS_JREG2},   {"JREG1", ZEL_PCS_JREG1},
};
constexpr const char* kExtTriggerNames[] = {"NOEXT", "POSI", "NEGA"};

bool IsV832() { return TargetConfig().CpuCode == 29; }

// Rebuilds the shared item list from empty. The items hold pointers into Settings().TraceMode, so
// parsing or a dialog writes there, and values loaded after binding are still seen.
void BindItems() {
    SettingsState& s = Settings();
    TraceModeFields& t = s.TraceMode;
    s.Items.clear();
    // FORCE stores 0 in startKind. Its counterpart 1 comes from PcAddrCallback, because PCADDR is
    // a callback item that also has to control the address field.
    s.Items.push_back(ChoiceItem("FORCE", 103, kOptRadio16 | kOptInvertedGate, &t.startKind, 0));
    s.Items.push_back(CallbackItem("PCADDR", kPcAddrControl, kOptCallback, TraceModeCommand, kPcAddrDatum));
    s.Items.push_back(ValueItem(nullptr, kStartAddressControl, kOptNumber32 | kOptFollower, &t.startAddress));
    s.Items.push_back(GroupItem());
    // Both branches add three items, for controls 106 to 108, so the list has the same length and
    // order whatever the CPU.
    if (IsV832()) {
        s.Items.push_back(TextItem(106, "End Address"));
        s.Items.push_back(ChoiceItem("ENDADDR", 107, kOptFlags32 | kOptGate | kOptNextValue, &t.endEnable, 1));
        s.Items.push_back(ValueItem(nullptr, 108, kOptNumber32 | kOptFollower, &t.endAddress));
    } else {
        // Only the V832 ends a recording at an address.
        s.Items.push_back(OptionItem{nullptr, 106, "", kOptNone | kOptDisabled});
        s.Items.push_back(OptionItem{nullptr, 107, "", kOptNone | kOptDisabled});
        s.Items.push_back(OptionItem{nullptr, 108, "", kOptNone | kOptDisabled});
    }
    s.Items.push_back(GroupItem());
    s.Items.push_back(ChoiceItem("ALL", 0, kOptFlags16, &t.pcMask, ZEL_PCS_ALL));
    for (int i = 0; i < 9; ++i)
        s.Items.push_back(ChoiceItem(kPcStatusBits[i].name, static_cast<uint16_t>(201 + i), kOptFlags16, &t.pcMask,
                                     kPcStatusBits[i].bit));
    s.Items.push_back(ChoiceItem("REAL", 101, kOptRadio16, &t.mode, 0));
    s.Items.push_back(ChoiceItem("!REAL", 102, kOptRadio16, &t.mode, 1));
    for (uint16_t i = 0; i < 3; ++i)
        s.Items.push_back(ChoiceItem(kExtTriggerNames[i], static_cast<uint16_t>(113 + i), kOptRadio16, &t.extTrigger, i));
    s.Items.push_back(ChoiceItem("DELAY", 112, kOptFlags16 | kOptNextValue, &t.delay, 1));
    s.Items.push_back(ValueItem(nullptr, 111, kOptDecimal32 | kOptFollower, &t.delayCount));
    // Datum 0 tells TraceModeCommand that this is the OK control, so its kOptApply reaches
    // ApplyTraceMode instead of PcAddrCallback.
    s.Items.push_back(CallbackItem(nullptr, kOptOkControl, kOptCallback, TraceModeCommand, 0));
}

// Returns 1 when done, 0 when the user declines or the probe access fails. A full status mask goes
// straight on; with even one bit missing, say JREG1, the user is asked first.
int ApplyTraceMode() {
    SettingsState& s = Settings();
    TraceModeFields& t = s.TraceMode;
    if ((t.pcMask & ZEL_PCS_ALL) != ZEL_PCS_ALL && !SettingsAskYesNo(msg::kTracePcStatusQuestion)) return 0;
    if (WriteTraceMode(t) != 0) return 0;
    // Reading back after the write leaves the fields showing what the probe now reports.
    if (ReadTraceMode(t) != 0) return 0;
    if (IsV832()) {
        EventBlock& trigger = s.Events[kTriggerBlock];
        trigger.endEnable = t.endEnable;
        trigger.endAddress = t.endAddress;
        // The end address goes out with the trigger, so the trigger is sent
        // even when TRG never filled it.
        trigger.state = 1;
        // kTriggerModeSend applies the committed block, not TRG's working copy; its result, 0 on
        // failure, becomes the result here.
        return TraceAddressCommand(nullptr, 0, kTriggerModeSend, 0);
    }
    return 1;
}

// The end address is listed from the committed trigger, the other values from the trace mode
// fields.
void ListTraceMode() {
    const TraceModeFields& t = Settings().TraceMode;
    const EventBlock& trigger = Settings().Events[kTriggerBlock];
    ConsolePrintf("\n Trace Mode\t= %s\n", t.mode == 0 ? "REAL" : "!REAL");
    if (t.startKind == 1)
        ConsolePrintf(" Start Address\t= PCADDR[%08X]\n", t.startAddress);
    else
        ConsolePutString(" Start Address\t= FORCE\n");
    if (IsV832()) {
        if (trigger.endEnable)
            ConsolePrintf(" End Address\t= %X\n", trigger.endAddress);
        else
            ConsolePutString(" End Address\t= NONE\n");
    }
    if ((t.pcMask & ZEL_PCS_ALL) == 0) {
        ConsolePutString(" PC Status\t= None");
    } else {
        ConsolePutString(" PC Status\t=");
        bool first = true;
        // The comma goes out before a later name, so EXP and JAL together give " EXP, JAL" with
        // none at the end.
        for (const auto& b : kPcStatusBits) {
            if (!(t.pcMask & b.bit)) continue;
            if (!first) ConsolePutString(",");
            ConsolePrintf(" %s", b.name);
            first = false;
        }
    }
    ConsolePutString("\n");
    // A value above 2 would index past the names, so it is shown as NOEXT.
    ConsolePrintf(" Ext Trigger\t= %s\n", kExtTriggerNames[t.extTrigger < 3 ? t.extTrigger : 0]);
    ConsolePutString(t.delay ? " Delay Mode\t= DELAY\n" : " Delay Mode\t= !DELAY\n");
    ConsolePrintf(" Delay Count\t= %d\n", t.delayCount);
}

// Returns nonzero when the trace mode could be read. The end fields are filled from the committed
// trigger, where ApplyTraceMode leaves them.
int Prepare() {
    BindItems();
    const EventBlock& trigger = Settings().Events[kTriggerBlock];
    Settings().TraceMode.endEnable = trigger.endEnable;
    Settings().TraceMode.endAddress = trigger.endAddress;
    return ReadTraceMode(Settings().TraceMode) == 0;
}

uint16_t PcAddrCallback(OptionDialogPort* window, int mode) {
    TraceModeFields& t = Settings().TraceMode;
    switch (mode) {
    case kOptInitControl:
        if (window) {
            window->SetChecked(kPcAddrControl, t.startKind == 1);
            window->EnableControl(kStartAddressControl, t.startKind == 1);
        }
        return 1;
    case kOptControlChanged:
        if (window) window->EnableControl(kStartAddressControl, window->Checked(kPcAddrControl));
        return 1;
    case kOptApply:
        // An unchecked PCADDR leaves startKind alone here; the FORCE item is the one that stores
        // 0.
        if (window) {
            if (window->Checked(kPcAddrControl)) t.startKind = 1;
            return 1;
        }
        // Without a window the keyword itself was typed: it selects kind 1, and the result asks
        // for the start address that follows.
        t.startKind = 1;
        return kOptResultTakeValue;
    default:
        return 1;
    }
}

}  // namespace

// Serves the typed command, the dialog and the callbacks of its own items; mode tells them apart,
// and datum tells PCADDR from the OK control. A 0 reports failure.
uint16_t TraceModeCommand(OptionDialogPort* window, uint16_t, int mode, uintptr_t datum) {
    SettingsState& s = Settings();
    switch (mode) {
    case kOptInitControl:
    case kOptControlChanged:
    case kOptApply:
        if (datum == kPcAddrDatum) return PcAddrCallback(window, mode);
        return mode == kOptApply ? static_cast<uint16_t>(ApplyTraceMode()) : 1;
    case kOptCommand:
        if (!Prepare()) return 0;
        SkipBlanks();
        // A bare TRC skips the parsing, so it changes nothing and goes on to the listing.
        if (*Interp().ScanPointer != 0 && !ParseOptionItems(static_cast<int>(s.Items.size()), s.Items.data()))
            return 0;
        if (SettingsInEngine()) ListTraceMode();
        return 1;
    case kOptDialog:
        if (!Prepare()) return 0;
        return static_cast<uint16_t>(RunOptionDialog(IsV832() ? kTraceDialogV832 : kTraceDialog, kTraceHelp,
                                                     static_cast<int>(s.Items.size()), s.Items.data()));
    default:
        return 1;
    }
}

void TrcCommand() {
    if (TraceCommandsUnavailable()) {
        CommandError();
        return;
    }
    TraceModeCommand(nullptr, 0, kOptCommand, 0);
}

}  // namespace orv
