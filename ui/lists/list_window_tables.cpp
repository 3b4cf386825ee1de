/*
 * Builds the table that tells, for each list-window kind, how to make the window, its class name,
 * its row limit and its dialog handlers. ListWindowTablesInit fills it through Add, and lookups go
 * through Of and then DialogOf. A null from either means there is no entry, and the caller falls
 * back on its own default.
 */
#include "ui/lists/list_window_tables.h"

#include "ui/dialogs/dialog_requests.h"
#include "ui/io/io_window.h"
#include "ui/frame/vq_frame.h"
#include "ui/lists/data_windows.h"
#include "ui/lists/history_window.h"
#include "ui/lists/ins_window.h"
#include "ui/lists/memory_window.h"
#include "ui/lists/watch_window.h"
#include "views/frame/window_kind.h"
#include "views/history/history_view.h"
#include "views/memory/memory_view.h"

namespace orv::ui {

namespace {

// The History window formats every row it shows from the trace: it stays
// at 128 rows however tall it is.
constexpr int kHistoryMaxRows = 128;

// The window comes from a plain new and the table keeps no hold on it; its lifetime is the
// caller's concern.
template <class Window>
ListWindowTable::Maker MakerOf() {
    return [](VQ_Frame& frame, const QString& caption) -> TSubWindow* { return new Window(frame, caption); };
}

// Wraps an action on one window class as a handler for any list window. A window of another class
// makes the cast null and the request is dropped; the action's own data is not passed on.
template <class Window, class Act>
ListWindowTable::DialogHandler On(Act act) {
    return [act](TSubWindow& w, const views::ViewAction&) {
        if (auto* window = dynamic_cast<Window*>(&w)) act(*window);
    };
}

}  // namespace

// The pointer leads into the dialogs vector, so it holds only while this table is neither changed
// nor replaced.
const ListWindowTable::DialogHandler* ListWindowTable::DialogOf(uint16_t id) const {
    for (const auto& [dialog, handler] : dialogs)
        if (dialog == id) return &handler;
    return nullptr;
}

const ListWindowTable* ListWindowTables::Of(int kind) const {
    for (const ListWindowTable& t : tables_)
        if (t.kind == kind) return &t;
    return nullptr;
}

// Replacing an entry of the same kind keeps kinds unique, so the first match in Of is the only
// one. Adding a new kind can move the entries and invalidate pointers that Of returned earlier.
void ListWindowTables::Add(ListWindowTable table) {
    for (ListWindowTable& t : tables_)
        if (t.kind == table.kind) {
            t = std::move(table);
            return;
        }
    tables_.push_back(std::move(table));
}

ListWindowTables ListWindowTablesInit() {
    ListWindowTables tables;
    // With an empty dialog list DialogOf returns null, and TSubWindow::RunActions hands the dialog
    // request to the engine.
    tables.Add({kWindowWatch, QStringLiteral("WatchWindow"), MakerOf<TWatchWindow>(), 0, {}});
    tables.Add({kWindowLocal, QStringLiteral("LocalWindow"), MakerOf<TLocalWindow>(), 0, {}});
    tables.Add({kWindowMemory, QStringLiteral("MemoryWindow"), MakerOf<TMemoryWindow>(), 0,
                {{views::kMemAddressDialog, On<TMemoryWindow>([](TMemoryWindow& w) { w.AskAddress(); })},
                 {views::kMemEnterDialog, On<TMemoryWindow>([](TMemoryWindow& w) { w.AskData(); })}}});
    tables.Add({kWindowRegister, QStringLiteral("RegWindow"), MakerOf<TRegWindow>(), 0, {}});
    tables.Add({kWindowStack, QStringLiteral("StackWindow"), MakerOf<TStackWindow>(), 0, {}});
    tables.Add({kWindowBacktrace, QStringLiteral("BtraceWindow"), MakerOf<TBtraceWindow>(), 0, {}});
    // The breakpoint dialog is the Break window's own.
    tables.Add({kWindowBreak, QStringLiteral("BreakWindow"), MakerOf<TBreakWindow>(), 0, {}});
    tables.Add({kWindowHistory, QStringLiteral("HistoryWindow"), MakerOf<THistoryWindow>(), kHistoryMaxRows,
                {{views::kHistoryJumpDialog, On<THistoryWindow>([](THistoryWindow& w) { w.AskFrame(); })}}});
    // The I/O window keeps the base's class name.
    tables.Add({kWindowIO, QStringLiteral("TSubWindow"), MakerOf<TIOWindow>(), 0, {}});
    // Inspect windows are opened on demand by the frame.
    tables.Add({kWindowInspect, QStringLiteral("InsWindow"), nullptr, 0, {}});
    return tables;
}

}  // namespace orv::ui
