#include "ui/lists/memory_window.h"

#include <QColor>

#include "ui/dialogs/dialog_requests.h"
#include "ui/frame/vq_frame.h"
#include "views/frame/window_kind.h"

namespace orv::ui {

namespace {

// The cursor item's cells: drawn with each of the line's colours inverted.
constexpr uint8_t kCursorItemCells = 0xF1;

QColor Invert(const QColor& c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

}  // namespace

TMemoryWindow::TMemoryWindow(VQ_Frame& frame, const QString& caption)
    : TSubWindow(frame, kWindowMemory, caption, std::make_unique<views::MemoryView>()) {}

void TMemoryWindow::ShowAgain() {
    Refresh(false);
}

bool TMemoryWindow::GoToAddress(uint32_t address, uint32_t items) {
    const bool good = Memory().GoToAddress(address, items);
    Memory().TakeMessage();
    ShowAgain();
    return good;
}

bool TMemoryWindow::WriteData(uint32_t address, const std::string& text) {
    const int written = Memory().WriteData(address, text);
    ShowAgain();
    return written > 0;
}

void TMemoryWindow::DrawLine(int row) {
    const views::ListPosition& p = Position();
    int column = 0, width = 0;
    if (row != p.CursorRow || !Memory().CursorCells(column, width) || Layout() == nullptr) {
        TSubWindow::DrawLine(row);
        return;
    }
    TSubWindow::DrawLine(row);
    // Over the drawn line, the cursor item in the complementary colours of
    // the line's own.
    PrepareRow(row);
    SharedRowBuffers& rows = SharedRows();
    const uint8_t lineAttribute = rows.attributes[0];
    const int end = std::min(column + width, Columns());
    for (int c = column; c < end; ++c) rows.attributes[static_cast<size_t>(c)] = kCursorItemCells;
    const LayoutRecord& layout = *Layout();
    const bool cursorLine = lineAttribute == views::kLineCursor;
    PaintCells(row, column, end, [&](uint8_t, QColor& back, QColor& text) {
        const QColor lineBack = cursorLine ? Invert(RecordColour(layout.Background)) : RecordColour(layout.Background);
        const QColor lineText = cursorLine ? Invert(RecordColour(layout.Text)) : RecordColour(layout.Text);
        back = Invert(lineBack);
        text = Invert(lineText);
    });
}

void TMemoryWindow::EvLButtonUp(QPoint point, int modifiers) {
    TSubWindow::EvLButtonUp(point, modifiers);
    if (CellWidth() <= 0) return;
    Moved([&] { Memory().ClickColumn(point.x() / CellWidth()); });
    DrawLine(Position().CursorRow);
    Grid()->update();
}

void TMemoryWindow::SelectItem() { RunActions(Memory().SelectItem()); }

void TMemoryWindow::RunActions(const views::ViewActions& actions) {
    // Unit and radix changes moved the lines.
    ShowAgain();
    if (!actions.empty()) TSubWindow::RunActions(actions);
}

void TMemoryWindow::AskAddress() {
    // A place the window refuses (an unmapped address, more items than a
    // line holds) keeps the dialog open with the message.
    AskMemoryAddress(DialogHostOf(Frame()), [this](const MemoryPlace& place) {
        return GoToAddress(place.address, place.sizeGiven ? place.size : 0);
    });
}

void TMemoryWindow::AskData() {
    // The dialog opens on the cursor item and, after each entry, shows the
    // item the cursor moved on to.
    const auto cursorEntry = [this] { return MemoryEntryTexts{Memory().CursorAddressText(), Memory().CursorItemText()}; };
    AskMemoryEnter(
        DialogHostOf(Frame()),
        [this, cursorEntry](uint32_t address, const std::string& text, MemoryEntryTexts& next) {
            if (!WriteData(address, text)) return false;
            next = cursorEntry();
            return true;
        },
        cursorEntry());
}

}  // namespace orv::ui
