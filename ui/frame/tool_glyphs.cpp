#include "ui/frame/tool_glyphs.h"

#include <QString>

// The resource is in a static library: it is registered by name, outside
// any namespace, before the first glyph is read.
static void RegisterGlyphs() { Q_INIT_RESOURCE(glyphs); }

namespace orv::ui {

namespace {

QPixmap Glyph(int id) {
    static const bool registered = (RegisterGlyphs(), true);
    (void)registered;
    return QPixmap(QStringLiteral(":/glyphs/%1.xpm").arg(id));
}

}  // namespace

QPixmap CommandGlyph(int id) { return Glyph(id); }

QPixmap GlyphFrame() { return Glyph(kGlyphFrameBitmap); }

}  // namespace orv::ui
