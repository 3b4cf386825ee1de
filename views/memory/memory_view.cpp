/*
 * Shows target memory as a list with one line for each run of bytes, and changes its unit, radix,
 * address and contents. The line format in line_ and the line count in lineCount_ decide which
 * address an item stands for, so ChangeFormat and GoToAddress update them together with the
 * position. DumpLineText produces the text, and the item widths kept here locate, cut and shift
 * single items within it. When a line is wider than the window, firstShown_ is the first item
 * shown, and KeepCursorVisible moves it along with the column cursor. Menu commands and their keys
 * meet in RunCommand, which checks whether a command is enabled before it runs.
 */
#include "views/memory/memory_view.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/host/gui_request.h"
#include "engine/host/host_text.h"
#include "engine/host/runtime_state.h"
#include "engine/host/trapped_request.h"
#include "resources/string_names.h"
#include "target/memory/memory_commands.h"
#include "target/memory/memory_map.h"
#include "target/memory/memory_state.h"
#include "target/memory/trapped_change_data.h"
#include "target/run/run_control.h"
#include "views/frame/window_kind.h"

namespace orv::views {

namespace {

// One past the last address, in 64 bits, so that sums and differences at the top of the space do
// not wrap.
constexpr uint64_t kAddressSpace = uint64_t{1} << 32;
// Room for the widest line: 128 ASCII cells, or 32 double words in decimal
// with their ASCII column.
constexpr uint16_t kLineCapacity = 1024;

bool IsFloat(uint32_t unit) { return unit == kMemShortFloat || unit == kMemLongFloat; }
bool HasRadix(uint32_t unit) { return unit <= kMemDouble; }

uint32_t UnitSize(uint32_t unit) {
    switch (unit) {
    case kMemWord: return 2;
    case kMemDouble:
    case kMemShortFloat: return 4;
    case kMemLongFloat: return 8;
    default: return 1;
    }
}

// In hex the integer units fill 16 bytes a line: 16 bytes, 8 words or 4 double words. Decimal
// halves the bytes and words to make room for the wider numbers.
uint32_t DefaultItems(uint32_t unit, uint8_t radix) {
    switch (unit) {
    case kMemByte: return radix == kMemHex ? 16 : 8;
    case kMemWord: return radix == kMemHex ? 8 : 4;
    case kMemDouble: return 4;
    case kMemAscii: return 32;
    default: return 1;
    }
}

// The widths must match what DumpLineText prints, since the cursor cells and the sideways cut are
// computed from them. The decimal widths 4, 6 and 11 are the lengths of -128, -32768 and
// -2147483648.
uint32_t ItemWidth(uint32_t unit, uint8_t radix) {
    switch (unit) {
    case kMemByte: return radix == kMemHex ? 2 : 4;
    case kMemWord: return radix == kMemHex ? 4 : 6;
    case kMemDouble: return radix == kMemHex ? 8 : 11;
    // The float's bytes ("%02x " each), four blanks and the sign's place,
    // then its text: 6 digits, or 15 with a three-digit exponent.
    case kMemShortFloat: return 4 * 3 + 5 + 12;
    case kMemLongFloat: return 8 * 3 + 5 + 22;
    default: return 1;
    }
}

// The mapped range holding address (FindMappedRange reads all ones as "the
// first range", and the top of the space is an address like any other).
std::optional<MapRange> RangeHolding(uint64_t address) {
    if (address >= kAddressSpace) return std::nullopt;
    MemoryState& m = Memory();
    // The lookup is only a question of the view, so MapStatus is put back to what it was before
    // IsMapped.
    const uint16_t status = m.MapStatus;
    const int mapped = IsMapped(static_cast<uint32_t>(address));
    m.MapStatus = status;
    if (mapped == 0) return std::nullopt;
    // The result counts the words of the map from 1, and two words make a range: 3 and 4 both give
    // index 1, whose start and end are words 2 and 3.
    const int index = (mapped - 1) / 2;
    const uint32_t start = m.MemoryMap[2 * index];
    const uint32_t end = m.MemoryMap[2 * index + 1];
    // A pair of zeros stands for the whole address space.
    if (start == 0 && end == 0) return MapRange{0, 0xFFFFFFFFu};
    return MapRange{start, end};
}

}  // namespace

MemoryView::MemoryView() : ListModel(kWindowMemory) {
    // The unit defaults come first, because the line count below divides by the bytes of a line.
    ApplyUnitDefaults();
    const std::optional<MapRange> range = FindMappedRange(0xFFFFFFFFu);
    if (range) {
        line_.Start = range->start;
        // The end of a range is inclusive, hence the + 1: a range 0 to FFFF with 16 bytes a line
        // has 65535 / 16 + 1 = 4096 lines.
        lineCount_ = (uint64_t{range->end} - range->start) / line_.LineBytes() + 1;
    }
    Position().ColumnCount = static_cast<uint16_t>(line_.Items);
    Position().ItemCount = lineCount_;
}

void MemoryView::ApplyUnitDefaults() {
    line_.Size = UnitSize(line_.Unit);
    // An item count of 0 asks for the default; a count chosen through GoToAddress is kept.
    if (line_.Items == 0) line_.Items = DefaultItems(line_.Unit, line_.Radix);
    line_.Width = ItemWidth(line_.Unit, line_.Radix);
    // Integer lines with an even number of items have one extra blank in the middle: 16 bytes
    // split before item 8. A middle of 0 means no split.
    middle_ = line_.Items % 2 == 0 && line_.Unit != kMemAscii && !IsFloat(line_.Unit) ? line_.Items / 2 : 0;
    Position().ColumnCount = static_cast<uint16_t>(line_.Items);
}

// The message goes to the engine's error report and is also kept for TakeMessage, which clears it
// on reading, so that a refusal is delivered once.
void MemoryView::Refuse(uint16_t message) {
    message_ = message;
    ReportErrorClass(message, ErrClassMessage);
}

uint16_t MemoryView::TakeMessage() { return std::exchange(message_, 0); }

// A refresh does not look at the map again; the count stays as it was last computed for the line
// format and start.
uint64_t MemoryView::CountItems() { return lineCount_; }

// With width 4, a blank of 1 and a middle of 4, item 3 starts at 15 and item 4 at 4 * 5 + 1 = 21.
int MemoryView::ItemOffset(uint32_t i) const {
    const int step = static_cast<int>(line_.Width) + Blank();
    return static_cast<int>(i) * step + (middle_ != 0 && i >= middle_ ? 1 : 0);
}

// Gives at least 1 even when the window is narrower than the address, as KeepCursorVisible
// converts the result to unsigned and a negative one would become huge.
int MemoryView::VisibleItems() const {
    int room = Position().Columns - kMemAddressColumn;
    const int step = std::max(1, static_cast<int>(line_.Width) + Blank());
    // When the items do not all fit, the cursor row's ">>>" takes the last
    // three columns: the cursor item stays clear of it.
    if (room / step < static_cast<int>(line_.Items)) room -= 3;
    return std::max(1, room / step);
}

void MemoryView::KeepCursorVisible() {
    ListPosition& p = Position();
    // The column can lie past the end after the line got fewer items.
    if (p.Column >= line_.Items) p.Column = static_cast<uint16_t>(line_.Items - 1);
    const uint32_t visible = static_cast<uint32_t>(VisibleItems());
    if (line_.Items <= visible) {
        firstShown_ = 0;
        return;
    }
    // The line shifts by a third of what is visible, so the cursor has some items around it. With
    // 12 of 32 items visible the step is 4: moving to item 12 makes item 4 the first shown, and
    // going back to item 3 makes it 0. The step is never more than the visible count, so a shift
    // cannot jump past the cursor.
    const uint32_t step = std::max<uint32_t>(1, visible / 3);
    while (p.Column < firstShown_) firstShown_ = firstShown_ > step ? firstShown_ - step : 0;
    while (p.Column >= firstShown_ + visible) firstShown_ += step;
}

int MemoryView::LineText(uint64_t item, std::string& text) {
    const int attribute = PlainLineText(item, text);
    if (attribute == kLineHidden) return attribute;
    // A line wider than the window says so at the right edge of the cursor
    // row: the user scrolls sideways with the cursor to see the rest.
    const ListPosition& p = Position();
    const size_t columns = p.Columns;
    if (item == p.CursorItem() && columns > 0 && text.size() > columns) {
        const size_t at = columns < 3 ? 0 : columns - 3;
        // The kept text is padded back to its full length, so that the marks sit in the last
        // columns even when the prefix comes out shorter. With 80 columns the text keeps 77.
        std::string kept(Cp932Prefix(text, at));
        kept.resize(at, ' ');
        text = kept + std::string(">>>").substr(0, columns - at);
    }
    return attribute;
}

// The line without the ">>>" marks, which CursorItemText needs to read the item itself. It may
// shift firstShown_ before it builds the text.
int MemoryView::PlainLineText(uint64_t item, std::string& text) {
    text.clear();
    if (item >= lineCount_) return kLineHidden;
    KeepCursorVisible();
    const uint64_t address = line_.Start + item * line_.LineBytes();
    // Counts the items left before the end of the address space: a line of 8 words at FFFFFFF8 has
    // room for 8 / 2 = 4.
    const uint64_t fitting = std::min<uint64_t>(line_.Items, (kAddressSpace - address) / line_.Size);
    const int flags = firstShown_ ? kDumpWindowMarked + static_cast<int>(std::min<uint32_t>(firstShown_, 16)) : kDumpWindow;
    text = DumpLineText(static_cast<uint32_t>(address), line_.Radix == kMemDecimal ? kDumpDecimal : kDumpHex,
                        static_cast<uint16_t>(kUnitSizeLetters[line_.Unit]), static_cast<int>(fitting), flags,
                        kLineCapacity);
    // Memory past the end of the address space is not address 0's: the
    // items stop there, as they do at the end of the map.
    if (fitting < line_.Items) {
        size_t end = kMemAddressColumn;
        if (line_.Unit == kMemAscii) end += fitting;
        else end += fitting * (line_.Width + 1) + (fitting != 0 && fitting % 2 == 0 ? 1 : 0);
        text = text.substr(0, std::min(end, text.size())) + "????";
    }
    if (firstShown_ != 0 && text.size() > static_cast<size_t>(kMemAddressColumn)) {
        // Scrolling sideways removes the cells of the hidden items and keeps the address in front.
        // CursorCells subtracts the same offset, so the two must change together.
        const size_t cut = kMemAddressColumn + static_cast<size_t>(ItemOffset(firstShown_));
        text = text.substr(0, kMemAddressColumn) + (cut < text.size() ? text.substr(cut) : std::string());
    }
    return kLineNormal;
}

// Gives the cursor item's place in the shifted line. On false the caller must not use column and
// width, which may not have been set.
bool MemoryView::CursorCells(int& column, int& width) {
    KeepCursorVisible();
    const uint16_t item = Position().Column;
    if (item < firstShown_) return false;
    column = kMemAddressColumn + ItemOffset(item) - ItemOffset(firstShown_);
    width = static_cast<int>(line_.Width);
    return column < Position().Columns;
}

uint64_t MemoryView::CursorAddress() const {
    return line_.Start + Position().CursorItem() * line_.LineBytes() + uint64_t{Position().Column} * line_.Size;
}

std::string MemoryView::CursorAddressText() const {
    char text[24];
    std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(CursorAddress() & 0xFFFFFFFFu));
    return text;
}

