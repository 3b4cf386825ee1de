#include "ui/windows/window_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>

#include "ui/bridge/cp932_text.h"

namespace orv::ui {

namespace {

// Pixels of a record without a height.
constexpr int kDefaultPixelSize = 14;
// Faces that draw both the half-width and the full-width characters of the
// screen, tried in this order when the record's face is not installed.
const char* const kFallbackFaces[] = {"IPAGothic", "IPAexGothic", "Noto Sans Mono CJK JP", "DejaVu Sans Mono"};

// The characters whose glyphs set a cell's height: the printable ASCII
// characters, the half-width katakana and full-width kana, kanji and
// symbols. Box-drawing characters are left out: they are made to run on
// into the next cell.
QString TallestGlyphs() {
    QString s;
    for (char16_t c = 0x21; c < 0x7F; ++c) s += QChar(c);
    for (char16_t c = 0xFF61; c <= 0xFF9F; ++c) s += QChar(c);
    s += QStringLiteral("漢字あアゴ｜＿（）［］「」ｇｊＱ");
    return s;
}

QString FallbackFace() {
    for (const char* face : kFallbackFaces)
        if (QFontDatabase::hasFamily(QString::fromLatin1(face))) return QString::fromLatin1(face);
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

}  // namespace

QFont BuildWindowFont(const LayoutRecord& record) {
    const QString face = FromCp932(record.Face());
    QFont f(!face.isEmpty() && QFontDatabase::hasFamily(face) ? face : FallbackFace());
    f.setFixedPitch(true);
    f.setStyleHint(QFont::Monospace);
    const int height = record.Font.Height < 0 ? -record.Font.Height : record.Font.Height;
    f.setPixelSize(height > 0 ? height : kDefaultPixelSize);
    if (record.Font.Weight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(record.Font.Weight, 100, 900)));
    f.setItalic(record.Font.Italic != 0);
    f.setKerning(false);
    return f;
}

CellMetrics MeasureCells(const QFont& font) {
    const QFontMetrics m(font);
    // The ink's highest and lowest rows, counted from the baseline.
    int top = -m.ascent();
    int bottom = m.descent() - 1;
    for (const QChar c : TallestGlyphs()) {
        const QRect ink = m.boundingRect(c);
        if (ink.isEmpty()) continue;
        top = std::min(top, ink.top());
        bottom = std::max(bottom, ink.bottom());
    }
    CellMetrics cells;
    cells.width = std::max(1, m.horizontalAdvance(QLatin1Char('0')));
    cells.baseline = std::max(m.ascent(), 1 - top);
    cells.height = std::max({cells.baseline + m.descent(), cells.baseline + bottom + 2, m.lineSpacing(), 1});
    return cells;
}

void StoreWindowFont(LayoutRecord& record, const QFont& font) {
    record.Font.Height = -(font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height());
    record.Font.Width = 0;
    record.Font.Weight = font.weight();
    record.Font.Italic = font.italic() ? 1 : 0;
    record.SetFace(ToCp932(font.family()));
}

QColor RecordColour(uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

QColor InverseColour(uint32_t rgb) { return RecordColour(~rgb & 0x00FFFFFF); }

}  // namespace orv::ui
