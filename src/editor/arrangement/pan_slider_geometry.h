#pragma once

#include <QRectF>
#include <QSizeF>

namespace orvel {

// Where the parts of a horizontal pan slider lie in a frame of `size`, and
// which pan a point stands for: -1 (left) to +1 (right), the knob as tall as
// the frame. Near the centre the pan catches at exactly 0.
struct PanSliderGeometry {
    static constexpr double kCentreCatch = 0.04;
    // What a drag with Alt held sets: the centre.
    static constexpr double kAltValue = 0.0;

    QSizeF size;
    double value = 0.0;

    double knobDiameter() const;
    // Never below 1, so a slider narrower than its knob still has a travel.
    double travel() const;
    // The knob's share of the travel: 0 at -1 or below, 1 at +1 or above.
    double knobFraction() const;

    // Full width, 45 % of the height, vertically centred.
    QRectF grooveRect() const;
    QRectF centreMarkRect() const;
    QRectF knobRect() const;

    // The pan at `x`; with Alt held, the centre wherever the pointer is.
    double valueAt(double x, bool altHeld = false) const;
};

} // namespace orvel
