#include "ui/frame/tool_glyphs.h"

#include <QString>

namespace orv::ui {

QPixmap CommandGlyph(int id) { return QPixmap(QStringLiteral(":/glyphs/%1.xpm").arg(id)); }

QPixmap GlyphFrame() { return QPixmap(QStringLiteral(":/glyphs/%1.xpm").arg(kGlyphFrameBitmap)); }

}  // namespace orv::ui
