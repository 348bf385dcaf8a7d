// The pitch rows under everything else, and the lines between them.
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/canvas_paint_context.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Opacity of the accent laid over the in-scale fill of a root row in drawPitchRows.
constexpr double kRootTintAlpha = 0.22;

} // namespace

// Fills the rows that meet the repainted stretch, each band as wide as the dirty rectangle and one
// note height tall. rowShade settles the colour from the pitch and the scale assist, which is read
// once so that a whole pass uses one setting.
void drawPitchRows(CanvasPaintContext &c)
{
    const ScaleAssist assist = c.model.scaleAssist();
    const double height = c.rows.noteHeight();
    for (const CanvasRow &row : visibleRows(c.rows, c.dirty.top(), c.dirty.bottom())) {
        const QRectF band(c.dirty.left(), row.top, c.dirty.width(), height);
        switch (rowShade(row.pitch, assist)) {
        case RowShade::Natural:
            c.painter.fillRect(band, c.color(StudioColor::RollRowWhiteKey));
            break;
        case RowShade::Sharp:
            c.painter.fillRect(band, c.color(StudioColor::RollRowBlackKey));
            break;
        case RowShade::NaturalInScale:
            c.painter.fillRect(band, c.color(StudioColor::RollRowWhiteKeyInScale));
            break;
        case RowShade::SharpInScale:
            c.painter.fillRect(band, c.color(StudioColor::RollRowBlackKeyInScale));
            break;
        case RowShade::OutOfScale:
            c.painter.fillRect(band, c.color(StudioColor::RollRowOutOfScale));
            break;
        // A root row takes the white-key in-scale fill even when its pitch is a sharp. The accent
        // is translucent, so it must come second: the opaque fill would hide it.
        case RowShade::Root:
            c.painter.fillRect(band, c.color(StudioColor::RollRowWhiteKeyInScale));
            c.painter.fillRect(band, c.color(StudioColor::StudioAccent, kRootTintAlpha));
            break;
        }
    }
}

void drawRowLines(CanvasPaintContext &c)
{
    const QList<RowLine> lines = rowLines(c.rows, c.model.scaleAssist(), c.dirty.top(), c.dirty.bottom());
    if (lines.isEmpty())
        return;
    const double dpr = devicePixelRatio(c.painter);
    // The origin is floored and the far edge rounded up, so the images cover the whole stretch.
    // With a left of 10.4, a right of 20.2 and a ratio of 2, left becomes 10 and the width
    // ceil(20.4) = 21 pixels.
    const double left = std::floor(c.dirty.left());
    const double top = std::floor(c.dirty.top());
    const int widthPx = static_cast<int>(std::ceil((c.dirty.right() - left) * dpr));
    const int heightPx = static_cast<int>(std::ceil((c.dirty.bottom() - top) * dpr));
    if (widthPx <= 0 || heightPx <= 0)
        return;
    // Line heights are taken relative to top, the column's own origin. Each line runs from -1 to
    // 2, so its ends fall outside the column.
    QList<QLineF> strong;
    QList<QLineF> plain;
    for (const RowLine &line : lines)
        (line.strong ? strong : plain).append(QLineF(-1.0, line.y - top, 2.0, line.y - top));

    // A full-width line is one span per pixel to the raster engine, which
    // hands long runs of spans to its thread pool and waits; the lines are
    // drawn into one pixel column instead, and each row it marks is then
    // laid across the repainted area in one blend (see drawGrid).
    QImage column(1, heightPx, QImage::Format_ARGB32_Premultiplied);
    column.setDevicePixelRatio(dpr);
    column.fill(Qt::transparent);
    {
        // The painter has a block of its own so that it has ended before the column's pixels are
        // read.
        QPainter p(&column);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setClipRect(QRectF(0.0, 0.0, 1.0 / dpr, static_cast<double>(heightPx) / dpr));
        const QColor ink = c.color(StudioColor::RollGridLine);
        p.setPen(hairlinePen(ink, 0.4, 0.1 * c.lightFactor, dpr));
        p.drawLines(plain);
        // Strong lines come after the plain ones, so they lie on top where both touch a pixel.
        p.setPen(hairlinePen(ink, 0.75, 0.35 * c.lightFactor, dpr));
        p.drawLines(strong);
    }
    QImage row(widthPx, 1, QImage::Format_ARGB32_Premultiplied);
    row.setDevicePixelRatio(dpr);
    c.painter.save();
    c.painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < heightPx; ++y) {
        const QRgb pixel = reinterpret_cast<const QRgb *>(column.constScanLine(y))[0];
        // In a premultiplied format zero is full transparency, so rows that no line touched cost
        // no blend.
        if (pixel == 0)
            continue;
        // The raw premultiplied value goes from one image to the other of the same format, with no
        // conversion. Pixel row 5 at a ratio of 2 lands 2.5 points below top.
        row.fill(pixel);
        c.painter.drawImage(QPointF(left, top + static_cast<double>(y) / dpr), row);
    }
    c.painter.restore();
}

} // namespace orvel
