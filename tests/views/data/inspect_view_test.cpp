// The Inspect window's model over a gcc-built program: element and member
// lines, ranges (a,b, a single index inside, before and after the range,
// refused texts, the range remembered for the next window on the same
// expression), the chain, the keys by line kind, changing a value, the
// radix, an array of size-0 elements, windows made stale by a load, the
// engine's state left as it was while lines are built, and everything
// refused while the target runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/host/gui_request.h"
#include "engine/session_state.h"
#include "program/load_test_support.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_lookup.h"
#include "program/values/value_display_state.h"
#include "resources/string_names.h"
#include "target/probe/probe_layer.h"
#include "target/run/run_state.h"
#include "views/frame/window_kind.h"
#include "views/inspect/inspect_state.h"
#include "views/inspect/inspect_view.h"

namespace orv::views {
namespace {

using testing_support::LoadTest;

class InspectViewTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        LoadGccProgram("inspect.elf");
        WindowSide().ActiveChildKind = kWindowWatch;
    }
    // INS as typed; the frame's answer to its request opens the window.
    std::unique_ptr<InspectView> Open(const std::string& expression) {
        std::unique_ptr<InspectView> view;
        host_.answer(GuiReqInspect, [&](HeadlessHost::Request& r) {
            const InspectRequest q = InspectRequest::From(r.args);
            view = std::make_unique<InspectView>(InspectSource{q.valueLine, q.expression, CompositeCopy::FromDisplay()});
        });
        Run("INS " + expression, 0xBA, 3);
        if (view) view->Resize(static_cast<uint16_t>(view->WantedRows()), 80);
        return view;
    }
    // The window I on the cursor line asked for.
    std::unique_ptr<InspectView> OpenFrom(InspectView& v) {
        auto next = std::make_unique<InspectView>(v.OpenRequest());
        next->Resize(static_cast<uint16_t>(next->WantedRows()), 80);
        return next;
    }
    static void PutCursor(InspectView& v, uint16_t row) {
        v.Position().TopItem = 0;
        v.Position().CursorRow = row;
    }
    static std::string Line(InspectView& v, uint16_t row) { return v.Row(row).text.substr(0, static_cast<size_t>(v.Row(row).textLength)); }
    static uint32_t Address(const char* name) {
        const uint32_t n = SymbolByName(name, 2);
        return n ? GlobalAt(n - 1).Address : 0;
    }
};

TEST_F(InspectViewTest, RangesOnAHundredInts) {
    auto v = Open("g_hundred");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Position().ItemCount, 101u);
    EXPECT_EQ(v->WantedRows(), 20u);
    EXPECT_NE(Line(*v, 0).find("g_hundred = "), std::string::npos) << Line(*v, 0);
    EXPECT_EQ(Line(*v, 1).rfind("  [0] = ", 0), 0u) << Line(*v, 1);

    ASSERT_TRUE(v->ApplyRange("10,19"));
    EXPECT_EQ(v->Position().ItemCount, 11u);
    EXPECT_EQ(v->WantedRows(), 10u);
    EXPECT_EQ(v->Position().CursorRow, 1);
    EXPECT_EQ(Line(*v, 1).rfind("  [10] = ", 0), 0u) << Line(*v, 1);
    EXPECT_EQ(v->Key(ListKey::F9), ViewActions{ViewAction::Dialog(kInsRangeDialogId, -1, "10,19")});
    for (const char* refused : {"9,3", "x,", "g_gauge"}) {
        EXPECT_FALSE(v->ApplyRange(refused)) << refused;
        EXPECT_EQ(v->Position().ItemCount, 11u) << refused;
    }
    // A later window on the same expression starts with the range's lines.
    auto again = Open("g_hundred");
    EXPECT_EQ(again->Position().ItemCount, 11u);

    // A single index: the range grows to take it and the rows after it.
    const struct {
        const char* index;
        uint64_t lines;
        int32_t start;
        int64_t top;
    } rows[] = {{"15", 15, 10, 5}, {"5", 16, 5, 0}, {"30", 30, 10, 20}};
    for (const auto& r : rows) {
        ASSERT_TRUE(v->ApplyRange("10,19"));
        ASSERT_TRUE(v->ApplyRange(r.index)) << r.index;
        EXPECT_EQ(v->Position().ItemCount, r.lines) << r.index;
        EXPECT_EQ(v->RangeStart(), r.start) << r.index;
        EXPECT_EQ(v->Position().TopItem, r.top) << r.index;
        EXPECT_EQ(Line(*v, 1).rfind(std::string("  [") + r.index + "] = ", 0), 0u) << Line(*v, 1);
    }
}

