/*
 * Converts between ticks and seconds over stretches of constant tempo. The constructor sums the
 * length of each stretch into the start time of the next, so a lookup finds one segment and counts
 * on from its start. tick() first turns its start tick into seconds, which lets the elapsed time
 * cross tempo changes.
 */
#include "audio/playback_tempo_map.h"

#include "base/checked_arithmetic.h"
#include "model/tempo_timeline.h"

#include <algorithm>
#include <cmath>

namespace orvel {

PlaybackTempoMap::PlaybackTempoMap(const QList<TempoEvent> &tempoMap, int64_t ppq)
    : m_ppq(ppq < 1 ? 480 : ppq)
{
    std::vector<TempoEvent> events(tempoMap.cbegin(), tempoMap.cend());
    // Of several events on one tick the last in the list takes effect: the sort keeps their order
    // and the lookups pick the last segment that has started.
    std::stable_sort(events.begin(), events.end(),
                     [](const TempoEvent &a, const TempoEvent &b) { return a.tick < b.tick; });
    m_segments.reserve(std::max<size_t>(events.size(), 1));
    for (const TempoEvent &event : events) {
        TempoSegment segment{event.tick, 0.0, TempoTimeline::sanitizedBpm(event.bpm), m_ppq};
        if (!m_segments.empty()) {
            // At 480 ticks per quarter, 120 BPM from tick 0 and 60 BPM from tick 960 put the
            // second segment at 960 * 60 / (120 * 480) = 1 second.
            const TempoSegment &previous = m_segments.back();
            // Tick differences in double: event ticks may be any int64.
            segment.startSeconds = previous.startSeconds +
                                   (static_cast<double>(event.tick) -
                                    static_cast<double>(previous.startTick)) *
                                       previous.secondsPerTick();
        }
        m_segments.push_back(segment);
    }
    if (m_segments.empty())
        m_segments.push_back(TempoSegment{0, 0.0, 120.0, m_ppq});
}

const TempoSegment &PlaybackTempoMap::segmentAtTick(int64_t tick) const
{
    const auto after = std::upper_bound(
        m_segments.begin(), m_segments.end(), tick,
        [](int64_t t, const TempoSegment &segment) { return t < segment.startTick; });
    return after == m_segments.begin() ? m_segments.front() : *(after - 1);
}

double PlaybackTempoMap::seconds(int64_t tick) const
{
    const TempoSegment &segment = segmentAtTick(tick);
    return segment.startSeconds +
           (static_cast<double>(tick) - static_cast<double>(segment.startTick)) *
               segment.secondsPerTick();
}

int64_t PlaybackTempoMap::tick(int64_t startTick, double elapsed) const
{
    const double target = seconds(startTick) + elapsed;
    const auto after = std::upper_bound(
        m_segments.begin(), m_segments.end(), target,
        [](double t, const TempoSegment &segment) { return t < segment.startSeconds; });
    const TempoSegment &segment = after == m_segments.begin() ? m_segments.front() : *(after - 1);
    // With that map, 1.501 seconds after tick 0 is 0.501 seconds into the second segment, or
    // 240.48 ticks, giving 960 + 240 = 1200. The 0.0 must come first: std::max then returns it for
    // a NaN.
    const double ticks = std::floor(std::max(0.0, target - segment.startSeconds) /
                                    segment.secondsPerTick());
    // A clock that is not a number stays where the segment starts; one
    // beyond every tick saturates.
    const int64_t whole = std::isinf(ticks) ? kInt64Max : saturatingDoubleToInt64(ticks, 0);
    return saturatingAdd(segment.startTick, whole);
}

} // namespace orvel
