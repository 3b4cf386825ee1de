// ENV: the CPU environment the probe keeps (auto run, JTAG clock, verify,
// the V832's RAM mode, the signal masks) and what the probe tells of itself.
#include <string>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "target/config_state.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_wrappers.h"
#include "target/settings/option_engine.h"
#include "target/settings/probe_settings.h"
#include "target/settings/settings_common.h"
#include "target/settings/settings_records.h"
#include "target/settings/settings_state.h"

namespace orv {

namespace {

constexpr int kEnvironmentDialog = 134;
constexpr int kEnvironmentHelp = 67;

struct JtagClock {
    const char* frequency;
    const char* keyword;
};
// The position in this table is the value kept in the jtag field, so 2.5MHz is 3. Reordering the
// rows would change which clock a keyword selects.
constexpr JtagClock kJtagClocks[] = {
    {"12.5MHz", "JTAG12"}, {"25MHz", "JTAG25"},   {"5MHz", "JTAG5M"},     {"2.5MHz", "JTAG2M"},
    {"1MHz", "JTAG1M"},    {"500KHz", "JTAG500K"}, {"250KHz", "JTAG250K"}, {"100KHz", "JTAG100K"},
};
// Without a unit type only the first two clocks exist.
constexpr int kLegacyClocks = 2;

struct SignalMask {
    const char* name;
    uint16_t control;
    uint16_t EnvironmentFields::*field;
    uint16_t bit;
};
// The INT0x rows share one field and the INT1x rows another, each row with its own bit: with INT00
// and INT02 masked, int0Mask is 1 + 4 = 5.
constexpr SignalMask kSignalMasks[] = {
    {"INT00", 105, &EnvironmentFields::int0Mask, 1},  {"INT01", 106, &EnvironmentFields::int0Mask, 2},
    {"INT02", 107, &EnvironmentFields::int0Mask, 4},  {"INT03", 108, &EnvironmentFields::int0Mask, 8},
    {"INT10", 101, &EnvironmentFields::int1Mask, 1},  {"INT11", 102, &EnvironmentFields::int1Mask, 2},
    {"INT12", 103, &EnvironmentFields::int1Mask, 4},  {"INT13", 104, &EnvironmentFields::int1Mask, 8},
    {"NMI", 114, &EnvironmentFields::nmiMask, 1},     {"RESET", 113, &EnvironmentFields::resetMask, 1},
    {"HLDRQ", 112, &EnvironmentFields::hldrqMask, 1},
};
// Indexed by the size code of an EMEM unit; the strings have equal width to keep the column
// straight.
constexpr const char* kEmemSizes[] = {" 0", " 4", " 8", "16", "24", "32"};

bool IsV832() { return TargetConfig().CpuCode == 29; }

void BindItems(bool ramModeDisabled) {
    SettingsState& s = Settings();
    EnvironmentFields& e = s.Environment;
    // Or'd into the type of the RAM mode items and of their address, so that they are disabled
    // together.
    const uint16_t ram = ramModeDisabled ? kOptDisabled : 0;
    s.Items.clear();
    s.Items.push_back(ChoiceItem("AUTO", 111, kOptFlags16, &e.autoRun, 1));
    s.Items.push_back(ChoiceItem("VERIFY", 115, kOptFlags16, &e.verify, 1));
    // The list is cut, not the table, so the indexes of the first two clocks are the same for both
    // kinds of probe.
    const int clocks = TargetConfig().ProbeUnitType != 0 ? 8 : kLegacyClocks;
    for (int i = 0; i < clocks; ++i)
        s.Items.push_back(ChoiceItem(kJtagClocks[i].keyword, 109, kOptList16, &e.jtag, static_cast<uintptr_t>(i),
                                     kJtagClocks[i].frequency));
    s.Items.push_back(ChoiceItem("RI", 0, static_cast<uint16_t>(kOptRadio16 | ram), &e.ramMode, 3));
    s.Items.push_back(ChoiceItem("RN", 117, static_cast<uint16_t>(kOptRadio16 | ram), &e.ramMode, 0));
    s.Items.push_back(ChoiceItem("RS", 118, static_cast<uint16_t>(kOptRadio16 | ram), &e.ramMode, 2));
    // Mode 1 is the one that uses ramAddress, the value bound to the next item; ListEnvironment
    // prints the address for this mode alone.
    s.Items.push_back(ChoiceItem("RA", 116, static_cast<uint16_t>(kOptRadio16 | kOptNextValue | ram), &e.ramMode, 1));
    s.Items.push_back(ValueItem(nullptr, 119, static_cast<uint16_t>(kOptNumber32 | ram), &e.ramAddress));
    s.Items.push_back(SeparatorItem());
    // Items of one group point at the same field and differ in the bit, so changing one signal
    // leaves its neighbours' bits alone.
    for (const SignalMask& m : kSignalMasks)
        s.Items.push_back(ChoiceItem(m.name, m.control, kOptFlags16, &(e.*m.field), m.bit));
}

int32_t ReadEnvironment() {
    EnvironmentFields& e = Settings().Environment;
    uint8_t ident[ZEL_ID_SIZE] = {};
    const int32_t rc = ProbeCheck(WZelGetEnv(SettingsProbeHandle(), ident, e.raw.data()));
    // The fields are unpacked after a successful read only, so a failed one leaves their values as
    // they were.
    if (rc == 0) UnpackEnvironment(e);
    return rc;
}

int32_t SendEnvironment() {
    EnvironmentFields& e = Settings().Environment;
    // The probe is sent the raw block, so the fields have to be packed into it first or their
    // changes would be lost.
    PackEnvironment(e);
    return ProbeCheck(WZelSetEnv(SettingsProbeHandle(), e.raw.data()));
}

void ListEnvironment() {
    const SettingsState& s = Settings();
    const EnvironmentFields& e = s.Environment;
    ConsolePutString("\nCPU Settings:\n");
    ConsolePrintf(" Auto Run\t= %s\n", e.autoRun ? "ON (AUTO)" : "OFF (!AUTO)");
    // A value outside the table is shown as the first clock instead of reading past the end.
    const JtagClock& clock = kJtagClocks[e.jtag < 8 ? e.jtag : 0];
    ConsolePrintf(" JTAGCLOCK\t= %s (%s)\n", clock.frequency, clock.keyword);
    ConsolePrintf(" Verify Mode\t= %s\n", e.verify ? "ON (VERIFY)" : "OFF (!VERIFY)");
    if (IsV832()) {
        if (e.ramMode == 1) {
            ConsolePrintf(" Ram Mode\t= %lX\n", e.ramAddress);
        } else {
            const char* name = e.ramMode == 2 ? "STACK" : e.ramMode == 3 ? "IO" : "NONE";
            ConsolePrintf(" RAM Mode\t= %s\n", name);
        }
    }
    ConsolePutString("Signals Mask:\n");
    for (const SignalMask& m : kSignalMasks) {
        const bool masked = (e.*m.field & m.bit) != 0;
        // The text in brackets is the keyword for the state shown: NMI prints as "MASK   (NMI)"
        // when masked and as "NO MASK (!NMI)" when not.
        ConsolePrintf(" %s\t\t= %s%s)\n", m.name, masked ? "MASK   (" : "NO MASK (!", m.name);
    }
    ConsolePutString("Probe Information:\n");
    const uint16_t unit = TargetConfig().ProbeUnitType;
    if (unit > 1)
        ConsolePutString(" Unit type\t= ZEL-5200-QX\n");
    else
        ConsolePrintf(" Unit type\t= %s\n", unit == 1 ? "ZEL-5100-QX" : "Legacy type");
    if (s.EmemUnits == 0) {
        ConsolePutString(" ROM probe\t= None\n");
        return;
    }
    ConsolePutString(" EMEM No. EMEM Size  ROM Probe\n");
    for (int i = 0; i < s.EmemUnits; ++i) {
        // The entries of a unit lie two bytes apart, so the third unit (i = 2) is read 4 bytes
        // after each base. Size codes of 6 and above are shown as 0.
        const uint16_t code = zel_get16(s.EmemInfo.data(), ZEL_EMEM_SIZE_CODE + 2 * i);
        const uint8_t flags = s.EmemInfo[ZEL_EMEM_FLAGS + 2 * i];
        ConsolePrintf("   %2d     %sMbytes   ", i + 1, kEmemSizes[code < 6 ? code : 0]);
        // Bit 0x40 counts only together with 0x80: 0xC0 prints Extend-2K, 0x80 Extend, and 0x40
        // alone Normal.
        if (flags & 0x80)
            ConsolePrintf("%s\n", (flags & 0x40) ? "Extend-2K" : "Extend");
        else
            ConsolePutString("Normal\n");
    }
}

}  // namespace

uint16_t CpuEnvironmentCommand(OptionDialogPort*, uint16_t, int mode, uintptr_t) {
    SettingsState& s = Settings();
    switch (mode) {
    case kOptCommand:
        BindItems(false);
        // The current settings are read before the arguments are parsed, so that an argument
        // changes its own setting and the others go back to the probe as they were. Parsing first
        // would let the read overwrite what the user typed.
        if (ReadEnvironment() != 0) return 0;
        SkipBlanks();
        if (*Interp().ScanPointer != 0 && !ParseOptionItems(static_cast<int>(s.Items.size()), s.Items.data()))
            return 0;
        // Reached without arguments too, in which case the values just read are sent back. The
        // listing follows a successful send, so it shows settings the probe has taken.
        if (SendEnvironment() != 0) return 0;
        if (SettingsInEngine()) ListEnvironment();
        return 1;
    case kOptDialog: {
        // The dialog greys the RAM mode items for other CPUs, while the typed command leaves them
        // enabled and merely omits the mode from its listing there.
        BindItems(!IsV832());
        if (ReadEnvironment() != 0) return 0;
        const int r = RunOptionDialog(kEnvironmentDialog, kEnvironmentHelp, static_cast<int>(s.Items.size()),
                                      s.Items.data());
        // A dialog that ends with 0 sends nothing, and that 0 is the result; a failed send gives 0
        // as well.
        if (r && SendEnvironment() != 0) return 0;
        return static_cast<uint16_t>(r);
    }
    default:
        return 1;
    }
}

void EnvCommand() { CpuEnvironmentCommand(nullptr, 0, kOptCommand, 0); }

}  // namespace orv
