/*
 * Checks by exact comparison, with no tolerance, that a painter's scale, origin and lengths fall
 * on whole device pixels.
 */
#include "base/ui/whole_device_pixels.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace orvel {

bool drawsOnWholeDevicePixels(const QPainter &painter, std::initializer_list<double> lengths)
{
    const QPaintDevice *device = painter.device();
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    const QTransform transform = painter.deviceTransform();
    auto whole = [](double value) { return std::isfinite(value) && value == std::floor(value); };
    // A type up to TxScale rules out rotation and shear.
    if (!(ratio > 0 && transform.type() <= QTransform::TxScale && transform.m11() == ratio
          && transform.m22() == ratio && whole(transform.dx()) && whole(transform.dy())))
        return false;
    for (const double length : lengths) {
        // At a ratio of 1.5 a length of 22 gives 33 and passes; 21 gives 31.5 and fails.
        if (!whole(ratio * length))
            return false;
    }
    return true;
}

} // namespace orvel
