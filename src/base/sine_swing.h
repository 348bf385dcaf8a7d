#pragma once

#include <cstdint>

namespace orvel {

// The factors float(1 + amplitude · sin(step · k)) of a sine swing, k = 0, 1,
// 2, ..., each exactly the float that expression gives in double arithmetic
// with the C library's sine. The sine comes from a short polynomial, and the
// library is asked only for the rare k where the polynomial's error bound
// leaves the rounding to float undecided. A library call per frame is slow on
// processors that pay for every switch between the library's vector code and
// ours, and a vibrato over a long curve makes one per frame.
class SineSwing {
  public:
    SineSwing(double amplitude, double step);

    float factor(int64_t k) const;

  private:
    double m_amplitude = 0.0;
    double m_step = 0.0;
    bool m_polynomial = false; // false: every factor from the library's sine
};

} // namespace orvel
