// The fonts of the debugger windows: a layout record's font with fixed pitch
// always forced, and its cell size. A face that is not installed draws with
// the first installed of the configured monospace faces, while the record
// keeps the saved name.
#pragma once

#include <QColor>
#include <QFont>

#include "views/frame/layout_record.h"

namespace orv::ui {

struct CellMetrics {
    int width = 1;      // the average character width
    int height = 1;     // the rows of a cell
    int baseline = 1;   // rows from a cell's top to the glyphs' baseline
};

QFont BuildWindowFont(const LayoutRecord& record);
// A cell holds every glyph of the screen's characters whole, with a row of
// its own background above and below the ink: a stroke at a glyph's edge
// (the underscore, the bars of "[" and "]") stays apart from a neighbouring
// row drawn in other colours. The font's line spacing is the least.
CellMetrics MeasureCells(const QFont& font);
// Writes a chosen font back into the record's font fields and face name.
void StoreWindowFont(LayoutRecord& record, const QFont& font);

// RGB colour values of the records (0x00BBGGRR).
QColor RecordColour(uint32_t rgb);
// The 24-bit complement.
QColor InverseColour(uint32_t rgb);

}  // namespace orv::ui
