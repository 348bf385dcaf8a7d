#pragma once

#include "model/time_signature_event.h"

#include <cstdint>

namespace orvel {

// One bar as the rulers draw it.
struct BarBoundary
{
    int64_t barIndex = 0;  // counted from 0 at tick 0
    int64_t startTick = 0;
    int64_t tpBar = 1;     // length in ticks, at least 1
    TimeSignatureEvent timeSignature; // the signature in force for this bar

    friend bool operator==(const BarBoundary &a, const BarBoundary &b)
    {
        return a.barIndex == b.barIndex && a.startTick == b.startTick && a.tpBar == b.tpBar
               && a.timeSignature.tick == b.timeSignature.tick
               && a.timeSignature.numerator == b.timeSignature.numerator
               && a.timeSignature.denominator == b.timeSignature.denominator;
    }
};

} // namespace orvel
