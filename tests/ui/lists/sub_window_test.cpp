// The list-window base on the offscreen platform with a scripted engine:
// keys and the scroll bar move the model's cursor and top, the cursor line
// is drawn inverted in the active window, find and find next move to their
// matches and a miss is reported, not shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "ui/frame/mdi_client.h"
#include "ui/lists/sub_window.h"
#include "ui/windows/find_in_window.h"
#include "ui/support/scripted_frame.h"
#include "views/frame/layout_record.h"
#include "views/frame/project_state.h"
#include "views/text/text_keys.h"

namespace orv::ui::testing {
namespace {

// Items "item N", or the given lines first.
class NumberedList : public views::ListModel {
public:
    explicit NumberedList(uint64_t items) : views::ListModel(kWindowMemory), count(items) {}
    uint64_t CountItems() override { return count; }
    int LineText(uint64_t item, std::string& text) override {
        if (item >= count) return views::kLineHidden;
        text = item < lines.size() ? lines[item] : "item " + std::to_string(item);
        return views::kLineNormal;
    }
    uint64_t count;
    std::vector<std::string> lines;
};

class ListWindow : public ScriptedFrameTest {
protected:
    // A list window of that many items, nine rows high, made active.
    TSubWindow& Open(uint64_t items) {
        auto model = std::make_unique<NumberedList>(items);
        list_ = model.get();
        window_ = new TSubWindow(*frame_, kWindowMemory, QStringLiteral("List"), std::move(model));
        window_->showNormal();
        const int frameHeight = window_->height() - window_->Grid()->height();
        window_->resize(40 * window_->CellWidth(), 9 * window_->CellHeight() + frameHeight);
        frame_->Client()->setActiveSubWindow(window_);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        window_->Refresh(true);
        return *window_;
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(window_->Grid(), &press);
    }
    void Ctrl(char letter) { Key(Qt::Key_A + (letter - 'A'), Qt::ControlModifier); }
    // The mouse on the grid, at a cell's middle (row -1: above the window).
    QPoint Cell(int column, int row) const {
        return {column * window_->CellWidth() + window_->CellWidth() / 2,
                row * window_->CellHeight() + window_->CellHeight() / 2};
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, window_->Grid()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(window_->Grid(), &event);
    }
    void Press(QPoint at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void Drag(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::LeftButton); }
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    void Beats(int n) {
        for (int i = 0; i < n; ++i) Beat();
    }
    const std::string& Clipboard() { return host_.services().clipboard; }
    QRgb CellPixel(int row) const {
        return window_->BackingImage().pixel(window_->CellWidth() * 30, row * window_->CellHeight() + 1);
    }

