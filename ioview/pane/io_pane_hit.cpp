// What lies under a grid cell of the pane.
#include "ioview/io_access.h"
#include "ioview/pane/io_pane_internal.h"

namespace orv {

namespace {

// Both ends count, and an empty span such as 20 to 19 holds nothing, so a value with empty text is
// never hit.
bool Within(int v, int first, int last) { return v >= first && v <= last; }

IOPaneHit Hit(IOPaneHit::HitKind kind, int index = -1, int field = -1) {
    IOPaneHit h;
    h.Kind = kind;
    h.Index = index;
    h.Field = field;
    return h;
}

// The first field whose mask covers the bit wins. For bit 5 and mask 0xF0, the shift gives 7,
// whose low bit is set. The range test on Kind depends on the numeric order of the field kinds.
int FieldHoldingBit(int bit) {
    for (uint16_t i = 0; i < SelFieldCount(); ++i) {
        const IOField* f = SelField(i);
        if (f && f->Kind >= kIOFieldFlagS && f->Kind <= kIOFieldValue && (f->BitMask >> bit & 1)) return i;
    }
    return -1;
}

IOPaneHit HitTextItem(IOCell c) {
    for (uint16_t i = 0; i < SelFieldCount(); ++i) {
        const IOField* f = SelField(i);
        if (f && f->Kind == kIOItemStr && f->Row == c.Row && Within(c.Column, f->Column, f->Column + f->Width))
            return Hit(IOPaneHit::TextItem, i);
    }
    return {};
}

IOPaneHit HitField(IOCell c) {
    const int valueColumn = FieldValueColumn();
    for (uint16_t i = 0; i < SelFieldCount(); ++i) {
        const IOField* f = SelField(i);
        if (!f || f->Kind < kIOFieldFlagS || f->Kind > kIOFieldValue) continue;
        // The name's span takes in one column past its end: a name of 5 characters is hit in
        // columns 2 to 7.
        const int nameLength = static_cast<int>(GuardedIOStringText(f->Name).size());
        if (c.Row == f->Row && Within(c.Column, kIOFieldNameColumn, nameLength + kIOFieldNameColumn))
            return Hit(IOPaneHit::FieldName, -1, i);
        // A read field of this kind is tested against each of its value texts, every one at its
        // own row and column offset. While the register is unread, none of them can be hit.
        if (f->Kind == kIOFieldFlagS && !SelNotRead()) {
            for (uint16_t v = f->FirstValue; v < f->EndValue; ++v) {
                const IOValue* item = SelValue(v);
                if (!item) break;
                const int first = valueColumn + item->ColumnOffset;
                const int length = static_cast<int>(GuardedIOStringText(item->Text).size());
                if (c.Row == item->Row && Within(c.Column, first, first + length - 1))
                    return Hit(IOPaneHit::FlagSValue, v, i);
            }
            continue;
        }
        if (f->Kind == kIOFieldFlagS) continue;
        const int length = static_cast<int>(FieldShownText(*f).size());
        if (c.Row == f->Row && Within(c.Column, valueColumn, valueColumn + length - 1))
            return Hit(f->Kind == kIOFieldFlag ? IOPaneHit::FlagText : IOPaneHit::ValueText, -1, i);
    }
    return {};
}

IOPaneHit HitRegister(IOCell c) {
    const int bits = SelBitCount();
    // The span covers the digits and the gaps between groups of four: 8 bits take columns 37 to
    // 45, which is 37 + 8 + 2 - 2.
    if (c.Row == 2 && bits > 0 && Within(c.Column, kIOBitColumn, kIOBitColumn + bits + bits / 4 - 2)) {
        const int bit = BitAtColumn(c.Column);
        // A gap between groups ends the test with no hit instead of going on to the fields.
        return bit < 0 ? IOPaneHit{} : Hit(IOPaneHit::Bit, bit, FieldHoldingBit(bit));
    }
    if (c.Row == 2 && Within(c.Column, kIOReadColumn, kIOReadColumn + 1)) return Hit(IOPaneHit::ReadButton);
    if (c.Row == 2 && Within(c.Column, kIOWriteColumn, kIOWriteColumn + 1)) return Hit(IOPaneHit::WriteButton);
    if (c.Row == 1 && Within(c.Column, kIOAddressColumn, kIOAddressColumn + 6)) return Hit(IOPaneHit::Address);
    if (c.Row == 2 && bits > 0 && Within(c.Column, kIOAddressColumn, kIOAddressColumn + bits / 4))
        return Hit(IOPaneHit::Data);
    // Fields come last, so the fixed parts in rows 1 and 2 win where the two overlap.
    return HitField(c);
}

}  // namespace

IOPaneHit IOPaneHitTest(IOCell c) {
    const IOPaneState& p = Pane();
    if (p.Selection == kIOSelectGroup) {
        // The column plays no part, so a member is hit anywhere along its row. Row 0 is outside
        // the list.
        if (c.Row >= 1 && c.Row <= p.MemberCount) return Hit(IOPaneHit::Member, c.Row);
        return {};
    }
    if (p.Selection != kIOSelectRegister) return {};
    return SelIsTextRegister() ? HitTextItem(c) : HitRegister(c);
}

}  // namespace orv
