// The jump history: the last 32 places where the code area showed the
// program counter, newest first.
#include <algorithm>

#include "views/code/code_area.h"
#include "engine/console/screen.h"
#include "engine/session_state.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/symbol_store.h"

namespace orv {

// May be called again: the table is allocated once and the listener added once, while the history
// is emptied each time.
void JumpHistoryInit() {
    auto& c = CodeArea();
    if (c.JumpHistory.empty()) c.JumpHistory.assign(kJumpHistorySize, JumpHistoryEntry{});
    JumpHistoryClear();
    if (!c.ClearListenerAdded) {
        c.ClearListenerAdded = true;
        SymbolStoreOnClear([] { JumpHistoryClear(); });
    }
}

void JumpHistoryClear() {
    auto& c = CodeArea();
    if (c.JumpHistory.empty()) return;
    // Resetting entry 0 is enough. The next push moves it to entry 1, where it separates the new
    // place from the stale ones behind it.
    c.JumpHistory[0] = JumpHistoryEntry{};
    c.JumpHistoryPosition = 0;
}

void JumpHistoryPush() {
    auto& c = CodeArea();
    if (c.JumpHistory.empty()) {
        if (!Symbols().Created) return;
        JumpHistoryInit();
    }
    // Shifts every entry one place back from the end, so that none is overwritten before it is
    // moved; the oldest drops out.
    std::move_backward(c.JumpHistory.begin(), c.JumpHistory.end() - 1, c.JumpHistory.end());
    const int first = CodeFirstRow();
    JumpHistoryEntry& e = c.JumpHistory[0];
    e.Module = c.CodeAreaMode == kCodeModeSource ? c.CodeAreaModule : kJumpDisassembly;
    // A line number in source mode, an address in disassembly; Module tells which.
    e.First = c.CodeRowTable[first];
    e.State = c.RowKinds[first];
    e.PcRow = Screen().PcRow;
    c.JumpHistoryPosition = 0;
}

int JumpHistoryMove(int direction) {
    auto& c = CodeArea();
    if (c.JumpHistory.empty() || c.JumpHistory[0].Module == kJumpEnd) return 0;
    int position = c.JumpHistoryPosition;
    // Direction 0 goes to an older place, other values to a newer one. The position is stored only
    // after the entry proves to be no end mark, so a failed step at either end changes nothing.
    if (direction == 0) {
        if (position + 1 >= kJumpHistorySize) return 0;
        ++position;
    } else {
        if (position == 0) return 0;
        --position;
    }
    const JumpHistoryEntry e = c.JumpHistory[static_cast<size_t>(position)];
    if (e.Module == kJumpEnd) return 0;
    c.JumpHistoryPosition = static_cast<uint16_t>(position);
    ClearMarkedLine();
    if (e.Module == kJumpDisassembly) {
        c.CodeAreaAddress = e.First;
        SetCodeMode(kCodeModeDisassembly);
        ShowDisassembly(e.State);
    } else {
        if (!Symbols().Created || e.Module >= Symbols().ModuleCount) return 0;
        const std::string file = NameHandleToText(ModuleAt(e.Module).FileName);
        SetCodeMode(kCodeModeSource);
        ShowSourceFile(file, e.First & 0xFFFF);
    }
    // Entry 0 is the newest stop and gets no mark; a PcRow of 0 means there is no row to mark.
    if (position != 0 && e.PcRow != 0) SetRowAttribute(e.PcRow, kAttrMarkedRow);
    return 1;
}

}  // namespace orv
