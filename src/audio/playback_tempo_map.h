#pragma once

#include "model/tempo_event.h"

#include <QList>

#include <cstdint>
#include <vector>

namespace orvel {

// One stretch of constant tempo of a playback.
struct TempoSegment {
    int64_t startTick = 0;
    double startSeconds = 0.0; // from the song's time origin
    double bpm = 120.0;
    int64_t ppq = 480;

    double secondsPerTick() const { return 60.0 / (bpm * static_cast<double>(ppq)); }
    friend bool operator==(const TempoSegment &, const TempoSegment &) = default;
};

// The tempo map one playback runs by: the song's tempo events sorted by tick
// (equal ticks keep their order), each bpm made safe (TempoTimeline), the
// first segment at 0 seconds whatever its tick, so ticks before it count at
// its tempo, with negative seconds. Lookups are binary searches.
class PlaybackTempoMap {
  public:
    // `ppq` below 1 counts as 480; no events give one segment at 120 BPM.
    PlaybackTempoMap(const QList<TempoEvent> &tempoMap, int64_t ppq);
    PlaybackTempoMap() : PlaybackTempoMap({}, 480) {}

    const std::vector<TempoSegment> &segments() const { return m_segments; }
    int64_t ppq() const { return m_ppq; }

    // Seconds from the time origin to `tick`.
    double seconds(int64_t tick) const;
    // The tick reached `elapsed` seconds after playback left `startTick`;
    // never below the segment it falls in, never an integer out of range.
    int64_t tick(int64_t startTick, double elapsed) const;

  private:
    const TempoSegment &segmentAtTick(int64_t tick) const;

    int64_t m_ppq;
    std::vector<TempoSegment> m_segments;
};

} // namespace orvel
