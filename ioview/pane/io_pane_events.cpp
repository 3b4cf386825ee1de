// The pane's mouse buttons, keys and context menu as operations on the
// selected register and the pane's view state.
#include <cstdlib>
#include <vector>

#include "ioview/io_access.h"
#include "ioview/io_tree_links.h"
#include "ioview/pane/io_pane_internal.h"

namespace orv {

namespace {

bool IsArrow(IOKey key) { return key == IOKey::Up || key == IOKey::Down || key == IOKey::Left || key == IOKey::Right; }

// Reading, writing and bit toggling depend on this test, which keeps them away from groups and
// text registers.
bool RegisterShown() { return Pane().Selection == kIOSelectRegister && !SelIsTextRegister(); }

void MakeCurrent(uint16_t item) {
    Sel().CurrentItem = item;
    // The stored record gets the same item as the selected node, in the way IOPaneChangeAddress
    // treats the address.
    if (IONode* stored = GuardedIONodeRecord(SelectedIONodeIndex())) stored->CurrentItem = item;
}

// A popup with one item; true when it was chosen.
bool Offer(IOPaneHost& host, IOCell at, uint16_t item) { return host.PopupChoice(at, {item}) == 1; }

// Backspace and Esc: up to the group holding node, its cursor on node; at
// top level the pane gives the keyboard back to the tree.
void LeaveToParent(IOPaneHost& host, uint16_t node) {
    IOPaneState& p = Pane();
    uint16_t position = 0;
    const uint16_t parent = IOParentOf(node, position);
    // Parent 0 means that node sits at top level, so there is no group to show and the keyboard
    // focus is given up instead.
    if (parent == 0) {
        p.PaneFocus = 0;
        IOPaneCompose();
        host.RefreshWindow();
        return;
    }
    // The group and cursor are set before the tree selection changes. The position counts from 0
    // and the cursor from 1, so the third child gives cursor 3.
    p.ShownGroup = parent;
    p.MemberCursor = static_cast<uint16_t>(position + 1);
    host.SelectTreeNode(parent);
}

void EnterMember(IOPaneHost& host) {
    // MemberNode is filled in by ComposeGroup, so after a cursor move the pane has to be composed
    // before this is called. It is 0 for an empty group.
    if (Pane().MemberNode != 0) host.SelectTreeNode(Pane().MemberNode);
}

void ShowItem(const IOField& f) {
    ScrollToShow(f.Column, f.Row, f.Width);
}

// --- keys of the three views ----------------------------------------------------------

bool GroupKey(IOPaneHost& host, IOKey key) {
    IOPaneState& p = Pane();
    switch (key) {
    case IOKey::Down:
        // MemberCount dates from the last composition. The cursor stops at both ends without
        // wrapping, and it doubles as the row to scroll to.
        if (p.MemberCursor < p.MemberCount) ++p.MemberCursor;
        ScrollToShow(kIOGroupMemberColumn, p.MemberCursor, 1);
        return true;
    case IOKey::Up:
        if (p.MemberCursor > 1) --p.MemberCursor;
        ScrollToShow(kIOGroupMemberColumn, p.MemberCursor, 1);
        return true;
    case IOKey::Enter: EnterMember(host); return true;
    default: return false;
    }
}

// The str item on the nearest row below (or above) with the closest column.
int VerticalItem(const IOField& from, bool down) {
    int best = -1;
    int bestRow = 0;
    int bestDistance = 0;
    for (uint16_t i = 0; i < SelFieldCount(); ++i) {
        const IOField* f = SelField(i);
        // Items on the starting row are left out too, so an item never finds itself or a neighbour
        // on its own row.
        if (!f || f->Kind != kIOItemStr || (down ? f->Row <= from.Row : f->Row >= from.Row)) continue;
        const int distance = std::abs(static_cast<int>(f->Column) - static_cast<int>(from.Column));
        // The nearer row wins whatever its column, and the column distance decides only within one
        // row. Going down from row 2, column 10, an item at row 3, column 30 beats one at row 4,
        // column 10. On a full tie the earlier item stays.
        const bool nearer = best < 0 || (down ? f->Row < bestRow : f->Row > bestRow) ||
                            (f->Row == bestRow && distance < bestDistance);
        if (nearer) {
            best = i;
            bestRow = f->Row;
            bestDistance = distance;
        }
    }
    return best;
}

// The previous (or next) str item in item order, wrapping at the ends.
int NeighbourItem(uint16_t from, bool next) {
    const uint16_t count = SelFieldCount();
    // The steps end at count - 1, so the search covers the other items once and never returns to
    // its start. A single item gives -1.
    for (uint16_t step = 1; step < count; ++step) {
        // Adding count before subtracting keeps the sum from going negative: with 5 items, one
        // step back from item 0 gives item 4.
        const uint16_t i = next ? (from + step) % count : (from + count - step) % count;
        const IOField* f = SelField(i);
        if (f && f->Kind == kIOItemStr) return i;
    }
    return -1;
}

bool TextRegisterKey(IOPaneHost& host, IOKey key) {
    const IOField* current = SelCurrentStrItem();
    // Without a current str item the arrows are still reported as handled but do nothing, while
    // other keys are passed on as unhandled.
    if (!current) return key == IOKey::Up || key == IOKey::Down || key == IOKey::Left || key == IOKey::Right;
    const IOField from = *current;
    int to = -1;
    switch (key) {
    case IOKey::Down:
    case IOKey::Up: to = VerticalItem(from, key == IOKey::Down); break;
    case IOKey::Left:
    case IOKey::Right: {
        const bool next = key == IOKey::Right;
        const int candidate = NeighbourItem(Sel().CurrentItem, next);
        const IOField* f = candidate >= 0 ? SelField(static_cast<uint32_t>(candidate)) : nullptr;
        // The search wraps, but a candidate counts only if it lies on the requested side. Right
        // from column 40 to a wrapped item at column 5 is refused, so the cursor stays where it
        // is.
        if (f && (next ? f->Column > from.Column : f->Column < from.Column)) to = candidate;
        break;
    }
    case IOKey::Enter: EditTextItem(host, Sel().CurrentItem); return true;
    default: return false;
    }
    // When there is nowhere to go, to remains -1 and the key still counts as handled.
    if (to >= 0) {
        MakeCurrent(static_cast<uint16_t>(to));
        ShowItem(*SelField(static_cast<uint32_t>(to)));
    }
    return true;
}

bool RegisterKey(IOPaneHost& host, IOKey key) {
    const uint16_t count = SelFieldCount();
    switch (key) {
    case IOKey::Down:
    case IOKey::Up: {
        int i = Sel().CurrentItem;
        // The step walks the field table in index order, not by row, and passes over entries of
        // other kinds.
        const int step = key == IOKey::Down ? 1 : -1;
        // Stops at the ends; only flag and value fields are fields here.
        for (int j = i + step; j >= 0 && j < count; j += step) {
            const IOField* f = SelField(static_cast<uint32_t>(j));
            if (f && f->Kind >= kIOFieldFlagS && f->Kind <= kIOFieldValue) {
                i = j;
                break;
            }
        }
        // If no further field was found, i is still the old item and the selection does not move.
        MakeCurrent(static_cast<uint16_t>(i));
        if (const IOField* f = SelCurrentField()) ScrollToShow(kIOFieldNameColumn, f->Row, 1);
        return true;
    }
    case IOKey::Left:
    case IOKey::Right: {
        const IOField* current = SelCurrentField();
        if (!current) return true;
        const IOField f = *current;
        const IOCell valueCell{FieldValueColumn(), f.Row};
        if (f.Kind == kIOFieldFlagS) {
            // An empty value range would make the modulo below divide by zero.
            if (f.EndValue <= f.FirstValue) return true;
            const int count = f.EndValue - f.FirstValue;
            const uint16_t match = SelNotRead() ? f.EndValue : MatchingValue(f);
            // With no matching value the start lies just outside the list, so that Right lands on
            // the first value and Left on the last. With three values, Right begins at -1 and
            // reaches 0, and Left begins at 3 and reaches 2.
            int at = match < f.EndValue ? match - f.FirstValue : (key == IOKey::Right ? -1 : count);
            // Both directions wrap: with three values, Right from 2 gives 0 and Left from 0 gives
            // 2. Adding count keeps the left operand from going negative.
            at = key == IOKey::Right ? (at + 1) % count : (at - 1 + count) % count;
            if (const IOValue* item = SelValue(f.FirstValue + static_cast<uint32_t>(at))) {
                StoreFieldValue(f, item->Value);
                ScrollToShow(valueCell.Column + item->ColumnOffset, item->Row, 1);
            }
        } else if (f.Kind == kIOFieldFlag) {
            // For this kind and for value fields, Left and Right do the same thing: both open the
            // choice at the value's cell.
            ScrollToShow(valueCell.Column, valueCell.Row, 1);
            ChooseFlag(host, Sel().CurrentItem, valueCell);
        } else {
            ScrollToShow(valueCell.Column, valueCell.Row, 1);
            // The grid is composed after the scroll so that it is up to date while the popup is
            // open.
            IOPaneCompose();
            if (Offer(host, valueCell, str::kMenuChangeValue)) EditValueField(host, Sel().CurrentItem);
        }
        return true;
    }
    default: return false;
    }
}

}  // namespace

bool IOPaneHasFocus() { return Pane().PaneFocus != 0; }

// Returns true only when the focus really changed. The mouse handlers use this to decide whether
// the window needs a refresh.
bool IOPaneSetFocus(bool on) {
    IOPaneState& p = Pane();
    const uint16_t flag = on ? 1 : 0;
    if (p.PaneFocus == flag) return false;
    p.PaneFocus = flag;
    IOPaneCompose();
    return true;
}

bool IOPaneCapturing() { return Pane().Capture != kIOCaptureNone; }

bool IOPaneValueChanged() { return Pane().ChangedValue != 0; }

void IOPaneLButtonDown(IOPaneHost& host, IOCell cell) {
    IOPaneState& p = Pane();
    // The focus is taken before the hit is handled, so any composition done on the way already
    // shows the highlight.
    const bool focusChanged = IOPaneSetFocus(true);
    const IOPaneHit hit = IOPaneHitTest(cell);
    switch (hit.Kind) {
    // Moving the cursor is enough here, as the composition at the end looks up the matching
    // MemberNode.
    case IOPaneHit::Member: p.MemberCursor = static_cast<uint16_t>(hit.Index); break;
    case IOPaneHit::TextItem:
        MakeCurrent(static_cast<uint16_t>(hit.Index));
        // Composing before the popup shows the clicked item as current while the menu is open.
        IOPaneCompose();
        if (Offer(host, cell, str::kMenuChangeData)) EditTextItem(host, static_cast<uint16_t>(hit.Index));
        break;
    case IOPaneHit::Bit:
        // A negative field means that the bit belongs to no field, and the current item is then
        // kept.
        if (hit.Field >= 0) MakeCurrent(static_cast<uint16_t>(hit.Field));
        break;
    case IOPaneHit::ReadButton:
        // Pressing changes just the look and records which button is held. The register is read or
        // written on release, in IOPaneLButtonUp.
        p.ReadPressed = true;
        p.Capture = kIOCaptureRead;
        break;
    case IOPaneHit::WriteButton:
        p.WritePressed = true;
        p.Capture = kIOCaptureWrite;
        break;
    case IOPaneHit::Address:
        if (Offer(host, cell, str::kMenuChangeAddress)) IOPaneChangeAddress(host);
        break;
    case IOPaneHit::Data:
        if (Offer(host, cell, str::kMenuChangeData)) IOPaneChangeData(host);
        break;
    case IOPaneHit::FieldName: MakeCurrent(static_cast<uint16_t>(hit.Field)); break;
    case IOPaneHit::FlagSValue:
        // The hit's index goes straight to SelValue, so it is a position in the value table and
        // not one within the field.
        if (const IOValue* item = SelValue(static_cast<uint32_t>(hit.Index))) {
            if (const IOField* f = SelField(static_cast<uint32_t>(hit.Field))) StoreFieldValue(*f, item->Value);
        }
        MakeCurrent(static_cast<uint16_t>(hit.Field));
        break;
    case IOPaneHit::FlagText:
        MakeCurrent(static_cast<uint16_t>(hit.Field));
        IOPaneCompose();
        ChooseFlag(host, static_cast<uint16_t>(hit.Field), cell);
        break;
    case IOPaneHit::ValueText:
        MakeCurrent(static_cast<uint16_t>(hit.Field));
        IOPaneCompose();
        if (Offer(host, cell, str::kMenuChangeValue)) EditValueField(host, static_cast<uint16_t>(hit.Field));
        break;
    case IOPaneHit::None: break;
    }
    // This covers the cases that compose nothing themselves and shows whatever a dialog or choice
    // has changed.
    IOPaneCompose();
    if (focusChanged) host.RefreshWindow();
}

void IOPaneLButtonUp(IOPaneHost&, IOCell cell) {
    IOPaneState& p = Pane();
    // The capture is saved and then cleared along with both pressed marks, so every release
    // returns the buttons to their normal look.
    const uint16_t held = p.Capture;
    p.Capture = kIOCaptureNone;
    p.ReadPressed = false;
    p.WritePressed = false;
    const IOPaneHit hit = held != kIOCaptureNone ? IOPaneHitTest(cell) : IOPaneHit{};
    // The action needs the release to fall on the button that was pressed. Dragging off before
    // letting go cancels it.
    if (held == kIOCaptureRead && hit.Kind == IOPaneHit::ReadButton) IOPaneReadRegister();
    if (held == kIOCaptureWrite && hit.Kind == IOPaneHit::WriteButton) IOPaneWriteRegister();
    IOPaneCompose();
}

void IOPaneLButtonDblClk(IOPaneHost& host, IOCell cell) {
    IOPaneState& p = Pane();
    const bool focusChanged = IOPaneSetFocus(true);
    if (p.Selection == kIOSelectGroup) {
        const IOPaneHit hit = IOPaneHitTest(cell);
        if (hit.Kind == IOPaneHit::Member) {
            p.MemberCursor = static_cast<uint16_t>(hit.Index);
            // EnterMember opens MemberNode, which still belongs to the earlier cursor position
            // until the pane is composed.
            IOPaneCompose();
            EnterMember(host);
        } else if (cell.Row == 0) {
            // A double click on the header row goes up one level, like Backspace.
            LeaveToParent(host, p.ShownGroup);
        }
    } else if (RegisterShown()) {
        const IOPaneHit hit = IOPaneHitTest(cell);
        const IOField* current = SelCurrentField();
        // A bit can be flipped only inside the current field, so a double click elsewhere in the
        // bit row leaves the value alone.
        if (hit.Kind == IOPaneHit::Bit && current && (current->BitMask >> hit.Index & 1)) {
            IONode& n = Sel();
            // Index is the bit number: flipping bit 3 turns 0x05 into 0x0D. The change stays in
            // the pane until the register is written.
            n.Value ^= 1u << hit.Index;
            n.Flags = static_cast<uint16_t>(n.Flags & ~kIONodeNotRead);
            p.ChangedValue = 1;
        }
    }
    IOPaneCompose();
    if (focusChanged) host.RefreshWindow();
}

void IOPaneRButtonDown(IOPaneHost& host, IOCell cell) {
    if (Pane().Selection != kIOSelectRegister) return;
    const bool text = SelIsTextRegister();
    const IOField* current = text ? nullptr : SelCurrentField();
    // The greyed mark is combined with the item's text id, so 0 leaves an entry enabled.
    const uint16_t registerOnly = text ? kIOMenuGreyed : 0;
    // A text register has no current field here, so its description entry is greyed as well.
    const uint16_t helpState = current && current->HelpOffset ? 0 : kIOMenuGreyed;
    const std::vector<uint16_t> items{
        static_cast<uint16_t>(str::kMenuShowDescription | helpState), kIOMenuSeparator,
        static_cast<uint16_t>(str::kMenuRead | registerOnly),   static_cast<uint16_t>(str::kMenuWrite | registerOnly),
        kIOMenuSeparator,
        static_cast<uint16_t>(str::kMenuChangeAddress | registerOnly),
        static_cast<uint16_t>(str::kMenuChangeData | registerOnly),
        kIOMenuSeparator,                                   str::kMenuPageCopy,
        kIOMenuSeparator,                                   str::kMenuLoadDefinitions,
    };
    const int choice = host.PopupChoice(cell, items);
    // A greyed item cannot be chosen, whatever the window's menu allows.
    if (text && choice >= IOContextHelp && choice <= IOContextData) return;
    switch (choice) {
    case IOContextHelp:
        // The state is tested again because the check above covers text registers only, while a
        // plain register's current field may also lack help.
        if (helpState == 0) ShowFieldHelp(host);
        break;
    case IOContextRead: IOPaneReadRegister(); break;
    case IOContextWrite: IOPaneWriteRegister(); break;
    case IOContextAddress: IOPaneChangeAddress(host); break;
    case IOContextData: IOPaneChangeData(host); break;
    case IOContextCopyPage: IOPaneCopyPage(host); break;
    // This returns without composing, unlike the other choices handled here.
    case IOContextReload: host.ReloadDefinitions(); return;
    default: break;
    }
    IOPaneCompose();
}

bool IOPaneKeyDown(IOPaneHost& host, IOKey key, uint16_t modifiers) {
    IOPaneState& p = Pane();
    bool handled = false;
    // Tab is taken whether or not the pane has the focus, since it is also the way in from the
    // tree. With Ctrl held it is not treated as a focus switch.
    if (key == IOKey::Tab && !(modifiers & kIOModCtrl)) {
        IOPaneSetFocus(!p.PaneFocus);
        host.RefreshWindow();
        handled = true;
    } else if (p.PaneFocus && p.Selection != kIOSelectNone) {
        // Shift with an arrow scrolls the view and leaves the cursor or current item alone, so it
        // is tested before the views get the key.
        if ((modifiers & kIOModShift) && IsArrow(key)) {
            const bool vertical = key == IOKey::Up || key == IOKey::Down;
            const bool forward = key == IOKey::Down || key == IOKey::Right;
            IOPaneScroll(vertical, forward ? IOScrollAction::LineForward : IOScrollAction::LineBack);
            handled = true;
        } else if (key == IOKey::Escape || key == IOKey::Backspace) {
            // The starting point is the group on show or else the selected register, and
            // LeaveToParent puts the cursor on it in the parent group.
            LeaveToParent(host, p.Selection == kIOSelectGroup ? p.ShownGroup : SelectedIONodeIndex());
            handled = true;
        } else if (p.Selection == kIOSelectGroup) {
            handled = GroupKey(host, key);
        } else if (SelIsTextRegister()) {
            handled = TextRegisterKey(host, key);
        } else {
            handled = RegisterKey(host, key);
        }
        // The key handlers rely on this composition to show what they changed. An unhandled key
        // leaves the grid as it was.
        if (handled) IOPaneCompose();
    }
    p.LastKeyResult = handled ? 1 : 0;
    return handled;
}

// Every character is claimed while the pane has the focus, whether or not the key before it was
// handled.
bool IOPaneChar() { return Pane().PaneFocus != 0; }

void IOPaneReadRegister() {
    if (!RegisterShown()) return;
    // A failed read keeps the changed mark, so an edited value is still shown as changed.
    if (IORegisterForceRead()) Pane().ChangedValue = 0;
    IOPaneCompose();
}

void IOPaneWriteRegister() {
    if (!RegisterShown()) return;
    // A failed write keeps the value marked as not written.
    if (IORegisterWrite()) Pane().ChangedValue = 0;
    IOPaneCompose();
}

void ShowFieldHelp(IOPaneHost& host) {
    const IOField* f = SelCurrentField();
    // The keyless path is covered too: without a current field or a help offset, no request is
    // made.
    if (!f || f->HelpOffset == 0) return;
    IOHelpRequest request;
    request.Caption = GuardedIOStringText(f->Name);
    request.HelpOffset = f->HelpOffset;
    request.Anchor = {f->HelpAnchorColumn, f->HelpAnchorRow};
    // Width and height each get one cell more than the stored size, so 20 columns by 5 lines asks
    // for 21 by 6.
    request.Width = static_cast<uint16_t>(f->HelpWidth + 1);
    request.Height = static_cast<uint16_t>(f->HelpLineCount + 1);
    host.ShowHelp(request);
}

}  // namespace orv
