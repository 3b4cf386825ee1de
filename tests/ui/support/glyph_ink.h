// Whether a character drawn in a cell shows whole: the pixel rows of the
// cell that hold its ink against those of the same character drawn in the
// same font with nothing around it, and a row of the cell's own background
// above and below the ink, so that a stroke at the glyph's edge (the
// underscore, the bars of "[" and "]") stays visible next to a row drawn in
// another colour.
#pragma once

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <string>
#include <vector>

namespace orv::ui::testing {

// The characters whose strokes reach the top and the bottom of a font's
// glyphs.
inline const QString kEdgeGlyphs = QStringLiteral("_[]gjy|");

// The rows of an area with a pixel clearly apart from the background.
inline std::vector<int> InkRows(const QImage& image, const QRect& area, const QColor& background) {
    std::vector<int> rows;
    const int back = qGray(background.rgb());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (std::abs(qGray(image.pixel(x, y)) - back) > 64) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

// The ink rows of a character drawn alone in the font, with room all round.
inline int ReferenceInkRows(const QFont& font, QChar c) {
    const int size = std::max(8, QFontMetrics(font).height()) * 4;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPoint(size / 4, size / 2), QString(c));
    }
    return static_cast<int>(InkRows(image, image.rect(), Qt::white).size());
}

// Checks the characters of text drawn from cell (column, row) on in cells of
// the given size on the background: each shows all its rows of ink, with a
// row of background above and below it in its cell.
inline void ExpectWholeGlyphs(const QImage& image, const QFont& font, QSize cell, int column, int row,
                              const QColor& background, const QString& text, const std::string& where) {
    for (int i = 0; i < text.size(); ++i) {
        const QRect area((column + i) * cell.width(), row * cell.height(), cell.width(), cell.height());
        const std::vector<int> ink = InkRows(image, area, background);
        const QChar c = text.at(i);
        EXPECT_EQ(static_cast<int>(ink.size()), ReferenceInkRows(font, c))
            << where << ": '" << QString(c).toStdString() << "' lost rows of its glyph";
        if (ink.empty()) continue;
        EXPECT_GT(ink.front(), area.top()) << where << ": '" << QString(c).toStdString() << "' touches the row above";
        EXPECT_LT(ink.back(), area.bottom()) << where << ": '" << QString(c).toStdString() << "' touches the row below";
    }
}

}  // namespace orv::ui::testing
