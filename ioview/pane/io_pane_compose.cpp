// Composition: the selected node written into the pane's grid.
#include <vector>

#include "ioview/io_access.h"
#include "ioview/io_core.h"
#include "ioview/io_tree_links.h"
#include "ioview/pane/io_pane_internal.h"

namespace orv {

namespace {

// Stops a walk over a malformed sibling chain.
constexpr size_t kMemberLimit = 10000;

// The highlight needs both the item being current and the pane holding the keyboard, so the
// current item stays unmarked while the tree has the focus.
uint8_t Focus(bool on) { return on && Pane().PaneFocus ? kIOAttrHighlight : kIOAttrNormal; }

void ComposeHead() {
    const IONode& n = Sel();
    PutText(1, 0, GuardedIOStringText(n.Title) + " (" + GuardedIOStringText(n.Name) + ")");
    PutText(1, 1, "Address :");
    std::string address = HexDigits(n.Address, 8);
    if (n.Flags & kIONodeSecondAddress) address += " (" + HexDigits(n.SecondAddress, 8) + ")";
    PutText(kIOAddressColumn, 1, address);
    PutText(1, 2, "Data    :");
    const int digits = SelBitCount() / 4;
    if (digits > 0) {
        // Eight digits bypass the mask because shifting a 32-bit one by 32 is undefined. A 16-bit
        // register has 4 digits, so its mask is (1 << 16) - 1, or 0xFFFF.
        const uint32_t shown = digits == 8 ? n.Value : n.Value & ((1u << (4 * digits)) - 1);
        // A value not yet read shows one question mark per digit, so old contents of Value are not
        // taken for register data.
        const std::string value = SelNotRead() ? std::string(static_cast<size_t>(digits), '?') : HexDigits(shown, digits);
        PutText(kIOAddressColumn, 2, value, Pane().ChangedValue ? kIOAttrHighlight : kIOAttrNormal);
        // Blanks fill the data area up to eight columns: a 16-bit register gets 4 digits and 4
        // spaces.
        PutText(kIOAddressColumn + digits, 2, std::string(static_cast<size_t>(8 - digits), ' '));
    }
    PutText(kIOWriteColumn, 2, "WR", Pane().WritePressed ? kIOAttrPressed : kIOAttrHighlight);
    PutText(kIOReadColumn, 2, "RD", Pane().ReadPressed ? kIOAttrPressed : kIOAttrHighlight);
    PutText(kIOBitLabelColumn, 2, "Bit :");
    const IOField* current = SelCurrentField();
    // Each bit has one column over three rows: readable, writable and its digit. The digits of the
    // current field's mask light up, which shows where that field lies in the register.
    for (int bit = SelBitCount() - 1; bit >= 0; --bit) {
        const uint32_t b = 1u << bit;
        const int column = BitColumn(bit);
        PutText(column, 0, (n.ReadMask & b) ? "R" : "-");
        PutText(column, 1, (n.WriteMask & b) ? "W" : "-");
        const char* digit = SelNotRead() ? "?" : (n.Value & b) ? "1" : "0";
        PutText(column, 2, digit, Focus(current && (current->BitMask & b)));
    }
}

// The title lines of a flag field, packed as length byte and text each.
void ComposeTitles(const IOField& f, int column) {
    const std::string packed = GuardedIOStringText(f.Titles);
    int row = f.FirstTitleRow;
    // The bytes 2 'A' 'B' 1 'C' put "AB" on the first title row and "C" on the next. A length of
    // zero uses up a row without text, and substr cuts a length that runs past the end.
    for (size_t at = 0; at < packed.size();) {
        const size_t length = static_cast<unsigned char>(packed[at]);
        PutText(column, row++, std::string_view(packed).substr(at + 1, length));
        at += length + 1;
    }
}

void ComposeFields() {
    const int valueColumn = FieldValueColumn();
    const uint16_t count = SelFieldCount();
    for (uint16_t i = 0; i < count; ++i) {
        IOField* f = SelField(i);
        // The range test relies on the flag and value kinds being numbered together, from
        // kIOFieldFlagS up to kIOFieldValue.
        if (!f || f->Kind < kIOFieldFlagS || f->Kind > kIOFieldValue) continue;
        if (f->HelpOffset) PutText(0, f->Row, "*");
        PutText(kIOFieldNameColumn, f->Row, GuardedIOStringText(f->Name), Focus(i == Sel().CurrentItem));
        PutText(FieldColonColumn(), f->Row, " : ");
        if (f->Kind != kIOFieldValue && f->Titles) ComposeTitles(*f, valueColumn);
        // The match is stored in the field record and serves below as the value index to
        // highlight, so it has to be refreshed before the values are drawn.
        if (f->Kind != kIOFieldValue) f->CurrentValue = MatchingValue(*f);
        // A kIOFieldFlagS field lists all its values with the held one lit. Other kinds, and any
        // field of an unread register, show a single text instead.
        if (f->Kind != kIOFieldFlagS || SelNotRead()) {
            PutText(valueColumn, f->Row, FieldShownText(*f));
            continue;
        }
        for (uint16_t v = f->FirstValue; v < f->EndValue; ++v) {
            const IOValue* item = SelValue(v);
            if (!item) break;
            const bool on = v == f->CurrentValue;
            const int column = valueColumn + item->ColumnOffset;
            // A copy cannot carry the highlight: a mark before the value held.
            if (Pane().Copying) PutText(column - 1, item->Row, on ? "_" : " ");
            PutText(column, item->Row, GuardedIOStringText(item->Text), on ? kIOAttrHighlight : kIOAttrNormal);
        }
    }
}

void ComposeRegister() {
    ComposeHead();
    ComposeFields();
    // The rule goes in last, once the head and the fields have been written, and takes the width
    // used at that point.
    PutText(0, 3, std::string(Pane().UsedWidth, '-'));
}

void ComposeTextRegister() {
    std::string shared;
    IOTextItemGet(0, shared);
    const uint16_t count = SelFieldCount();
    for (uint16_t i = 0; i < count; ++i) {
        const IOField* f = SelField(i);
        if (!f) break;
        if (f->Kind == kIOItemLiteral) {
            PutText(f->Column, f->Row, GuardedIOStringText(f->Name));
            continue;
        }
        // The text is cut to the item's width and then padded to exactly that many bytes, so a
        // short text still covers the whole item.
        std::string text(Cp932Prefix(shared, f->Width));
        text.resize(f->Width, ' ');
        PutText(f->Column, f->Row, text, Focus(i == Sel().CurrentItem && f->Kind == kIOItemStr));
    }
}

void ComposeGroup() {
    IOPaneState& p = Pane();
    PutText(1, 0, FormatIONodeRow(p.ShownGroup, IORowGroupHeader));
    std::vector<uint16_t> members;
    for (uint16_t m = IOFirstChild(p.ShownGroup); m != 0 && members.size() < kMemberLimit; m = IONextSibling(m, 1))
        members.push_back(m);
    p.MemberCount = static_cast<uint16_t>(members.size());
    // The upper bound is applied before the lower one, so an empty group ends with cursor 1 and
    // not 0. MemberNode is then 0, which EnterMember takes as nothing to open.
    if (p.MemberCursor > p.MemberCount) p.MemberCursor = p.MemberCount;
    if (p.MemberCursor < 1) p.MemberCursor = 1;
    p.MemberNode = members.empty() ? 0 : members[p.MemberCursor - 1u];
    for (size_t i = 0; i < members.size(); ++i) {
        // Row 0 holds the group header, so a member's row equals its 1-based cursor position.
        const int row = static_cast<int>(i) + 1;
        const std::string text = FormatIONodeRow(members[i], IORowMember);
        const size_t first = text.find_first_not_of(' ');
        // A row of blanks has no first character to light and is written plainly, as are rows
        // without the cursor.
        if (row != p.MemberCursor || !p.PaneFocus || first == std::string::npos) {
            PutText(kIOGroupMemberColumn, row, text);
            continue;
        }
        // The leading blanks are written apart from the rest so that the highlight starts at the
        // first visible character.
        PutText(kIOGroupMemberColumn, row, text.substr(0, first));
        PutText(kIOGroupMemberColumn + static_cast<int>(first), row, text.substr(first), kIOAttrHighlight);
    }
}

}  // namespace

void IOPaneCompose() {
    IOPaneState& p = Pane();
    if (!p.Copying) ClearPlanes();
    if (p.Selection == kIOSelectRegister) {
        if (SelIsTextRegister()) {
            ComposeTextRegister();
        } else {
            ComposeRegister();
        }
    } else if (p.Selection == kIOSelectGroup) {
        ComposeGroup();
    }
}

}  // namespace orv
