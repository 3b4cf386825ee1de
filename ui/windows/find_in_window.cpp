#include "ui/windows/find_in_window.h"

#include <QApplication>
#include <QKeyEvent>

#include "ui/frame/vq_frame.h"
#include "ui/windows/vq_window.h"
#include "views/frame/window_kind.h"
#include "views/frame/window_side_state.h"
#include "views/view_action.h"

namespace orv::ui {

namespace {

constexpr uint16_t kStatusNotFound = 1;
// Heartbeat ticks a search may take before the wait cursor shows.
constexpr uint32_t kWaitCursorTicks = 11;
constexpr int kHistoryPrefetchLines = 100;
constexpr int kHistoryPrefetchLine = 0xFFFE;
constexpr int kSearchLine = 0xFFFF;

// While a search runs the user's input waits, as it would in the system's
// queue; only Esc is looked at, and it ends the search.
class EscapeWatch : public QObject {
public:
    EscapeWatch() { qApp->installEventFilter(this); }
    ~EscapeWatch() override { qApp->removeEventFilter(this); }
    bool pressed = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) pressed = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
        }
    }
};

// The search's own time: ticks are counted, the wait cursor follows.
class SearchScope {
public:
    SearchScope() {
        WindowSide().Searching = true;
        WindowSide().SearchTicks = 0;
    }
    ~SearchScope() {
        WindowSide().Searching = false;
        if (waitCursor_) QApplication::restoreOverrideCursor();
    }
    // Every 16 lines: true when Esc was pressed.
    bool Poll() {
        QCoreApplication::processEvents();
        if (!waitCursor_ && WindowSide().SearchTicks >= kWaitCursorTicks) {
            waitCursor_ = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        return escape_.pressed;
    }

private:
    EscapeWatch escape_;
    bool waitCursor_ = false;
};

// The find dialog over the window: the text ("" for Cancel) and the
// direction.
std::string AskFindText(VQ_Frame& frame, TVQWindow&, bool& backward) { return frame.TextRequests().findText(backward); }

}  // namespace

int FindInWindow(TVQWindow& window, bool repeat, int64_t start, int64_t count) {
    VQ_Frame& frame = window.Frame();
    views::FindState& state = window.Finding();
    // 1. The text.
    std::string pattern;
    ComboHistory& history = frame.Histories()[kFindHistory];
    if (repeat) {
        pattern = history.Newest();
    } else {
        bool backward = !state.Downwards();
        pattern = AskFindText(frame, window, backward);
        if (pattern.empty()) return 0;
        history.Add(pattern);
        state.Direction = static_cast<uint16_t>((state.Direction & 0x8000) | (backward ? 0 : 1));
        if (window.Kind() < kWindowCommand) state.PreviousMatchLine = 0;
    }
    if (pattern.empty()) return 0;
    // 2. An Inspect window's line 0 is its header; the I/O window counts
    // in register nodes (its own FindStart).
    if (window.Kind() == kWindowInspect && start == 0) {
        if (count == 1) return 0;
        start = 1;
    }
    if (!window.FindStart(start, count)) return 0;
    // 3 to 5.
    SearchScope scope;
    views::LineSearch search;
    search.lineText = [&window](int64_t line, std::string& text) {
        return window.GetLineText(kSearchLine, static_cast<int>(line), text) != -1;
    };
    search.poll = [&scope] { return scope.Poll(); };
    search.unbounded = window.Kind() == kWindowHistory;
    const views::SearchResult result = views::SearchLines(state, pattern, start, count, search);
    if (result == views::SearchResult::Aborted) return 0;
    if (result == views::SearchResult::NotFound) {
        // 7.
        frame.Engine().RunWindowAction(views::ViewAction::Status(kStatusNotFound));
        return 0;
    }
    // 6.
    const int64_t line = state.MatchLine - 1;
    if (window.Kind() == kWindowHistory) {
        std::string ignored;
        for (int i = 1; i <= kHistoryPrefetchLines; ++i)
            if (window.GetLineText(kHistoryPrefetchLine, static_cast<int>(line + i), ignored) == -1) break;
    }
    window.FindMatched(line);
    state.PreviousMatchLine = state.MatchLine;
    return 1;
}

}  // namespace orv::ui
