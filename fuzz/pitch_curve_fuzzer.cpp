// NEUTRINO's output.f0 as the editor reads it after a synthesis: from the
// run's folder, its frame period fitted to the take's length, then edited
// with the pitch tools and written back for the next synthesis.
#include "fuzz_target.h"

#include "model/pitch_curve.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

// The take's length: the curve's frames at 5 ms, off by up to a tenth as
// the first input byte says, so the fitting has a period to choose.
double takeSeconds(const orvel::PitchCurve &curve, uint8_t byte)
{
    return double(curve.frequencies.size()) * 0.005 * (0.9 + double(byte % 21) / 100.0);
}

// Every frame finite, and a voiced one (above 0) a frequency a voice sings:
// what the reader clamps a file's frames to.
bool voicedOrSilent(const orvel::PitchCurve &curve)
{
    for (float frequency : curve.frequencies) {
        if (!std::isfinite(frequency) || (frequency > 0 && (frequency < 30 || frequency > 2500)))
            return false;
    }
    return true;
}

} // namespace

ORVEL_FUZZ_TARGET(pitch_curve)
{
    using orvel::PitchCurve;
    static QTemporaryDir folder;
    if (!folder.isValid())
        return;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto curve = PitchCurve::fromBytes(bytes);
    if (!curve)
        return;
    ORVEL_FUZZ_CHECK(voicedOrSilent(*curve));
    // The editor writes the curve back for the next synthesis.
    const auto reread = PitchCurve::fromBytes(curve->toBytes());
    ORVEL_FUZZ_CHECK(reread && reread->frequencies == curve->frequencies);
    const double end = double(curve->frequencies.size()) * curve->frameIntervalSec;
    ORVEL_FUZZ_CHECK(std::isfinite(curve->value(end / 2)));

    const QString path = folder.filePath(QStringLiteral("output.f0"));
    ORVEL_FUZZ_CHECK(curve->write(path));
    auto loaded = PitchCurve::load(path);
    ORVEL_FUZZ_CHECK(loaded && loaded->frequencies == curve->frequencies);
    const double period = loaded->calibrate(takeSeconds(*loaded, data[0]));
    ORVEL_FUZZ_CHECK(period > 0 && period == loaded->frameIntervalSec);
    const double length = double(loaded->frequencies.size()) * period;
    if (const auto frame = loaded->frameIndex(length / 3))
        ORVEL_FUZZ_CHECK(*frame >= 0 && *frame < loaded->frequencies.size());

    // Smoothing and straightening keep every frame a frequency the file
    // could hold, and never voice a silent frame.
    const QList<float> before = loaded->frequencies;
    loaded->smooth(length / 4, length / 2, 1 + size % 9);
    loaded->straighten(length / 2, length);
    ORVEL_FUZZ_CHECK(voicedOrSilent(*loaded));
    for (qsizetype i = 0; i < before.size(); ++i)
        ORVEL_FUZZ_CHECK((before[i] > 0) == (loaded->frequencies[i] > 0));
    const auto edited = PitchCurve::fromBytes(loaded->toBytes());
    ORVEL_FUZZ_CHECK(edited && edited->frequencies == loaded->frequencies);
}
