#pragma once

#include <QList>

#include <functional>
#include <optional>

namespace orvel {

// Tempo from taps in time with the music: the mean of the intervals between
// the last (at most) eight taps. A pause of more than two seconds starts a
// new series, so tapped tempos never fall below 30.
class TapTempo
{
public:
    static constexpr int kMaxTaps = 8;
    static constexpr double kRestartGap = 2.0;
    static constexpr double kMinBpm = 20.0;
    static constexpr double kMaxBpm = 400.0;

    // Seconds on a monotonic clock (wall-clock jumps must not make a tempo).
    using Clock = std::function<double()>;

    explicit TapTempo(Clock now);
    // A clock over QElapsedTimer started now.
    static Clock monotonicClock();

    // One tap: the new whole-number tempo, or none while the series has a
    // single tap or its intervals average zero.
    std::optional<double> tap();

    const QList<double> &taps() const { return m_taps; }

private:
    Clock m_now;
    QList<double> m_taps;
};

} // namespace orvel
