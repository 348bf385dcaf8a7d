// The loudness envelope of the last synthesis across the middle of the roll.
#include "editor/piano_roll_view_model.h"
#include "editor/synthesis_results/waveform_columns.h"
#include "editor/ui/canvas/canvas_overlay_tiles.h"
#include "editor/ui/canvas/canvas_paint_context.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace orvel {

namespace {

// Sampling a few columns beyond the repainted stretch gives its edge columns
// the same smoothing as a whole repaint, so strips and tiles join without a
// seam.
constexpr double kSmoothingMargin = 3.0;
// The outline's half width and its antialiasing reach past the envelope.
constexpr double kInkMargin = 2.0;

// Works out the envelope's columns for a stretch of the canvas given in points, widened on both
// sides by the smoothing margin. The result may hold nothing, which both callers in drawWaveform
// check before painting.
std::optional<WaveformColumns> columnsOver(const CanvasPaintContext &c, const WaveformData &waveform, double fromX,
                                           double toX)
{
    WaveformLevels levels;
    // The closure holds the waveform by reference, so the levels must not outlive it.
    levels.rms = [&waveform](double from, double to) { return static_cast<double>(waveform.rms(from, to)); };
    levels.maxRMS = waveform.maxRMS();
    levels.sampleRate = waveform.sampleRate();
    return waveformColumns(levels, CanvasTimeAxis::ofWaveform(c.model), c.canvasWidth, c.canvasHeight,
                           fromX - kSmoothingMargin, toX + kSmoothingMargin);
}

// Draws the envelope as one closed polygon, then the centre line over its fill. Columns stand one
// point apart from x0.
void paintEnvelope(const CanvasPaintContext &c, QPainter &painter, const WaveformColumns &columns)
{
    const qsizetype n = columns.halfHeights.size();
    QPolygonF outline;
    outline.reserve(2 * n);
    // The upper edge runs left to right and the lower edge back again, so the outline does not
    // cross itself. With x0 10, mid 50 and half heights 3 and 5 the points are (10, 47), (11, 45),
    // (11, 55) and (10, 53).
    for (qsizetype i = 0; i < n; ++i)
        outline.append(QPointF(columns.x0 + static_cast<double>(i), columns.mid - columns.halfHeights[i]));
    for (qsizetype i = n - 1; i >= 0; --i)
        outline.append(QPointF(columns.x0 + static_cast<double>(i), columns.mid + columns.halfHeights[i]));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(c.color(StudioColor::WaveformOutline), 1.0));
    painter.setBrush(c.color(StudioColor::WaveformFill));
    painter.drawPolygon(outline, Qt::WindingFill);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(c.color(StudioColor::WaveformCentreLine), 0.5));
    const double x1 = columns.x0 + static_cast<double>(n - 1);
    painter.drawLine(QPointF(columns.x0, columns.mid), QPointF(x1, columns.mid));
    painter.restore();
}

} // namespace

// Paints the envelope from cached tiles when the context has overlays, and straight onto the
// canvas when it has none or the tiles decline. Both ways go through columnsOver and
// paintEnvelope, so they give the same shape.
void drawWaveform(CanvasPaintContext &c)
{
    const WaveformData::Shared &waveform = c.model.waveform();
    // The sung audio is drawn over the notes of the track it was sung for only.
    if (!c.model.showWaveform() || !waveform || waveform->peaks().isEmpty() || !c.model.showsTake())
        return;
    if (c.overlays) {
        QByteArray key = overlayKey(c);
        // The canvas height, the waveform's offset and the three inks shape a tile's pixels, so
        // they join the key: a tile made with other values must not be used again.
        appendKey(key, c.canvasHeight);
        appendKey(key, c.model.waveformOffsetSec());
        for (StudioColor ink : {StudioColor::WaveformOutline, StudioColor::WaveformFill, StudioColor::WaveformCentreLine})
            appendKey(key, c.color(ink).rgba64());
        const double ratio = devicePixelRatio(c.painter);
        // Makes the tile for one stretch. It captures this function's locals by reference, so it
        // is only valid during this call.
        const auto make = [&](int64_t fromX, int64_t toX) {
            const std::optional<WaveformColumns> columns =
                columnsOver(c, *waveform, static_cast<double>(fromX), static_cast<double>(toX));
            if (!columns || columns->halfHeights.isEmpty())
                return CanvasOverlayTiles::Tile{};
            // The tile is only as tall as its highest column needs. With a mid of 200 and a
            // largest half height of 40 it spans 158 to 242, ink margin included.
            const double reach =
                *std::max_element(columns->halfHeights.cbegin(), columns->halfHeights.cend()) + kInkMargin;
            return CanvasOverlayTiles::drawTile(fromX, toX, columns->mid - reach, columns->mid + reach, ratio,
                                                [&](QPainter &painter) { paintEnvelope(c, painter, *columns); });
        };
        if (c.overlays->waveform->paint(c.painter, c.dirty, c.canvasWidth, key, make))
            return;
    }
    // The direct way covers just the repainted stretch.
    if (const std::optional<WaveformColumns> columns = columnsOver(c, *waveform, c.dirty.left(), c.dirty.right()))
        paintEnvelope(c, c.painter, *columns);
}

} // namespace orvel