// Returns the item without its leading blanks, or an empty string when the line is hidden or has
// no text at the cursor. PlainLineText must run before CursorCells, so that both use the same
// sideways shift.
std::string MemoryView::CursorItemText() {
    std::string text;
    if (PlainLineText(Position().CursorItem(), text) == kLineHidden) return {};
    int column = 0, width = 0;
    if (!CursorCells(column, width) || static_cast<size_t>(column) >= text.size()) return {};
    std::string item = text.substr(static_cast<size_t>(column), static_cast<size_t>(width));
    const size_t first = item.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : item.substr(first);
}

bool MemoryView::ChangeFormat(uint32_t unit, uint8_t radix) {
    if (TargetRunning()) {
        Refuse(msg::kNotWhileTargetRuns);
        return false;
    }
    // The address of the top line is taken while the old bytes per line still apply, because the
    // new format changes them.
    const uint64_t remembered = line_.Start + static_cast<uint64_t>(Position().TopItem) * line_.LineBytes();
    line_.Unit = unit;
    line_.Radix = radix;
    line_.Items = 0;
    line_.Recompute = 2;
    ApplyUnitDefaults();
    const uint64_t bytes = line_.LineBytes();
    ListPosition& p = Position();
    p.TopItem = static_cast<int64_t>((remembered - line_.Start) / bytes);
    p.Column = 0;
    firstShown_ = 0;
    const std::optional<MapRange> range = RangeHolding(remembered);
    if (!range) {
        // The new format stays in force although nothing can be shown, so the result is still true
        // and only the message tells of the error. The count must be 0 before Refresh, which reads
        // it through CountItems.
        lineCount_ = 0;
        Refresh();
        Refuse(msg::kBusAddressMapError);
        return true;
    }
    lineCount_ = range->end >= line_.Start ? (uint64_t{range->end} - line_.Start) / bytes + 1 : 0;
    Refresh();
    return true;
}

