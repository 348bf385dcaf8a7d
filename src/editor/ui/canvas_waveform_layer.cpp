// The loudness envelope of the last synthesis across the middle of the roll.
#include "editor/piano_roll_view_model.h"
#include "editor/waveform_columns.h"
#include "editor/ui/canvas_paint_context.h"

#include <QPainter>
#include <QPolygonF>

namespace orvel {

namespace {

// Sampling a few columns beyond the repainted stretch gives its edge columns
// the same smoothing as a whole repaint, so strips join without a seam.
constexpr double kSmoothingMargin = 3.0;

} // namespace

void drawWaveform(CanvasPaintContext &c)
{
    const WaveformData::Shared &waveform = c.model.waveform();
    if (!c.model.showWaveform() || !waveform || waveform->peaks().isEmpty())
        return;
    WaveformLevels levels;
    levels.rms = [&waveform](double from, double to) { return static_cast<double>(waveform->rms(from, to)); };
    levels.maxRMS = waveform->maxRMS();
    levels.sampleRate = waveform->sampleRate();
    const std::optional<WaveformColumns> columns =
        waveformColumns(levels, c.time, c.canvasWidth, c.canvasHeight, c.dirty.left() - kSmoothingMargin,
                        c.dirty.right() + kSmoothingMargin);
    if (!columns)
        return;
    const qsizetype n = columns->halfHeights.size();
    QPolygonF outline;
    outline.reserve(2 * n);
    for (qsizetype i = 0; i < n; ++i)
        outline.append(QPointF(columns->x0 + static_cast<double>(i), columns->mid - columns->halfHeights[i]));
    for (qsizetype i = n - 1; i >= 0; --i)
        outline.append(QPointF(columns->x0 + static_cast<double>(i), columns->mid + columns->halfHeights[i]));

    c.painter.save();
    c.painter.setRenderHint(QPainter::Antialiasing, true);
    c.painter.setPen(QPen(c.color(StudioColor::WaveformOutline), 1.0));
    c.painter.setBrush(c.color(StudioColor::WaveformFill));
    c.painter.drawPolygon(outline, Qt::WindingFill);
    c.painter.setBrush(Qt::NoBrush);
    c.painter.setPen(QPen(c.color(StudioColor::WaveformCentreLine), 0.5));
    const double x1 = columns->x0 + static_cast<double>(n - 1);
    c.painter.drawLine(QPointF(columns->x0, columns->mid), QPointF(x1, columns->mid));
    c.painter.restore();
}

} // namespace orvel
