#include "editor/ui/arrangement/track_lane_painter.h"

#include "base/studio_palette.h"
#include "base/ui/studio_look.h"
#include "base/ui/whole_device_pixels.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvel {

namespace {

constexpr double kLaneCornerRadius = 10.0;
// Bodies handed to the rasterizer together.
constexpr int kBodiesPerBatch = 24;

QColor towardsBlack(const QColor &color, double share)
{
    const QColor rgb = color.toRgb();
    return QColor::fromRgbF(static_cast<float>(rgb.redF() * (1 - share)),
                            static_cast<float>(rgb.greenF() * (1 - share)),
                            static_cast<float>(rgb.blueF() * (1 - share)), rgb.alphaF());
}

QColor black(double alpha)
{
    return QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha));
}

// A note body: a rectangle with corners of radius 2 (less on a body too
// small for them), built directly; QPainterPath::addRoundedRect goes through
// the general arc code, which costs more than the body's fill on a dense lane.
void addBody(QPainterPath &path, const QRectF &body)
{
    // The control points of a quarter circle as a cubic curve.
    constexpr double kKappa = 0.5522847498;
    const double rx = std::min(2.0, body.width() / 2.0);
    const double ry = std::min(2.0, body.height() / 2.0);
    const double cx = rx * kKappa;
    const double cy = ry * kKappa;
    const double l = body.left();
    const double r = body.right();
    const double t = body.top();
    const double b = body.bottom();
    path.moveTo(r, t + ry);
    path.cubicTo(r, t + ry - cy, r - rx + cx, t, r - rx, t);
    path.lineTo(l + rx, t);
    path.cubicTo(l + rx - cx, t, l, t + ry - cy, l, t + ry);
    path.lineTo(l, b - ry);
    path.cubicTo(l, b - ry + cy, l + rx - cx, b, l + rx, b);
    path.lineTo(r - rx, b);
    path.cubicTo(r - rx + cx, b, r, b - ry + cy, r, b - ry);
    path.closeSubpath();
}

bool bodyReaches(const QRectF &body, const QRectF &area)
{
    return body.adjusted(-1, -1, 1, 1).intersects(area);
}

QRectF connectorReach(const TrackLaneLayout::Connector &c)
{
    return QRectF(c.from, c.corner).normalized().united(QRectF(c.corner, c.to).normalized());
}

bool connectorReaches(const TrackLaneLayout::Connector &c, const QRectF &area)
{
    return connectorReach(c).adjusted(-1, -1, 1, 1).intersects(area);
}

} // namespace

QRectF TrackLanePainter::middle(const Scene &scene)
{
    const double corner = std::ceil(kLaneCornerRadius);
    return scene.bounds.adjusted(corner, 0, -corner, 0);
}

QColor TrackLanePainter::baseColor(const Scene &scene)
{
    return scene.state.color.isValid() ? scene.state.color.toRgb() : QColor(Qt::gray);
}

TrackLanePainter::Pass TrackLanePainter::makePass(const Scene &scene)
{
    const QRectF &bounds = scene.bounds;
    Pass pass{TrackLaneLayout({bounds, scene.state.mapping, scene.state.timeSignatures, scene.state.ppq}), {}, {}, {}, {}, {}};
    pass.frame.addRoundedRect(bounds, kLaneCornerRadius, kLaneCornerRadius);
    pass.beatLines = pass.layout.beatLines();
    pass.barLines = pass.layout.barLines();
    if (!scene.notes.isEmpty()) {
        const TrackLaneLayout::Rows rows =
            pass.layout.rows(scene.notes.lowestPitch(), scene.notes.highestPitch());
        pass.connectors = pass.layout.connectors(scene.notes, rows);
        pass.bodies = pass.layout.bodies(scene.notes, rows);
    }
    return pass;
}

bool TrackLanePainter::canUsePicture(const QPainter &painter, const Scene &scene)
{
    return drawsOnWholeDevicePixels(painter, {scene.bounds.width(), scene.bounds.height(),
                                              std::ceil(kLaneCornerRadius)});
}

