#include "base/sine_swing.h"

#include <cmath>

namespace orvel {

namespace {

// Arguments up to 2^20 in magnitude keep the quadrant count below 2^20, so
// its products with the 33-bit head and middle of pi/2 are exact.
constexpr double polynomialLimit = 0x1p20;
constexpr double twoOverPi = 0x1.45f306dc9c883p-1;
constexpr double halfPiHead = 0x1.921fb544p0;     // first 33 bits of pi/2
constexpr double halfPiMiddle = 0x1.0b4611a6p-34; // the next 33 bits
constexpr double halfPiTail = 0x1.3198a2e037073p-69;
// The polynomial sine below stays within about 5e-16 of the true sine
// (reduction and rounding included) and the library's within one unit in
// the last place; this bound leaves a wide margin over both.
constexpr double sineErrorBound = 0x1p-40;

// sin(x) for |x| <= polynomialLimit: x less the nearest multiple of pi/2,
// then Taylor series through r^17 (sine) and r^16 (cosine) on |r| <= pi/4,
// whose remainders lie below 1e-17.
double polynomialSine(double x)
{
    const int64_t quadrant = static_cast<int64_t>(x * twoOverPi + (x < 0.0 ? -0.5 : 0.5));
    const double q = static_cast<double>(quadrant);
    const double r = ((x - q * halfPiHead) - q * halfPiMiddle) - q * halfPiTail;
    const double z = r * r;
    const double sine =
        r + r * z *
                (-1.0 / 6.0 +
                 z * (1.0 / 120.0 +
                      z * (-1.0 / 5040.0 +
                           z * (1.0 / 362880.0 +
                                z * (-1.0 / 39916800.0 +
                                     z * (1.0 / 6227020800.0 +
                                          z * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0))))))));
    const double cosine =
        1.0 + z * (-0.5 +
                   z * (1.0 / 24.0 +
                        z * (-1.0 / 720.0 +
                             z * (1.0 / 40320.0 +
                                  z * (-1.0 / 3628800.0 +
                                       z * (1.0 / 479001600.0 +
                                            z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0))))))));
    switch (quadrant & 3) {
    case 0:
        return sine;
    case 1:
        return cosine;
    case 2:
        return -sine;
    default:
        return -cosine;
    }
}

} // namespace

SineSwing::SineSwing(double amplitude, double step)
    : m_amplitude(amplitude), m_step(step), m_polynomial(std::isfinite(amplitude))
{
}

float SineSwing::factor(int64_t k) const
{
    const double x = m_step * static_cast<double>(k);
    if (m_polynomial && std::abs(x) <= polynomialLimit) {
        // The factor grows or falls steadily with the sine, so when both ends
        // of the sine's error interval round to one float, the library's
        // sine, which lies inside it, rounds to that float too.
        const double sine = polynomialSine(x);
        const float low = static_cast<float>(1.0 + m_amplitude * (sine - sineErrorBound));
        const float high = static_cast<float>(1.0 + m_amplitude * (sine + sineErrorBound));
        if (low == high)
            return low;
    }
    return static_cast<float>(1.0 + m_amplitude * std::sin(x));
}

} // namespace orvel
