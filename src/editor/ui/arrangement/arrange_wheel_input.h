#pragma once

class QWheelEvent;

namespace orvel {

class PianoRollViewModel;

// A wheel event's deltas for the arrangement's wheel rule: touchpad points
// when the platform gives them (precise), else wheel lines.
struct ArrangeWheelInput
{
    double dx = 0.0;
    double dy = 0.0;
    bool precise = false;

    static ArrangeWheelInput from(const QWheelEvent &event);

    // Scrolls the arrangement of `model` (when there is one) by the wheel
    // rule's distance for `event`, and accepts the event.
    static void scrollArrangement(PianoRollViewModel *model, QWheelEvent &event);
};

} // namespace orvel
