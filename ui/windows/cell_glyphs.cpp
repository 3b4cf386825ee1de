/*
 * Draws rows of cp932 cells from glyphs that are shaped once per character. Draw walks the bytes,
 * asks ShapeOf for each character's range in glyphs_ and sorts the glyphs by font slot; at the end
 * each slot in use goes to the painter as one glyph run. GlyphsFor hands out one set per font,
 * cell width and baseline. A set's fonts, glyphs and shapes only grow, so slots and ranges stay
 * valid once given.
 */
#include "ui/windows/cell_glyphs.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

#include "ui/bridge/cp932_text.h"

namespace orv::ui {

CellGlyphs::CellGlyphs(const QFont& font, int cellWidth, int baseline)
    : font_(font), cellWidth_(cellWidth), baseline_(baseline) {}

// The three vectors grow together, so a slot number is an index into each of them.
int CellGlyphs::FontSlot(const QRawFont& font) {
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i] == font) return static_cast<int>(i);
    fonts_.push_back(font);
    runIndexes_.emplace_back();
    runPositions_.emplace_back();
    return static_cast<int>(fonts_.size() - 1);
}

const CellGlyphs::Shape& CellGlyphs::ShapeOf(uint16_t code, int length) {
    Shape* shape = nullptr;
    if (length == 1) {
        shape = &single_[code];
        // The flag, not the count, tells that a byte was shaped: one without glyphs has count 0
        // and would otherwise be laid out again at every drawing.
        if (singleDone_[code]) return *shape;
        singleDone_[code] = true;
    } else {
        const auto [at, added] = pairs_.try_emplace(code);
        shape = &at->second;
        if (!added) return *shape;
    }
    // For the pair 0x82A0 the bytes are 82 A0 and both are converted; for the single 0x41 both
    // bytes are 41 and the view starts at the second.
    const char bytes[2] = {static_cast<char>(length == 2 ? code >> 8 : code), static_cast<char>(code & 0xFF)};
    // The layout Qt would do for the character drawn alone, fallback fonts
    // included; its glyphs are kept relative to the baseline.
    QTextLayout layout(FromCp932(std::string_view(bytes + (length == 2 ? 0 : 1), static_cast<size_t>(length))), font_);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // A shape keeps indexes and not pointers, since glyphs_ may move in memory when it grows.
    shape->first = static_cast<uint32_t>(glyphs_.size());
    if (line.isValid()) {
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const int slot = FontSlot(run.rawFont());
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
                glyphs_.push_back({slot, indexes[i], QPointF(positions[i].x(), positions[i].y() - line.ascent())});
        }
    }
    shape->count = static_cast<uint32_t>(glyphs_.size()) - shape->first;
    return *shape;
}

void CellGlyphs::Draw(QPainter& painter, std::span<const uint8_t> text, int first, int last, int top) {
    last = std::min(last, static_cast<int>(text.size()));
    const qreal baseline = top + baseline_;
    int i = std::max(first, 0);
    while (i < last) {
        const uint8_t c = text[static_cast<size_t>(i)];
        // A lead byte whose partner lies at or past last is drawn as a single byte. The walk
        // expects first to be a character's start: begun on a trail byte, it would read that byte
        // as a character.
        const int length = IsLeadByte(c) && i + 1 < last ? 2 : 1;
        if (c != ' ' && c != 0) {
            const uint16_t code =
                length == 2 ? static_cast<uint16_t>(c << 8 | text[static_cast<size_t>(i + 1)]) : uint16_t{c};
            const Shape shape = ShapeOf(code, length);
            // The place comes from the column, not from glyph widths: column 10 in cells 8 wide
            // starts at x 80.
            const QPointF cell(i * cellWidth_, baseline);
            for (uint32_t k = shape.first; k < shape.first + shape.count; ++k) {
                const Glyph& g = glyphs_[k];
                runIndexes_[static_cast<size_t>(g.font)].push_back(g.index);
                runPositions_[static_cast<size_t>(g.font)].push_back(cell + g.offset);
            }
        }
        i += length;
    }
    for (size_t slot = 0; slot < fonts_.size(); ++slot) {
        if (runIndexes_[slot].empty()) continue;
        QGlyphRun run;
        run.setRawFont(fonts_[slot]);
        run.setGlyphIndexes(runIndexes_[slot]);
        run.setPositions(runPositions_[slot]);
        painter.drawGlyphRun(QPointF(0, 0), run);
        // Emptied here because the next call appends to the same lists.
        runIndexes_[slot].clear();
        runPositions_[slot].clear();
    }
}

CellGlyphs& GlyphsFor(const QFont& font, int cellWidth, int baseline) {
    // Shared by every window drawn in the font; fonts are few and live as
    // long as the program.
    static std::map<std::tuple<QString, int, int>, std::unique_ptr<CellGlyphs>> sets;
    auto& set = sets[{font.key(), cellWidth, baseline}];
    if (!set) set = std::make_unique<CellGlyphs>(font, cellWidth, baseline);
    return *set;
}

}  // namespace orv::ui
