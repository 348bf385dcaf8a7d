/*
 * Holds a pitch curve as one frequency per frame, with 0 for an unvoiced frame, stored as raw
 * little-endian 32-bit floats. Times become frame positions by division by frameIntervalSec, so a
 * lookup or edit depends on the interval set at that moment, which calibrate() can change. The two
 * edits, smooth() and straighten(), turn their time span into an inclusive frame range through
 * editRange() and rewrite voiced frames only.
 */
#include "model/pitch_curve.h"

#include "base/atomic_file.h"
#include "base/bounded_file.h"

#include <QDebug>
#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvel {

namespace {

constexpr float lowestVoicedHz = 30.0f;
constexpr float highestVoicedHz = 2500.0f;
// Guards frame numbers against a time that falls a hair short of a frame
// boundary through rounding.
constexpr double frameEpsilon = 0.000001;

// The integer part (toward zero) of `position` when it names a frame of a
// curve of `count` frames. Positions that are not finite or lie outside
// the curve are rejected before any conversion to an integer.
std::optional<qsizetype> frameAt(double position, qsizetype count)
{
    // The negated comparisons also reject NaN, for which every comparison is false. With 10
    // frames, 9.99 gives frame 9 and 10.0 gives none.
    if (!(position > -1.0) || !(position < static_cast<double>(count)))
        return std::nullopt;
    return static_cast<qsizetype>(position);
}

void logPitchCurveWarning(const QString &text)
{
    qWarning().noquote() << QStringLiteral("[PitchCurve] ⚠ ") + text;
}

} // namespace

std::optional<PitchCurve> PitchCurve::load(const QString &path)
{
    const std::optional<QByteArray> bytes =
        BoundedFile::readOrWarn(path, maxFileBytes, QStringLiteral("PitchCurve"));
    if (!bytes)
        return std::nullopt;
    return fromBytes(*bytes);
}

std::optional<PitchCurve> PitchCurve::fromBytes(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    if (size < 4)
        return std::nullopt;
    if (size % 4 != 0) {
        logPitchCurveWarning(QStringLiteral("ファイルサイズが 4 の倍数ではない (%1 bytes) — 末尾を切り捨てます")
                       .arg(size));
    }

    PitchCurve curve;
    // Integer division drops an incomplete last value: 10 bytes give 2 frames.
    const qsizetype frameCount = size / 4;
    curve.frequencies.reserve(frameCount);
    qsizetype abnormal = 0;
    qsizetype voiced = 0;
    for (qsizetype i = 0; i < frameCount; ++i) {
        float value = qFromLittleEndian<float>(bytes.constData() + i * 4);
        // Rejected values are set to 0 rather than removed, because a frame's index is its time
        // and later frames would otherwise move earlier.
        if (!std::isfinite(value)) {
            value = 0.0f;
            ++abnormal;
        } else if (value > 0.0f) {
            ++voiced;
            // Both limits are themselves accepted: 30 Hz stays, 20 Hz becomes unvoiced.
            if (value < lowestVoicedHz || value > highestVoicedHz) {
                value = 0.0f;
                ++abnormal;
            }
        }
        curve.frequencies.append(value);
    }

    if (voiced == 0)
        logPitchCurveWarning(QStringLiteral("全フレーム無声（0Hz）— NEUTRINO 合成結果が不正かも"));
    if (abnormal > 0)
        logPitchCurveWarning(QStringLiteral("異常値 %1 個を 0Hz にクランプ").arg(abnormal));
    return curve;
}

QByteArray PitchCurve::toBytes() const
{
    // The buffer can start uninitialized because the loop fills all four bytes of every frame.
    QByteArray bytes(frequencies.size() * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < frequencies.size(); ++i)
        qToLittleEndian<float>(frequencies.at(i), bytes.data() + i * 4);
    return bytes;
}

bool PitchCurve::write(const QString &path) const
{
    return writeFileAtomically(path, toBytes());
}

std::optional<qsizetype> PitchCurve::frameIndex(double seconds) const
{
    // A position of 6.9999999 becomes 7.0000009 and so names frame 7, not 6.
    return frameAt(seconds / frameIntervalSec + frameEpsilon, frequencies.size());
}

