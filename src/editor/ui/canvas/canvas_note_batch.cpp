#include "editor/ui/canvas/canvas_note_batch.h"

#include "editor/ui/canvas/canvas_paint_context.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// The rasteriser's own rounding of a filled rectangle's device corners.
QRect toFillPixels(const QRectF &rect)
{
    int x1 = qRound(rect.x());
    int y1 = qRound(rect.y());
    int x2 = qRound(rect.right());
    int y2 = qRound(rect.bottom());
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

// Beyond this a coordinate in 1/64 pixels would not fit the line drawer's
// integers; no note cut to the repainted area comes near it.
constexpr double kLargestCoordinate = 1.0e6;

// The pixel the line drawer puts a device coordinate in: it cuts the
// coordinate to 1/64 pixels toward zero.
int drawerPixel(double v)
{
    return int(v * 64.0) >> 6;
}

// A border drawn by the line drawer must stay this many pixels inside the
// device for a picture to stand in for it: nearer the edge the drawer cuts
// lines short, which moves the pixels at their corners.
constexpr int kStampEdge = 3;
// A picture is made for borders of one look and span seen at least this
// often in a batch.
constexpr int kStampReuse = 3;
// The line drawer lights the same pixels for every border whose corners
// fall in the same pixels, wherever within them, once those pixels lie at
// least this far apart each way. A narrower border's pixels move with its
// corners' places within a pixel, and it lights some pixels twice, which a
// picture laid once cannot blend alike.
constexpr int kStampSpan = 2;

} // namespace

CanvasNoteBatch::Look::Look(const QColor &top, const QColor &bottom, QPen borderPen, double inset, QColor tailColor)
    : gradient(0.0, 0.0, 0.0, 1.0), border(std::move(borderPen)), borderInset(inset), tail(tailColor)
{
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    thinBorder = border.style() == Qt::SolidLine && border.brush().style() == Qt::SolidPattern && !border.isCosmetic()
                 && border.widthF() > 0.0 && border.widthF() <= 1.0;
    QLinearGradient stretched = gradient;
    stretched.setCoordinateMode(QGradient::ObjectBoundingMode);
    boundingGradient = QBrush(stretched);
}

CanvasNoteBatch::CanvasNoteBatch(QPainter &painter, double opacity, bool batching)
    : m_painter(painter), m_opacity(opacity), m_device(painter.deviceTransform())
{
    bool invertible = false;
    m_deviceInverse = m_device.inverted(&invertible);
    // Bodies keep their pixels in the rectangle fast path only for an
    // aliased fill under a mapping that neither rotates nor shears.
    m_batching = batching && invertible && m_device.type() <= QTransform::TxScale
                 && !painter.testRenderHint(QPainter::Antialiasing);
    m_wholeShift = m_device.type() <= QTransform::TxTranslate && m_device.dx() == std::floor(m_device.dx())
                   && m_device.dy() == std::floor(m_device.dy());
    // A picture blends as the line drawer does where the drawer works on
    // the same footing in both: no clip of the painter's own (under one
    // the drawer writes pixels directly), plain source-over blending, and
    // pictures laid at whole pixels.
    const QImage *image = paintTargetImage(painter);
    if (m_batching && m_wholeShift && image && !painter.hasClipping()
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver)
        m_stampArea = image->rect().adjusted(kStampEdge, kStampEdge, -kStampEdge, -kStampEdge);
}

CanvasNoteBatch::~CanvasNoteBatch()
{
    flush();
}