bool MemoryView::SetUnit(uint32_t unit) {
    if (unit > kMemAscii || unit == 5) return false;
    // Floats and ASCII have no decimal form.
    return ChangeFormat(unit, HasRadix(unit) ? line_.Radix : kMemHex);
}

bool MemoryView::SetRadix(uint8_t radix) {
    if (radix != kMemHex && radix != kMemDecimal) return false;
    // A float or ASCII view returns false here without a message.
    if (!HasRadix(line_.Unit)) return false;
    return ChangeFormat(line_.Unit, radix);
}

// Moves the cursor to an address, with items as the new number per line or 0 to keep the present
// one. Both refusals come before anything is changed, so a refused call leaves the view as it was.
bool MemoryView::GoToAddress(uint32_t address, uint32_t items) {
    const std::optional<MapRange> range = RangeHolding(address);
    if (!range) {
        Refuse(msg::kBusAddressMapError);
        return false;
    }
    if (items != 0) {
        if (IsFloat(line_.Unit)) {
            // A float line holds one item, whatever number was asked for.
            items = 1;
        } else if (items > (line_.Unit == kMemAscii ? 128u : 32u)) {
            Refuse(msg::kBadData);
            return false;
        }
        line_.Items = items;
        ApplyUnitDefaults();
    }
    const uint64_t bytes = line_.LineBytes();
    // Line 0 lies so that the chosen address starts a line.
    line_.Start = range->start + (uint64_t{address} - range->start) % bytes;
    lineCount_ = (uint64_t{range->end} - line_.Start) / bytes + 1;
    const uint64_t line = (uint64_t{address} - line_.Start) / bytes;
    ListPosition& p = Position();
    const uint64_t rows = std::max<uint16_t>(1, p.VisibleRows - p.HeaderRows);
    uint64_t top = line;
    if (lineCount_ - line < rows) top = lineCount_ > rows ? lineCount_ - rows : 0;
    // The count, top and row are set together and fit each other, so no Refresh is needed.
    p.ItemCount = lineCount_;
    p.TopItem = static_cast<int64_t>(top);
    p.CursorRow = static_cast<uint16_t>(p.HeaderRows + (line - top));
    p.Column = 0;
    firstShown_ = 0;
    line_.Recompute = 1;
    return true;
}

