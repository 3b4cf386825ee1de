#include "ui/windows/window_factory.h"

#include "ui/io/io_window.h"
#include "ui/lists/data_windows.h"
#include "ui/lists/history_window.h"
#include "ui/lists/memory_window.h"
#include "ui/lists/watch_window.h"
#include "ui/memo/memo_window.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"
#include "ui/windows/vq_window.h"
#include "views/frame/window_kind.h"

namespace orv::ui {

TVQWindow* MakeDebuggerWindow(VQ_Frame& frame, int kind, const QString& caption) {
    switch (kind) {
    case kWindowCommand: return new TCMDWindow(frame, caption);
    case kWindowWatch: return new TWatchWindow(frame, caption);
    case kWindowLocal: return new TLocalWindow(frame, caption);
    case kWindowRegister: return new TRegWindow(frame, caption);
    case kWindowStack: return new TStackWindow(frame, caption);
    case kWindowBacktrace: return new TBtraceWindow(frame, caption);
    case kWindowBreak: return new TBreakWindow(frame, caption);
    case kWindowMemo: return new TMemoWindow(frame, caption);
    case kWindowIO: return new TIOWindow(frame, caption);
    case kWindowCode:
    case kWindowCode1: return new TCODEWindow(frame, kind, caption);
    case kWindowMemory: return new TMemoryWindow(frame, caption);
    case kWindowHistory: return new THistoryWindow(frame, caption);
    default: return new TVQWindow(frame, kind, caption);
    }
}

}  // namespace orv::ui