void CanvasNoteBatch::add(const Look &look, const QRectF &body, const std::optional<QRectF> &tail)
{
    if (!m_batching) {
        drawOne(look, body, tail);
        return;
    }
    const double left = body.x();
    const double right = body.x() + body.width();
    const double top = body.y();
    const double bottom = body.y() + body.height();
    const QRect bodyPixels = toFillPixels(QRectF(QPointF(left, top) * m_device, QPointF(right, bottom) * m_device));
    const double inset = look.borderInset;
    const QRectF line = body.adjusted(inset, inset, -inset, -inset);
    const QPointF a = QPointF(line.x(), line.y()) * m_device;
    const QPointF b = QPointF(line.x() + line.width(), line.y() + line.height()) * m_device;
    const std::optional<QRect> touched = touchedPixels(a, b, bodyPixels);
    if (!touched) {
        drawNow(look, body, tail);
        return;
    }
    if (meetsHeld(*touched))
        flush();
    hold(*touched);

    // A body's own fill stretches the gradient over the body's corners.
    Group &group = m_groups[GroupKey{&look, top, bottom - top}];
    if (group.borders.isEmpty()) {
        group.placement = QTransform(right - left, 0.0, 0.0, bottom - top, left, top);
        group.borders.reserve(32);
        group.bodies.reserve(32);
    }
    if (!bodyPixels.isEmpty())
        group.bodies.append(logicalRect(bodyPixels));
    Border border{line, std::nullopt};
    if (look.thinBorder && m_stampArea.contains(*touched)) {
        const QPoint first(drawerPixel(a.x()), drawerPixel(a.y()));
        const QSize span(drawerPixel(b.x()) - first.x(), drawerPixel(b.y()) - first.y());
        if (span.width() >= kStampSpan && span.height() >= kStampSpan)
            border.place = BorderPlace{first, span};
    }
    group.borders.append(border);
    if (tail)
        group.tails.append(*tail);
}

void CanvasNoteBatch::drawNow(const Look &look, const QRectF &body, const std::optional<QRectF> &tail)
{
    flush();
    drawOne(look, body, tail);
}

void CanvasNoteBatch::flush()
{
    if (m_groups.empty())
        return;
    // No two held notes touch a common pixel, so each part may go in one
    // sweep as long as every note's body comes before its border and its
    // border before its strip.
    m_painter.setOpacity(m_opacity);
    m_painter.setPen(Qt::NoPen);
    QList<QRect> whole;
    for (const auto &[key, group] : m_groups) {
        QBrush gradient(key.look->gradient);
        gradient.setTransform(group.placement);
        if (m_wholeShift) {
            // Rectangles of whole points go to the fill in one call per row.
            whole.clear();
            for (const QRectF &rect : group.bodies)
                whole.append(rect.toRect());
            m_painter.setBrush(gradient);
            m_painter.drawRects(whole.constData(), int(whole.size()));
        } else {
            for (const QRectF &rect : group.bodies)
                m_painter.fillRect(rect, gradient);
        }
    }
    drawBorders();
    m_painter.setOpacity(m_opacity);
    for (const auto &[key, group] : m_groups) {
        for (const QRectF &strip : group.tails)
            m_painter.fillRect(strip, key.look->tail);
    }
    m_painter.setOpacity(1.0);
    m_groups.clear();
    m_held.clear();
    m_tallestHeld = 0;
}

void CanvasNoteBatch::drawBorders()
{
    // Borders of one look and span seen often enough get a picture, laid
    // with its top-left pixel two pixels above and left of the border's
    // first corner; the others go to the line drawer, one call for each group.
    QHash<StampKey, int> places;
    for (const auto &[key, group] : m_groups) {
        for (const Border &border : group.borders) {
            if (border.place)
                ++places[StampKey{key.look, border.place->span}];
        }
    }
    QList<QRectF> drawn;
    QList<std::pair<StampKey, QPoint>> laid;
    m_painter.setBrush(Qt::NoBrush);
    for (const auto &[key, group] : m_groups) {
        drawn.clear();
        for (const Border &border : group.borders) {
            if (border.place) {
                const StampKey place{key.look, border.place->span};
                if (m_stamps.contains(place) || places.value(place) >= kStampReuse) {
                    laid.append({place, border.place->first - QPoint(2, 2)});
                    continue;
                }
            }
            drawn.append(border.rect);
        }
        if (!drawn.isEmpty()) {
            m_painter.setPen(key.look->border);
            m_painter.drawRects(drawn.constData(), int(drawn.size()));
        }
    }
    if (laid.isEmpty())
        return;
    // The pictures hold the track's opacity in their pixels.
    m_painter.setOpacity(1.0);
    const QPoint shift(int(m_device.dx()), int(m_device.dy()));
    for (const auto &[place, at] : laid)
        m_painter.drawImage(QPointF(at - shift), stamp(place));
}