// Returns -1 when the request fails, 0 when nothing was written, and otherwise the number of bytes
// written, after moving the cursor past them.
int MemoryView::WriteData(uint32_t address, const std::string& text) {
    GuiRequestArgs& args = Runtime().Args;
    args.SetWord(0, address);
    args.SetWord(1, line_.Radix == kMemDecimal ? 10 : 16);
    args.SetWord(2, line_.Unit);
    // Word 3 brings back the number of bytes written, so it must start at 0.
    args.SetWord(3, 0);
    if (RunTrappedRequest(text, TrappedChangeData) != 0) return -1;
    const uint32_t written = args.Word(3);
    if (written == 0) return 0;
    // The data is already written at this point, so the count is returned even if the view cannot
    // go to the address.
    if (address != CursorAddress() && !GoToAddress(address, 0)) return static_cast<int>(written);
    ListPosition& p = Position();
    // Steps once for each item written: 6 bytes of words from column 6 of 8 go to column 7, then
    // to columns 0 and 1 of the next line. At the last item of the last line the cursor stays.
    for (uint32_t n = written / line_.Size; n > 0; --n) {
        if (p.Column + 1u < line_.Items) {
            ++p.Column;
        } else if (p.CursorItem() + 1 < lineCount_) {
            p.Column = 0;
            NextItem();
        }
    }
    return static_cast<int>(written);
}

// The blanks after an item belong to it: with items 3 cells apart, a click 5 cells past the
// address column picks the second item shown. A click on the address picks the first one shown.
void MemoryView::ClickColumn(int x) {
    const int at = std::max(0, x - kMemAddressColumn);
    uint32_t item = firstShown_;
    while (item + 1 < line_.Items && ItemOffset(item + 1) - ItemOffset(firstShown_) <= at) ++item;
    Position().Column = static_cast<uint16_t>(std::min(item, line_.Items - 1));
    KeepCursorVisible();
}

ViewActions MemoryView::SelectItem() { return RunCommand(kCmdMemEnter); }

