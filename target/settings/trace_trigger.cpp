// TRG: the trace trigger address and the two data-trace conditions. The
// items edit a working copy; applying it sends it and makes it the
// committed trigger, which every go sends again.
#include <array>
#include <string>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/host/host_text.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/scanner.h"
#include "target/config_state.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_wrappers.h"
#include "target/settings/option_engine.h"
#include "target/settings/probe_settings.h"
#include "target/settings/settings_common.h"
#include "target/settings/settings_records.h"
#include "target/settings/settings_state.h"
#include "target/trace/trace_recording.h"

namespace orv {

namespace {

constexpr int kTriggerDialog = 131;
constexpr int kTriggerHelp = 39;

// The three checks, by their callback datum.
constexpr uintptr_t kCheckTrigger = 1;
constexpr uintptr_t kCheckData1 = 2;
constexpr uintptr_t kCheckData2 = 3;

struct DataTraceKind {
    uint16_t code;
    const char* keyword;
    const char* text;   // UTF-8; the list shows it in cp932
};
// Lookups go by code, so the order here just sets the order in the lists. BindItems counts on six
// entries.
constexpr DataTraceKind kDataTraceKinds[] = {
    {ZEL_DT_IR, "IR", "I/O空間ﾘｰﾄﾞ"}, {ZEL_DT_IW, "IW", "I/O空間ﾗｲﾄ"},   {ZEL_DT_IA, "IA", "I/O空間ｱｸｾｽ"},
    {ZEL_DT_MR, "MR", "ﾒﾓﾘ空間ﾘｰﾄﾞ"}, {ZEL_DT_MW, "MW", "ﾒﾓﾘ空間ﾗｲﾄﾞ"}, {ZEL_DT_MA, "MA", "ﾒﾓﾘ空間ｱｸｾｽ"},
};

// The list texts in cp932, converted once.
const std::string& KindListText(int i) {
    static const std::array<std::string, std::size(kDataTraceKinds)> kTexts = [] {
        std::array<std::string, std::size(kDataTraceKinds)> texts;
        for (size_t k = 0; k < texts.size(); ++k) texts[k] = Utf8ToCp932(kDataTraceKinds[k].text);
        return texts;
    }();
    // The strings stay in place for the rest of the run, so the c_str() pointers BindItems passes
    // on remain valid. The index is not checked and must be 0 to 5.
    return kTexts[static_cast<size_t>(i)];
}

// A code outside the table gives "-", so the listing has something to print for it.
const char* KindName(uint16_t code) {
    for (const auto& k : kDataTraceKinds)
        if (k.code == code) return k.keyword;
    return "-";
}

bool HasUnitType() { return TargetConfig().ProbeUnitType != 0; }

// Ties one check box to its on/off flag in the working copy and to the controls that are enabled
// with it. A control number of 0 means there is none.
struct CheckControls {
    uint32_t* enable;
    uint16_t check;
    uint16_t address;
    uint16_t kindList;   // 0 for the trigger address
    uint16_t dataTrigger;
};

// The trigger address falls to the default case, and the block's space field serves as its on/off
// flag.
CheckControls ControlsOf(uintptr_t which) {
    EventBlock& w = Settings().TriggerWork;
    switch (which) {
    case kCheckData1: return {&w.dataEnable1, 4153, 4197, 4196, 4209};
    case kCheckData2: return {&w.dataEnable2, 4154, 4199, 4198, 4210};
    default: return {&w.space, 4152, 4163, 0, 0};
    }
}

void EnableCheckFields(OptionDialogPort& dialog, const CheckControls& c, bool on) {
    dialog.EnableControl(c.address, on);
    if (c.kindList) dialog.EnableControl(c.kindList, on);
    // Without a unit type BindItems adds the data-trigger checks as disabled, so they must not be
    // enabled from here.
    if (c.dataTrigger && HasUnitType()) dialog.EnableControl(c.dataTrigger, on);
}

// Points the block's items at TriggerWork, so edits stay off the committed trigger until
// ApplyTrigger. Prepare binds first and copies the block afterwards, which works because the items
// are given addresses of fields, not values.
void BindItems() {
    SettingsState& s = Settings();
    EventBlock& w = s.TriggerWork;
    const uint16_t dataTriggerType = static_cast<uint16_t>(kOptFlags16 | (HasUnitType() ? 0 : kOptDisabled));
    s.Items.clear();
    s.Items.push_back(CallbackItem("TRG", 4152, kOptCallback, TraceAddressCommand, kCheckTrigger));
    s.Items.push_back(ValueItem(nullptr, 4163, kOptNumber32 | kOptReapply, &w.address));
    s.Items.push_back(GroupItem());
    s.Items.push_back(ChoiceItem("DTTRG1", 4209, dataTriggerType, &s.DataTraceTriggerBits, 1));
    s.Items.push_back(ChoiceItem("DTTRG2", 4210, dataTriggerType, &s.DataTraceTriggerBits, 2));
    s.Items.push_back(CallbackItem("TRADR1", 4153, kOptCallback, TraceAddressCommand, kCheckData1));
    s.Items.push_back(ValueItem(nullptr, 4197, kOptNumber32 | kOptReapply, &w.dataAddress1));
    for (int i = 0; i < 6; ++i)
        s.Items.push_back(ChoiceItem(kDataTraceKinds[i].keyword, 4196, kOptList16, &w.numberOrKind1,
                                     kDataTraceKinds[i].code, KindListText(i).c_str()));
    s.Items.push_back(GroupItem());
    s.Items.push_back(CallbackItem("TRADR2", 4154, kOptCallback, TraceAddressCommand, kCheckData2));
    s.Items.push_back(ValueItem(nullptr, 4199, kOptNumber32 | kOptReapply, &w.dataAddress2));
    for (int i = 0; i < 6; ++i)
        s.Items.push_back(ChoiceItem(kDataTraceKinds[i].keyword, 4198, kOptList16, &w.operationOrKind2,
                                     kDataTraceKinds[i].code, KindListText(i).c_str()));
    s.Items.push_back(GroupItem());
    s.Items.push_back(CallbackItem(nullptr, kOptOkControl, kOptCallback, TraceAddressCommand, 0));
}

// Sends the block as the trigger (and, with a unit type, the data-trace
// trigger bits in the trace mode) and makes it the committed one.
int ApplyTrigger(const EventBlock& block) {
    SettingsState& s = Settings();
    // A block whose state is not 1 is not sent, but it still becomes the committed one and counts
    // as success.
    if (block.state == 1) {
        uint8_t record[ZEL_TRIG_SIZE];
        TriggerRecord(block, record);
        if (ProbeCheck(WZelSetTrigPoint(SettingsProbeHandle(), record)) != 0) return 0;
        if (HasUnitType()) {
            TraceModeFields mode;
            // The write takes a whole trace mode, so the current one is read first and just its
            // two low data-trigger bits are replaced: 5 with new bits 2 gives (5 & ~3) | 2 = 6.
            if (ReadTraceMode(mode) != 0) return 0;
            mode.dataTrigger = static_cast<uint16_t>((mode.dataTrigger & ~3u) | (s.DataTraceTriggerBits & 3u));
            if (WriteTraceMode(mode) != 0) return 0;
        }
    }
    // Reached when nothing failed, so a refused trigger leaves the committed one as it was. For
    // kTriggerModeSend, block is this very element and the assignment changes nothing.
    s.Events[kTriggerBlock] = block;
    return 1;
}

// Lists the committed trigger, so edits show up once ApplyTrigger has accepted them.
void ListTrigger() {
    const SettingsState& s = Settings();
    const EventBlock& b = s.Events[kTriggerBlock];
    const bool unit = HasUnitType();
    ConsolePutString(unit ? "\n             Address  Kind  DataTRG\n" : "\n             Address  Kind\n");
    ConsolePutString("TrgAddress = ");
    ConsolePutString(b.space ? FormatToString("%08lX\n", b.address) : std::string("--------\n"));
    // Bits 1 and 2 are those the DTTRG1 and DTTRG2 items set, in the same order as the rows.
    const struct {
        const char* label;
        uint32_t enable, address;
        uint16_t kind;
        unsigned bit;
    } rows[] = {{"TrcData1   = ", b.dataEnable1, b.dataAddress1, b.numberOrKind1, 1},
                {"TrcData2   = ", b.dataEnable2, b.dataAddress2, b.operationOrKind2, 2}};
    for (const auto& r : rows) {
        ConsolePutString(r.label);
        if (!r.enable) {
            ConsolePutString("-------- (--)\n");
            continue;
        }
        ConsolePutString(FormatToString("%08lX (%s)", r.address, KindName(r.kind)));
        if (unit)
            ConsolePutString(FormatToString("  %s\n", (s.DataTraceTriggerBits & r.bit) ? "Enable" : "Disable"));
        else
            ConsolePutString("\n");
    }
}

// Modes 3 and 4 start from the committed trigger and the probe's bits.
void Prepare() {
    SettingsState& s = Settings();
    BindItems();
    if (HasUnitType()) {
        TraceModeFields mode;
        // If the read fails, the bits keep their earlier values and the command goes on.
        if (ReadTraceMode(mode) == 0) s.DataTraceTriggerBits = mode.dataTrigger & 3u;
    }
    // Working on a copy lets an abandoned edit leave the committed trigger alone. State 1 makes
    // ApplyTrigger send it even if the committed block was never filled.
    s.TriggerWork = s.Events[kTriggerBlock];
    s.TriggerWork.state = 1;
}

// Runs one of the three checks. In a dialog the flag follows the box, on a change and again on
// apply; without a window it follows the typed keyword.
uint16_t CheckCallback(OptionDialogPort* window, int mode, uintptr_t which) {
    const CheckControls c = ControlsOf(which);
    switch (mode) {
    case kOptInitControl:
        if (window) {
            window->SetChecked(c.check, *c.enable != 0);
            EnableCheckFields(*window, c, *c.enable != 0);
        }
        return 1;
    case kOptControlChanged:
        if (window) {
            *c.enable = window->Checked(c.check) ? 1 : 0;
            EnableCheckFields(*window, c, *c.enable != 0);
        }
        return 1;
    case kOptApply:
        if (window) {
            *c.enable = window->Checked(c.check) ? 1 : 0;
            return 1;
        }
        *c.enable = OptionNegated() ? 0 : 1;
        // A negated keyword switches the condition off and asks for no address; the plain form
        // asks for the address that follows.
        return OptionNegated() ? 1 : kOptResultTakeValue;
    default:
        return 1;
    }
}

}  // namespace

// A nonzero datum means the callback of a check, 0 the OK control, which acts on kOptApply alone.
// ApplyTraceMode also calls this, with kTriggerModeSend.
uint16_t TraceAddressCommand(OptionDialogPort* window, uint16_t, int mode, uintptr_t datum) {
    SettingsState& s = Settings();
    switch (mode) {
    case kOptInitControl:
    case kOptControlChanged:
    case kOptApply:
        if (datum != 0) return CheckCallback(window, mode, datum);
        if (mode != kOptApply) return 1;
        return static_cast<uint16_t>(ApplyTrigger(s.TriggerWork));
    case kOptCommand:
        Prepare();
        SkipBlanks();
        // A bare TRG skips the parsing, so nothing is sent and the committed trigger is just
        // listed.
        if (*Interp().ScanPointer != 0 && !ParseOptionItems(static_cast<int>(s.Items.size()), s.Items.data()))
            return 0;
        if (SettingsInEngine()) ListTrigger();
        return 1;
    case kOptDialog:
        Prepare();
        return static_cast<uint16_t>(
            RunOptionDialog(kTriggerDialog, kTriggerHelp, static_cast<int>(s.Items.size()), s.Items.data()));
    case kTriggerModeSend:
        // Sends the committed trigger as it stands, without touching TriggerWork, so an edit in
        // progress does not go out with it.
        return static_cast<uint16_t>(ApplyTrigger(s.Events[kTriggerBlock]));
    default:
        return 1;
    }
}

void TrgCommand() {
    if (TraceCommandsUnavailable()) {
        CommandError();
        return;
    }
    TraceAddressCommand(nullptr, 0, kOptCommand, 0);
}

}  // namespace orv
