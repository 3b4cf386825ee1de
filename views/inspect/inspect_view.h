// The Inspect window's model. One window shows one C expression: a header
// line with its type and value, then one line per element of an array or
// pointed-to object, or one per member of a structure. From a line the
// user opens a further Inspect window on that element, adds it as a watch,
// views it, changes its value or narrows the range of elements shown.
//
// The windows form a chain, oldest first: each new one is opened from the
// active window, Esc goes back there, and activating or closing a window
// closes every window opened after it. A window works from its own copy of
// the aggregate view that evaluating its expression left, so its element
// lines stay its own while other windows come and go; a program load
// clears the symbol store those copies refer to, which makes every open
// window stale (the frame then closes them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/expr/expr_state.h"
#include "program/symbols/type_records.h"
#include "views/list_model.h"

namespace orv::views {

// Menu 4105.
enum InspectCommandId : uint16_t {
    kInsCmdWatch = 422,
    kInsCmdInspect = 423,
    kInsCmdView = 441,
    kInsCmdRange = 442,
    kInsCmdChange = 443,
    kInsCmdRadix = 444,
};

// The range and value dialogs.
inline constexpr uint16_t kInsRangeDialogId = 101;
inline constexpr uint16_t kInsChangeDialogId = 102;

// Rows a new window opens with, and after a range was applied.
inline constexpr uint32_t kInspectOpenRows = 20;
inline constexpr uint32_t kInspectRangeRows = 10;

// The aggregate view an evaluation left (kind, members, element and total
// size, the value) and where its value lives.
struct CompositeCopy {
    int kind = 0;
    uint32_t count = 0;
    std::vector<MemberInfo> members;
    ExprValue value;
    uint32_t elementSize = 0;
    uint32_t totalSize = 0;
    bool lastIsRegister = false;
    int lastRegister = 0;
    uint32_t lastAddress = 0;

    // The view the engine's display holds now.
    static CompositeCopy FromDisplay();
    void ToDisplay() const;
    // Where the value lives, for the window's caption: "(register)" or
    // "(@address)".
    std::string LocationText() const;
};

// What a new Inspect window is opened on.
struct InspectSource {
    std::string headerLine;   // " (type) expression = value"
    std::string expression;
    CompositeCopy composite;
};

class InspectView : public ListModel {
public:
    // Appends the window to the chain; the window active now is its opener.
    explicit InspectView(InspectSource source);
    ~InspectView() override;

    uint64_t CountItems() override { return lineCount_; }
    int LineText(uint64_t item, std::string& text) override;
    ViewActions Key(ListKey key, int modifiers = 0) override;
    ViewActions Char(int ch) override;
    ViewActions SelectItem() override { return Inspect(); }
    std::vector<MenuCommand> Commands() override;
    ViewActions RunCommand(uint16_t action) override;

    // From the range dialog ("a,b" or a single index): false refuses the
    // text (the dialog stays open).
    bool ApplyRange(const std::string& text);
    // From the change dialog: (element)=value; false refuses the text.
    bool AssignValue(const std::string& valueText);

    // The window I asked the frame to open (after kFrameOpenInspect).
    const InspectSource& OpenRequest() const { return openRequest_; }
    // The window kind active when this one was opened (Esc goes back there;
    // for an Inspect opener, the window before this one in the chain).
    int OpenerKind() const { return openerKind_; }
    // The windows opened after this one, which go when this one is
    // activated or closed.
    std::vector<InspectView*> Later() const;
    InspectView* Previous() const;
    // Rows the window wants: at opening, and after a range.
    uint32_t WantedRows() const { return wantedRows_; }
    // The symbol store was cleared by a load since the window was opened.
    bool Stale() const;
    // The header is evaluated again at the next repaint (after every run).
    void ClearHeader() { header_.clear(); }
    static void RedrawAll();
    static bool ChainFull();

    int CompositeKind() const { return composite_.kind; }
    const std::string& Expression() const { return expression_; }
    int32_t RangeStart() const { return rangeStart_; }

protected:
    ViewActions FunctionKey(int n, int modifiers) override;

private:
    // The cursor element's expression and its line text (the header for
    // item 0); with composite, the view its evaluation left.
    std::string ElementExpression(uint64_t item, std::string* lineText, InspectSource* open);
    std::string BuildLine(uint64_t item);
    bool RangeView() const;
    bool Changeable();
    ViewActions Inspect();
    ViewActions Watch();
    ViewActions View();
    ViewActions Range();
    ViewActions Change();
    ViewActions ToggleRadix();

    std::string expression_;
    std::string header_;
    CompositeCopy composite_;
    uint64_t lineCount_ = 1;
    int32_t rangeStart_ = 0;
    int openerKind_ = -1;
    uint32_t wantedRows_ = 1;
    uint32_t storeClears_ = 0;
    InspectSource openRequest_;
};

}  // namespace orv::views
