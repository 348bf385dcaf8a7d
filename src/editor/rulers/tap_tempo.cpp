/*
 * Keeps a short sliding series of clock readings, emptied by a long pause, and derives the tempo
 * from its first and last entries.
 */
#include "editor/rulers/tap_tempo.h"

#include <QElapsedTimer>

#include <cmath>
#include <memory>

namespace orvel {

TapTempo::TapTempo(Clock now) : m_now(std::move(now)) {}

TapTempo::Clock TapTempo::monotonicClock()
{
    // Shared, so that copies of the returned function measure from one start.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return static_cast<double>(timer->nsecsElapsed()) / 1e9; };
}

std::optional<double> TapTempo::tap()
{
    const double t = m_now();
    if (!m_taps.isEmpty() && t - m_taps.last() > kRestartGap)
        m_taps.clear();
    m_taps.append(t);
    while (m_taps.size() > kMaxTaps)
        m_taps.removeFirst();
    if (m_taps.size() < 2)
        return std::nullopt;
    // The intervals sum to last minus first: 0, 0.5 and 1.0 s average 0.5, giving 120.
    const double mean = (m_taps.last() - m_taps.first()) / static_cast<double>(m_taps.size() - 1);
    if (!(mean > 0.0))
        return std::nullopt;
    const double bpm = 60.0 / mean;
    if (bpm >= kMaxBpm)
        return kMaxBpm;
    return std::round(std::max(bpm, kMinBpm));
}

} // namespace orvel
