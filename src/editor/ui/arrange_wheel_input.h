#pragma once

class QWheelEvent;

namespace orvel {

// A wheel event's deltas for the arrangement's wheel rule: touchpad points
// when the platform gives them (precise), else wheel lines.
struct ArrangeWheelInput
{
    double dx = 0.0;
    double dy = 0.0;
    bool precise = false;

    static ArrangeWheelInput from(const QWheelEvent &event);
};

} // namespace orvel
