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
    int width = 1;    // the average character width
    int height = 1;   // the character height
};

QFont BuildWindowFont(const LayoutRecord& record);
CellMetrics MeasureCells(const QFont& font);
// Writes a chosen font back into the record's font fields and face name.
void StoreWindowFont(LayoutRecord& record, const QFont& font);

// RGB colour values of the records (0x00BBGGRR).
QColor RecordColour(uint32_t rgb);
// The 24-bit complement.
QColor InverseColour(uint32_t rgb);

}  // namespace orv::ui
