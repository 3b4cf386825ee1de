// The bar buttons' glyphs, one per command id, and the frame drawn behind a
// glyph in the tool-bar customisation lists (bitmap 12). They are built into
// the program from resources/glyphs.
#pragma once

#include <QPixmap>

namespace orv::ui {

inline constexpr int kGlyphFrameBitmap = 12;

// A null pixmap for an id without a glyph.
QPixmap CommandGlyph(int id);
QPixmap GlyphFrame();

}  // namespace orv::ui