std::vector<MenuCommand> MemoryView::Commands() {
    // The states are worked out on each call; while the target runs every command is disabled.
    const bool idle = !TargetRunning();
    const uint32_t u = line_.Unit;
    auto unit = [&](uint16_t id, uint32_t which, std::string_view text) {
        return MenuCommand{id, idle, u == which, Utf8ToCp932(text)};
    };
    return MenuCommands(
        unit(kCmdMemByte, kMemByte, "ﾊﾞｲﾄ表示(&B)\tB"),
        unit(kCmdMemWord, kMemWord, "ﾜｰﾄﾞ表示(&W)\tW"),
        unit(kCmdMemDouble, kMemDouble, "ﾀﾞﾌﾞﾙﾜｰﾄﾞ表示(&D)\tD"),
        unit(kCmdMemShortFloat, kMemShortFloat, "ｼｮｰﾄﾌﾛｰﾄ(&S)\tS , F"),
        unit(kCmdMemLongFloat, kMemLongFloat, "ﾛﾝｸﾞﾌﾛｰﾄ(&L)\tL"),
        unit(kCmdMemAscii, kMemAscii, "ASCII表示(&C)\tC"),
        MenuCommand{kCmdMemHex, idle && HasRadix(u), line_.Radix == kMemHex, Utf8ToCp932("16進数表示(&H)\t6 , H")},
        MenuCommand{kCmdMemDecimal, idle && HasRadix(u), line_.Radix == kMemDecimal, Utf8ToCp932("10進数表示(&D)\t1")},
        MenuCommand{kCmdMemAddress, idle, false, Utf8ToCp932("ｱﾄﾞﾚｽ設定(&A)..\tA , F7")},
        MenuCommand{kCmdMemEnter, idle && u != kMemAscii, false, Utf8ToCp932("ﾃﾞｰﾀ変更(&E)..\tE , F6")}
    );
}

ViewActions MemoryView::RunCommand(uint16_t action) {
    // The state is looked up afresh, so a key obeys the same rule as the menu: 1 in a float view
    // beeps and never reaches SetRadix. An id that is not in the list does nothing.
    for (const MenuCommand& c : Commands()) {
        if (c.action != action) continue;
        if (!c.enabled) return {ViewAction::BeepAction()};
        break;
    }
    switch (action) {
    case kCmdMemByte: SetUnit(kMemByte); break;
    case kCmdMemWord: SetUnit(kMemWord); break;
    case kCmdMemDouble: SetUnit(kMemDouble); break;
    case kCmdMemShortFloat: SetUnit(kMemShortFloat); break;
    case kCmdMemLongFloat: SetUnit(kMemLongFloat); break;
    case kCmdMemAscii: SetUnit(kMemAscii); break;
    case kCmdMemHex: SetRadix(kMemHex); break;
    case kCmdMemDecimal: SetRadix(kMemDecimal); break;
    case kCmdMemAddress:
        return {ViewAction::Dialog(kMemAddressDialog, TrappedParseAddress, CursorAddressText())};
    case kCmdMemEnter:
        return {ViewAction::Dialog(kMemEnterDialog, TrappedParseAddress, CursorAddressText())};
    default: break;
    }
    return {};
}

ViewActions MemoryView::FunctionKey(int n, int modifiers) {
    // Only the plain keys are taken here; with a modifier they go to the base like the rest.
    if (modifiers == 0 && n == 6) return RunCommand(kCmdMemEnter);
    if (modifiers == 0 && n == 7) return RunCommand(kCmdMemAddress);
    return ListModel::FunctionKey(n, modifiers);
}

ViewActions MemoryView::Character(int ch) {
    // Lower case letters are folded to upper case, 'a' (97) to 'A' (65), while digits pass
    // unchanged.
    switch (ch >= 'a' && ch <= 'z' ? ch - 32 : ch) {
    case 'B': return RunCommand(kCmdMemByte);
    case 'W': return RunCommand(kCmdMemWord);
    case 'D': return RunCommand(kCmdMemDouble);
    case 'S':
    case 'F': return RunCommand(kCmdMemShortFloat);
    case 'L': return RunCommand(kCmdMemLongFloat);
    case 'C': return RunCommand(kCmdMemAscii);
    case '6':
    case 'H': return RunCommand(kCmdMemHex);
    case '1': return RunCommand(kCmdMemDecimal);
    case 'A': return RunCommand(kCmdMemAddress);
    case 'E': return RunCommand(kCmdMemEnter);
    default: return ListModel::Character(ch);
    }
}

}  // namespace orv::views
