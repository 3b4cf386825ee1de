// Values typed into the pane: field values, the get format, the edit
// dialog's check, and the dialogs over the address, the data, a value field
// and a text item.
#include <cctype>

#include "ioview/io_access.h"
#include "ioview/io_put_format.h"
#include "ioview/pane/io_pane_internal.h"

namespace orv {

namespace {

constexpr uint32_t kAllBits = 0xFFFFFFFF;

// These three values steer IOPaneCheckEntry, so they have to be in place before a dialog opens.
void SetEntry(uint16_t radix, uint16_t shift, uint32_t mask) {
    IOPaneState& p = Pane();
    p.EntryRadix = radix;
    p.EntryShift = shift;
    p.EntryMask = mask;
}

// Opens the edit dialog over a cell, scrolled into view first; true when confirmed.
bool RunDialog(IOPaneHost& host, IOCell at, uint16_t width, const std::string& text, uint16_t limit) {
    // Scrolling comes before composing, so the grid matches the new view position when the dialog
    // appears over the cell.
    ScrollToShow(at.Column, at.Row, width);
    IOPaneCompose();
    IOInputRequest request{at, width, text, limit};
    // The callback checks the typed text while the dialog runs, and an accepted number is left in
    // EnteredValue for the caller to fetch.
    return host.InputDialog(request, [&host](const std::string& typed) { return IOPaneCheckEntry(host, typed); }) == 1;
}

}  // namespace

// Packs the bits under the mask together at the low end, even when the mask has gaps. With Value
// 0xA5, mask 0xF0 gives 0xA and mask 0x81 gives 3.
uint32_t IOFieldValue(uint32_t mask) {
    const uint32_t value = Sel().Value;
    uint32_t out = 0;
    int at = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (!(mask >> bit & 1)) continue;
        out |= (value >> bit & 1u) << at++;
    }
    return out;
}

// The reverse of IOFieldValue: low bits of value are spread over the mask's bits and the others
// keep their state. Storing 3 under mask 0xF0 turns 0xFFF into 0xF3F. Bits of value beyond the
// mask's bit count are dropped.
void IOFieldStore(uint32_t mask, uint32_t value) {
    IONode& n = Sel();
    uint32_t out = n.Value;
    int at = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (!(mask >> bit & 1)) continue;
        out = (out & ~(1u << bit)) | ((value >> at++ & 1u) << bit);
    }
    // Storing the value already held does not mark the register as changed, and an earlier mark is
    // left standing.
    if (out != n.Value) Pane().ChangedValue = 1;
    n.Value = out;
}

void IOGetFormatParse(std::string_view format) {
    // The defaults go in first, so an early return leaves a usable entry format. A bad bit range
    // after a valid letter still keeps that letter's radix.
    SetEntry(16, 0, kAllBits);
    if (format.empty()) return;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    if (kind != 'H' && kind != 'D') return;
    Pane().EntryRadix = kind == 'H' ? 16 : 10;
    // ":a-b", both decimal, b >= a and b < 32.
    size_t i = 1;
    // Reading stops once v reaches 1000, which keeps it from overflowing while still leaving it
    // far above the highest valid bit.
    auto number = [&](uint32_t& v) {
        const size_t start = i;
        v = 0;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])) && v < 1000)
            v = v * 10 + static_cast<uint32_t>(format[i++] - '0');
        return i > start;
    };
    uint32_t a = 0;
    uint32_t b = 0;
    if (i >= format.size() || format[i++] != ':' || !number(a)) return;
    if (i >= format.size() || format[i++] != '-' || !number(b)) return;
    if (b < a || b >= 32) return;
    Pane().EntryShift = static_cast<uint16_t>(a);
    // "D:4-7" gives radix 10, shift 4 and mask 0xF. The range 0-31 is handled apart because it
    // would need a shift by 32.
    Pane().EntryMask = b - a + 1 >= 32 ? kAllBits : (1u << (b - a + 1)) - 1;
}

bool IOPaneCheckEntry(IOPaneHost& host, const std::string& text) {
    IOPaneState& p = Pane();
    // A text item's number travels in EntryRadix beside the marker bit. Its text is stored right
    // here, during the check, and no number is evaluated.
    if (p.EntryRadix & kIOEntryTextItem) {
        IOTextItemSet(static_cast<uint16_t>(p.EntryRadix & ~kIOEntryTextItem), text);
        return true;
    }
    uint32_t value = 0;
    // Bits outside the shifted mask are refused, not cut off. With shift 4 and mask 0xF, 0x50 is
    // accepted and yields 5, while 0x51 is refused for its lowest bit.
    if (IOEvalText(text, value, p.EntryRadix) != 0 || (value & ~(p.EntryMask << p.EntryShift)) != 0) {
        host.Beep();
        return false;
    }
    p.EnteredValue = (value >> p.EntryShift) & p.EntryMask;
    return true;
}

uint32_t IOPaneEnteredValue() { return Pane().EnteredValue; }

