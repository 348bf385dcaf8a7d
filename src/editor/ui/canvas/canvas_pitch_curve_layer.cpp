// The pitch curves of the last synthesis: the edited curve over the sung
// one, the stretches changed since the synthesis shaded, and the audio past
// the end of the edited curve marked.
#include "base/ui/scaled_font.h"
#include "editor/canvas/canvas_song_index.h"
#include "editor/piano_roll_view_model.h"
#include "editor/notes/pitch_curve_sampler.h"
#include "editor/ui/canvas/canvas_overlay_tiles.h"
#include "editor/ui/canvas/canvas_paint_context.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvel {

namespace {

// Sampling this many columns beyond the repainted stretch gives its edges the
// same smoothing and curve segments as a whole repaint, so strips join cleanly.
constexpr double kSamplingMargin = 8.0;
constexpr double kStaleAlpha = 0.18;

// The stroked shape of one curve over the columns [fromX, toX).
struct CurveStroke
{
    QPainterPath path;
    double width = 0.0;
    QColor color;
};

CurveStroke curveStroke(const CanvasPaintContext &c, const PitchCurve &curve, double fromX, double toX, double width,
                        const QColor &color)
{
    const QList<QList<QPointF>> runs =
        samplePitchCurve(curve.frequencies, curve.frameIntervalSec, fromX, toX, c.time,
                         c.model.f0TransposeSemitones(), c.rows.noteHeight());
    CurveStroke stroke{{}, width, color};
    for (const QList<QPointF> &run : runs) {
        const qsizetype n = run.size();
        if (n < 2)
            continue;
        stroke.path.moveTo(run.first());
        for (qsizetype i = 1; i + 1 < n; ++i)
            stroke.path.quadTo(run[i], (run[i] + run[i + 1]) / 2.0);
        stroke.path.lineTo(run.last());
    }
    return stroke;
}

void paintStroke(QPainter &painter, const CurveStroke &stroke)
{
    if (stroke.path.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(stroke.color, stroke.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(stroke.path);
    painter.restore();
}

// The sung curve (when the edited one differs) under the edited one.
QList<CurveStroke> curveStrokes(const CanvasPaintContext &c, const PitchCurve &edited, const PitchCurve *sung,
                                double fromX, double toX)
{
    QList<CurveStroke> strokes;
    if (sung)
        strokes.append(curveStroke(c, *sung, fromX, toX, 1.5, c.color(StudioColor::PitchCurveOrange, 0.85)));
    strokes.append(curveStroke(c, edited, fromX, toX, 1.8,
                               c.color(sung ? StudioColor::PitchCurveRed : StudioColor::PitchCurveOrange, 0.95)));
    return strokes;
}

void strokeCurves(CanvasPaintContext &c, const PitchCurve &edited, const PitchCurve *sung)
{
    const double xa = std::max(0.0, c.dirty.left());
    const double xb = std::min(c.canvasWidth, c.dirty.right());
    if (c.overlays) {
        QByteArray key = overlayKey(c);
        appendKey(key, c.rows.noteHeight());
        appendKey(key, c.model.f0TransposeSemitones());
        appendKey(key, sung != nullptr);
        for (StudioColor ink : {StudioColor::PitchCurveOrange, StudioColor::PitchCurveRed})
            appendKey(key, c.color(ink).rgba64());
        const double ratio = devicePixelRatio(c.painter);
        const auto make = [&](int64_t fromX, int64_t toX) {
            const QList<CurveStroke> strokes = curveStrokes(c, edited, sung, std::max(0.0, static_cast<double>(fromX) - kSamplingMargin),
                                                            std::min(c.canvasWidth, toX + kSamplingMargin));
            QRectF bounds;
            for (const CurveStroke &stroke : strokes) {
                if (!stroke.path.isEmpty())
                    bounds |= stroke.path.controlPointRect().adjusted(-stroke.width, -stroke.width, stroke.width,
                                                                      stroke.width);
            }
            if (bounds.isEmpty())
                return CanvasOverlayTiles::Tile{};
            return CanvasOverlayTiles::drawTile(fromX, toX, bounds.top() - 1.0, bounds.bottom() + 1.0, ratio,
                                                [&](QPainter &painter) {
                                                    for (const CurveStroke &stroke : strokes)
                                                        paintStroke(painter, stroke);
                                                });
        };
        if (c.overlays->pitchCurves->paint(c.painter, QRectF(QPointF(xa, c.dirty.top()), QPointF(xb, c.dirty.bottom())),
                                          c.canvasWidth, key, make))
            return;
    }
    const double fromX = std::max(0.0, std::floor(xa) - kSamplingMargin);
    const double toX = std::min(c.canvasWidth, xb + kSamplingMargin);
    for (const CurveStroke &stroke : curveStrokes(c, edited, sung, fromX, toX))
        paintStroke(c.painter, stroke);
}

void drawStaleShading(CanvasPaintContext &c)
{
    const QList<TimeRange> &ranges = c.index.changedTimeRanges();
    if (ranges.isEmpty())
        return;
    const QColor shade = c.color(StudioColor::SystemGray, kStaleAlpha);
    for (const TimeRange &range : ranges) {
        const double xs = c.time.xAtSeconds(range.start);
        const double xe = c.time.xAtSeconds(range.end);
        if (xs < xe)
            c.painter.fillRect(QRectF(xs, 0.0, xe - xs, c.canvasHeight).intersected(c.dirty), shade);
    }
}

// The dashed line where the edited curve ends, its label, and the red tint
// over the audio it no longer covers.
void drawCurveEnd(CanvasPaintContext &c, const PitchCurve &edited)
{
    const double endTime = static_cast<double>(edited.frequencies.size()) * edited.frameIntervalSec;
    const double ex = c.time.xAtNeutrinoSeconds(endTime);
    if (!std::isfinite(ex))
        return;
    const QColor orange = c.color(StudioColor::PitchCurveOrange);
    // Fixed in Japanese in every interface language.
    const QString text = QStringLiteral("← f0 終端（再合成で延長）");
    QFont font = scaledFont(10);
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QRectF box(ex + 6.0, 30.0, metrics.horizontalAdvance(text) + 12.0, metrics.height() + 4.0);
    // Drawn whenever the marker or its label reaches into the repainted area,
    // so a repainted strip never cuts the label off.
    if (c.dirty.left() < box.right() && ex - 1.0 < c.dirty.right()) {
        c.painter.save();
        c.painter.setRenderHint(QPainter::Antialiasing, true);
        QPen dashed(withAlpha(orange, 0.85), 2.0);
        dashed.setDashPattern({3.0, 2.0}); // 6 on, 4 off at a width of 2
        c.painter.setPen(dashed);
        c.painter.drawLine(QPointF(ex, 0.0), QPointF(ex, c.canvasHeight));
        c.painter.setPen(Qt::NoPen);
        c.painter.setBrush(withAlpha(orange, 0.85));
        c.painter.drawRoundedRect(box, 4.0, 4.0);
        c.painter.setFont(font);
        c.painter.setPen(Qt::black);
        c.painter.drawText(QPointF(box.left() + 6.0, box.top() + 2.0 + metrics.ascent()), text);
        c.painter.restore();
    }
    const double width = std::max(0.0, c.canvasWidth - ex);
    if (width > 0.0)
        c.painter.fillRect(QRectF(ex, 0.0, width, c.canvasHeight).intersected(c.dirty),
                           c.color(StudioColor::PitchCurveRed, 0.08));
}

} // namespace

void drawPitchCurves(CanvasPaintContext &c)
{
    const std::optional<PitchCurve> &edited = c.model.editedPitchCurve();
    // Another track's curve over this track's notes would read as this track's.
    if (!c.model.showPitchCurve() || !edited || !c.model.showsTake())
        return;
    const double xa = std::max(0.0, c.dirty.left());
    const double xb = std::min(c.canvasWidth, c.dirty.right());
    if (!(xb > xa))
        return;
    drawStaleShading(c);

    const std::optional<PitchCurve> &sung = c.model.originalPitchCurve();
    const bool differs = sung && sung->frequencies != edited->frequencies;
    strokeCurves(c, *edited, differs ? &*sung : nullptr);

    if (c.model.isEditedF0ShorterThanAudio())
        drawCurveEnd(c, *edited);
}

} // namespace orvel
