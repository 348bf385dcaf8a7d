/*
 * Maps a pan to a knob position and a pointer position back to a pan, both over travel(), the
 * distance the knob's left edge can move.
 */
#include "editor/arrangement/pan_slider_geometry.h"

#include <algorithm>
#include <cmath>

namespace orvel {

double PanSliderGeometry::knobDiameter() const
{
    return size.height();
}

double PanSliderGeometry::travel() const
{
    return std::max(size.width() - size.height(), 1.0);
}

double PanSliderGeometry::knobFraction() const
{
    if (value >= 1.0)
        return 1.0;
    // Must come before std::max, which has no meaningful order for NaN; the knob then rests in the
    // middle.
    if (std::isnan(value))
        return 0.5;
    return (std::max(value, -1.0) + 1.0) / 2.0;
}

QRectF PanSliderGeometry::grooveRect() const
{
    const double h = size.height() * 0.45;
    return {0.0, (size.height() - h) / 2.0, size.width(), h};
}

QRectF PanSliderGeometry::centreMarkRect() const
{
    return {size.height() / 2.0 + travel() / 2.0, 0.0, 1.0, size.height()};
}

QRectF PanSliderGeometry::knobRect() const
{
    const double h = size.height();
    return {travel() * knobFraction(), 0.0, h, h};
}

double PanSliderGeometry::valueAt(double x, bool altHeld) const
{
    if (altHeld)
        return kAltValue;
    // Half the height is half the knob, so x is read as the knob's centre. In a 100 by 20 frame, x
    // = 70 gives 60 / 80 * 2 - 1 = 0.5.
    double p = ((x - size.height() / 2.0) / travel()) * 2.0 - 1.0;
    if (std::abs(p) < kCentreCatch)
        p = 0.0;
    return std::clamp(p, -1.0, 1.0);
}

} // namespace orvel
