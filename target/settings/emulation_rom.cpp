// ROM: the emulation-memory areas that stand in for the board's ROM, one
// record per area, edited one area at a time.
#include <cstdlib>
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

constexpr int kRomDialog = 137;
constexpr int kRomHelp = 45;
constexpr uint16_t kAreaListControl = 120;
constexpr uint16_t kInUseControl = 121;
constexpr uint16_t kStartControl = 122;
constexpr uint16_t kLengthControl = 123;
constexpr uint16_t kWriteControl = 124;
constexpr uint16_t kBus32Control = 111;
constexpr uint16_t kBus64Control = 118;

// Callback data of the ROM items.
constexpr uintptr_t kAreaList = 1;
constexpr uintptr_t kInUse = 2;
constexpr uintptr_t kWriteEnable = 3;
constexpr uintptr_t kRomOk = 4;

// The position of an entry in kRomSizes is the value kept in sizeIndex, so entries cannot be
// reordered or inserted freely. The keyword serves both as the command word and as the text of the
// listing.
struct RomSize {
    const char* keyword;
    uint16_t control;
};
constexpr RomSize kRomSizes[] = {{"512K", 101}, {"1M", 102},  {"2M", 103},   {"4M", 104},   {"8M", 105},
                                 {"16M", 106},  {"32M", 114}, {"64M", 115}, {"128M", 116}, {"256M", 117}};
// Indexed by the bus field, like kBusControls beside it. The width is 8 shifted left by the index,
// so BUS32 at index 2 gives 8 << 2 = 32.
constexpr const char* kBusNames[] = {"BUS8", "BUS16", "BUS32", "BUS64"};
constexpr uint16_t kBusControls[] = {109, 110, 111, 118};

// Decides three things together: whether the command expects an area number, whether WREN is
// accepted, and whether the listing has a write column.
bool HasWriteEnable() { return TargetConfig().ProbeUnitType >= 2; }

// The items point into Settings().Rom, so one table shows whichever area ReadArea loaded last.
// Order matters: the area list must stay at index 0 because the command form skips exactly that
// item, and start comes before length because bare numbers fill the items without a keyword in
// table order.
void BindItems() {
    SettingsState& s = Settings();
    RomAreaFields& r = s.Rom;
    s.Items.clear();
    s.Items.push_back(CallbackItem(nullptr, kAreaListControl, kOptListCallback, EmulationRomCommand, kAreaList));
    s.Items.push_back(ValueItem(nullptr, kStartControl, kOptNumber32, &r.start));
    s.Items.push_back(ValueItem(nullptr, kLengthControl, kOptNumber32, &r.length));
    for (uint16_t i = 0; i < 10; ++i)
        s.Items.push_back(ChoiceItem(kRomSizes[i].keyword, kRomSizes[i].control, kOptRadio16, &r.sizeIndex, i));
    s.Items.push_back(ChoiceItem("ROM8", 112, kOptRadio16, &r.width, 0));
    s.Items.push_back(ChoiceItem("ROM16", 113, kOptRadio16, &r.width, 1));
    for (uint16_t i = 0; i < 4; ++i) s.Items.push_back(ChoiceItem(kBusNames[i], kBusControls[i], kOptRadio16, &r.bus, i));
    // Disabling greys the control only. The keyword still matches in a command, so
    // WriteEnableCallback has to refuse it there.
    const uint16_t wren = static_cast<uint16_t>(kOptCallback | (HasWriteEnable() ? 0 : kOptDisabled));
    s.Items.push_back(CallbackItem("WREN", kWriteControl, wren, EmulationRomCommand, kWriteEnable));
    // Must follow the length item. Storing the dialog runs in table order, and an unchecked box
    // zeroes the length; placed earlier, the length text would overwrite that zero.
    s.Items.push_back(CallbackItem(nullptr, kInUseControl, kOptCallback, EmulationRomCommand, kInUse));
    // Stays last so that the area is sent after every other control has been stored.
    s.Items.push_back(CallbackItem(nullptr, kOptOkControl, kOptCallback, EmulationRomCommand, kRomOk));
}

