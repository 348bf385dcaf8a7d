/*
 * Turns a wheel event into deltas, preferring pixel deltas and otherwise dividing the angle by
 * 120, Qt's units for one notch.
 */
#include "editor/ui/arrange_wheel_input.h"

#include <QWheelEvent>

namespace orvel {

ArrangeWheelInput ArrangeWheelInput::from(const QWheelEvent &event)
{
    const QPoint pixels = event.pixelDelta();
    if (!pixels.isNull())
        return {static_cast<double>(pixels.x()), static_cast<double>(pixels.y()), true};
    const QPoint angle = event.angleDelta();
    return {angle.x() / 120.0, angle.y() / 120.0, false};
}

} // namespace orvel