float PitchCurve::value(double seconds) const
{
    if (frequencies.isEmpty())
        return 0.0f;
    const double position = seconds / frameIntervalSec;
    const std::optional<qsizetype> frame = frameAt(position, frequencies.size());
    if (!frame)
        return 0.0f;
    const qsizetype i = *frame;
    const float here = frequencies.at(i);
    if (!(here > 0.0f))
        return 0.0f;
    // Blends only between two voiced frames, since mixing with a 0 would make the pitch slide down
    // before a silence. At position 4.25 with 200 Hz and 220 Hz the result is 205 Hz; the last
    // frame holds its own value.
    if (i + 1 < frequencies.size() && frequencies.at(i + 1) > 0.0f) {
        const float fraction = static_cast<float>(position - static_cast<double>(i));
        return here + (frequencies.at(i + 1) - here) * fraction;
    }
    return here;
}

// Sets the interval to the candidate nearest to duration divided by frame count: 10 s over 1900
// frames is about 0.00526, which gives 0.005. An unusable duration or an empty curve leaves the
// interval as it was.
double PitchCurve::calibrate(double durationSec)
{
    // The frame periods NEUTRINO's vocoders are known to use.
    static constexpr double candidates[] = {0.00125, 0.0025, 0.005, 0.00625, 0.008, 0.01, 0.0125};
    if (!(durationSec > 0.0) || !std::isfinite(durationSec) || frequencies.isEmpty())
        return frameIntervalSec;
    const double target = durationSec / static_cast<double>(frequencies.size());
    double best = candidates[0];
    for (double candidate : candidates) {
        if (std::abs(candidate - target) < std::abs(best - target))
            best = candidate;
    }
    frameIntervalSec = best;
    return frameIntervalSec;
}

// Both ends must name frames of the curve, and a span that stays within one frame is refused.
// `first` and `last` are written only on success.
bool PitchCurve::editRange(double from, double to, qsizetype &first, qsizetype &last) const
{
    const std::optional<qsizetype> start = frameIndex(from);
    if (!start)
        return false;
    const std::optional<qsizetype> end = frameIndex(to);
    if (!end || *end <= *start)
        return false;
    first = *start;
    last = *end;
    return true;
}

void PitchCurve::smooth(double from, double to, int window)
{
    qsizetype first = 0;
    qsizetype last = 0;
    if (!editRange(from, to, first, last))
        return;
    // Half the window lies on each side of a frame, so 4 and 5 both average up to 5 frames; a
    // window of 1 or less leaves the values as they are.
    const qsizetype half = std::max(window, 0) / 2;
    // Averages read this copy, so a frame already smoothed does not feed into the next one.
    const QList<float> before = frequencies;
    const qsizetype count = before.size();
    for (qsizetype i = first; i <= last; ++i) {
        if (!(before.at(i) > 0.0f))
            continue;
        // Unvoiced neighbours are left out, so a note's edge is not pulled
        // down towards silence.
        const qsizetype lo = i > half ? i - half : 0;
        // The window may reach frames outside the edited range; they are read but not changed.
        const qsizetype hi = std::min(count - 1, i + std::min(half, count));
        float sum = 0.0f;
        qsizetype used = 0;
        for (qsizetype j = lo; j <= hi; ++j) {
            if (before.at(j) > 0.0f) {
                sum += before.at(j);
                ++used;
            }
        }
        // `used` is at least 1, because frame i is voiced and lies in its own window. With 200,
        // 210, 0 and a window of 3, the middle frame becomes 205.
        frequencies[i] = sum / static_cast<float>(used);
    }
}

void PitchCurve::straighten(double from, double to)
{
    qsizetype first = 0;
    qsizetype last = 0;
    if (!editRange(from, to, first, last))
        return;
    QList<float> voiced;
    for (qsizetype i = first; i <= last; ++i) {
        if (frequencies.at(i) > 0.0f)
            voiced.append(frequencies.at(i));
    }
    if (voiced.isEmpty())
        return;
    std::sort(voiced.begin(), voiced.end());
    // The median keeps a few stray frames from shifting the level. An even count takes the upper
    // middle value: 200, 210, 220, 230 gives 220.
    const float median = voiced.at(voiced.size() / 2);
    for (qsizetype i = first; i <= last; ++i) {
        // Unvoiced frames stay at 0, so gaps inside the range survive.
        if (frequencies.at(i) > 0.0f)
            frequencies[i] = median;
    }
}

} // namespace orvel