void TrackLanePainter::keepCorners(const Scene &scene, const Pass &pass)
{
    // The corners draw from their own notes only, in the pass's order.
    const QRectF &bounds = scene.bounds;
    const double corner = std::ceil(kLaneCornerRadius);
    const QRectF left(bounds.left(), bounds.top(), corner, bounds.height());
    const QRectF right(bounds.right() - corner, bounds.top(), corner, bounds.height());
    Pass corners = pass;
    corners.connectors.clear();
    corners.bodies.clear();
    for (const TrackLaneLayout::Connector &c : pass.connectors) {
        const QRectF reach = connectorReach(c).adjusted(-1, -1, 1, 1);
        if (reach.intersects(left) || reach.intersects(right))
            corners.connectors.append(c);
    }
    for (const QRectF &body : pass.bodies) {
        if (bodyReaches(body, left) || bodyReaches(body, right))
            corners.bodies.append(body);
    }
    m_picture.corners = std::move(corners);
}

void TrackLanePainter::ensurePicture(const Scene &scene, qreal ratio)
{
    const QSize pixels(static_cast<int>(std::lround(scene.bounds.width() * ratio)),
                       static_cast<int>(std::lround(scene.bounds.height() * ratio)));
    if (m_picture.valid && m_picture.ratio == ratio && m_picture.image.size() == pixels)
        return;
    m_picture.valid = false;
    m_picture.veiled = QImage();
    const Pass pass = makePass(scene);
    const QRectF inner = middle(scene);
    // The middle is drawn whole, opaque; the corners of the image are never
    // read, so an image of the same size is drawn over as it is.
    if (m_picture.image.size() != pixels || m_picture.image.devicePixelRatio() != ratio) {
        m_picture.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.image.setDevicePixelRatio(ratio);
    }
    {
        QPainter painter(&m_picture.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(inner, Qt::IntersectClip);
        paintBackdrop(painter, scene, pass, inner, baseColor(scene), true, inner);
    }
    m_picture.ratio = ratio;
    m_picture.bodies.clear();
    for (const QRectF &body : pass.bodies) {
        if (bodyReaches(body, inner))
            m_picture.bodies.append(body);
    }
    keepCorners(scene, pass);
    m_picture.valid = true;
}

QRect TrackLanePainter::redraw(const Scene &scene, const TrackLaneNotes::Change &change)
{
    if (!m_picture.valid || change.whole) {
        m_picture.valid = false;
        return scene.bounds.toAlignedRect();
    }
    const Pass pass = makePass(scene);
    const QRectF inner = middle(scene);
    QList<QRectF> bodies;
    for (const QRectF &body : pass.bodies) {
        if (bodyReaches(body, inner))
            bodies.append(body);
    }
    // The stretch to draw again: the ticks the moved notes and their lines
    // cover, and every batch of bodies that holds other bodies than before,
    // since bodies of one batch fill together and their shared edge pixels
    // come out as one fill, not two.
    double left = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    auto unite = [&](double from, double to) {
        left = std::min(left, from);
        right = std::max(right, to);
    };
    unite(pass.layout.x(change.fromTick) - 3.0, pass.layout.x(change.toTick) + 3.0);
    const QList<QRectF> &before = m_picture.bodies;
    const qsizetype longest = std::max(before.size(), bodies.size());
    for (qsizetype start = 0; start < longest; start += kBodiesPerBatch) {
        const QList<QRectF> was = before.mid(start, kBodiesPerBatch);
        const QList<QRectF> now = bodies.mid(start, kBodiesPerBatch);
        if (was == now)
            continue;
        for (const QList<QRectF> *batch : {&was, &now}) {
            for (const QRectF &body : *batch)
                unite(body.left() - 1.0, body.right() + 1.0);
        }
    }
    if (!std::isfinite(left) || !std::isfinite(right)) {
        m_picture.valid = false;
        return scene.bounds.toAlignedRect();
    }
    m_picture.bodies = std::move(bodies);
    m_picture.veiled = QImage();
    keepCorners(scene, pass);
    // Far ticks lie far outside; the stretch is the part of the lane.
    const QRectF &bounds = scene.bounds;
    left = std::max(left, bounds.left() - 1.0);
    right = std::min(right, bounds.right() + 1.0);
    if (left >= right)
        return {};
    const QRect stretch = QRectF(QPointF(left, bounds.top()), QPointF(right, bounds.bottom()))
                              .toAlignedRect()
                              .intersected(bounds.toAlignedRect());
    if (stretch.isEmpty())
        return {};
    const QRectF redrawn = QRectF(stretch).intersected(inner);
    if (!redrawn.isEmpty()) {
        QPainter painter(&m_picture.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(inner, Qt::IntersectClip);
        painter.setClipRect(redrawn, Qt::IntersectClip);
        paintBackdrop(painter, scene, pass, inner, baseColor(scene), true, redrawn);
    }
    return stretch;
}

void TrackLanePainter::paint(QPainter &painter, const Scene &scene, const QRectF &dirtyArea)
{
    const QRectF &bounds = scene.bounds;
    // Whole pixels, so that the stretches painted apart meet without a seam.
    const QRectF dirty =
        dirtyArea.isEmpty() ? bounds : QRectF(dirtyArea.toAlignedRect()).intersected(bounds);
    if (dirty.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = baseColor(scene);

    // Everything is clipped to the rounded frame. Between the corners the
    // frame is the full height, so there a plain rectangle clips the same
    // pixels, the background is one colour and every fill is a plain one;
    // only the two strips that hold the corners take the path. That middle
    // comes from the picture where the painter maps it onto whole pixels.
    const double corner = std::ceil(kLaneCornerRadius);
    const QRectF inside = middle(scene);
    if (inside.width() > 0 && bounds.height() >= 2 * corner) {
        const bool fromPicture = canUsePicture(painter, scene);
        std::optional<Pass> drawn;
        if (fromPicture)
            ensurePicture(scene, painter.device() ? painter.device()->devicePixelRatio() : 1.0);
        else
            drawn = makePass(scene);
        const Pass &pass = fromPicture ? *m_picture.corners : *drawn;
        const QRectF inner = inside.intersected(dirty);
        if (!inner.isEmpty()) {
            painter.save();
            painter.setClipRect(inside, Qt::IntersectClip);
            if (fromPicture && !scene.state.audible) {
                paintVeiledMiddle(painter, scene, pass, inner);
            } else {
                if (fromPicture) {
                    layPicture(painter, m_picture.image, inner, base);
                } else {
                    paintBackdrop(painter, scene, pass, inner, base, true, inner);
                }
                paintOver(painter, scene, pass, inner, true);
            }
            painter.restore();
        }
        const QRectF left(bounds.left(), bounds.top(), corner, bounds.height());
        const QRectF right(inside.right(), bounds.top(), corner, bounds.height());
        for (const QRectF &strip : {left, right}) {
            if (!strip.intersects(dirty))
                continue;
            // A corner is drawn whole, under the clip of what is painted, so
            // that it looks the same however it is reached. The strip clips
            // before the frame: the frame's clip is then worked out over the
            // strip alone, and once.
            painter.save();
            painter.setClipRect(strip, Qt::IntersectClip);
            painter.setClipPath(pass.frame, Qt::IntersectClip);
            paintBackdrop(painter, scene, pass, strip, base, false, strip);
            paintOver(painter, scene, pass, strip, false);
            painter.restore();
        }
    } else {
        const Pass pass = makePass(scene);
        painter.setClipPath(pass.frame, Qt::IntersectClip);
        paintBackdrop(painter, scene, pass, dirty, base, false, dirty);
        paintOver(painter, scene, pass, dirty, false);
    }
    painter.restore();
}

void TrackLanePainter::layPicture(QPainter &painter, const QImage &image, const QRectF &area,
                                  const QColor &base) const
{
    const qreal ratio = m_picture.ratio;
    const QRectF source(area.topLeft() * ratio, area.size() * ratio);
    if (base.alpha() != 255) {
        painter.drawImage(area, image, source);
        return;
    }
    // Under an opaque colour every pixel of the middle is opaque: read as a
    // picture without alpha it is copied, not blended, to the same pixels.
    QImage opaque(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                  QImage::Format_RGB32);
    opaque.setDevicePixelRatio(ratio);
    painter.drawImage(area, opaque, source);
}

const QImage &TrackLanePainter::veiledPicture(const Scene &scene)
{
    if (m_picture.veiled.isNull()) {
        m_picture.veiled = m_picture.image.copy();
        m_picture.veiled.setDevicePixelRatio(m_picture.ratio);
        QPainter painter(&m_picture.veiled);
        painter.fillRect(middle(scene), black(0.5));
    }
    return m_picture.veiled;
}

void TrackLanePainter::paintVeiledMiddle(QPainter &painter, const Scene &scene, const Pass &pass,
                                         const QRectF &inner)
{
    const QColor base = baseColor(scene);
    auto lay = [&](const QImage &image, const QRectF &area) { layPicture(painter, image, area, base); };
    lay(veiledPicture(scene), inner);
    // The playhead's strip as the lane draws it anew: the line, then the veil.
    QRectF strip;
    if (const std::optional<double> x = pass.layout.playheadX(scene.playheadTick)) {
        const double left = std::floor(*x) - 2.0;
        strip = QRectF(left, scene.bounds.top(), 5.0, scene.bounds.height()).intersected(inner);
    }
    if (!strip.isEmpty()) {
        painter.save();
        painter.setClipRect(strip, Qt::IntersectClip);
        lay(m_picture.image, strip);
        paintOver(painter, scene, pass, strip, true);
        painter.restore();
    }
    if (!scene.state.isSelected)
        return;
    if (strip.isEmpty()) {
        paintOutline(painter, scene, inner, true);
        return;
    }
    const QRectF before(QPointF(inner.left(), inner.top()), QPointF(strip.left(), inner.bottom()));
    const QRectF after(QPointF(strip.right(), inner.top()), QPointF(inner.right(), inner.bottom()));
    for (const QRectF &part : {before, after}) {
        if (part.width() > 0)
            paintOutline(painter, scene, part, true);
    }
}

void TrackLanePainter::paintBackdrop(QPainter &painter, const Scene &scene, const Pass &pass, const QRectF &area,
                                  const QColor &base, bool plain, const QRectF &touching) const
{
    const QRectF &bounds = scene.bounds;
    // Rectangles on whole pixels are filled without antialiasing: they cover
    // the same pixels, and the antialiased fill rasterizes every row of one.
    const QColor background = scene.state.isSelected ? base : towardsBlack(base, 0.18);
    if (plain) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(area, background);
        painter.setRenderHint(QPainter::Antialiasing, true);
    } else {
        painter.fillPath(pass.frame, background);
    }

    // Grid lines sit at floor(x) + 0.5 and are 1 point wide: each covers
    // exactly one pixel column. Over the plain background the column's
    // colour is known, and an opaque column skips the blending.
    const GridColors grid = plain ? gridColors(background) : GridColors{black(0.1), black(0.28)};
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, black(0.1));
    auto fillLines = [&](const QList<double> &xs, const QColor &color) {
        for (double x : xs) {
            if (x >= area.left() - 1 && x <= area.right() + 1)
                painter.fillRect(QRectF(x - 0.5, bounds.top(), 1.0, bounds.height()), color);
        }
    };
    fillLines(pass.beatLines, grid.beat);
    fillLines(pass.barLines, grid.bar);
    painter.setRenderHint(QPainter::Antialiasing, true);

    if (!scene.notes.isEmpty())
        paintNotes(painter, scene, pass, area, base, touching);
}

void TrackLanePainter::paintOver(QPainter &painter, const Scene &scene, const Pass &pass, const QRectF &area,
                                 bool plain) const
{
    const QRectF &bounds = scene.bounds;
    auto fillPixels = [&](const QRectF &rect, const QColor &color) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(rect, color);
        painter.setRenderHint(QPainter::Antialiasing, true);
    };
    if (const std::optional<double> x = pass.layout.playheadX(scene.playheadTick)) {
        painter.setPen(QPen(StudioLook::color(StudioColor::StudioPlayhead), 1.5));
        painter.drawLine(QLineF(*x, bounds.top(), *x, bounds.bottom()));
    }

    if (!scene.state.audible) {
        if (plain)
            fillPixels(area, black(0.5));
        else
            painter.fillPath(pass.frame, black(0.5));
    }
    paintOutline(painter, scene, area, plain);
}