TEST_F(InspectViewTest, KeysByLineKind) {
    auto v = Open("g_gauge");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->Position().ItemCount, 4u);   // header, level, name, range
    EXPECT_EQ(Line(*v, 1).rfind("  (int )level = 42", 0), 0u) << Line(*v, 1);

    PutCursor(*v, 0);
    const size_t windows = InspectWindows().Chain.size();
    EXPECT_EQ(v->Char('I'), ViewActions{ViewAction::Error(2)});
    EXPECT_EQ(InspectWindows().Chain.size(), windows);

    PutCursor(*v, 1);
    EXPECT_EQ(v->Char('c'), ViewActions{ViewAction::Dialog(kInsChangeDialogId, -1)});
    EXPECT_EQ(v->Char('W'), ViewActions{ViewAction::Command(kCmdAddWatch, "g_gauge.level")});
    EXPECT_EQ(v->Char(22), ViewActions{ViewAction::Command(kCmdRedrawPrompt, Line(*v, 1).substr(1))});
    EXPECT_EQ(v->Char('R'), ViewActions{ViewAction::BeepAction()});
    EXPECT_EQ(v->Char('i'), ViewActions{ViewAction::Frame(kFrameOpenInspect)});
    EXPECT_EQ(v->OpenRequest().expression, "g_gauge.level");
    EXPECT_NE(v->OpenRequest().headerLine.find("g_gauge.level = 42"), std::string::npos) << v->OpenRequest().headerLine;
    char where[16];
    std::snprintf(where, sizeof where, "(@%08x)", Address("g_gauge"));
    EXPECT_EQ(v->OpenRequest().composite.LocationText(), where);

    ASSERT_TRUE(v->AssignValue("5"));
    uint32_t level = 0;
    ASSERT_EQ(ProbeReadBlock(&level, Address("g_gauge"), 4), 0);
    EXPECT_EQ(level, 5u);
    EXPECT_NE(Line(*v, 1).find("level = 5"), std::string::npos) << Line(*v, 1);
    EXPECT_FALSE(v->AssignValue("+"));

    PutCursor(*v, 2);   // name[6]
    EXPECT_EQ(v->Char('C'), ViewActions{ViewAction::BeepAction()});
    v->Char(9);
    auto name = OpenFrom(*v);
    EXPECT_EQ(name->Expression(), "g_gauge.name");
    EXPECT_EQ(name->Position().ItemCount, 7u);
    EXPECT_EQ(name->Key(ListKey::F9), ViewActions{ViewAction::Dialog(kInsRangeDialogId, -1, "0,5")});
    EXPECT_EQ(name->OpenerKind(), kWindowWatch);
    EXPECT_EQ(name->Key(ListKey::Escape), ViewActions{ViewAction::Frame(kFrameReturnToOpener)});
    EXPECT_EQ(name->Char(27), ViewActions{ViewAction::Frame(kFrameReturnToOpener)});
    EXPECT_TRUE(name->Key(ListKey::F2).empty());

    auto pointer = Open("g_gauge_ptr");
    EXPECT_EQ(pointer->Position().ItemCount, 2u);
    PutCursor(*pointer, 1);
    pointer->Key(ListKey::F6);
    EXPECT_EQ(pointer->OpenRequest().expression, "*g_gauge_ptr");
    EXPECT_EQ(OpenFrom(*pointer)->Position().ItemCount, 4u);
}

TEST_F(InspectViewTest, RadixTogglesEveryWindow) {
    auto a = Open("g_scalar");
    auto b = Open("g_gauge");
    InspectWindows().Radix = 16;
    a->Key(ListKey::F5);
    EXPECT_EQ(InspectWindows().Radix, 10);
    EXPECT_EQ(b->RunCommand(kInsCmdRadix), ViewActions{});
    EXPECT_EQ(InspectWindows().Radix, 16);
    InspectWindows().Radix = 8;
    b->Key(ListKey::F5);
    EXPECT_EQ(InspectWindows().Radix, 10);
    EXPECT_NE(Line(*b, 1).find("level = 42"), std::string::npos) << Line(*b, 1);
}

