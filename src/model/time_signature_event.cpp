/*
 * Bounds numerator and denominator independently and returns a new event: 0/3 becomes 1/4, while
 * 7/8 stays as it is.
 */
#include "model/time_signature_event.h"

#include <algorithm>

namespace orvel {

bool TimeSignatureEvent::isValidDenominator(int64_t denominator)
{
    switch (denominator) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
        return true;
    default:
        return false;
    }
}

TimeSignatureEvent TimeSignatureEvent::sanitized() const
{
    // The tick is copied without a check, negative values included.
    return TimeSignatureEvent{tick, std::clamp<int64_t>(numerator, 1, 64),
                              isValidDenominator(denominator) ? denominator : 4};
}

} // namespace orvel