const QImage &CanvasNoteBatch::stamp(const StampKey &key)
{
    auto found = m_stamps.find(key);
    if (found != m_stamps.end())
        return *found;
    QImage picture(key.span.width() + 5, key.span.height() + 5,
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setOpacity(m_opacity);
    painter.setPen(key.look->border);
    painter.setBrush(Qt::NoBrush);
    // Corners in the middle of the first 1/64 of their pixels, so the
    // drawer cuts them to those pixels and to nothing else.
    const auto at = [](int x, int y) { return QPointF(x + 1.0 / 128.0, y + 1.0 / 128.0); };
    painter.drawRect(QRectF(at(2, 2), at(2 + key.span.width(), 2 + key.span.height())));
    painter.end();
    return *m_stamps.insert(key, picture);
}

void CanvasNoteBatch::drawOne(const Look &look, const QRectF &body, const std::optional<QRectF> &tail)
{
    m_painter.setOpacity(m_opacity);
    m_painter.fillRect(body, look.boundingGradient);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(look.border);
    const double inset = look.borderInset;
    m_painter.drawRect(body.adjusted(inset, inset, -inset, -inset));
    if (tail)
        m_painter.fillRect(*tail, look.tail);
    m_painter.setOpacity(1.0);
}

std::optional<QRect> CanvasNoteBatch::touchedPixels(const QPointF &a, const QPointF &b, const QRect &bodyPixels) const
{
    for (const double v : {a.x(), a.y(), b.x(), b.y()}) {
        if (!(std::abs(v) < kLargestCoordinate))
            return std::nullopt;
    }
    // A border of at most a device pixel is drawn as one-pixel lines between
    // its corners: each lit pixel lies in the box of the corner pixels.
    // Wider pens (a scaled device) and borders under a pixel across stray
    // up to a pixel beyond that.
    const QRect corners(QPoint(std::min(drawerPixel(a.x()), drawerPixel(b.x())),
                               std::min(drawerPixel(a.y()), drawerPixel(b.y()))),
                        QPoint(std::max(drawerPixel(a.x()), drawerPixel(b.x())),
                               std::max(drawerPixel(a.y()), drawerPixel(b.y()))));
    int margin = 0;
    if (m_device.type() > QTransform::TxTranslate)
        margin = 2;
    else if (std::abs(b.x() - a.x()) < 1.0 || std::abs(b.y() - a.y()) < 1.0)
        margin = 1;
    const QRect touched = bodyPixels.isEmpty() ? corners : corners.united(bodyPixels);
    return touched.adjusted(-margin, -margin, margin, margin);
}

bool CanvasNoteBatch::meetsHeld(const QRect &pixels) const
{
    auto it = m_held.lower_bound(pixels.top() - m_tallestHeld);
    const auto end = m_held.upper_bound(pixels.bottom());
    for (; it != end; ++it) {
        const Extent &held = it->second;
        if (held.bottom >= pixels.top() && held.left <= pixels.right() && held.right >= pixels.left())
            return true;
    }
    return false;
}

void CanvasNoteBatch::hold(const QRect &pixels)
{
    const auto [it, added] = m_held.try_emplace(pixels.top(), Extent{pixels.left(), pixels.right(), pixels.bottom()});
    if (!added) {
        Extent &held = it->second;
        held.left = std::min(held.left, pixels.left());
        held.right = std::max(held.right, pixels.right());
        held.bottom = std::max(held.bottom, pixels.bottom());
    }
    m_tallestHeld = std::max(m_tallestHeld, it->second.bottom - pixels.top());
}

QRectF CanvasNoteBatch::logicalRect(const QRect &pixels) const
{
    // Mapped back onto the device, the corners land on whole pixels up to a
    // rounding error far below the half pixel the fill rounds by.
    if (m_wholeShift)
        return QRectF(pixels.translated(-int(m_device.dx()), -int(m_device.dy())));
    return m_deviceInverse.mapRect(QRectF(pixels));
}

} // namespace orvel
