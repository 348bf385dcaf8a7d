/*
 * Builds the position, time and tempo strings from one reading of the playhead tick, so the three
 * values describe the same moment. The last two go through static helpers that need no model.
 */
#include "editor/transport/transport_readout_texts.h"

#include "editor/piano_roll_view_model.h"

#include <algorithm>
#include <cmath>

namespace orvel {

TransportReadoutTexts TransportReadoutTexts::at(PianoRollViewModel &model)
{
    const int64_t tick = model.playheadTick();
    const BarAndBeat place = model.barAndBeat(tick);
    TransportReadoutTexts texts;
    texts.position = QString::number(place.bar) + QLatin1Char('.') + QString::number(place.beat);
    texts.time = timeText(model.seconds(tick));
    texts.tempo = tempoText(model.sortedTempoMap(), tick);
    return texts;
}

QString TransportReadoutTexts::timeText(double seconds)
{
    // The negated comparison also catches NaN, which seconds < 0.0 would let through.
    if (!(seconds >= 0.0))
        seconds = 0.0;
    // Tenths as a whole number; beyond any song's length the clock stops.
    const double tenthsReal = std::min(std::round(seconds * 10.0), 9.0e15);
    const auto tenths = static_cast<long long>(tenthsReal);
    // 65.04 s gives 650 tenths: 1 minute and 50 left over, shown as 1:05.0.
    const long long minutes = tenths / 600;
    const long long rest = tenths % 600;
    return QString::number(minutes) + QLatin1Char(':')
           + QStringLiteral("%1.%2").arg(rest / 10, 2, 10, QLatin1Char('0')).arg(rest % 10);
}

QString TransportReadoutTexts::tempoText(const QList<TempoEvent> &sortedTempoMap, int64_t tick)
{
    double bpm = 120.0;
    if (!sortedTempoMap.isEmpty()) {
        const auto after = std::upper_bound(sortedTempoMap.cbegin(), sortedTempoMap.cend(), tick,
                                            [](int64_t t, const TempoEvent &event) { return t < event.tick; });
        // The event before the first later one is in force; with events at 0 and 960, tick 960
        // takes the second.
        bpm = after == sortedTempoMap.cbegin() ? sortedTempoMap.first().bpm : std::prev(after)->bpm;
    }
    // The clamp keeps the cast to long long in range; an infinite or NaN tempo reads 120.
    const double whole = std::isfinite(bpm) ? std::trunc(std::clamp(bpm, -1e15, 1e15)) : 120.0;
    return QStringLiteral("♩=") + QString::number(static_cast<long long>(whole));
}

} // namespace orvel
