/*
 * Turns one evaluated C expression into a list of lines, and a line back into an expression to act
 * on. The constructor sizes the list from the aggregate copy and joins the shared chain; BuildLine
 * prints the items, and ElementExpression derives an item's own expression for the commands. Keys
 * and menu commands meet in the same action methods, which return ViewActions for the caller to
 * carry out. The engine's display and radix are shared, so they are set again before use.
 */
#include "views/inspect/inspect_view.h"

#include <algorithm>
#include <cstdio>

#include "engine/errors.h"
#include "engine/host/host_env.h"
#include "engine/session_state.h"
#include "program/values/print_commands.h"
#include "program/values/value_display_state.h"
#include "target/registers/register_table.h"
#include "views/frame/window_kind.h"
#include "views/frame/window_side_state.h"
#include "views/inspect/inspect_state.h"
#include "views/line_build_guard.h"
#include "views/running_refusal.h"

namespace orv::views {

namespace {

// Message 2: the header line has no element to act on.
constexpr uint16_t kNoElementMessage = 2;

std::vector<char> LineBuffer() {
    return std::vector<char>(static_cast<size_t>(std::max<int>(S().screen.ScreenColumns, 256)) + 1, 0);
}

// The builders print with the Inspect windows' radix.
void UseInspectRadix() { S().interp.Radix = static_cast<uint16_t>(InspectWindows().Radix); }

int Upper(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }

}  // namespace

// Has to run right after the evaluation whose view is wanted: the display holds just one view, and
// a later evaluation can replace it.
CompositeCopy CompositeCopy::FromDisplay() {
    const ValueDisplayState& d = Display();
    CompositeCopy c;
    c.kind = d.CompositeKind;
    c.count = d.CompositeCount;
    c.members = d.CompositeMembers;
    c.value = d.CompositeValue;
    c.elementSize = d.CompositeElementSize;
    c.totalSize = d.CompositeTotalSize;
    c.lastIsRegister = d.LastValueIsRegister;
    c.lastRegister = d.LastValueRegister;
    c.lastAddress = d.LastValueAddress;
    return c;
}

void CompositeCopy::ToDisplay() const {
    ValueDisplayState& d = Display();
    d.CompositeKind = kind;
    d.CompositeCount = count;
    d.CompositeMembers = members;
    d.CompositeValue = value;
    d.CompositeElementSize = elementSize;
    d.CompositeTotalSize = totalSize;
    d.LastValueIsRegister = lastIsRegister;
    d.LastValueRegister = lastRegister;
    d.LastValueAddress = lastAddress;
}

std::string CompositeCopy::LocationText() const {
    const char* name = RegisterTable()[static_cast<size_t>(lastRegister & 31)].name;
    return ParamLocationText(lastIsRegister, name, lastAddress);
}

InspectView::InspectView(InspectSource source)
    : ListModel(kWindowInspect),
      expression_(std::move(source.expression)),
      header_(std::move(source.headerLine)),
      composite_(std::move(source.composite)) {
    InspectWindowsState& shared = InspectWindows();
    // The first window of a chain takes the interpreter's radix; later ones keep the shared one.
    // Tested before push_back, after which the chain is no longer empty.
    if (shared.Chain.empty()) shared.Radix = S().interp.Radix;
    shared.Chain.push_back(this);
    openerKind_ = WindowSide().ActiveChildKind;
    storeClears_ = Symbols().ClearCount;

    // Lines below the header: a 40-byte array of 4-byte elements gives 40 / 4 = 10, so lineCount_
    // becomes 11. A pointer starts with the one object it points to, and a plain value has the
    // header alone.
    uint64_t elements = 0;
    switch (composite_.kind) {
    case kCompositePointer: elements = 1; break;
    case kCompositeStruct: elements = composite_.count; break;
    case kCompositeArray:
        // An array of elements of size 0 has nothing to list (and nothing
        // to divide by).
        elements = composite_.elementSize ? composite_.totalSize / composite_.elementSize : 0;
        break;
    default: break;
    }
    lineCount_ = 1 + elements;
    // The remembered value is a former lineCount_, so nothing is added to it. Structures are left
    // out because their member count is fixed.
    if (RangeView() && shared.RangeLineCount != 0 && expression_ == shared.RangeExpression)
        lineCount_ = shared.RangeLineCount;
    wantedRows_ = static_cast<uint32_t>(std::min<uint64_t>(lineCount_, kInspectOpenRows));
    Position().HeaderRows = 0;
    Position().VisibleRows = static_cast<uint16_t>(wantedRows_);
    Position().ItemCount = lineCount_;
}

InspectView::~InspectView() {
    std::vector<InspectView*>& chain = InspectWindows().Chain;
    chain.erase(std::remove(chain.begin(), chain.end(), this), chain.end());
}

// Returns a copy, so a caller can destroy the listed windows while walking it, although each
// destructor edits the chain. Empty for the newest window.
std::vector<InspectView*> InspectView::Later() const {
    const std::vector<InspectView*>& chain = InspectWindows().Chain;
    auto it = std::find(chain.begin(), chain.end(), this);
    if (it == chain.end()) return {};
    return std::vector<InspectView*>(it + 1, chain.end());
}

InspectView* InspectView::Previous() const {
    const std::vector<InspectView*>& chain = InspectWindows().Chain;
    auto it = std::find(chain.begin(), chain.end(), this);
    if (it == chain.end() || it == chain.begin()) return nullptr;
    return *(it - 1);
}

bool InspectView::Stale() const { return Symbols().ClearCount != storeClears_; }

// Clearing the headers is enough: LineText caches no other text and builds element and member
// lines anew each time.
void InspectView::RedrawAll() {
    for (InspectView* v : InspectWindows().Chain) v->ClearHeader();
}

bool InspectView::ChainFull() { return static_cast<int>(InspectWindows().Chain.size()) >= kMaxInspectWindows; }

bool InspectView::RangeView() const {
    return composite_.kind == kCompositePointer || composite_.kind == kCompositeArray;
}

// Item 0 evaluates the whole expression again; the other items print from the copied aggregate.
// With rangeStart_ 5, item 3 has n = 2 and shows element 7; for a structure n is the member's
// number.
std::string InspectView::BuildLine(uint64_t item) {
    std::vector<char> line = LineBuffer();
    if (item == 0) {
        ExprValue value;
        InspectHeaderLine(0, value, line.data(), expression_);
        return line.data();
    }
    const uint32_t n = static_cast<uint32_t>(item - 1);
    if (composite_.kind == kCompositeStruct) {
        InspectMemberLine(composite_.value, line.data(), n);
        const char* text = line.data();
        if (*text == '\n') ++text;
        return text;
    }
    InspectElementLine(composite_.kind, composite_.value, line.data(), rangeStart_ + static_cast<int32_t>(n),
                       composite_.elementSize);
    return line.data();
}

// A stale window keeps its line count but shows blank rows. A built header is kept until
// ClearHeader, so repainting does not evaluate the expression again.
int InspectView::LineText(uint64_t item, std::string& text) {
    text.clear();
    if (item >= lineCount_) return kLineHidden;
    // The copied view names records of a symbol store a load has cleared.
    if (Stale()) return kLineNormal;
    if (item == 0 && !header_.empty()) {
        text = header_;
        return kLineNormal;
    }
    const LineBuildGuard guard;
    UseInspectRadix();
    text = BuildLine(item);
    if (item == 0) header_ = text;
    return kLineNormal;
}

// Builds the line's text first, since the derivation takes it as input along with the parent
// expression. lineText and open are optional outputs. There is no Stale check here: callers make
// it beforehand.
std::string InspectView::ElementExpression(uint64_t item, std::string* lineText, InspectSource* open) {
    const LineBuildGuard guard;
    UseInspectRadix();
    if (item == 0) {
        if (lineText) *lineText = header_.empty() ? BuildLine(0) : header_;
        // A cached header says nothing about what the display holds now, so the expression is
        // evaluated again before its view is copied.
        if (open) {
            std::vector<char> line = LineBuffer();
            ExprValue value;
            InspectHeaderLine(0, value, line.data(), expression_);
            open->headerLine = line.data();
            open->expression = expression_;
            open->composite = CompositeCopy::FromDisplay();
        }
        return expression_;
    }
    const std::string text = BuildLine(item);
    if (lineText) *lineText = text;
    // The derivation reads which kind of view the line belongs to.
    composite_.ToDisplay();
    std::vector<char> header = LineBuffer();
    ExprValue value;
    std::string expression = composite_.kind == kCompositeStruct
                                 ? MemberExprLine(0, value, text, expression_, header.data())
                                 : ElementExprLine(0, value, text, expression_, header.data());
    // The display now holds the element's own view instead of this window's, and that is what the
    // new window starts from.
    if (open) {
        open->headerLine = header.data();
        open->expression = expression;
        open->composite = CompositeCopy::FromDisplay();
    }
    return expression;
}

bool InspectView::Changeable() {
    if (Stale()) return false;
    const std::string expression = ElementExpression(Position().CursorItem(), nullptr, nullptr);
    const LineBuildGuard guard;
    return CheckValueChangeable(expression) == 0;
}

// openRequest_ is filled before the frame action goes back, because the action itself carries no
// source. The header test comes first, so it gives message 2 even when the chain is full.
ViewActions InspectView::Inspect() {
    if (!TargetStopped()) return RefusedWhileRunning();
    if (Position().CursorItem() == 0) return {ViewAction::Error(kNoElementMessage)};
    if (Stale()) return {ViewAction::BeepAction()};
    if (ChainFull()) return {ViewAction::BeepAction()};
    openRequest_ = InspectSource{};
    ElementExpression(Position().CursorItem(), nullptr, &openRequest_);
    return {ViewAction::Frame(kFrameOpenInspect)};
}

ViewActions InspectView::Watch() {
    if (!TargetStopped()) return RefusedWhileRunning();
    if (Stale()) return {ViewAction::BeepAction()};
    return {ViewAction::Command(kCmdAddWatch, ElementExpression(Position().CursorItem(), nullptr, nullptr))};
}

ViewActions InspectView::View() {
    if (!TargetStopped()) return RefusedWhileRunning();
    if (Stale()) return {ViewAction::BeepAction()};
    std::string line;
    ElementExpression(Position().CursorItem(), &line, nullptr);
    // Leaves out the first character, which is a blank in a header line. The empty test is needed
    // because substr(1) throws on an empty string.
    return {ViewAction::Command(kCmdRedrawPrompt, line.empty() ? line : line.substr(1))};
}

ViewActions InspectView::Range() {
    if (!TargetStopped()) return RefusedWhileRunning();
    if (!RangeView() || Stale()) return {ViewAction::BeepAction()};
    // Offers the range shown now. One is taken off for the header and one because the end is
    // inclusive: start 0 with 11 lines gives "0,9".
    char text[48];
    std::snprintf(text, sizeof text, "%ld,%ld", static_cast<long>(rangeStart_),
                  static_cast<long>(rangeStart_) + static_cast<long>(lineCount_) - 2);
    return {ViewAction::Dialog(kInsRangeDialogId, -1, text)};
}

ViewActions InspectView::Change() {
    if (!TargetStopped()) return RefusedWhileRunning();
    if (!Changeable()) return {ViewAction::BeepAction()};
    return {ViewAction::Dialog(kInsChangeDialogId, -1, {})};
}

ViewActions InspectView::ToggleRadix() {
    if (!TargetStopped()) return RefusedWhileRunning();
    // The radix is shared, so all Inspect windows switch together; a value other than 10 turns
    // into 10.
    int& radix = InspectWindows().Radix;
    radix = radix == 10 ? 16 : 10;
    RedrawAll();
    return {};
}

// Nothing is changed until the text has parsed, so a refused text leaves range, cursor and
// remembered count as they were.
bool InspectView::ApplyRange(const std::string& text) {
    if (Stale()) return false;
    IndexRange range;
    {
        const LineBuildGuard guard;
        if (!ParseIndexRange(text, range)) return false;
    }
    ListPosition& p = Position();
    if (range.To > range.From) {
        lineCount_ = static_cast<uint64_t>(static_cast<int64_t>(range.To) - range.From + 1);
        rangeStart_ = range.From;
        p.TopItem = 0;
    } else {
        // One index: the shown range grows to take it and the rows after it.
        const int64_t a = range.From;
        // Example: elements 0..9 shown (11 lines), 10 rows visible, index 20 entered. start = 0
        // and last = max(9, 28) = 28, so lineCount_ = 30: the header and 0..28. Index -3 would
        // instead give start -3 and last 9.
        const int64_t oldStart = rangeStart_;
        const int64_t start = std::min(a, oldStart);
        const int64_t last = std::max(oldStart + static_cast<int64_t>(lineCount_) - 2,
                                      a + static_cast<int64_t>(p.VisibleRows) - 2);
        lineCount_ = static_cast<uint64_t>(last - start + 2);
        rangeStart_ = static_cast<int32_t>(start);
        // In that example item 20 holds element 19, so CursorRow = 1 below lands on element 20.
        // When the index is the new start, TopItem is 0 and the header is on top.
        p.TopItem = a - start;
    }
    InspectWindowsState& shared = InspectWindows();
    shared.RangeExpression = expression_;
    shared.RangeLineCount = static_cast<uint32_t>(lineCount_);
    p.ItemCount = lineCount_;
    p.CursorRow = 1;
    wantedRows_ = static_cast<uint32_t>(std::min<uint64_t>(lineCount_, kInspectRangeRows));
    if (p.VisibleRows != wantedRows_) p.VisibleRows = static_cast<uint16_t>(wantedRows_);
    Refresh(false);
    return true;
}

bool InspectView::AssignValue(const std::string& valueText) {
    if (Stale()) return false;
    const std::string element = ElementExpression(Position().CursorItem(), nullptr, nullptr);
    int done = 0;
    {
        const LineBuildGuard guard;
        // The parentheses keep the element one operand: element a[3] and text 5 give (a[3])=5.
        done = ExprAssign("(" + element + ")=" + valueText);
    }
    if (!done) return false;
    // The changed memory may show in several windows, as with a structure and its member, so all
    // headers are dropped.
    RedrawAll();
    return true;
}

std::vector<MenuCommand> InspectView::Commands() {
    const bool header = Position().CursorItem() == 0;
    // Tested before Changeable, which evaluates an expression and is skipped while the target
    // runs.
    const bool stopped = TargetStopped();
    return MenuCommands(
        StoppedCommand(kInsCmdInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , I , Ctrl+I", !header),
        StoppedCommand(kInsCmdWatch, "ｳｫｯﾁ(&W)\tF7 , W , Ctrl+W"),
        StoppedCommand(kInsCmdView, "ﾋﾞｭｰ(&V)\tF8 , V , Ctrl+V"),
        StoppedCommand(kInsCmdRange, "範囲(&R)..\tF9 , R", RangeView()),
        StoppedCommand(kInsCmdChange, "変更(&C)..\tF10 , C", stopped && Changeable()),
        StoppedCommand(kInsCmdRadix, "基数変更(&D)\tF5")
    );
}

ViewActions InspectView::RunCommand(uint16_t action) {
    switch (action) {
    case kInsCmdWatch: return Watch();
    case kInsCmdInspect: return Inspect();
    case kInsCmdView: return View();
    case kInsCmdRange: return Range();
    case kInsCmdChange: return Change();
    case kInsCmdRadix: return ToggleRadix();
    default: return {};
    }
}

ViewActions InspectView::FunctionKey(int n, int modifiers) {
    switch (n) {
    case 2: return {};   // F2 does not switch windows here
    case 5: return ToggleRadix();
    case 6: return Inspect();
    case 7: return Watch();
    case 8: return View();
    case 9: return Range();
    case 10: return Change();
    default: return ListModel::FunctionKey(n, modifiers);
    }
}

ViewActions InspectView::Key(ListKey key, int modifiers) {
    if (key == ListKey::Escape) return {ViewAction::Frame(kFrameReturnToOpener)};
    return ListModel::Key(key, modifiers);
}

ViewActions InspectView::Char(int ch) {
    switch (Upper(ch)) {
    case 27: return {ViewAction::Frame(kFrameReturnToOpener)};
    case 'I':
    case 9:
    case 13: Position().QuotePrefix = false; return Inspect();
    case 'W':
    case 23: Position().QuotePrefix = false; return Watch();
    case 'V':
    case 22: Position().QuotePrefix = false; return View();
    case 'R': Position().QuotePrefix = false; return Range();
    case 'C': Position().QuotePrefix = false; return Change();
    case 'Z':
    case 26: Position().QuotePrefix = false; return {ViewAction::Frame(kFrameToggleMaximize)};
    default: return ListModel::Char(ch);
    }
}

}  // namespace orv::views
