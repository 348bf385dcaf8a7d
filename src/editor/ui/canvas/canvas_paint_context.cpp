/*
 * Holds the helpers the drawing layers share: the key that decides whether kept overlay tiles
 * still apply, colours and pens, the step from a canvas x to a tick, and the tests for handling a
 * pass as device pixels. Those tests answer with null or no value when the painter does not
 * qualify, so callers need another way to draw. drawingInto repeats a pass on a second painter
 * while sharing the model, the index and the caches.
 */
#include "editor/ui/canvas/canvas_paint_context.h"

#include "base/checked_arithmetic.h"
#include "base/ui/studio_look.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/canvas_overlay_tiles.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace orvel {

// Constructor and destructor are defined here because the header only forward-declares
// CanvasOverlayTiles, and unique_ptr needs the complete type to delete it.
CanvasOverlayCaches::CanvasOverlayCaches()
    : waveform(std::make_unique<CanvasOverlayTiles>()), pitchCurves(std::make_unique<CanvasOverlayTiles>())
{
}

CanvasOverlayCaches::~CanvasOverlayCaches() = default;

// Joins the raw bytes of each value, so even the smallest change in one gives a different key and
// drops the tiles. A layer that depends on more, such as the row height, appends it to the result.
QByteArray overlayKey(const CanvasPaintContext &c)
{
    QByteArray key;
    const QList<TempoEvent> &tempos = c.model.document().tempoMap;
    key.reserve(128 + tempos.size() * 16);
    appendKey(key, c.overlays ? c.overlays->takeRevision : uint64_t(0));
    appendKey(key, c.pixelsPerTick);
    appendKey(key, c.model.document().ppq);
    appendKey(key, c.time.neutrinoOffsetSec);
    appendKey(key, c.canvasWidth);
    appendKey(key, c.appearance);
    appendKey(key, devicePixelRatio(c.painter));
    appendKey(key, tempos.size());
    for (const TempoEvent &tempo : tempos) {
        appendKey(key, tempo.tick);
        appendKey(key, tempo.bpm);
    }
    return key;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QPen hairlinePen(const QColor &color, double width, double alpha, double devicePixelRatio)
{
    // A width of 0.5 at ratio 1 covers half a pixel, so alpha 0.8 becomes 0.4 on a one-pixel
    // cosmetic pen. At ratio 2 it fills a pixel and keeps both its width and its alpha.
    const double coverage = std::min(1.0, width * devicePixelRatio);
    QPen pen(withAlpha(color, alpha * coverage));
    pen.setCosmetic(coverage < 1.0);
    pen.setWidthF(coverage < 1.0 ? 0.0 : width);
    return pen;
}

double devicePixelRatio(const QPainter &painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

QColor CanvasPaintContext::color(StudioColor which) const
{
    return StudioLook::color(which, appearance);
}

QColor CanvasPaintContext::color(StudioColor which, double alpha) const
{
    return withAlpha(StudioLook::color(which, appearance), alpha);
}

int64_t CanvasPaintContext::tickAtX(double x) const
{
    // Written as a negation so that a NaN zoom is caught along with zero and negative ones.
    if (!(pixelsPerTick > 0.0))
        return 0;
    // An x of 120 at 0.5 points per tick is tick 240. The cap at a quarter of the int64 range
    // leaves room to add a few such ticks without overflow.
    return clampDoubleToInt64(x / pixelsPerTick, 0, kInt64Max / 4, 0);
}

const QImage *paintTargetImage(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    // The device type has to be checked before the downcast below, which does no check of its own.
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto *image = static_cast<const QImage *>(device);
    const QImage::Format format = image->format();
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32 ? image : nullptr;
}

std::optional<QRect> devicePixels(const QPainter &painter, const QRectF &dirty)
{
    const QTransform transform = painter.deviceTransform();
    // Rotation, shear and mirroring are turned away, since the result describes an upright
    // rectangle.
    if (transform.type() > QTransform::TxScale || transform.m11() <= 0.0 || transform.m22() <= 0.0)
        return std::nullopt;
    const QRectF mapped = transform.mapRect(dirty);
    const QRect whole = mapped.toRect();
    // A left edge at 10.5 maps to pixel 21 at scale 2 and can pass; at scale 1 rounding moves it,
    // and the comparison fails.
    if (QRectF(whole) != mapped || whole.isEmpty())
        return std::nullopt;
    return whole;
}

// The painter is a reference and cannot be rebound in a copy, so the context is built anew. A
// field added to the struct must be listed here too, or the new pass silently gets its default.
// The other painter must outlive the result.
CanvasPaintContext CanvasPaintContext::drawingInto(QPainter &other) const
{
    return {.painter = other,
            .model = model,
            .index = index,
            .dirty = dirty,
            .pixelsPerTick = pixelsPerTick,
            .canvasWidth = canvasWidth,
            .canvasHeight = canvasHeight,
            .rows = rows,
            .time = time,
            .appearance = appearance,
            .lightFactor = lightFactor,
            .overlays = overlays,
            .batchNotes = batchNotes};
}

} // namespace orvel
