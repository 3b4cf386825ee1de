/*
 * Ties the list's item numbers to places in the trace, a place being a frame index and a line
 * inside that frame. RefreshHistory decides whether what is known of the trace still holds, and
 * NewTrace drops it if not. Walk and LinesFrom then move over the table of line counts, where
 * CountOf reads a frame through the source when its count is unknown. The top place and mappedTop_
 * form one mapping and must change together, or SyncTop walks from the wrong start. The item count
 * starts as an estimate; exact_ tells when it has become the true sum.
 */
#include "views/history/history_view.h"

#include <algorithm>
#include <limits>

#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/host_text.h"
#include "engine/host/runtime_state.h"
#include "engine/host/trapped_request.h"
#include "engine/session_state.h"
#include "engine/string_table.h"
#include "resources/string_names.h"
#include "target/settings/probe_settings.h"
#include "target/trace/trace_format.h"
#include "target/trace/trace_state.h"
#include "views/frame/window_kind.h"

namespace orv::views {

namespace {

// The two low option bits hold the form. A switch clears both before setting one, so list and dump
// are not set together.
constexpr uint16_t kFormBits = 3;
constexpr uint16_t kFormList = 2;
constexpr uint16_t kFormDump = 1;
// TraceViewMode bit: the "no disassembly while running" text was shown.
constexpr uint16_t kSamplingNoted = 4;

constexpr int kLineColour = 7;
constexpr int kLineAlternate = 3;

}  // namespace

HistoryView::HistoryView(std::unique_ptr<HistorySource> source)
    : ListModel(kWindowHistory), source_(source ? std::move(source) : std::make_unique<TraceHistorySource>()) {
    // In this table -1 means not counted yet, while 0 is a known gap: a frame without lines.
    lines_.assign(kHistoryFrameTable, -1);
    Position().HeaderRows = 1;
    Position().ItemCount = 1;
    TraceState& t = Trace();
    t.HistoryOptions = static_cast<uint16_t>((t.HistoryOptions & ~kFormBits) | kFormList);
}

uint16_t HistoryView::Options() const { return Trace().HistoryOptions; }

int HistoryView::FrameLines(int32_t index) const {
    return index >= 0 && index < kHistoryFrameTable ? lines_[static_cast<size_t>(index)] : 0;
}

uint64_t HistoryView::CountItems() { return count_; }

// The header row is not available to trace lines; the minimum of 1 keeps the callers' sums valid
// in a tiny window.
int HistoryView::ItemRows() const {
    const ListPosition& p = Position();
    return std::max(1, p.VisibleRows - p.HeaderRows);
}

// The index counts from the oldest frame, while the source wants the absolute number. A read also
// settles the gap it skipped: asked for index 5 and given 8, it sets 5, 6 and 7 to 0 and stores
// the count at 8. The text of one frame is kept, so each read replaces the previous one.
bool HistoryView::ReadFrame(int32_t index, bool backward) {
    captured_ = -1;
    text_.clear();
    const uint16_t flags = static_cast<uint16_t>((Options() & kFormBits) | (backward ? kTracePrintWalkBack : 0));
    const HistoryFrameText r = source_->Read(oldest_ + index, flags);
    if (!r.ok) {
        // Stays set until NewTrace, so callers can test it after a whole series of reads.
        failed_ = true;
        return false;
    }
    if (r.end) {
        // Nothing at or after this frame: the rest of the table is empty.
        for (int32_t i = index; i <= lastIndex_; ++i) lines_[static_cast<size_t>(i)] = 0;
        return true;
    }
    // The probe may print a frame outside the range it announced; the
    // table only takes what lies inside it.
    const int32_t printed = std::clamp(r.frame - oldest_, 0, lastIndex_);
    if (!backward) {
        for (int32_t i = index; i < printed; ++i) lines_[static_cast<size_t>(i)] = 0;
    } else {
        for (int32_t i = index; i > printed; --i) lines_[static_cast<size_t>(i)] = 0;
    }
    // The table entries are 16-bit, so a count is capped at 32,767.
    const size_t n = std::min<size_t>(r.lines.size(), std::numeric_limits<int16_t>::max());
    lines_[static_cast<size_t>(printed)] = static_cast<int16_t>(n);
    captured_ = printed;
    text_ = r.lines;
    return true;
}

int HistoryView::CountOf(int32_t index, bool backward) {
    if (index < 0 || index > lastIndex_) return 0;
    if (lines_[static_cast<size_t>(index)] < 0 && !ReadFrame(index, backward)) return -1;
    // A read that printed a frame on the other side of index leaves this entry at -1, which counts
    // as no lines.
    return std::max<int>(0, lines_[static_cast<size_t>(index)]);
}

HistoryView::Place HistoryView::Walk(Place from, int64_t n) {
    Place p = from;
    if (n >= 0) {
        for (; p.frame <= lastIndex_; ++p.frame, p.line = 0) {
            const int c = CountOf(p.frame, false);
            if (c < 0) return {};
            if (p.line < c) {
                if (n < c - p.line) return {p.frame, p.line + static_cast<int>(n)};
                n -= c - p.line;
            }
        }
        // A failed read gives the same empty place as the end of the trace; failed_ tells the two
        // apart.
        return {};
    }
    n = -n;
    while (n > 0) {
        if (p.line >= n) return {p.frame, p.line - static_cast<int>(n)};
        n -= p.line + 1;
        int32_t f = p.frame - 1;
        int c = 0;
        for (; f >= 0; --f) {
            c = CountOf(f, true);
            if (c != 0) break;
        }
        // Going back stops at the first line instead of failing. FirstPlace walks with n 0, so it
        // does not come back here.
        if (f < 0 || c < 0) return FirstPlace();
        p = {f, c - 1};
    }
    return p;
}

HistoryView::Place HistoryView::FirstPlace() { return Walk({0, 0}, 0); }

HistoryView::Place HistoryView::EndTop() {
    int32_t f = lastIndex_;
    int c = 0;
    for (; f >= 0; --f) {
        c = CountOf(f, true);
        if (c != 0) break;
    }
    if (f < 0 || c < 0) return FirstPlace();
    // The newest line itself fills one row, hence one step less than the rows available.
    return Walk({f, c - 1}, -(ItemRows() - 1));
}

// The limit is tested between frames, so the sum may exceed it by part of a frame. A sum below the
// limit means the newest frame was reached or a read failed. INT64_MAX asks for the full count and
// reads every frame not yet counted.
int64_t HistoryView::LinesFrom(Place from, int64_t limit) {
    int64_t total = 0;
    if (from.frame < 0) return 0;
    for (int32_t f = from.frame; f <= lastIndex_ && total < limit; ++f) {
        const int c = CountOf(f, false);
        if (c < 0) break;
        total += f == from.frame ? std::max(0, c - from.line) : c;
    }
    return total;
}

void HistoryView::SyncTop() {
    ListPosition& p = Position();
    // The base list scrolls by changing TopItem alone; the difference from mappedTop_ is the
    // distance the top place still has to move.
    if (p.TopItem == mappedTop_) return;
    if (p.TopItem <= 0) {
        const Place first = FirstPlace();
        topFrame_ = std::max(0, first.frame);
        topLine_ = first.line;
    } else {
        Place moved = Walk({topFrame_, topLine_}, p.TopItem - mappedTop_);
        if (moved.frame < 0) {
            // Past the end of an estimated count: the end is here.
            moved = EndTop();
            // With TopItem 100 and 20 visible rows, the last line is item 119 and the count 120.
            count_ = static_cast<uint64_t>(p.TopItem) + p.VisibleRows;
            exact_ = true;
            p.ItemCount = count_;
        }
        topFrame_ = moved.frame;
        topLine_ = moved.line;
    }
    mappedTop_ = p.TopItem;
}

// Row 0 of the window is the header whatever TopItem is, so item TopItem + 1 shows the line at the
// top place. The result is the colour of the row, or kLineHidden past the end.
int HistoryView::LineText(uint64_t item, std::string& text) {
    ListPosition& p = Position();
    text.clear();
    if (!readable_) {
        if (item == 0) text = std::string(StringTableEntry(status::kFirstEntry + status::kHistorySampling));
        return kLineColour;
    }
    if (failed_ && count_ == 1) {
        text = "History Error";
        return kLineColour;
    }
    SyncTop();
    const int64_t row = static_cast<int64_t>(item) - p.TopItem;
    if (row <= 0) {
        text = source_->Header(Options());
        if (p.CursorRow == 0) p.CursorRow = 1;
        return kLineColour;
    }
    const Place at = Walk({topFrame_, topLine_}, row - 1);
    if (at.frame < 0) {
        if (failed_) {
            text = "History Error";
            return kLineColour;
        }
        // Past the newest frame: the count becomes the exact sum.
        count_ = 1 + static_cast<uint64_t>(p.TopItem) + static_cast<uint64_t>(LinesFrom({topFrame_, topLine_}, INT64_MAX));
        exact_ = true;
        p.ItemCount = count_;
        return kLineHidden;
    }
    // Tested after Walk, because counting frames there may have replaced the captured text.
    if (at.frame != captured_ && !ReadFrame(at.frame, false)) {
        text = "History Error";
        return kLineColour;
    }
    if (at.line >= static_cast<int>(text_.size())) {
        text = "History Error";
        return kLineColour;
    }
    text = text_[static_cast<size_t>(at.line)];
    return text.empty() || text[0] == ' ' || text[0] == '-' ? kLineColour : kLineAlternate;
}

// Returns the first estimate of the item count, or 1 when there is nothing but a header or message
// to show. Recording is stopped before the range is asked for.
uint64_t HistoryView::StopTraceAndCount() {
    oldest_ = newest_ = lastIndex_ = 0;
    if (source_->Unavailable()) return 1;
    source_->StopTrace();
    TraceState& t = Trace();
    // The dump form goes on while the target runs; the list form has to wait for a refresh after
    // the stop.
    if (source_->TargetRuns() && (Options() & kFormDump) == 0) {
        if ((t.TraceViewMode & kSamplingNoted) == 0) {
            t.TraceViewMode |= kSamplingNoted;
            ReportErrorClass(status::kNoDisassembly, ErrClassStatusText);
        }
        t.HistoryRefreshState = kHistoryRefreshDue;
        return 1;
    }
    if (!source_->Range(oldest_, newest_)) return 1;
    // The table has room for 0x40000 frames; a larger span from the probe
    // is cut to it.
    lastIndex_ = std::clamp(newest_ - oldest_, 0, kHistoryFrameTable - 1);
    // Reckons one line for each frame, plus a margin: a range of 1000 frames has last index 999
    // and gives 1063.
    return static_cast<uint64_t>(lastIndex_) + 64;
}

// The counts depend on the form and the time tags as well as on the trace, so a change of either
// also comes through here.
void HistoryView::NewTrace() {
    std::fill(lines_.begin(), lines_.end(), int16_t{-1});
    topFrame_ = 0;
    topLine_ = 0;
    captured_ = -1;
    text_.clear();
    failed_ = false;
    exact_ = false;
    // TopItem and mappedTop_ are reset as a pair so that SyncTop sees no scrolling.
    Position().TopItem = 0;
    mappedTop_ = 0;
    count_ = StopTraceAndCount();
}

void HistoryView::ShowEnd() {
    ListPosition& p = Position();
    const Place end = EndTop();
    topFrame_ = std::max(0, end.frame);
    topLine_ = end.line;
    p.ItemCount = count_;
    // With a count of 1063 and 20 rows TopItem becomes 1043, whatever the true line number is. It
    // stays at 1 or more because SyncTop takes 0 as the first line of the trace.
    p.TopItem = count_ > p.VisibleRows ? static_cast<int64_t>(count_ - p.VisibleRows) : 1;
    mappedTop_ = p.TopItem;
    p.CursorRow = static_cast<uint16_t>(p.VisibleRows - 1);
    p.ScrollBarShown = true;
}

// Settles in turn whether the trace can be read, whether it must be counted anew, and which lines
// to show: all if they fit, the end if too few follow the top place, otherwise the place as it
// was.
void HistoryView::RefreshHistory(int reason, bool minimised) {
    ListPosition& p = Position();
    RunControlState& run = S().run;
    const bool readable = !source_->Unavailable() && source_->Readable();
    if (readable) {
        Trace().HistoryAwaitsStop = false;
        Trace().TraceViewMode &= static_cast<uint16_t>(~kSamplingNoted);
        const bool newTrace = reason == kHistoryClear || !readable_ || count_ == 1 || run.HistoryChanged ||
                              (reason == kHistoryNewStop && Runtime().GuiRequest == GuiReqRefreshHistory);
        // Set after newTrace is worked out, which needs the value from the previous refresh.
        readable_ = true;
        if (newTrace) {
            NewTrace();
            // Leaves before any frame is read; the counting waits until the window is refreshed
            // unminimised.
            if (minimised) {
                run.HistoryChanged = false;
                return;
            }
        }
        if (reason == kHistoryToNewest && count_ > 1) {
            count_ = static_cast<uint64_t>(lastIndex_) + 16;
            exact_ = false;
            ShowEnd();
        }
    } else {
        readable_ = false;
        count_ = 1;
        // The sampling text stays until the run ends; then the engine asks
        // for this refresh again.
        if (source_->TargetRuns()) Trace().HistoryAwaitsStop = true;
    }
    run.HistoryChanged = false;
    if (count_ <= 1) {
        p.TopItem = 0;
        mappedTop_ = 0;
        p.CursorRow = 0;
        ListModel::Refresh(true);
        p.ScrollBarShown = false;
        return;
    }
    const int rows = ItemRows();
    const Place first = FirstPlace();
    const int64_t fromFirst = LinesFrom(first, rows);
    // Tested after FirstPlace and LinesFrom, whose reads may set it. The count of 1 makes the next
    // readable refresh start with a new trace.
    if (failed_) {
        // A frame that cannot be read: the window shows the read error.
        count_ = 1;
        p.TopItem = 0;
        mappedTop_ = 0;
        ListModel::Refresh(true);
        p.ScrollBarShown = false;
        return;
    }
    if (fromFirst < rows) {
        // Everything fits: from the first frame, the count exact.
        topFrame_ = std::max(0, first.frame);
        topLine_ = first.line;
        p.TopItem = 0;
        mappedTop_ = 0;
        p.CursorRow = 1;
        count_ = 1 + static_cast<uint64_t>(LinesFrom(first, INT64_MAX));
        exact_ = true;
        p.ItemCount = count_;
        p.ScrollBarShown = false;
        p.PrevTopItem = 0;
        p.PrevCursorRow = 1;
        return;
    }
    // Less than a windowful follows the top place, so the window is moved back to end on the
    // newest line.
    if (LinesFrom({topFrame_, topLine_}, rows) < rows) {
        count_ = std::max<uint64_t>(count_, static_cast<uint64_t>(lastIndex_) + 16);
        ShowEnd();
        return;
    }
    ListModel::Refresh(true);
    // While the count is an estimate the bar stays, since more lines may follow.
    p.ScrollBarShown = !exact_ || p.ItemCount > p.VisibleRows;
}

void HistoryView::GoToBottom() {
    if (count_ <= 1 || (exact_ && count_ <= Position().VisibleRows)) {
        ListModel::GoToBottom();
        return;
    }
    // The count may fall short of the lines the trace holds.
    ShowEnd();
    ListModel::Refresh(false);
}

// Extends the estimate by looking one windowful past the known items. With 100 items, TopItem 80
// and 19 item rows, 19 lines are covered and 38 asked for. If 30 are found, the count becomes 111
// and is exact; with 38 or more it stays an estimate.
bool HistoryView::MoreItems() {
    if (exact_ || !readable_ || count_ <= 1) return false;
    ListPosition& p = Position();
    SyncTop();
    // Item TopItem + 1 + n shows line n from the top place.
    const int64_t covered = static_cast<int64_t>(p.ItemCount) - p.TopItem - 1;
    const int64_t lines = LinesFrom({topFrame_, topLine_}, covered + ItemRows());
    if (failed_ || lines <= covered) return false;
    count_ = static_cast<uint64_t>(p.TopItem + 1 + lines);
    exact_ = lines < covered + ItemRows();
    p.ItemCount = count_;
    return true;
}

void HistoryView::JumpToFrame(uint32_t relative) {
    if (count_ <= 1) return;
    // The unsigned comparison sends a negative number, which arrives as a huge one, to the newest
    // frame too.
    if (relative > static_cast<uint32_t>(lastIndex_)) {
        RefreshHistory(kHistoryToNewest);
        return;
    }
    // A frame without lines gives way to the next one that has some.
    const Place at = Walk({static_cast<int32_t>(relative), 0}, 0);
    if (at.frame < 0) {
        RefreshHistory(kHistoryToNewest);
        return;
    }
    ListPosition& p = Position();
    topFrame_ = at.frame;
    topLine_ = 0;
    const int64_t last = count_ > p.VisibleRows ? static_cast<int64_t>(count_ - p.VisibleRows) : 1;
    // The frame index serves as an approximate item number: frame 500 gives TopItem 500, capped at
    // the last full window. 0 is kept for frame 0.
    p.TopItem = at.frame == 0 ? 0 : std::clamp<int64_t>(at.frame, 1, std::max<int64_t>(1, last));
    mappedTop_ = p.TopItem;
    p.CursorRow = 1;
    if (LinesFrom(at, ItemRows()) < ItemRows()) ShowEnd();
}

// The form and time tag entries name the state they switch to, not the present one.
std::vector<MenuCommand> HistoryView::Commands() {
    const bool runs = source_->TargetRuns();
    const bool list = (Options() & kFormDump) == 0;
    const bool relative = Trace().TraceTimeRelative != 0;
    auto text = [](int n) { return std::string(StringTableEntry(n)); };
    return MenuCommands(
        MenuCommand{kCmdHistoryForm, true, false, text(list ? str::kMenuDump : str::kMenuDisassembly)},
        MenuCommand{kCmdHistoryTimeTags, S().config.ProbeUnitType != 0, false,
         text(relative ? str::kMenuTimeTagAbsolute : str::kMenuTimeTagRelative)},
        MenuCommand{kCmdHistoryJump, count_ != 1, false, Utf8ToCp932("ﾌﾚｰﾑ指定(&J)..\tF6")},
        MenuCommand{kCmdHistoryToggleTrace, runs, false, text(source_->Readable() ? str::kMenuHistoryRun : str::kMenuHistoryStop)},
        MenuCommand{kCmdHistoryTrigger, !runs, false, Utf8ToCp932("ﾄﾚｰｽｱﾄﾞﾚｽ(&T)..")},
        MenuCommand{kCmdHistoryTraceMode, !runs, false, Utf8ToCp932("ﾄﾚｰｽﾓｰﾄﾞ(&M)..")}
    );
}

// The menu's conditions are tested again here because function keys call this directly.
ViewActions HistoryView::RunCommand(uint16_t action) {
    TraceState& t = Trace();
    switch (action) {
    case kCmdHistoryForm: {
        const uint16_t form = (t.HistoryOptions & kFormDump) ? kFormList : kFormDump;
        t.HistoryOptions = static_cast<uint16_t>((t.HistoryOptions & ~kFormBits) | form);
        // The trace view's mode takes over the form as well; its other bits are kept.
        t.TraceViewMode = static_cast<uint16_t>((t.TraceViewMode & ~kFormBits) | form);
        RefreshHistory(kHistoryClear);
        return {};
    }
    case kCmdHistoryTimeTags:
        if (S().config.ProbeUnitType == 0) return {};
        t.TraceTimeRelative = t.TraceTimeRelative ? 0 : 1;
        RefreshHistory(kHistoryClear);
        return {};
    case kCmdHistoryJump:
        if (count_ == 1) return {};
        return {ViewAction::Dialog(kHistoryJumpDialog, TrappedParseAddress)};
    case kCmdHistoryToggleTrace:
        if (!source_->TargetRuns()) return {};
        return {ViewAction::Trapped(TrappedTraceToggle, "")};
    case kCmdHistoryTrigger:
    case kCmdHistoryTraceMode:
        if (source_->TargetRuns()) {
            ReportErrorClass(status::kTargetRunning, ErrClassStatusText);
            return {};
        }
        // The settings dialog of the option engine, on the host's stack.
        RunEngineAction([action] {
            if (action == kCmdHistoryTrigger) TraceAddressCommand(nullptr, 0, 4, 0);
            else TraceModeCommand(nullptr, 0, 4, 0);
        });
        return {};
    default: return {};
    }
}

ViewActions HistoryView::FunctionKey(int n, int modifiers) {
    if (modifiers == 0) {
        if (n == 3) return RunCommand(kCmdHistoryForm);
        if (n == 6) return RunCommand(kCmdHistoryJump);
        if (n == 7) return RunCommand(kCmdHistoryToggleTrace);
    }
    return ListModel::FunctionKey(n, modifiers);
}

}  // namespace orv::views
