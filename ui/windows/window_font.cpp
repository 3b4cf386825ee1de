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
    return {std::max(1, m.horizontalAdvance(QLatin1Char('0'))), std::max(1, m.height())};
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
