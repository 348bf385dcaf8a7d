/*
 * Converts ticks and pitches into the coordinates a lane paints: grid lines, note rectangles,
 * connectors and the playhead. The constructor fixes the visible tick range and its bars, and the
 * const methods work from that state. A caller first gets the rows for a pitch range, then passes
 * them to the body and connector methods, which pick their notes by binary search in the prepared
 * note list. Beat, body and connector queries reach one tick past the last visible one.
 */
#include "editor/arrangement/track_lane_layout.h"

#include "base/checked_arithmetic.h"
#include "editor/rulers/time_grid.h"
#include "editor/arrangement/track_lane_notes.h"

#include <algorithm>
#include <cmath>

namespace orvel {

int64_t arrangeBeatStep(int64_t ppq, int64_t denominator)
{
    // At ppq 480 a whole note is 1920 ticks, so denominator 4 gives 480 and 8 gives 240. A
    // denominator below 1 steps by the whole note, which also avoids dividing by zero.
    const int64_t whole = saturatingMul(4, std::max<int64_t>(ppq, 1));
    return std::max<int64_t>(1, denominator < 1 ? whole : whole / denominator);
}

QList<int64_t> arrangeBeatTicks(const BarBoundary &bar, int64_t step, int64_t from, int64_t to)
{
    QList<int64_t> ticks;
    step = std::max<int64_t>(step, 1);
    const int64_t end = saturatingAdd(bar.startTick, bar.tpBar);
    // k begins at 1 because the bar's own start belongs to barLines(). The division rounds down:
    // with a bar at 0, step 480 and from 1000, k is 2 and the first tick is 960.
    int64_t k = 1;
    if (from > bar.startTick)
        k = std::max<int64_t>(1, saturatingSub(from, bar.startTick) / step);
    for (int64_t t = saturatingAdd(bar.startTick, saturatingMul(k, step)); t < end && t <= to;) {
        ticks.append(t);
        const int64_t next = saturatingAdd(t, step);
        if (next == t)
            break;
        t = next;
    }
    return ticks;
}

TrackLaneLayout::TrackLaneLayout(const Input &input)
    : m_input(input),
      m_ppq(std::max<int64_t>(input.ppq, 1)),
      m_spacing(std::max(input.mapping.pixelsPerTick, 0.0001))
{
    m_firstTick = input.mapping.tick(input.bounds.left());
    m_lastTick = input.mapping.tick(input.bounds.right());
    m_bars = barBoundaries(input.timeSignatures, m_ppq, m_firstTick, saturatingAdd(m_lastTick, 1));
}

double TrackLaneLayout::x(int64_t tick) const
{
    return m_input.bounds.left() + m_input.mapping.pixelsPerTick * static_cast<double>(tick)
           - m_input.mapping.scrollX;
}

QList<double> TrackLaneLayout::beatLines() const
{
    QList<double> lines;
    for (const BarBoundary &bar : m_bars) {
        const int64_t step = arrangeBeatStep(m_ppq, bar.timeSignature.denominator);
        // Decided per bar, as the signature may change: at 32 points per 480 ticks, sixteenths lie
        // 8 points apart and are drawn, thirty-seconds lie 4 apart and are skipped.
        if (m_spacing * static_cast<double>(step) < kMinimumBeatSpacing)
            continue;
        for (int64_t t : arrangeBeatTicks(bar, step, m_firstTick, saturatingAdd(m_lastTick, 1)))
            lines.append(std::floor(x(t)) + 0.5);
    }
    return lines;
}

QList<double> TrackLaneLayout::barLines() const
{
    QList<double> lines;
    lines.reserve(m_bars.size());
    for (const BarBoundary &bar : m_bars)
        lines.append(std::floor(x(bar.startTick)) + 0.5);
    return lines;
}

double TrackLaneLayout::Rows::y(int64_t pitch) const
{
    // The pitches become doubles before they are subtracted, so extreme values cannot overflow.
    // With top 8, row height 5 and highest 72, pitch 70 lies at 20.5.
    return top + rowHeight * (static_cast<double>(highest) - static_cast<double>(pitch))
           + rowHeight / 2.0;
}

TrackLaneLayout::Rows TrackLaneLayout::rows(int64_t lowestPitch, int64_t highestPitch) const
{
    Rows rows;
    rows.lowest = lowestPitch;
    rows.highest = highestPitch;
    // A narrow range is widened around its middle: 60 to 64 has mid 62 and becomes 56 to 68, which
    // is 13 rows.
    if (saturatingSub(highestPitch, lowestPitch) < 12) {
        const int64_t mid = saturatingAdd(highestPitch, lowestPitch) / 2;
        rows.lowest = saturatingSub(mid, 6);
        rows.highest = saturatingAdd(mid, 6);
    }
    const double span = static_cast<double>(rows.highest) - static_cast<double>(rows.lowest);
    rows.top = m_input.bounds.top() + kRowMargin;
    // The minimum height wins over fitting the lane, so a very wide pitch range runs past the
    // lower edge.
    rows.rowHeight = std::max(kMinimumRowHeight,
                              (m_input.bounds.height() - 2 * kRowMargin) / (span + 1.0));
    return rows;
}

// A pair whose second note starts left of the lane can still show a line when its first note ends
// later, so connectors() begins its search this far back.
int64_t TrackLaneLayout::lookBack() const
{
    if (!m_bars.isEmpty())
        return m_bars.first().tpBar;
    return std::max<int64_t>(1, saturatingMul(4, m_input.ppq));
}

QList<TrackLaneLayout::Connector> TrackLaneLayout::connectors(const TrackLaneNotes &notes,
                                                              const Rows &rows) const
{
    QList<Connector> lines;
    const QList<TrackLaneNotes::Note> &sorted = notes.sorted();
    if (sorted.size() < 2)
        return lines;
    const int64_t reach = saturatingAdd(m_lastTick, 1);
    const int64_t earliest = saturatingSub(m_firstTick, lookBack());
    // At ppq 480, rests of up to 240 ticks are bridged. Overlapping notes give a negative
    // difference and are joined too.
    const int64_t gap = m_ppq / 2;
    // b starts at or after `earliest`, and a (before b) starts no later than
    // the lane's end, since it must end there.
    const qsizetype firstB = std::max<qsizetype>(1, notes.firstStartingFrom(earliest));
    const qsizetype endA = notes.firstStartingAfter(reach);
    for (qsizetype i = firstB; i < sorted.size() && i - 1 < endA; ++i) {
        const TrackLaneNotes::Note &a = sorted.at(i - 1);
        const TrackLaneNotes::Note &b = sorted.at(i);
        const int64_t e = saturatingAdd(a.tick, a.duration);
        if (e > reach || saturatingSub(b.tick, e) > gap)
            continue;
        const double ya = rows.y(a.pitch);
        lines.append({QPointF(x(e), ya), QPointF(x(b.tick), ya), QPointF(x(b.tick), rows.y(b.pitch))});
    }
    return lines;
}

QList<QRectF> TrackLaneLayout::bodies(const TrackLaneNotes &notes, const Rows &rows) const
{
    QList<QRectF> rects;
    const QList<TrackLaneNotes::Note> &sorted = notes.sorted();
    const int64_t reach = saturatingAdd(m_lastTick, 1);
    const qsizetype begin = notes.firstReaching(m_firstTick);
    const qsizetype end = notes.firstStartingAfter(reach);
    const double height = std::max(5.0, rows.rowHeight - 1.0);
    for (qsizetype i = begin; i < end; ++i) {
        const TrackLaneNotes::Note &note = sorted.at(i);
        // One long early note can set `begin` far back, so later notes that have already ended are
        // dropped here one by one.
        if (saturatingAdd(note.tick, note.duration) < m_firstTick)
            continue;
        // One point stays free between touching notes: 480 ticks at 32 points per 480 give 31.
        // Very short notes keep 2 points.
        const double width = std::max(2.0, m_spacing * static_cast<double>(note.duration) - 1.0);
        rects.append(QRectF(x(note.tick), rows.y(note.pitch) - height / 2.0, width, height));
    }
    return rects;
}

std::optional<double> TrackLaneLayout::playheadX(int64_t tick) const
{
    const double at = x(tick);
    if (m_input.bounds.left() - 1.0 <= at && at <= m_input.bounds.right() + 1.0)
        return at;
    return std::nullopt;
}

} // namespace orvel
