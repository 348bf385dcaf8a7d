#pragma once

#include <QRectF>
#include <QSizeF>

namespace orvel {

// Where the parts of a vertical volume fader lie in a frame of `size`, and
// which volume a point of the frame stands for. The volume is a linear gain
// on a travel from 0 (bottom) to 1.5 (top); the knob keeps a 2-point margin
// at both ends. Frame coordinates: origin at the top left, y downward.
struct VolumeFaderGeometry {
    static constexpr double kMaximum = 1.5;
    // What a drag with Alt held sets: unity gain.
    static constexpr double kAltValue = 1.0;

    QSizeF size;
    double value = 1.0;

    double knobDiameter() const;
    // Never below 1, so a fader shorter than its knob still has a travel.
    double travel() const;
    // The drawn share of the travel: 0 for a negative volume (or one that is
    // not a number), 1 from 1.5 up.
    double fillFraction() const;

    QRectF grooveRect() const;
    // Full width, standing on the bottom edge, never lower than the width.
    QRectF fillRect() const;
    // The unity-gain mark, w/2 by 1, through the knob's centre at volume 1.
    QRectF unityMarkRect() const;
    QRectF knobRect() const;

    // The volume at height `y` (0 below the travel, 1.5 above it); with Alt
    // held, unity gain wherever the pointer is.
    double valueAt(double y, bool altHeld = false) const;

    // The accessible value: the volume in whole percent ("100%").
    static QString percentText(double volume);
};

} // namespace orvel