// Asks for one area by writing its number into a cleared request buffer; the answer comes back in
// the same buffer. Returns 0 on success. Unsent changes to the previous area in the shared record
// are overwritten.
int32_t ReadArea(uint16_t area) {
    RomAreaFields& r = Settings().Rom;
    r.raw.fill(0);
    zel_put16(r.raw.data(), ZEL_ROM_AREA, area);
    const int32_t rc = ProbeCheck(WZelGetDataEx(SettingsProbeHandle(), ZEL_DATA_ROM_AREA, r.raw.data(), ZEL_ROM_SIZE));
    if (rc == 0) {
        UnpackRomArea(r);
        // Set only after a good read, so a failed one leaves the number of the area whose fields
        // are still loaded.
        r.area = area;
    }
    return rc;
}

// Sends the whole record, not just the changed fields, so ReadArea must have loaded it first.
// Returns 0 on success.
int32_t SendArea() {
    RomAreaFields& r = Settings().Rom;
    PackRomArea(r);
    return ProbeCheck(WZelSetDataEx(SettingsProbeHandle(), ZEL_DATA_ROM_AREA, r.raw.data(), ZEL_ROM_SIZE));
}

// Reads each area through the shared record, which afterwards holds the last area read and not the
// one just edited. The first failed read ends the listing.
void ListAreas() {
    const SettingsState& s = Settings();
    ConsolePutString("\n No   Addr    Length  Kind  Size    BusSize");
    ConsolePutString(HasWriteEnable() ? " Write\n" : "\n");
    const RomAreaFields& r = s.Rom;
    for (uint16_t area = 1; area <= s.EmemUnits; ++area) {
        if (ReadArea(area) != 0) return;
        ConsolePrintf(" %2d %08X ", area, r.start);
        ConsolePrintf("%08X ", r.length);
        ConsolePrintf("%2dbit ", r.width == 0 ? 8 : 16);
        // An index outside the table prints the first entry instead of reading past the end; the
        // bus width below falls back to 8 in the same way.
        ConsolePrintf("%4s ", kRomSizes[r.sizeIndex < 10 ? r.sizeIndex : 0].keyword);
        ConsolePrintf("%2dbit  ", 8 << (r.bus < 4 ? r.bus : 0));
        if (HasWriteEnable()) ConsolePrintf(" %s", r.writeEnable ? "Enable" : "Disable");
        ConsolePutString("\n");
    }
}

// The fields the in-use check switches, and the bus widths an area allows.
void EnableAreaFields(OptionDialogPort& dialog, bool inUse) {
    const uint16_t area = Settings().Rom.area;
    const int count = static_cast<int>(Settings().Items.size());
    // Starts at 1 so that the area list stays usable while the area is not in use.
    for (int i = 1; i < count; ++i) {
        const OptionItem& it = Settings().Items[i];
        // The in-use check must stay enabled, or an unused area could never be switched on again.
        if (it.controlId == kInUseControl || it.controlId == kOptOkControl || it.controlId == 0) continue;
        bool on = inUse && !it.Has(kOptDisabled);
        // BUS32 is open to odd areas only and BUS64 to every fourth one from 1. Area 3 gives 3 % 2
        // = 1 and 3 % 4 = 3, so it may use BUS32 but not BUS64; area 5 may use both.
        if (it.controlId == kBus32Control && area % 2 == 0) on = false;
        if (it.controlId == kBus64Control && area % 4 != 1) on = false;
        dialog.EnableControl(it.controlId, on);
    }
}

uint16_t AreaListCallback(OptionDialogPort* window, int mode) {
    if (!window) return 1;
    SettingsState& s = Settings();
    if (mode == kOptInitControl) {
        window->ClearList(kAreaListControl);
        for (int i = 1; i <= s.EmemUnits; ++i) window->AddListEntry(kAreaListControl, FormatToString("ROM%d", i));
        window->SelectListEntry(kAreaListControl, FormatToString("ROM%d", s.Rom.area));
        return 1;
    }
    if (mode == kOptControlChanged) {
        const std::string chosen = window->ListSelection(kAreaListControl);
        // Skips the three letters of "ROM": "ROM4" gives 4. A shorter or empty selection gives 0,
        // which the range test refuses.
        const int area = chosen.size() > 3 ? std::atoi(chosen.c_str() + 3) : 0;
        // Choosing the area already loaded must not read it again, as the reload would replace
        // what has been typed into the controls.
        if (area < 1 || area > s.EmemUnits || area == s.Rom.area) return 1;
        ReadArea(static_cast<uint16_t>(area));
        return 0;   // the controls show the newly read area
    }
    return 1;
}