void TrackLanePainter::paintOutline(QPainter &painter, const Scene &scene, const QRectF &area, bool plain) const
{
    const QRectF &bounds = scene.bounds;
    auto fillPixels = [&](const QRectF &rect, const QColor &color) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(rect, color);
        painter.setRenderHint(QPainter::Antialiasing, true);
    };
    if (scene.state.isSelected) {
        const QColor accent = StudioLook::color(StudioColor::StudioAccent);
        if (plain) {
            // Between the corners the outline is two bands 2 points high.
            fillPixels(QRectF(area.left(), bounds.top(), area.width(), 2.0), accent);
            fillPixels(QRectF(area.left(), bounds.bottom() - 2.0, area.width(), 2.0), accent);
        } else {
            QPainterPath outline;
            outline.addRoundedRect(bounds.adjusted(1, 1, -1, -1), 9, 9);
            painter.strokePath(outline, QPen(accent, 2.0));
        }
    }
}

void TrackLanePainter::paintNotes(QPainter &painter, const Scene &scene, const Pass &pass, const QRectF &area,
                                  const QColor &base,
                               const QRectF &touching) const
{
    const QColor noteColor = towardsBlack(base, 0.62);
    QPainterPath connectors;
    // Drawn whole, the area is all that is touched.
    const bool part = touching != area;
    for (const TrackLaneLayout::Connector &c : pass.connectors) {
        if (!connectorReaches(c, area) || (part && !connectorReaches(c, touching)))
            continue;
        connectors.moveTo(c.from);
        connectors.lineTo(c.corner);
        connectors.lineTo(c.to);
    }
    QColor connectorColor = noteColor;
    connectorColor.setAlphaF(0.8f);
    painter.strokePath(connectors, QPen(connectorColor, 1.0));

    // The bodies go to the rasterizer a few at a time: one path of every
    // visible note spans the whole lane and makes it sweep the lane again for
    // each band its memory holds. Notes come in time order, so a batch covers
    // a narrow stretch. Overlapping bodies fill as one: the default odd-even
    // rule would cut their common part out. The batches are counted over the
    // whole area even where only a part is drawn again, so that a body's
    // edge shared with another comes out as in the whole picture; a body
    // away from the part adds nothing to its pixels and is left out.
    QPainterPath bodies;
    bodies.setFillRule(Qt::WindingFill);
    int batched = 0;
    bool drawnInBatch = false;
    for (const QRectF &body : pass.bodies) {
        if (!bodyReaches(body, area))
            continue;
        if (!part || bodyReaches(body, touching)) {
            addBody(bodies, body);
            drawnInBatch = true;
        }
        if (++batched == kBodiesPerBatch) {
            if (drawnInBatch)
                painter.fillPath(bodies, noteColor);
            bodies.clear();
            bodies.setFillRule(Qt::WindingFill);
            batched = 0;
            drawnInBatch = false;
        }
    }
    if (drawnInBatch)
        painter.fillPath(bodies, noteColor);
}

TrackLanePainter::GridColors TrackLanePainter::gridColors(const QColor &background) const
{
    if (m_gridColors && m_gridColors->first == background.rgba())
        return m_gridColors->second;
    // Composed by the same fills the lane makes, so the colours are exactly
    // those of a line blended over the veiled background.
    QImage pixel(2, 1, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter composer(&pixel);
        composer.fillRect(pixel.rect(), background);
        composer.fillRect(pixel.rect(), black(0.1));
        composer.fillRect(QRect(0, 0, 1, 1), black(0.1));
        composer.fillRect(QRect(1, 0, 1, 1), black(0.28));
    }
    const GridColors colors{pixel.pixelColor(0, 0), pixel.pixelColor(1, 0)};
    m_gridColors = std::make_pair(background.rgba(), colors);
    return colors;
}


} // namespace orvel
