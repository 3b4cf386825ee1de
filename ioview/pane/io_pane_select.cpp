// What the pane shows: the node selected in the tree, and the page copy.
#include <new>

#include "ioview/io_access.h"
#include "ioview/io_core.h"
#include "ioview/io_state.h"
#include "ioview/io_store.h"
#include "ioview/pane/io_pane_internal.h"

namespace orv {

void IOPaneSelectNode(uint16_t node) {
    IOPaneState& p = Pane();
    IONode* record = node ? GuardedIONodeRecord(node) : nullptr;
    // Node 0, a missing record and a number beyond the node count all empty the pane; the node
    // kept in WindowState stays as it was.
    if (!record || node > IONodeCount()) {
        p.Selection = kIOSelectNone;
        IOPaneCompose();
        return;
    }
    if (record->Flags & kIONodeGroup) {
        // Selecting the group already shown keeps its member cursor, while another group starts at
        // its first member.
        if (p.ShownGroup != node) p.MemberCursor = 1;
        p.ShownGroup = node;
        p.Selection = kIOSelectGroup;
        SetSelectedIONode(node, *record);
        ResetExtent();
    } else {
        p.MemberCursor = 1;
        // The definition has to accept the register before it becomes the selected node; a nonzero
        // result empties the pane instead.
        if (GuardedIODefSelectRegister(node, true) != 0) {
            p.Selection = kIOSelectNone;
            IOPaneCompose();
            return;
        }
        // Choosing the same register again neither reads it anew nor resets its scroll position or
        // the mark of an edited value.
        if (node != SelectedIONodeIndex()) {
            SetSelectedIONode(node, *record);
            if (!(record->Flags & kIONodeTextRegister)) IORegisterRead();
            p.ChangedValue = 0;
            ResetExtent();
        }
        p.Selection = kIOSelectRegister;
    }
    // Only the bits under the mask take the node number; the other window state bits are kept.
    IoView().store.WindowState =
        static_cast<uint16_t>((IoView().store.WindowState & ~kIOWindowNodeMask) | (node & kIOWindowNodeMask));
    IOPaneCompose();
}

void IOPaneClearSelection() {
    Pane().Selection = kIOSelectNone;
    IOPaneCompose();
}

void IOPaneCopyPage(IOPaneHost& host) {
    IOPaneState& p = Pane();
    const size_t width = p.UsedWidth;
    // One line more than the used height: an extent of 40 by 10 gives 11 lines of 42 bytes, 462 in
    // all.
    const size_t lines = p.UsedHeight + 1u;
    try {
        p.CopyBlock.assign((width + 2) * lines, ' ');
    } catch (const std::bad_alloc&) {
        host.MessageBox(IoStringEntry(str::kIoMemoryFull), "Memory Error");
        return;
    }
    for (size_t line = 0; line < lines; ++line) {
        p.CopyBlock[line * (width + 2) + width] = '\r';
        p.CopyBlock[line * (width + 2) + width + 1] = '\n';
    }
    p.CopyLineWidth = static_cast<uint16_t>(width);
    p.CopyLines = static_cast<uint16_t>(lines);
    p.Copying = true;
    // While Copying is set, PutText writes into the block, so the same composition that fills the
    // grid produces the text.
    IOPaneCompose();
    p.Copying = false;
    std::string text = std::move(p.CopyBlock);
    // A moved-from string has unspecified content, so it is emptied explicitly.
    p.CopyBlock.clear();
    host.CopyText(text);
}

}  // namespace orv
