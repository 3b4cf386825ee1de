/*
 * Picks the window class for a kind: a list table's own maker comes first, then the fixed command,
 * memo and code kinds, and any other kind gets the plain base window.
 */
#include "ui/windows/window_factory.h"

#include "ui/frame/vq_frame.h"
#include "ui/lists/list_window_tables.h"
#include "ui/lists/sub_window.h"
#include "ui/memo/memo_window.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"
#include "ui/windows/vq_window.h"
#include "views/frame/window_kind.h"

namespace orv::ui {

TVQWindow* MakeDebuggerWindow(VQ_Frame& frame, int kind, const QString& caption) {
    // A table without a maker falls through to the switch, as a kind without a table does.
    if (const ListWindowTable* table = frame.ListTables().Of(kind); table != nullptr && table->make)
        return table->make(frame, caption);
    switch (kind) {
    case kWindowCommand: return new TCMDWindow(frame, caption);
    case kWindowMemo: return new TMemoWindow(frame, caption);
    case kWindowCode:
    case kWindowCode1: return new TCODEWindow(frame, kind, caption);
    default: return new TVQWindow(frame, kind, caption);
    }
}

}  // namespace orv::ui
