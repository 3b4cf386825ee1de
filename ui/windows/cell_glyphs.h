// The glyphs of a window font for the characters of a cell grid. Each
// character is shaped once, the first time it is drawn, and from then on a
// run of cells is drawn as glyph runs at the grid's fixed pitch: no row of
// text goes through the text layout again. Windows with the same font share
// one set.
#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

class QPainter;

namespace orv::ui {

class CellGlyphs {
public:
    CellGlyphs(const QFont& font, int cellWidth, int baseline);

    // Draws the characters of columns [first, last) of a row of cp932 text
    // in the painter's pen colour, column 0 at x 0 and the cell's top at
    // top, the baseline as far below it as the cells have it. A lead byte
    // takes the next byte along (when it lies before last); blanks and zero
    // bytes draw nothing.
    void Draw(QPainter& painter, std::span<const uint8_t> text, int first, int last, int top);

private:
    struct Glyph {
        int font = 0;
        quint32 index = 0;
        QPointF offset;   // from the cell's left edge on the baseline
    };
    struct Shape {
        uint32_t first = 0;
        uint32_t count = 0;
    };
    const Shape& ShapeOf(uint16_t code, int length);
    int FontSlot(const QRawFont& font);

    QFont font_;
    int cellWidth_;
    qreal baseline_;
    std::vector<QRawFont> fonts_;
    std::vector<Glyph> glyphs_;
    std::array<Shape, 256> single_{};
    std::array<bool, 256> singleDone_{};
    std::unordered_map<uint16_t, Shape> pairs_;
    // Per font slot: the glyphs of the run being drawn.
    std::vector<QList<quint32>> runIndexes_;
    std::vector<QList<QPointF>> runPositions_;
};

// The glyph set of a font drawn in cells of its measure.
CellGlyphs& GlyphsFor(const QFont& font, int cellWidth, int baseline);

}  // namespace orv::ui
