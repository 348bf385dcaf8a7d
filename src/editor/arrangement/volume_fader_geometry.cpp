#include "editor/arrangement/volume_fader_geometry.h"

#include "base/checked_arithmetic.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace orvel {

double VolumeFaderGeometry::knobDiameter() const
{
    return size.width() - 4.0;
}

double VolumeFaderGeometry::travel() const
{
    return std::max(size.height() - knobDiameter() - 4.0, 1.0);
}

double VolumeFaderGeometry::fillFraction() const
{
    const double f = std::min(value / kMaximum, 1.0);
    return f >= 0.0 ? f : 0.0; // also catches NaN
}

QRectF VolumeFaderGeometry::grooveRect() const
{
    return {QPointF(0, 0), size};
}

QRectF VolumeFaderGeometry::fillRect() const
{
    const double w = size.width();
    const double h = std::max(w, knobDiameter() + 4.0 + travel() * fillFraction());
    return {0.0, size.height() - h, w, h};
}

QRectF VolumeFaderGeometry::unityMarkRect() const
{
    const double w = size.width() / 2.0;
    const double lift = knobDiameter() / 2.0 + 2.0 + travel() * (1.0 / kMaximum);
    // The 1-point line is centred on its height above the bottom.
    return {(size.width() - w) / 2.0, size.height() - lift - 0.5, w, 1.0};
}

QRectF VolumeFaderGeometry::knobRect() const
{
    const double k = knobDiameter();
    const double bottom = size.height() - (travel() * fillFraction() + 2.0);
    return {(size.width() - k) / 2.0, bottom - k, k, k};
}

double VolumeFaderGeometry::valueAt(double y, bool altHeld) const
{
    if (altHeld)
        return kAltValue;
    const double p = 1.0 - (y - 2.0 - knobDiameter() / 2.0) / travel();
    if (p >= 1.0)
        return kMaximum;
    return std::max(p, 0.0) * kMaximum;
}

QString VolumeFaderGeometry::percentText(double volume)
{
    // The stored volume is shown as it is, however far outside the fader's
    // range a song file put it; only the conversion is held to int64.
    return QStringLiteral("%1%").arg(saturatingDoubleToInt64(std::round(volume * 100.0)));
}

} // namespace orvel
