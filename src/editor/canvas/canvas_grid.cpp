/*
 * Lists the grid lines for a stretch of canvas by merging two ordered sequences, evenly spaced
 * sixteenth ticks and the song's bar starts. The x range is first turned into ticks, widened a
 * little and capped, and that tick range then bounds both sequences. Where both have a tick, the
 * bar replaces the weaker line.
 */
#include "editor/canvas/canvas_grid.h"

#include "base/checked_arithmetic.h"
#include "editor/rulers/time_grid.h"

#include <cmath>

namespace orvel {

namespace {

// Ticks far beyond any song, so that tick arithmetic on a huge x cannot overflow.
constexpr int64_t kTickLimit = kInt64Max / 4;

int64_t tickAtX(double x, double pixelsPerTick)
{
    return clampDoubleToInt64(x / pixelsPerTick, 0, kTickLimit, 0);
}

// At a ppq of 480, tick 960 is a beat, 720 an eighth and 600 a sixteenth. The first test also
// keeps a ppq of 0 out of the modulo.
GridLineKind kindOf(int64_t tick, int64_t ppq)
{
    if (ppq < 1)
        return GridLineKind::Sixteenth;
    if (tick % ppq == 0)
        return GridLineKind::Beat;
    const int64_t half = ppq / 2;
    if (half >= 1 && tick % half == 0)
        return GridLineKind::Eighth;
    return GridLineKind::Sixteenth;
}

} // namespace

GridLineStyle gridLineStyle(GridLineKind kind)
{
    switch (kind) {
    case GridLineKind::Bar:
        return {0.8, 0.5};
    case GridLineKind::Beat:
        return {0.5, 0.28};
    case GridLineKind::Eighth:
        return {0.4, 0.15};
    case GridLineKind::Sixteenth:
        break;
    }
    return {0.3, 0.07};
}

QList<GridLine> gridLines(const MusicDocument &song, double pixelsPerTick, double minX, double maxX)
{
    // The negated comparison turns away zero and negative scales before anything is divided by
    // them.
    if (!std::isfinite(pixelsPerTick) || !(pixelsPerTick > 0.0))
        return {};
    const int64_t ppq = song.ppq;
    const int64_t step = ppq >= 4 ? ppq / 4 : 1;
    const int64_t before = std::max<int64_t>(0, saturatingSub(tickAtX(minX, pixelsPerTick), step));
    // Rounds down to a multiple of the step, so lines stay on the same ticks while scrolling. With
    // a step of 120, a left edge at tick 1000 gives 880, then 840.
    const int64_t first = before / step * step;
    int64_t last = saturatingAdd(tickAtX(maxX, pixelsPerTick), song.ticksPerBar());
    // Capping the range here also bounds the bar search below, not just the loop.
    last = std::min(last, saturatingAdd(first, saturatingMul(step, maxGridLines - 1)));
    if (last < first)
        return {};

    QList<int64_t> barStarts;
    for (const BarBoundary &bar : barBoundaries(song.timeSignatures, ppq, first, last)) {
        if (bar.startTick >= first && bar.startTick <= last)
            barStarts.append(bar.startTick);
    }

    QList<GridLine> lines;
    qsizetype nextBar = 0;
    for (int64_t tick = first; tick <= last && lines.size() < maxGridLines;) {
        // Bars off the sixteenth grid fall between two grid ticks.
        while (nextBar < barStarts.size() && barStarts[nextBar] < tick)
            lines.append({barStarts[nextBar++], GridLineKind::Bar});
        // A bar start on a grid tick uses up that tick, so it yields one line and not two.
        if (nextBar < barStarts.size() && barStarts[nextBar] == tick) {
            lines.append({tick, GridLineKind::Bar});
            ++nextBar;
        } else {
            lines.append({tick, kindOf(tick, ppq)});
        }
        const std::optional<int64_t> next = checkedAdd(tick, step);
        if (!next)
            break;
        tick = *next;
    }
    // Bars between the final grid tick and `last` have no later tick to trigger them in the loop.
    while (nextBar < barStarts.size() && lines.size() < maxGridLines)
        lines.append({barStarts[nextBar++], GridLineKind::Bar});
    return lines;
}

} // namespace orvel