TEST_F(InspectViewTest, ActivatingAnEarlierWindowCutsTheChain) {
    auto first = Open("g_gauge");
    PutCursor(*first, 3);
    first->Char('I');
    auto second = OpenFrom(*first);
    PutCursor(*second, 1);
    second->Char('I');
    auto third = OpenFrom(*second);
    EXPECT_EQ(third->Expression(), "g_gauge.range.low");
    EXPECT_EQ(third->Previous(), second.get());
    const std::vector<InspectView*> later = first->Later();
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0], second.get());
    EXPECT_EQ(later[1], third.get());
    third.reset();
    second.reset();
    EXPECT_EQ(InspectWindows().Chain, std::vector<InspectView*>{first.get()});
    EXPECT_TRUE(first->Later().empty());
}

// An array whose elements have size 0 (as a damaged or unusual debug
// record can describe) has nothing to list and nothing to divide by.
TEST_F(InspectViewTest, AnArrayOfSizelessElementsShowsItsHeaderOnly) {
    InspectSource source;
    source.headerLine = " (struct empty [4]) g_nothing = {}";
    source.expression = "g_nothing";
    source.composite.kind = kCompositeArray;
    source.composite.elementSize = 0;
    source.composite.totalSize = 16;
    InspectView v(source);
    v.Resize(static_cast<uint16_t>(v.WantedRows()), 80);
    EXPECT_EQ(v.Position().ItemCount, 1u);
    EXPECT_EQ(Line(v, 0), source.headerLine);
}

// A load clears the symbol store the windows' copied views refer to.
TEST_F(InspectViewTest, ALoadLeavesTheWindowsStale) {
    auto v = Open("g_gauge");
    EXPECT_FALSE(v->Stale());
    LoadGccProgram("inspect.elf");
    EXPECT_TRUE(v->Stale());
    EXPECT_EQ(Line(*v, 1), "");
    PutCursor(*v, 1);
    EXPECT_EQ(v->Char('I'), ViewActions{ViewAction::BeepAction()});
    EXPECT_FALSE(v->ApplyRange("1"));
}

// Lines repainted while a command of the engine is half-way through its
// output leave the command's capture, radix, scanner and error state.
TEST_F(InspectViewTest, BuildingLinesLeavesTheEngineAsItWas) {
    auto v = Open("g_hundred");
    InspectWindows().Radix = 16;
    char listing[64] = "half a line";
    InterpState& in = S().interp;
    in.OutputCapture = listing;
    in.OutputCaptureCount = 11;
    in.Radix = 10;
    const char* scan = "rest of the command";
    in.ScanPointer = scan;
    ErrorFlag() = 3;
    v->ClearHeader();
    EXPECT_FALSE(Line(*v, 0).empty());
    EXPECT_FALSE(Line(*v, 2).empty());
    EXPECT_EQ(in.OutputCapture, listing);
    EXPECT_EQ(in.OutputCaptureCount, 11);
    EXPECT_STREQ(listing, "half a line");
    EXPECT_EQ(in.Radix, 10);
    EXPECT_EQ(in.ScanPointer, scan);
    EXPECT_EQ(ErrorFlag(), 3);
    in.OutputCapture = nullptr;
    in.OutputCaptureCount = 0;
    ErrorFlag() = 0;
}

TEST_F(InspectViewTest, EverythingIsRefusedWhileTheTargetRuns) {
    auto v = Open("g_gauge");
    PutCursor(*v, 1);
    const int radix = InspectWindows().Radix;
    orv::Run().RunState |= kRunRunning;
    const ViewActions refused{ViewAction::Status(status::kCommandUnavailable)};
    for (int ch : std::initializer_list<int>{'I', 'W', 'V', 'R', 'C', 9, 13, 23, 22}) EXPECT_EQ(v->Char(ch), refused) << ch;
    for (ListKey k : {ListKey::F5, ListKey::F6, ListKey::F7, ListKey::F8, ListKey::F9, ListKey::F10, ListKey::Enter})
        EXPECT_EQ(v->Key(k), refused) << static_cast<int>(k);
    for (uint16_t id : {422, 423, 441, 442, 443, 444}) EXPECT_EQ(v->RunCommand(id), refused) << id;
    for (const MenuCommand& c : v->Commands()) EXPECT_FALSE(c.enabled) << c.action;
    orv::Run().RunState &= ~kRunRunning;
    EXPECT_EQ(InspectWindows().Radix, radix);
}

}  // namespace
}  // namespace orv::views
