#pragma once

#include "editor/arrangement/arrange_x_mapping.h"
#include "editor/rulers/bar_boundary.h"
#include "model/time_signature_event.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <optional>

namespace orvel {

class TrackLaneNotes;

// Where a lane draws its grid, notes and playhead, from its bounds and the
// arrangement's mapping. Tick arithmetic saturates and positions are
// doubles, so a song with a huge ppq or a signature at the last tick still
// draws.
class TrackLaneLayout
{
public:
    struct Input
    {
        QRectF bounds;
        ArrangeXMapping mapping{32.0 / 480.0, 0.0};
        QList<TimeSignatureEvent> timeSignatures;
        int64_t ppq = 480;
    };

    // Beat lines only where beats are at least this far apart.
    static constexpr double kMinimumBeatSpacing = 6.0;
    static constexpr double kRowMargin = 8.0;
    static constexpr double kMinimumRowHeight = 3.0;

    explicit TrackLaneLayout(const Input &input);

    double x(int64_t tick) const;
    int64_t firstTick() const { return m_firstTick; }
    int64_t lastTick() const { return m_lastTick; }
    const QList<BarBoundary> &bars() const { return m_bars; }

    // At floor(x) + 0.5, the bars that overlap the lane.
    QList<double> beatLines() const;
    QList<double> barLines() const;

    // The pitch rows: at least 13 of them, the highest pitch on top.
    struct Rows
    {
        int64_t lowest = 0;
        int64_t highest = 0;
        double top = 0.0;
        double rowHeight = kMinimumRowHeight;
        double y(int64_t pitch) const; // a row's centre line
    };
    Rows rows(int64_t lowestPitch, int64_t highestPitch) const;

    // A line from the end of one note along its row to the start of the next,
    // then to the next one's row.
    struct Connector
    {
        QPointF from;
        QPointF corner;
        QPointF to;
    };
    QList<Connector> connectors(const TrackLaneNotes &notes, const Rows &rows) const;
    QList<QRectF> bodies(const TrackLaneNotes &notes, const Rows &rows) const;

    // The playhead's x, or none when it lies more than a point outside.
    std::optional<double> playheadX(int64_t tick) const;

private:
    int64_t lookBack() const;

    Input m_input;
    int64_t m_ppq = 480;
    double m_spacing = 0.0; // points per tick, never 0
    int64_t m_firstTick = 0;
    int64_t m_lastTick = 0;
    QList<BarBoundary> m_bars;
};

// Ticks between beat lines in a bar of this signature: a quarter note
// scaled by its denominator, at least 1.
int64_t arrangeBeatStep(int64_t ppq, int64_t denominator);

// The beats inside a bar after its start, limited to from...to.
QList<int64_t> arrangeBeatTicks(const BarBoundary &bar, int64_t step, int64_t from, int64_t to);

} // namespace orvel
