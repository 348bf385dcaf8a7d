// NEUTRINO's output.f0 as the editor reads it after a synthesis.
#include "fuzz_target.h"

#include "model/pitch_curve.h"

#include <cmath>

ORVEL_FUZZ_TARGET(pitch_curve)
{
    const auto curve = orvel::PitchCurve::fromBytes(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!curve)
        return;
    for (float frequency : curve->frequencies)
        ORVEL_FUZZ_CHECK(std::isfinite(frequency));
    // The editor writes the curve back for the next synthesis.
    const auto reread = orvel::PitchCurve::fromBytes(curve->toBytes());
    ORVEL_FUZZ_CHECK(reread && reread->frequencies == curve->frequencies);
    const double end = double(curve->frequencies.size()) * curve->frameIntervalSec;
    ORVEL_FUZZ_CHECK(std::isfinite(curve->value(end / 2)));
}