// There is no separate in-use flag: a length other than 0 means in use. Without a window nothing
// is changed, so a length given in a command stands.
uint16_t InUseCallback(OptionDialogPort* window, int mode) {
    if (!window) return 1;
    RomAreaFields& r = Settings().Rom;
    switch (mode) {
    case kOptInitControl:
        window->SetChecked(kInUseControl, r.length != 0);
        EnableAreaFields(*window, r.length != 0);
        return 1;
    case kOptControlChanged:
        // Only the controls change here; the length is kept until the dialog is stored, so
        // checking the box again loses nothing.
        EnableAreaFields(*window, window->Checked(kInUseControl));
        return 1;
    case kOptApply:
        if (!window->Checked(kInUseControl)) r.length = 0;
        return 1;
    default:
        return 1;
    }
}

uint16_t WriteEnableCallback(OptionDialogPort* window, int mode) {
    RomAreaFields& r = Settings().Rom;
    switch (mode) {
    case kOptInitControl:
        if (window) window->SetChecked(kWriteControl, r.writeEnable != 0);
        return 1;
    case kOptControlChanged:
        r.writeEnable = r.writeEnable ? 0 : 1;
        return 1;
    case kOptApply:
        if (window) {
            r.writeEnable = window->Checked(kWriteControl) ? 1 : 0;
        } else {
            // Only the 5200 unit write-protects its emulation memory.
            if (!HasWriteEnable()) {
                // Reported here because ParseOptionItems stops at once on a zero from a keyword's
                // callback and adds no message of its own.
                ReportError(msg::kBadData);
                return 0;
            }
            // "WREN" gives 1 and "!WREN" gives 0.
            r.writeEnable = OptionNegated() ? 0 : 1;
        }
        return 1;
    default:
        return 1;
    }
}

// Returns 0 after any failure and 1 otherwise. Without write enable the text has no area number
// and always means area 1.
int RomCommandForm() {
    SettingsState& s = Settings();
    auto& in = Interp();
    uint16_t area = 1;
    if (HasWriteEnable()) {
        const uint32_t n = ScanArgument();
        // The range is tested on the full 32 bits before narrowing; 65537 would otherwise become
        // area 1.
        if (ErrorFlag() != 0 || n < 1 || n > 8) {
            ReportError(msg::kBadData);
            return 0;
        }
        area = static_cast<uint16_t>(n);
    }
    // Reading first lets a command name only some fields: the others are sent back with the values
    // they had.
    if (ReadArea(area) != 0) return 0;
    SkipBlanks();
    // An area number alone changes nothing, so nothing is sent and the caller goes on to the
    // listing.
    if (*in.ScanPointer == 0) return 1;
    if (!ParseOptionItems(static_cast<int>(s.Items.size()) - 1, s.Items.data() + 1)) return 0;
    return SendArea() == 0;
}

}  // namespace

// Serves as the command, the dialog opener and the callback of its own items. The mode separates
// these uses, and datum tells the items apart.
uint16_t EmulationRomCommand(OptionDialogPort* window, uint16_t, int mode, uintptr_t datum) {
    SettingsState& s = Settings();
    switch (mode) {
    case kOptInitControl:
    case kOptControlChanged:
    case kOptApply:
        switch (datum) {
        case kAreaList: return AreaListCallback(window, mode);
        case kInUse: return InUseCallback(window, mode);
        case kWriteEnable: return WriteEnableCallback(window, mode);
        case kRomOk:
            // The dialog sends the area and stays open for the next one; the
            // command sends its area once the whole text is read.
            if (mode != kOptApply || !window) return 1;
            SendArea();
            return 0;
        default: return 1;
        }
    case kOptCommand: {
        BindItems();
        SkipBlanks();
        if (*Interp().ScanPointer != 0 && !RomCommandForm()) return 0;
        if (SettingsInEngine()) ListAreas();
        return 1;
    }
    case kOptDialog:
        BindItems();
        // The dialog opens on area 1, and is not shown at all when that area cannot be read.
        if (ReadArea(1) != 0) return 0;
        return static_cast<uint16_t>(RunOptionDialog(kRomDialog, kRomHelp, static_cast<int>(s.Items.size()), s.Items.data()));
    default:
        return 1;
    }
}

void RomCommand() { EmulationRomCommand(nullptr, 0, kOptCommand, 0); }

}  // namespace orv
