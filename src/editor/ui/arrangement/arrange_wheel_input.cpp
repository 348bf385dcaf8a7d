/*
 * Converts wheel events to deltas and scrolls the arrangement by them, for the ruler and the
 * scroll bar alike.
 */
#include "editor/ui/arrangement/arrange_wheel_input.h"

#include "editor/arrangement/arrange_wheel.h"
#include "editor/piano_roll_view_model.h"

#include <QWheelEvent>

namespace orvel {

ArrangeWheelInput ArrangeWheelInput::from(const QWheelEvent &event)
{
    const QPoint pixels = event.pixelDelta();
    if (!pixels.isNull())
        return {static_cast<double>(pixels.x()), static_cast<double>(pixels.y()), true};
    // Qt counts a usual wheel notch as 120, so an angle of -240 gives -2 lines.
    const QPoint angle = event.angleDelta();
    return {angle.x() / 120.0, angle.y() / 120.0, false};
}

void ArrangeWheelInput::scrollArrangement(PianoRollViewModel *model, QWheelEvent &event)
{
    const ArrangeWheelInput input = from(event);
    if (const std::optional<double> distance =
            ArrangeWheel::arrangeScroll(input.dx, input.dy, input.precise)) {
        if (model)
            model->setArrangeScrollX(model->arrangeScrollX() + *distance);
    }
    // Accepted even when nothing scrolled, so the event does not go on to a parent widget.
    event.accept();
}

} // namespace orvel
