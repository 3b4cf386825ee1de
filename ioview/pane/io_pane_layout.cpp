// The selected register as the pane sees it: its fields, where its parts
// stand and what each field shows.
#include <cstdio>

#include "ioview/io_access.h"
#include "ioview/io_put_format.h"
#include "ioview/io_store.h"
#include "ioview/pane/io_pane_internal.h"

namespace orv {

namespace {

// "RFU/設定禁止": a flag value that the file does not name.
constexpr std::string_view kReservedText = "RFU/\x90\xdd\x92\xe8\x8b\xd6\x8e\x7e";
constexpr std::string_view kUnknownText = "???";
// Both offsets are for a register without extra name width; the three columns between them hold
// the " : ".
constexpr int kColonOffset = 17;
constexpr int kValueOffset = 20;

bool IsRegisterField(const IOField& f) {
    return f.Kind == kIOFieldFlagS || f.Kind == kIOFieldFlag || f.Kind == kIOFieldValue;
}

}  // namespace

IONode& Sel() { return SelectedIONode(); }

bool SelIsTextRegister() { return (Sel().Flags & kIONodeTextRegister) != 0; }

bool SelNotRead() { return (Sel().Flags & kIONodeNotRead) != 0; }

// A missing node record counts as no fields, which makes SelField return null for every index.
uint16_t SelFieldCount() {
    // The field pass leaves the count in the store's node.
    const IONode* n = GuardedIONodeRecord(SelectedIONodeIndex());
    return n ? n->FieldCount : 0;
}

IOField* SelField(uint32_t index) { return index < SelFieldCount() ? GuardedIOFieldRecord(index) : nullptr; }

// Unlike SelField, this checks no count of its own; callers test the result for null.
const IOValue* SelValue(uint32_t index) { return GuardedIOValueRecord(index); }

IOField* SelCurrentField() {
    IOField* f = SelField(Sel().CurrentItem);
    return f && IsRegisterField(*f) ? f : nullptr;
}

IOField* SelCurrentStrItem() {
    IOField* f = SelField(Sel().CurrentItem);
    return f && f->Kind == kIOItemStr ? f : nullptr;
}

// Extra name width moves the colon and the value together: a width of 4 puts them at columns 21
// and 24.
int FieldColonColumn() {
    const IONode* n = GuardedIONodeRecord(SelectedIONodeIndex());
    return (n ? n->ExtraNameWidth : 0) + kColonOffset;
}

int FieldValueColumn() { return FieldColonColumn() - kColonOffset + kValueOffset; }

// Any other size gives 0, which leaves the register without bit positions and turns off the bit
// and data hits.
int SelBitCount() {
    const uint16_t size = Sel().Size;
    return size == 1 || size == 2 || size == 4 ? 8 * size : 0;
}

// The highest bit stands leftmost. In an 8-bit register bit 7 is at 37, bit 3 at 37 + 4 + 1 = 42
// and bit 0 at 45.
int BitColumn(int bit) {
    const int k = SelBitCount() - 1 - bit;
    return kIOBitColumn + k + k / 4;
}

int BitAtColumn(int column) {
    const int offset = column - kIOBitColumn;
    // Every fifth column is a gap. Column 41 has offset 4 and gives -1; column 42 has offset 5, so
    // k is 4 and the bit of an 8-bit register is 3, the reverse of BitColumn.
    if (offset < 0 || offset % 5 == 4) return -1;
    const int k = offset / 5 * 4 + offset % 5;
    return k < SelBitCount() ? SelBitCount() - 1 - k : -1;
}

std::string HexDigits(uint32_t value, int digits) {
    char text[16];
    // The width is a minimum, so a larger value is not cut: 0x123 with 2 digits gives "123". Eight
    // digits at most fit the buffer easily.
    std::snprintf(text, sizeof text, "%0*lX", digits < 1 ? 1 : digits > 8 ? 8 : digits, static_cast<unsigned long>(value));
    return text;
}

uint16_t MatchingValue(const IOField& f) {
    // The first record with an equal value wins, and records that cannot be had are skipped.
    const uint32_t value = IOFieldValue(f.BitMask);
    for (uint16_t v = f.FirstValue; v < f.EndValue; ++v) {
        const IOValue* item = SelValue(v);
        if (item && item->Value == value) return v;
    }
    return f.EndValue;
}

std::string FieldShownText(const IOField& f) {
    // This must come first, so that no field value is fetched or matched for a register that was
    // not read.
    if (SelNotRead()) return std::string(kUnknownText);
    if (f.Kind == kIOFieldValue) {
        const std::string format = f.PutFormat ? GuardedIOStringText(f.PutFormat) : std::string("%lX");
        return IOFormatPut(format, IOFieldValue(f.BitMask));
    }
    const uint16_t match = MatchingValue(f);
    // EndValue means no match and is not itself one of the field's records, so it must not be
    // looked up.
    const IOValue* item = match < f.EndValue ? SelValue(match) : nullptr;
    return item ? GuardedIOStringText(item->Text) : std::string(kReservedText);
}

}  // namespace orv
