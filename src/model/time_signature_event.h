#pragma once
#include <cstdint>

namespace orvel {

struct TimeSignatureEvent {
    int64_t tick = 0;
    int64_t numerator = 4;
    int64_t denominator = 4;

    // Same tick; numerator clamped to 1...64; a denominator other than
    // 1, 2, 4, 8, 16 or 32 becomes 4.
    TimeSignatureEvent sanitized() const;

    static bool isValidDenominator(int64_t denominator);

    friend bool operator==(const TimeSignatureEvent &, const TimeSignatureEvent &) = default;
};

} // namespace orvel