void IOPaneChangeAddress(IOPaneHost& host) {
    SetEntry(16, 0, kAllBits);
    if (!RunDialog(host, {kIOAddressColumn, 1}, 9, HexDigits(Sel().Address, 8), 9)) return;
    const uint32_t address = Pane().EnteredValue;
    Sel().Address = address;
    // The address goes into the stored node record as well as the selected node, and both are set
    // before the register is read again.
    if (IONode* stored = GuardedIONodeRecord(SelectedIONodeIndex())) stored->Address = address;
    IORegisterForceRead();
    Pane().ChangedValue = 0;
    IOPaneCompose();
}

void IOPaneChangeData(IOPaneHost& host) {
    const int digits = SelBitCount() / 4;
    if (digits == 0) return;  // a register without a size has no data
    const uint32_t mask = digits == 8 ? kAllBits : (1u << (4 * digits)) - 1;
    SetEntry(16, 0, mask);
    // The width leaves one cell beyond the digits and also serves as the text limit.
    const auto width = static_cast<uint16_t>(digits + 1);
    if (!RunDialog(host, {kIOAddressColumn, 2}, width, HexDigits(Sel().Value & mask, digits), width)) return;
    IONode& n = Sel();
    const uint32_t value = Pane().EnteredValue & mask;
    if (value != n.Value) Pane().ChangedValue = 1;
    n.Value = value;
    // Typed data counts as known, so the digits replace the question marks even though no read
    // took place.
    n.Flags = static_cast<uint16_t>(n.Flags & ~kIONodeNotRead);
    IOPaneCompose();
}

void StoreFieldValue(const IOField& f, uint32_t value) {
    IOFieldStore(f.BitMask, value);
    // The unread mark goes even when the stored value equals the old one, since the user has now
    // chosen it.
    Sel().Flags = static_cast<uint16_t>(Sel().Flags & ~kIONodeNotRead);
}

void EditValueField(IOPaneHost& host, uint16_t field) {
    const IOField* f = SelField(field);
    if (!f || f->Kind != kIOFieldValue) return;
    // A copy is used from here on, so nothing is read through the table pointer after the dialog
    // has run.
    const IOField chosen = *f;
    const std::string shown = FieldShownText(chosen);
    IOGetFormatParse(chosen.GetFormat ? GuardedIOStringText(chosen.GetFormat) : std::string());
    // The dialog shows the value as the put format writes it, so it reads
    // back in the same base.
    if (chosen.PutFormat) {
        // This has to follow IOGetFormatParse, which resets the radix. A result of 0 leaves the
        // get format's radix in force.
        if (const int radix = IOPutFormatRadix(GuardedIOStringText(chosen.PutFormat)); radix != 0)
            Pane().EntryRadix = static_cast<uint16_t>(radix);
    }
    const auto width = static_cast<uint16_t>(shown.size() + 1);
    if (!RunDialog(host, {FieldValueColumn(), chosen.Row}, width, shown, width)) return;
    StoreFieldValue(chosen, Pane().EnteredValue);
    IOPaneCompose();
}

void EditTextItem(IOPaneHost& host, uint16_t field) {
    const IOField* f = SelField(field);
    if (!f || f->Kind != kIOItemStr) return;
    const IOField item = *f;
    Pane().EntryRadix = static_cast<uint16_t>(kIOEntryTextItem | (item.ItemNumber & ~kIOEntryTextItem));
    std::string text;
    IOTextItemGet(item.ItemNumber, text);
    // The result is not needed, because IOPaneCheckEntry has already stored the text by the time
    // the dialog returns.
    RunDialog(host, {item.Column, item.Row}, static_cast<uint16_t>(item.Width + 1), text,
              static_cast<uint16_t>(2 * item.Width + 1));
    IOPaneCompose();
}

void ChooseFlag(IOPaneHost& host, uint16_t field, IOCell at) {
    const IOField* f = SelField(field);
    if (!f || f->Kind != kIOFieldFlag) return;
    const IOField chosen = *f;
    std::vector<std::string> texts;
    for (uint16_t v = chosen.FirstValue; v < chosen.EndValue; ++v) {
        const IOValue* item = SelValue(v);
        // A missing value still adds an empty text, so that list positions keep matching value
        // indexes counted from FirstValue.
        texts.push_back(item ? GuardedIOStringText(item->Text) : std::string());
    }
    const uint16_t match = SelNotRead() ? chosen.EndValue : MatchingValue(chosen);
    // With FirstValue 10 and a match at 12, entry 2 is checked. A match equal to EndValue means
    // that no value fits, and nothing is checked.
    const int checked = match < chosen.EndValue ? match - chosen.FirstValue : -1;
    const int index = host.ChooseFlagValue(at, texts, checked);
    // An index outside the list, such as a negative one, leaves the register untouched.
    if (index < 0 || index >= static_cast<int>(texts.size())) return;
    if (const IOValue* item = SelValue(chosen.FirstValue + static_cast<uint32_t>(index))) StoreFieldValue(chosen, item->Value);
    IOPaneCompose();
}

}  // namespace orv
