/*
 * Converts between an offset in points, as the picture lies under the square, and a crop square in
 * picture pixels. Zoom changes, drags and both rectangles pass their offset through legalOffset,
 * which takes its limits from maxOffset, so what is drawn and what is cut follow the same
 * clamping.
 */
#include "editor/pictures/picture_crop_geometry.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// std::clamp would let NaN through, since its comparisons with NaN are all false.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

double PictureCropGeometry::clampedZoom(double zoom)
{
    if (!std::isfinite(zoom))
        return kMinZoom;
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

double PictureCropGeometry::baseScale() const
{
    return side / std::max(std::min(picture.width(), picture.height()), 1.0);
}

QPointF PictureCropGeometry::maxOffset(double atZoom) const
{
    // An 800 x 400 picture at side 320 and zoom 2 is drawn 1280 x 640, so it may move 480 points
    // across and 160 down.
    const double s = baseScale() * clampedZoom(atZoom);
    return {std::max((picture.width() * s - side) / 2, 0.0),
            std::max((picture.height() * s - side) / 2, 0.0)};
}

QPointF PictureCropGeometry::legalOffset(const QPointF &wanted, double atZoom) const
{
    const QPointF limit = maxOffset(atZoom);
    return {std::clamp(finiteOrZero(wanted.x()), -limit.x(), limit.x()),
            std::clamp(finiteOrZero(wanted.y()), -limit.y(), limit.y())};
}

void PictureCropGeometry::setZoom(double requested)
{
    const double next = clampedZoom(requested);
    const double previous = clampedZoom(zoom);
    // Drawn size grows with zoom, so scaling the offset alike keeps the centred point, unless
    // clamping on the way out moves it.
    offset = legalOffset(offset * (next / previous), next);
    zoom = next;
}

void PictureCropGeometry::drag(const QPointF &startOffset, const QPointF &translation)
{
    // The current offset is not read, so the translation must be the total since the drag began.
    offset = legalOffset(startOffset + translation);
}

void PictureCropGeometry::reset()
{
    zoom = 1;
    offset = QPointF();
}

QRectF PictureCropGeometry::pictureRect() const
{
    const double s = scale();
    const QPointF legal = legalOffset(offset);
    const QSizeF size(picture.width() * s, picture.height() * s);
    return {side / 2 + legal.x() - size.width() / 2, side / 2 + legal.y() - size.height() / 2,
            size.width(), size.height()};
}

QRectF PictureCropGeometry::cropRect() const
{
    return cropRect(picture.width(), picture.height(), side, zoom, offset);
}

QRectF PictureCropGeometry::cropRect(double imageWidth, double imageHeight, double side,
                                     double zoom, const QPointF &offset)
{
    const double w = std::max(imageWidth, 1.0);
    const double h = std::max(imageHeight, 1.0);
    const double m = std::min(w, h);
    const double z = clampedZoom(zoom);
    const double s = side / m * z;
    PictureCropGeometry geometry{QSizeF(w, h), side, z, {}};
    const QPointF legal = geometry.legalOffset(offset);
    const double c = m / z;
    // Moving the picture right moves the crop left: 800 x 400, side 320, zoom 2 and offset 160
    // give s 1.6, c 200 and x 400 - 100 - 100 = 200.
    const double x = std::clamp(w / 2 - legal.x() / s - c / 2, 0.0, w - c);
    const double y = std::clamp(h / 2 - legal.y() / s - c / 2, 0.0, h - c);
    return {x, y, c, c};
}

} // namespace orvel
