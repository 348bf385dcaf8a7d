#pragma once

#include "base/checked_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvel {

// The horizontal mapping of the track arrangement, handed to its views.
struct ArrangeXMapping
{
    double pixelsPerTick = 0.0;
    double scrollX = 0.0;

    // The tick under an x measured from the arrangement's visible left edge;
    // 0 for a negative or non-finite quotient.
    int64_t tick(double x) const
    {
        const double quotient = std::floor((x + scrollX) / std::max(pixelsPerTick, 0.0001));
        if (!std::isfinite(quotient) || quotient < 0.0)
            return 0;
        return saturatingDoubleToInt64(quotient);
    }

    friend bool operator==(const ArrangeXMapping &, const ArrangeXMapping &) = default;
};

} // namespace orvel
