// The vertical bar, beat, eighth and sixteenth lines.
#include "editor/canvas/canvas_grid.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/canvas_paint_context.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace orvel {

namespace {

// The raster engine hands every blend of more than about a hundred spans to
// its thread pool and waits for it; a full-height grid line is one span per
// pixel row, so a wide view of sixteenth lines meant thousands of hand-offs
// per repaint, which cost hundreds of milliseconds on a busy machine. The
// lines are instead drawn once into one pixel row (in batches that stay under
// that size) and the row is copied down the repainted area in bands no
// taller than this.
constexpr int kBandRows = 64;

} // namespace

void drawGrid(CanvasPaintContext &c)
{
    const QList<GridLine> lines = gridLines(c.model.document(), c.pixelsPerTick, c.dirty.left(), c.dirty.right());
    if (lines.isEmpty())
        return;
    const double dpr = devicePixelRatio(c.painter);
    // The dirty rectangle is whole points in canvas coordinates (whole
    // viewport points plus a whole scroll origin), so a row that starts at its
    // left edge keeps the lines on the same device pixels as the canvas.
    const double left = std::floor(c.dirty.left());
    const double top = std::floor(c.dirty.top());
    const int widthPx = static_cast<int>(std::ceil((c.dirty.right() - left) * dpr));
    const int heightPx = static_cast<int>(std::ceil((c.dirty.bottom() - top) * dpr));
    if (widthPx <= 0 || heightPx <= 0)
        return;

    // One batch per kind: every sixteenth line is drawn at every zoom, so a
    // wide view holds hundreds of them.
    std::array<QList<QLineF>, 4> byKind;
    for (const GridLine &line : lines) {
        const double x = c.tickX(line.tick) - left;
        byKind[static_cast<std::size_t>(line.kind)].append(QLineF(x, -1.0, x, 2.0));
    }

    QImage row(widthPx, std::min(kBandRows, heightPx), QImage::Format_ARGB32_Premultiplied);
    row.setDevicePixelRatio(dpr);
    row.fill(Qt::transparent);
    {
        QPainter p(&row);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setClipRect(QRectF(0.0, 0.0, static_cast<double>(widthPx) / dpr, 1.0 / dpr));
        const QColor ink = c.color(StudioColor::RollGridLine);
        constexpr qsizetype kBatch = 48;
        for (GridLineKind kind :
             {GridLineKind::Sixteenth, GridLineKind::Eighth, GridLineKind::Beat, GridLineKind::Bar}) {
            const QList<QLineF> &batch = byKind[static_cast<std::size_t>(kind)];
            if (batch.isEmpty())
                continue;
            const GridLineStyle style = gridLineStyle(kind);
            p.setPen(hairlinePen(ink, style.width, style.alpha * c.lightFactor, dpr));
            for (qsizetype from = 0; from < batch.size(); from += kBatch)
                p.drawLines(batch.constData() + from, static_cast<int>(std::min(kBatch, batch.size() - from)));
        }
    }
    // Every row of a vertical line is alike: copy the first row down the band.
    const qsizetype rowBytes = row.bytesPerLine();
    for (int y = 1; y < row.height(); ++y)
        std::memcpy(row.scanLine(y), row.constScanLine(0), static_cast<std::size_t>(rowBytes));

    c.painter.save();
    c.painter.setRenderHint(QPainter::Antialiasing, false);
    const double bandHeight = static_cast<double>(row.height()) / dpr;
    for (double y = top; y < c.dirty.bottom(); y += bandHeight) {
        const double h = std::min(bandHeight, c.dirty.bottom() - y);
        c.painter.drawImage(QPointF(left, y), row,
                            QRectF(0.0, 0.0, static_cast<double>(widthPx), std::ceil(h * dpr)));
    }
    c.painter.restore();
}

} // namespace orvel
