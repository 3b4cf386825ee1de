/*
 * Builds the line lists of the Watch and Local windows from freshly printed values. RunBuild
 * points the shared WatchState at a tree and an empty text array, and the build then appends lines
 * in order through AddLine. Printing a value leaves its aggregate view in the value display state;
 * ExpandChildLines reads that view to make the children and recurses for the open ones. Open and
 * closed states live in the records by position, so an opening or closing has to shift the records
 * behind it. A toggle from a window merely marks a record, and the next build carries it out.
 */
#include "program/watch/line_tree.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/console/console_output.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/session_state.h"
#include "program/symbols/scopes.h"
#include "program/values/print_commands.h"
#include "program/values/value_display_state.h"
#include "program/values/value_print.h"
#include "program/watch/watch_list.h"
#include "target/registers/register_table.h"
#include "target/run/run_state.h"

namespace orv {

namespace {

// The aggregate view of the value display, kept while the children of one
// line are printed (each child's print replaces it).
struct AggregateView {
    int Kind = kCompositeNone;
    uint32_t Count = 0;
    std::vector<MemberInfo> Members;
    ExprValue Value;
    uint32_t ElementSize = 0;
    uint32_t TotalSize = 0;
};

AggregateView SaveView() {
    const ValueDisplayState& d = Display();
    return {d.CompositeKind, d.CompositeCount, d.CompositeMembers, d.CompositeValue, d.CompositeElementSize,
            d.CompositeTotalSize};
}

// ExpandChildLines takes its parent from the display state, so a caller that has printed or
// changed something since the parent's own print puts the view back with this first.
void RestoreView(const AggregateView& v) {
    ValueDisplayState& d = Display();
    d.CompositeKind = v.Kind;
    d.CompositeCount = v.Count;
    d.CompositeMembers = v.Members;
    d.CompositeValue = v.Value;
    d.CompositeElementSize = v.ElementSize;
    d.CompositeTotalSize = v.TotalSize;
}

bool Openable(int kind) {
    return kind == kCompositePointer || kind == kCompositeStruct || kind == kCompositeArray;
}

bool TargetRuns() { return (S().run.RunState & kRunRunning) != 0; }

// The size counts a terminator's place, so at most size - 1 characters remain: with size 10, a
// text of 10 or more is cut to 9. Size must be at least 1, as size - 1 would wrap round at 0.
std::string Cut(std::string text, size_t size) {
    if (text.size() >= size) text.resize(size - 1);
    return text;
}

// The depth and flags of the positions after an opened line, set aside
// while its new children take their places.
struct SavedRecords {
    int From = 0;
    std::vector<std::pair<uint8_t, uint8_t>> Records;
};

void ClearRecord(LineRecord& r) { r = LineRecord{}; }

// Moves the records from position from on to position to (to < from); the
// freed positions at the end are cleared. Texts move with them when asked.
void MoveRecordsUp(LineTree& tree, int to, int from, std::array<std::string, kTreeLines>* texts) {
    const int shift = from - to;
    if (shift <= 0) return;
    // Going upwards makes the overlapping move work, because each source lies above the position
    // being written. With to 3 and from 5 the shift is 2: record 5 lands in 3 and 6 in 4, and the
    // last two positions are cleared.
    for (int q = to; q < kTreeLines; ++q) {
        const int source = q + shift;
        if (source < kTreeLines) {
            tree.Records[static_cast<size_t>(q)] = tree.Records[static_cast<size_t>(source)];
            if (texts) (*texts)[static_cast<size_t>(q)] = (*texts)[static_cast<size_t>(source)];
        } else {
            ClearRecord(tree.Records[static_cast<size_t>(q)]);
            if (texts) (*texts)[static_cast<size_t>(q)].clear();
        }
    }
}

// The end of the lines after position p that are deeper than depth.
int ChildrenEnd(const LineTree& tree, int p, uint8_t depth) {
    int q = p + 1;
    while (q < kTreeLines && tree.Records[static_cast<size_t>(q)].Depth > depth)
        ++q;
    return q;
}

// Applies a requested toggle to the record at p (already given its new
// depth) and decides its marker. An opening sets the records after it aside
// for its children; they come back behind them (PutBack).
std::optional<SavedRecords> LineApplyToggle(LineTree& tree, int p, uint8_t oldDepth, bool canOpen, char& marker) {
    LineRecord& r = tree.Records[static_cast<size_t>(p)];
    uint8_t f = r.Flags;
    const bool wasOpen = (f & kLineExpanded) != 0 && (f & kLineToggleRequested) == 0;
    bool justOpened = false;
    bool justClosed = false;
    if (f & kLineToggleRequested) {
        // The exclusive or swaps open and closed, and dropping the request bit keeps the next
        // build from toggling again.
        f = static_cast<uint8_t>((f ^ kLineExpanded) & ~kLineToggleRequested);
        justOpened = (f & kLineExpanded) != 0;
        justClosed = !justOpened;
    }
    f = static_cast<uint8_t>((f | kLineExpandable) & ~kLineStale);
    // A line that may not be opened is forced shut. If it was open in the last build, its children
    // still hold positions behind it and must be taken out; if it was just asked to open, there
    // are none.
    if ((f & kLineExpanded) && !canOpen) {
        f = static_cast<uint8_t>(f & ~kLineExpanded);
        justClosed = wasOpen;
        justOpened = false;
    }
    r.Flags = f;
    if (f & kLineExpanded) {
        marker = '-';
        if (!justOpened) return std::nullopt;
        SavedRecords saved{p + 1, {}};
        // The new children are about to use these positions. Zeroing them keeps a child from
        // taking over the flags of the unrelated line that stood there.
        for (int q = p + 1; q < kTreeLines; ++q) {
            LineRecord& later = tree.Records[static_cast<size_t>(q)];
            saved.Records.emplace_back(later.Depth, later.Flags);
            later.Depth = 0;
            later.Flags = 0;
        }
        return saved;
    }
    marker = '+';
    // oldDepth is needed because the record at p carries its new depth, while those behind it
    // still have the depths of the last build. No texts are passed, as the build makes them anew.
    if (justClosed) {
        // The former children leave the flag positions; the lines after
        // them move up behind this one.
        MoveRecordsUp(tree, p + 1, ChildrenEnd(tree, p, oldDepth), nullptr);
    }
    return std::nullopt;
}

void PutBack(LineTree& tree, const std::optional<SavedRecords>& saved, int at) {
    if (!saved) return;
    size_t i = 0;
    for (int q = at; q < kTreeLines && i < saved->Records.size(); ++q, ++i) {
        LineRecord& r = tree.Records[static_cast<size_t>(q)];
        r.Depth = saved->Records[i].first;
        r.Flags = saved->Records[i].second;
    }
}

// The text and record of the next line; gives its position.
int AddLine(const std::string& text, uint8_t depth, const std::string& expression) {
    WatchState& w = Watch();
    const int p = w.Built++;
    (*w.BuildingText)[static_cast<size_t>(p)] = Cut(text, kTreeTextSize + 1);
    LineRecord& r = w.Building->Records[static_cast<size_t>(p)];
    // The depth is overwritten and the flags are left alone, so a caller reads the old depth
    // beforehand and settles the flags afterwards.
    r.Depth = depth;
    r.Expression = Cut(expression, kTreeExpressionSize);
    return p;
}

void SetMarker(int p, size_t column, char marker) {
    std::string& t = (*Watch().BuildingText)[static_cast<size_t>(p)];
    if (t.size() <= column) t.resize(column + 1, ' ');
    t[column] = marker;
}

// The text of a child line: indentation, then "[n] = value" or
// "name = value".
std::string ChildText(bool member, const std::string& line, int level) {
    std::string body;
    if (member) {
        // "  (type) [base::]name = value"
        size_t p = line.find(')');
        p = p == std::string::npos ? 0 : p + 1;
        // For "  (int) x = 5" the search starts behind the type and leaves the name "x" and the
        // tail " = 5". At level 1 the result is six blanks and "x = 5", with column 5 free for the
        // marker.
        const size_t eq = line.find(" = ", p);
        std::string name = line.substr(p, eq == std::string::npos ? std::string::npos : eq - p);
        name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
        body = name + (eq == std::string::npos ? std::string() : line.substr(eq));
    } else {
        body = line.substr(std::min(line.find_first_not_of(" \n"), line.size()));
    }
    return std::string(static_cast<size_t>(4 + 2 * level), ' ') + body;
}

// The children of the line just printed (its aggregate view), one level
// deeper than depth; 1 when the tree became full.
int ExpandChildLines(const std::string& expression, uint8_t depth) {
    WatchState& w = Watch();
    const AggregateView parent = SaveView();
    uint32_t count = 0;
    switch (parent.Kind) {
        case kCompositePointer: count = 1; break;
        case kCompositeStruct: count = parent.Count; break;
        // An array of 40 bytes with elements of 4 gives 10 lines; an element size of 0 gives none
        // instead of a division by zero.
        case kCompositeArray: count = parent.ElementSize ? parent.TotalSize / parent.ElementSize : 0; break;
        default: return 0;
    }
    count = std::min<uint32_t>(count, kTreeBuildLimit);
    const bool member = parent.Kind == kCompositeStruct;
    // DepthStep grows by 4096 for each level, so the shift gives 0, 1, 2 and so on.
    const int level = w.DepthStep >> 12;
    std::vector<char> buffer(static_cast<size_t>(std::max<int>(S().screen.ScreenColumns, kTreeTextSize)) + 1, 0);
    for (uint32_t i = 0; i < count; ++i) {
        if (w.Built >= kTreeBuildLimit) return 1;
        // Cleared so that a print that writes little or nothing cannot leave text of the previous
        // child in the line.
        std::fill(buffer.begin(), buffer.end(), 0);
        if (member)
            InspectMemberLine(parent.Value, buffer.data(), i);
        else
            InspectElementLine(parent.Kind, parent.Value, buffer.data(), static_cast<int32_t>(i), parent.ElementSize);
        const std::string line = buffer.data();
        const AggregateView child = SaveView();
        // The expression builders tell an element from a pointer target by
        // the parent's kind.
        Display().CompositeKind = parent.Kind;
        ExprValue unused;
        const int flags = 0x80 | (level << 12);
        const std::string childExpression = member ? MemberExprLine(flags, unused, line, expression, buffer.data())
                                                   : ElementExprLine(flags, unused, line, expression, buffer.data());
        const uint8_t childDepth = static_cast<uint8_t>(depth + 1);
        LineTree& tree = *w.Building;
        const int p = w.Built;
        // AddLine overwrites the depth, and a closing needs the old one to find where the former
        // children end.
        const uint8_t oldDepth = tree.Records[static_cast<size_t>(p)].Depth;
        AddLine(ChildText(member, line, level), childDepth, childExpression);
        std::optional<SavedRecords> saved;
        if (Openable(child.Kind)) {
            char marker = '+';
            // Two limits stop the descent: the length of the expression, from which the children's
            // expressions are built, and the nesting level.
            const bool canOpen = childExpression.size() < kTreeExpandLimit && level + 1 <= kTreeMaxChildLevel;
            saved = LineApplyToggle(tree, p, oldDepth, canOpen, marker);
            SetMarker(p, static_cast<size_t>(4 + 2 * level - 1), marker);
        } else {
            // A value that cannot be opened now must not keep flags left at this position by an
            // earlier build.
            tree.Records[static_cast<size_t>(p)].Flags = 0;
        }
        if (tree.Records[static_cast<size_t>(p)].Flags & kLineExpanded) {
            // The expression builder ran with the parent's kind, so the child's view is put back
            // for the recursion to read.
            RestoreView(child);
            w.DepthStep += 4096;
            const int full = ExpandChildLines(childExpression, childDepth);
            w.DepthStep -= 4096;
            // Comes before the return for a full tree, so the lines behind the children get their
            // flags back in that case too.
            PutBack(tree, saved, w.Built);
            if (full) return 1;
        }
    }
    return 0;
}

// Runs a build of tree: its texts are made afresh, its records keep their
// flags by position.
template <class F>
int RunBuild(LineTree& tree, F&& build) {
    WatchState& w = Watch();
    std::array<std::string, kTreeLines> text;
    w.Building = &tree;
    w.BuildingText = &text;
    w.Built = 0;
    w.DepthStep = 0;
    const int16_t savedMode = Display().PrintMode;
    Display().PrintMode = 0;
    // A failed read of the target ends the build with the lines made so far.
    RunUnderErrorTrap(std::forward<F>(build));
    // A failure inside the build shows as a shorter tree. The message and error flag it may have
    // set are dropped, so that rebuilding a window does not look like a failed command.
    PendingMessage() = 0;
    ErrorFlag() = 0;
    Display().PrintMode = savedMode;
    // Both point at objects of this build, the texts being a local array, so they must not outlive
    // it.
    w.Building = nullptr;
    w.BuildingText = nullptr;
    tree.Text = std::move(text);
    tree.LineCount = w.Built;
    return tree.LineCount;
}

// The three forms take ten columns each for numbers of up to four hex digits and register names of
// up to seven characters, so the variable names line up. An offset of -8 gives "[FP-0008] ", 18
// gives "[FP+0012] ", and address 0x2f0 gives "[02f0   ] ".
std::string LocationPrefix(const ExprValue& v) {
    char text[32];
    if (v.kind == kScopeLocal) {
        const long offset = v.location;
        std::snprintf(text, sizeof text, offset < 0 ? "[FP-%04lx] " : "[FP+%04lx] ", offset < 0 ? -offset : offset);
    } else if (v.kind == kScopeRegister) {
        const auto& table = RegisterTable();
        const size_t n = static_cast<size_t>(v.location);
        std::snprintf(text, sizeof text, "[%7s] ", n < table.size() ? table[n].name : "?");
    } else {
        std::snprintf(text, sizeof text, "[%04x   ] ", static_cast<unsigned>(v.location));
    }
    return text;
}

// Stale former children of watch line p that could not be shown: they stay
// as they were, openings refused, a requested closing honoured, their
// values replaced by "???".
void WatchMarkStale(LineTree& tree, std::array<std::string, kTreeLines>& oldText, int16_t oldCount) {
    WatchState& w = Watch();
    int q = w.Built;
    // Built already counts the watch's own line, so q starts at its first former child. A depth of
    // 1 marks the next watch and ends the run.
    while (q < oldCount && q < kTreeBuildLimit && tree.Records[static_cast<size_t>(q)].Depth > 1) {
        LineRecord& r = tree.Records[static_cast<size_t>(q)];
        std::string text = oldText[static_cast<size_t>(q)];
        // Same column as in ExpandChildLines, where the level is one less than the depth here:
        // depth 2 gives column 5.
        const size_t markerColumn = static_cast<size_t>(4 + 2 * (r.Depth - 1) - 1);
        if (r.Flags & kLineToggleRequested) {
            r.Flags = static_cast<uint8_t>(r.Flags & ~kLineToggleRequested);
            if (r.Flags & kLineExpanded) {
                r.Flags = static_cast<uint8_t>(r.Flags & ~kLineExpanded);
                // The hidden descendants leave the records and the old texts together, so the loop
                // can go on reading both at one position. With q at 4 and end at 7 two lines go,
                // and oldCount drops by 2.
                const int end = ChildrenEnd(tree, q, r.Depth);
                MoveRecordsUp(tree, q + 1, end, &oldText);
                oldCount = static_cast<int16_t>(oldCount - (end - q - 1));
                if (markerColumn < text.size() && text[markerColumn] == '-') text[markerColumn] = ' ';
            }
        }
        // A stale closed line refuses to open, so its '+' is blanked; the '-' of an open one
        // stays, as it can still be closed.
        if (markerColumn < text.size() && text[markerColumn] == '+') text[markerColumn] = ' ';
        const size_t eq = text.find(" = ");
        if (eq != std::string::npos) text = text.substr(0, eq + 3) + "???";
        r.Flags |= kLineStale;
        (*w.BuildingText)[static_cast<size_t>(q)] = text;
        w.Built = static_cast<int16_t>(++q);
    }
}

void LineText(const LineTree& tree, std::string& text, int item) {
    const bool wantExpression = (item & kLineExpressionItem) != 0;
    const int n = item & 0x7FFF;
    text.clear();
    if (n >= tree.LineCount) return;
    text = wantExpression ? tree.Records[static_cast<size_t>(n)].Expression : tree.Text[static_cast<size_t>(n)];
}

int LineToggle(LineTree& tree, int request, int item) {
    if (item < 0 || item >= tree.LineCount) return 0;
    return LineRequestToggle(tree.Records[static_cast<size_t>(item)], request);
}

}  // namespace

int LineRequestToggle(LineRecord& record, int request) {
    if (request == 0) return record.Flags;
    const bool stale = (record.Flags & kLineStale) != 0;
    const bool open = (record.Flags & kLineExpanded) != 0;
    if (((record.Flags & kLineExpandable) && !stale) || (stale && open)) {
        // The bit waits for the next build. A second request before then sets the same bit again,
        // so it does not undo the first.
        record.Flags |= kLineToggleRequested;
        return 1;
    }
    return 0;
}

// Works on the tree that RunBuild set up, so it must run inside a build. The name also serves as
// the line's expression, from which the children's expressions are formed.
int TreeVariableLine(const ExprValue& value, const std::string& name) {
    WatchState& w = Watch();
    if (w.Built >= kTreeBuildLimit) return 0;
    std::vector<char> buffer(static_cast<size_t>(std::max<int>(S().screen.ScreenColumns, kTreeTextSize)) + 1, 0);
    const std::string prefix = w.ShowLocation ? LocationPrefix(value) : std::string();
    CaptureBegin(buffer.data());
    RunUnderErrorTrap([&] {
        ConsolePutString("  ");
        ConsolePutString(prefix);
        ConsolePutString(name);
        ConsolePutString(" = ");
        VariableValue(value, kPrintFull);
    });
    // Stands outside the trap, so the capture also ends when the value could not be read; the part
    // printed up to then becomes the line.
    CaptureEnd();
    PendingMessage() = 0;
    ErrorFlag() = 0;
    LineTree& tree = *w.Building;
    const int p = w.Built;
    const uint8_t oldDepth = tree.Records[static_cast<size_t>(p)].Depth;
    AddLine(buffer.data(), 0, name);
    std::optional<SavedRecords> saved;
    if (Openable(Display().CompositeKind)) {
        char marker = '+';
        saved = LineApplyToggle(tree, p, oldDepth, name.size() < kTreeExpandLimit, marker);
        SetMarker(p, 1, marker);
    } else {
        tree.Records[static_cast<size_t>(p)].Flags = 0;
    }
    if (tree.Records[static_cast<size_t>(p)].Flags & kLineExpanded) {
        w.DepthStep = 0;
        ExpandChildLines(name, 0);
        PutBack(tree, saved, w.Built);
    }
    return 0;
}

int WatchTreeBuild() {
    WatchState& w = Watch();
    LineTree& tree = w.WatchTree;
    // While the target runs the window shows one message line. The records are not touched, so
    // their open states are there for the next full build.
    if (TargetRuns()) {
        tree.Text = {};
        const std::string text = MessageString(msg::kNotWhileTargetRuns);
        tree.Text[0] = text.substr(std::min(text.find_first_not_of("\n "), text.size()));
        tree.LineCount = 1;
        return 1;
    }
    if (!w.WatchTreeStarted) {
        for (LineRecord& r : tree.Records) ClearRecord(r);
        w.WatchTreeStarted = true;
    }
    std::array<std::string, kTreeLines> oldText = tree.Text;
    const int16_t oldCount = tree.LineCount;
    return RunBuild(tree, [&] {
        for (int n = 0; n < w.WatchCount && w.Built < kTreeBuildLimit; ++n) {
            // A row that prints no aggregate must not seem to have the view of the watch before
            // it.
            Display().CompositeKind = kCompositeNone;
            std::string line;
            const WatchEntry& entry = w.Entries[static_cast<size_t>(n)];
            const bool shown = WatchLineFormat(line, n) != 0;
            const AggregateView view = SaveView();
            const std::string expression = WatchExpression(n);
            const int p = w.Built;
            LineRecord& r = tree.Records[static_cast<size_t>(p)];
            const uint8_t oldDepth = r.Depth;
            AddLine(line, 1, expression);
            std::optional<SavedRecords> saved;
            bool openStale = false;
            if (shown && entry.IsExpression && Openable(view.Kind)) {
                char marker = '+';
                saved = LineApplyToggle(tree, p, oldDepth, expression.size() < kTreeExpandLimit, marker);
                // The row begins with "%2d| ", so for watch numbers up to 99 column 3 is the blank
                // behind the bar.
                SetMarker(p, 3, marker);
            } else if (!shown && (r.Flags & kLineExpanded)) {
                // Its value cannot be read now: it keeps its state, its
                // former children stay and are marked stale.
                if (r.Flags & kLineToggleRequested) {
                    // Closing needs no value, for it just removes the former children. The marker
                    // becomes a blank and not '+', because a stale closed line cannot be opened.
                    r.Flags = static_cast<uint8_t>(r.Flags & ~(kLineToggleRequested | kLineExpanded));
                    MoveRecordsUp(tree, p + 1, ChildrenEnd(tree, p, oldDepth), nullptr);
                    SetMarker(p, 3, ' ');
                } else {
                    SetMarker(p, 3, '-');
                    openStale = true;
                }
                r.Flags |= kLineStale;
            } else {
                // Reached by dump watches, by values that cannot be opened, and by unreadable
                // watches that were closed; a pending request to open is dropped with the rest.
                r.Flags = 0;
            }
            if (openStale) {
                WatchMarkStale(tree, oldText, oldCount);
            } else if (r.Flags & kLineExpanded) {
                RestoreView(view);
                w.DepthStep = 4096;
                ExpandChildLines(expression, 1);
                PutBack(tree, saved, w.Built);
            }
        }
    });
}

void WatchLineText(std::string& text, int item) { LineText(Watch().WatchTree, text, item); }
int WatchLineToggle(int request, int item) { return LineToggle(Watch().WatchTree, request, item); }

void WatchRemoveLines(int n) {
    LineTree& tree = Watch().WatchTree;
    int top = -1;
    int seen = -1;
    for (int q = 0; q < tree.LineCount; ++q) {
        if (tree.Records[static_cast<size_t>(q)].Depth == 1 && ++seen == n) {
            top = q;
            break;
        }
    }
    if (top < 0) return;
    int next = top + 1;
    while (next < tree.LineCount && tree.Records[static_cast<size_t>(next)].Depth != 1) ++next;
    // Records and texts move as one, so the next build finds the flags of the later watches at
    // their new positions. With depths 1, 2, 2, 1, 2 and n = 0, top is 0 and next is 3, and the
    // count goes from 5 to 2.
    MoveRecordsUp(tree, top, next, &tree.Text);
    tree.LineCount = static_cast<int16_t>(tree.LineCount - (next - top));
}

int LocalTreeBuild(int16_t& topItem, int16_t& cursorRow) {
    WatchState& w = Watch();
    LineTree& tree = w.LocalTree;
    if (TargetRuns()) {
        tree.Text = {};
        tree.LineCount = 0;
        return 0;
    }
    const uint32_t pc = CurrentPc();
    const int32_t block = static_cast<int32_t>(LocalsBlockAt(pc));
    // Flags kept by position mean nothing for another function's lines. On a change the old view
    // is therefore saved under its block, and the new block's view is loaded if there is one.
    if (block != w.LastBlock) {
        auto& views = w.LocalViews;
        auto end = views.begin() + w.LocalViewCount;
        auto last = std::find_if(views.begin(), end, [&](const LocalViewEntry& e) { return e.BlockKey == w.LastBlock; });
        if (last != end) {
            std::move(last + 1, end, last);
            --w.LocalViewCount;
        }
        LocalViewEntry entry;
        entry.BlockKey = w.LastBlock;
        entry.TopItem = topItem;
        entry.CursorRow = cursorRow;
        for (int q = 0; q < tree.LineCount && entry.Used < kLocalViewLines; ++q) {
            const uint8_t f = tree.Records[static_cast<size_t>(q)].Flags;
            if (f & 0x7F) {
                entry.Lines[entry.Used] = static_cast<uint8_t>(q);
                entry.Flags[entry.Used] = f;
                ++entry.Used;
            }
        }
        // A view with no flagged line and no scrolling takes no entry; just its cursor row is
        // kept, for the next block that has no saved view.
        if (entry.Used > 0 || topItem != 0) {
            // Entries run from newest to oldest. With 3 entries and room for more, 0 to 2 move to
            // 1 to 3 and the count becomes 4; when the list is full, the last entry is
            // overwritten.
            std::move_backward(views.begin(), views.begin() + std::min(w.LocalViewCount, kLocalViewEntries - 1),
                               views.begin() + std::min(w.LocalViewCount + 1, kLocalViewEntries));
            views[0] = entry;
            w.LocalViewCount = std::min(w.LocalViewCount + 1, kLocalViewEntries);
        } else {
            w.UnsavedCursorRow = cursorRow;
        }
        for (LineRecord& r : tree.Records) ClearRecord(r);
        end = views.begin() + w.LocalViewCount;
        // The entry found stays in the list until its block is left, when the search above drops
        // it in favour of a fresh one.
        auto saved = std::find_if(views.begin(), end, [&](const LocalViewEntry& e) { return e.BlockKey == block; });
        if (saved != end) {
            for (int i = 0; i < saved->Used; ++i) {
                LineRecord& r = tree.Records[saved->Lines[static_cast<size_t>(i)]];
                // With the expanded flag back at its position, the build below prints the children
                // again; their texts are not stored.
                r.Flags = saved->Flags[static_cast<size_t>(i)];
            }
            topItem = saved->TopItem;
            cursorRow = saved->CursorRow;
        } else {
            topItem = 0;
            cursorRow = w.UnsavedCursorRow;
        }
        w.LastBlock = block;
    }
    return RunBuild(tree, [&] { ListScopeChain(pc, ""); });
}

void LocalLineText(std::string& text, int item) { LineText(Watch().LocalTree, text, item); }
int LocalLineToggle(int request, int item) { return LineToggle(Watch().LocalTree, request, item); }

}  // namespace orv