    TSubWindow* window_ = nullptr;
    NumberedList* list_ = nullptr;
};

TEST_F(ListWindow, KeysMoveTheCursorAndTheScrollBarFollows) {
    TSubWindow& w = Open(1000);
    ASSERT_EQ(w.Position().VisibleRows, 9);
    EXPECT_FALSE(w.VerticalScrollBar()->isHidden());
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(w.Position().CursorRow, 2);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(w.Position().TopItem, 9);
    EXPECT_EQ(w.Position().CursorRow, 2);
    // ^Q ^C: the last page, the scroll box at the bottom.
    Ctrl('Q');
    Ctrl('C');
    EXPECT_EQ(w.Position().TopItem, 991);
    EXPECT_EQ(w.VerticalScrollBar()->value(), 1000);
    // A released thumb half way down.
    w.VerticalScrollBar()->setSliderPosition(500);
    w.EvVScroll(TSubWindow::kThumbReleased);
    EXPECT_EQ(w.Position().TopItem, 495);
    // The line arrow scrolls and the cursor keeps its item.
    const uint64_t item = w.Position().CursorItem();
    w.EvVScroll(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(w.Position().TopItem, 496);
    EXPECT_EQ(w.Position().CursorItem(), item);
    // Fewer items than rows: no scroll bar, the cursor on the last item.
    list_->count = 4;
    w.Refresh(true);
    EXPECT_TRUE(w.VerticalScrollBar()->isHidden());
    EXPECT_EQ(w.Position().TopItem, 0);
    EXPECT_EQ(w.Position().CursorItem(), 3u);
}

TEST_F(ListWindow, RunKeysAndEscGoToTheEngineAsTheRunMenuPostsThem) {
    Open(10);
    engine_.mailbox.clear();
    Key(Qt::Key_F5);
    Key(Qt::Key_F10);
    Key(Qt::Key_Escape);
    ASSERT_EQ(engine_.mailbox.size(), 3u);
    EXPECT_EQ(engine_.mailbox[0].key, views::RunControlWords(views::kRunGo).key);
    EXPECT_EQ(engine_.mailbox[1].key, views::RunControlWords(views::kRunStep).key);
    EXPECT_EQ(engine_.mailbox[2].character, 27);
    EXPECT_TRUE(engine_.windowActions.empty());
}

TEST_F(ListWindow, TheCursorLineIsInvertedOnlyInTheActiveWindow) {
    TSubWindow& w = Open(20);
    Key(Qt::Key_Down);
    const LayoutRecord& layout = *w.Layout();
    EXPECT_EQ(QColor(CellPixel(1)), InverseColour(layout.Background));
    EXPECT_EQ(QColor(CellPixel(0)), RecordColour(layout.Background));
    w.SetActive(false);
    EXPECT_EQ(QColor(CellPixel(1)), RecordColour(layout.Background));
}

TEST_F(ListWindow, FindMovesAFarMatchOneThirdDownAndFindNextGoesOn) {
    TSubWindow& w = Open(1000);
    std::vector<std::string> answers{"item 70", "zzz"};
    frame_->TextRequests().findText = [&](bool&) {
        std::string a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    EXPECT_TRUE(w.FindEnabled());
    EXPECT_FALSE(w.FindNextEnabled());
    w.CmFind();
    EXPECT_EQ(w.Position().CursorItem(), 70u);
    EXPECT_EQ(w.Position().TopItem, 67);   // 70 - 9 / 3
    EXPECT_EQ(w.Position().LastMatch, 71u);
    EXPECT_EQ(w.Position().MatchItem, 0u);
    // Find next: the match's own line is done, the next is item 700.
    ASSERT_TRUE(w.FindNextEnabled());
    Ctrl('L');
    EXPECT_EQ(w.Position().CursorItem(), 700u);
    // A miss leaves the window where it was and reports the status text.
    engine_.windowActions.clear();
    w.CmFind();
    EXPECT_EQ(w.Position().CursorItem(), 700u);
    ASSERT_EQ(engine_.windowActions.size(), 1u);
    EXPECT_EQ(engine_.windowActions[0], views::ViewAction::Status(1));
    // Refused while the target runs.
    engine_.running = true;
    EXPECT_FALSE(w.FindEnabled());
    w.CmFindNext();
    EXPECT_EQ(engine_.errorCode, 0x8000 | 26);
}

// An Inspect window's line 0 is its header: a search from there starts on
// line 1, and a window of the header alone has nothing to search.
TEST_F(ListWindow, AnInspectSearchStartsBelowItsHeader) {
    auto model = std::make_unique<NumberedList>(3);
    model->lines = {"probe = {...}", "id = 7", "name = \"probe\""};
    NumberedList& lines = *model;
    auto* w = new TSubWindow(*frame_, kWindowInspect, QStringLiteral("Inspect"), std::move(model));
    w->showNormal();
    frame_->TextRequests().findText = [](bool& backward) {
        backward = false;
        return std::string("probe");
    };
    ASSERT_EQ(FindInWindow(*w, false, 0, 3), 1);
    EXPECT_EQ(w->Finding().MatchLine, 3);   // line 2, as line + 1
    engine_.windowActions.clear();
    lines.count = 1;
    EXPECT_EQ(FindInWindow(*w, true, 0, 1), 0);
    EXPECT_TRUE(engine_.windowActions.empty());
    delete w;
}

TEST_F(ListWindow, AnEmptyListHighlightsNothingAndKeepsItsMinimumHeight) {
    TSubWindow& w = Open(0);
    Key(Qt::Key_Down);
    EXPECT_EQ(w.Position().CursorRow, 0);
    EXPECT_EQ(QColor(CellPixel(0)), RecordColour(w.Layout()->Background));
    EXPECT_EQ(w.MinimumHeight(), 2 * w.CellHeight());
    list_->count = 1;
    w.Refresh(true);
    EXPECT_EQ(w.MinimumHeight(), 1 * w.CellHeight());
}

TEST_F(ListWindow, DraggingInOneRowSelectsWholeWordsAndCopiesThem) {
    Open(20);
    list_->lines = {"x", "id  abc_def = 5"};
    window_->Refresh(true);
    Beats(11);   // the activation is over
    // From the third to the fifth character of "abc_def".
    Press(Cell(6, 1));
    Beats(5);
    Drag(Cell(8, 1));
    EXPECT_TRUE(window_->Selecting());
    // The band is drawn inverted: the text colour behind it.
    EXPECT_EQ(QColor(window_->BackingImage().pixel(Cell(5, 1))), RecordColour(window_->Layout()->Text));
    Release(Cell(8, 1));
    EXPECT_EQ(Clipboard(), "abc_def");
    EXPECT_FALSE(window_->Selecting());
}

TEST_F(ListWindow, DraggingOverRowsCopiesThemAsLinesAndAShortPressNothing) {
    Open(20);
    Beats(11);
    Press(Cell(3, 3));
    Beats(5);
    Drag(Cell(2, 4));
    Drag(Cell(1, 5));
    Release(Cell(1, 5));
    EXPECT_EQ(Clipboard(), "item 3\r\nitem 4\r\nitem 5\r\n");
    // Released before five ticks: nothing is selected.
    host_.services().clipboard = "kept";
    Press(Cell(3, 2));
    Beats(3);
    Drag(Cell(3, 6));
    Release(Cell(3, 6));
    EXPECT_EQ(Clipboard(), "kept");
}

TEST_F(ListWindow, AClickThatActivatesTheWindowStartsNoSelection) {
    Open(20);
    host_.services().clipboard = "kept";
    window_->EvMdiActivate(true);
    Beats(2);
    Press(Cell(3, 3));
    Beats(6);
    Drag(Cell(3, 5));
    Release(Cell(3, 5));
    EXPECT_EQ(Clipboard(), "kept");
}

TEST_F(ListWindow, HeldAboveTheWindowTheSelectionScrollsOneLinePerTick) {
    TSubWindow& w = Open(100);
    w.VerticalScrollBar()->setSliderPosition(500);
    w.EvVScroll(TSubWindow::kThumbReleased);
    ASSERT_EQ(w.Position().TopItem, 45);
    Beats(11);
    Press(Cell(2, 2));
    Beats(5);
    Drag(QPoint(Cell(2, 0).x(), -3));   // one row scrolls at once
    Beats(2);                             // and one more each tick
    EXPECT_EQ(w.Position().TopItem, 42);
    Release(QPoint(Cell(2, 0).x(), -3));
    EXPECT_EQ(Clipboard(), "item 42\r\nitem 43\r\nitem 44\r\nitem 45\r\nitem 46\r\nitem 47\r\n");
}

TEST_F(ListWindow, PageCopyPutsEveryVisibleRowOnTheClipboard) {
    Open(5);
    Beats(11);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "item 0\r\nitem 1\r\nitem 2\r\nitem 3\r\nitem 4\r\n\r\n\r\n\r\n\r\n");
    EXPECT_FALSE(window_->Selecting());
}

}  // namespace
}  // namespace orv::ui::testing
