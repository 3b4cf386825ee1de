// Every window that draws character cells shows a glyph whole: "_[]gjy|"
// in the code window (on a plain row right above the program-counter row,
// and on that inverted row), in the command window's input line, in the
// Memory window's text column and in a list window's plain and cursor rows
// keeps every row of its ink, the underscore's below the baseline included,
// with a row of the cell's background above and below it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/lists/memory_window.h"
#include "ui/lists/sub_window.h"
#include "ui/support/demo_frame_test.h"
#include "ui/support/glyph_ink.h"
#include "ui/support/scripted_frame.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"

namespace orv::ui::testing {
namespace {

const std::string kEdgeText = kEdgeGlyphs.toStdString();

// The background of a row: at its right end, where it holds no text.
QColor RowBackground(TVQWindow& w, int row) {
    const QImage& image = w.BackingImage();
    return image.pixelColor(image.width() - 2, row * w.CellHeight() + w.CellHeight() / 2);
}

void ExpectWholeIn(TVQWindow& w, int row, int column, const std::string& where) {
    ASSERT_GE(row, 0) << where;
    ASSERT_GE(column, 0) << where;
    ExpectWholeGlyphs(w.BackingImage(), w.WindowFont(), {w.CellWidth(), w.CellHeight()}, column, row,
                      RowBackground(w, row), kEdgeGlyphs, where);
}

class WholeGlyphsOnTheDemo : public DemoFrameTest {
protected:
    // The start-up code as the demo has it, with the glyphs behind the
    // label and the first instruction (lines 3 and 4; the program stops
    // at the second).
    static void MarkStartupCode() {
        std::ifstream in("crt0.s");
        std::stringstream text;
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            text << line << (n == 3 || n == 4 ? "  # " + kEdgeText : "") << "\n";
        in.close();
        std::ofstream("crt0.s") << text.str();
    }
    // The window row and column of the glyphs in a text window (-1: none).
    std::pair<int, int> TextCell(TMainWindow& w, int from = 0) {
        for (int row = from; row < w.Rows(); ++row) {
            const size_t at = engine_.RowText(row + w.FirstScreenRow()).find(kEdgeText);
            if (at != std::string::npos) return {row, static_cast<int>(at)};
        }
        return {-1, -1};
    }
};

TEST_F(WholeGlyphsOnTheDemo, CodeCommandAndMemoryWindowsShowWholeGlyphs) {
    MarkStartupCode();
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        // The code window: the label's row, then the program-counter row.
        TCODEWindow& code = *frame.CurrentCodeWindow();
        const auto [label, labelColumn] = TextCell(code);
        ExpectWholeIn(code, label, labelColumn, "code window, plain row");
        const auto [pc, pcColumn] = TextCell(code, label + 1);
        ASSERT_EQ(pc, label + 1);
        ASSERT_EQ(engine_.CellAttribute(pc + code.FirstScreenRow(), 5), 96);
        ExpectWholeIn(code, pc, pcColumn, "code window, program-counter row");
        // The command window's input line.
        TCMDWindow& command = *frame.CommandWindow();
        TypeCommand(frame, QStringLiteral("F 2000,2006,'") + kEdgeGlyphs + QStringLiteral("'"));
        QTest::keyClicks(command.Grid(), kEdgeGlyphs);
        ASSERT_TRUE(BeatUntil(frame, [&] { return TextCell(command).first >= 0; }));
        const auto [input, inputColumn] = TextCell(command);
        ExpectWholeIn(command, input, inputColumn, "command window");
        // The Memory window's text column at the bytes just written.
        auto* memory = dynamic_cast<TMemoryWindow*>(frame.WindowOf(kWindowMemory));
        ASSERT_NE(memory, nullptr);
        // Wide enough for the text column.
        memory->resize(90 * memory->CellWidth(), memory->height());
        QApplication::processEvents();
        ASSERT_TRUE(memory->GoToAddress(0x2000, 0));
        int row = -1;
        size_t column = std::string::npos;
        for (int r = 0; r < memory->Rows() && row < 0; ++r) {
            column = memory->Model().Row(static_cast<uint16_t>(r)).text.find(kEdgeText);
            if (column != std::string::npos) row = r;
        }
        ExpectWholeIn(*memory, row, static_cast<int>(column), "memory window");
        SaveArtifact(frame, "whole-glyphs-demo.png");
    });
}

// Lines given by the test.
class GivenLines : public views::ListModel {
public:
    GivenLines() : views::ListModel(kWindowWatch) {}
    uint64_t CountItems() override { return lines.size(); }
    int LineText(uint64_t item, std::string& text) override {
        if (item >= lines.size()) return views::kLineHidden;
        text = lines[item];
        return views::kLineNormal;
    }
    std::vector<std::string> lines;
};

class WholeGlyphsInAList : public ScriptedFrameTest {};

TEST_F(WholeGlyphsInAList, TheCursorRowAndAPlainRowShowWholeGlyphs) {
    auto model = std::make_unique<GivenLines>();
    model->lines = {"  " + kEdgeText, "  " + kEdgeText, "end"};
    auto* w = new TSubWindow(*frame_, kWindowWatch, QStringLiteral("List"), std::move(model));
    w->showNormal();
    const int frameHeight = w->height() - w->Grid()->height();
    w->resize(30 * w->CellWidth(), 5 * w->CellHeight() + frameHeight);
    frame_->Client()->setActiveSubWindow(w);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    w->Refresh(true);
    ASSERT_EQ(w->Position().CursorRow, 0);
    ASSERT_TRUE(w->Position().Active);
    ExpectWholeIn(*w, 0, 2, "list window, cursor row");
    ExpectWholeIn(*w, 1, 2, "list window, plain row");
    delete w;
}

}  // namespace
}  // namespace orv::ui::testing
