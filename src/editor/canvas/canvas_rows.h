#pragma once
// The pitch rows of the piano-roll canvas: where each pitch's row lies, how
// a row is shaded under the scale assist, and which row lines are strong.
#include "model/scale_assist.h"

#include <QList>

#include <array>
#include <cstdint>

namespace orvel {

class PianoRollViewModel;

// The top edge of every pitch's row for one drawing pass, resolved once so
// that drawing a note costs a table lookup, not a row search. Rows follow the
// editing model: 128 rows with pitch 127 on top, or the scale's pitches only
// while row collapse is in force (a pitch outside the scale lies on the row
// of the nearest lower shown pitch).
class PitchRowTable
{
public:
    PitchRowTable() = default;
    // The rows as the model shows them now.
    static PitchRowTable of(PianoRollViewModel &model);
    // The full 128-row layout at `noteHeight`.
    static PitchRowTable uncollapsed(double noteHeight);

    // Top y of the row of `pitch` (held to 0...127).
    double top(int64_t pitch) const { return m_top[static_cast<std::size_t>(clampPitch(pitch))]; }
    double noteHeight() const { return m_noteHeight; }
    // The pitches shown as rows, top to bottom.
    const QList<int> &shownPitches() const { return m_shown; }
    bool isCollapsed() const { return m_collapsed; }

private:
    static int64_t clampPitch(int64_t pitch) { return pitch < 0 ? 0 : (pitch > 127 ? 127 : pitch); }

    std::array<double, 128> m_top{};
    QList<int> m_shown;
    double m_noteHeight = 0.0;
    bool m_collapsed = false;
};

// A row's fill under the scale assist. With the assist off rows alternate
// between natural and sharp (black-key) rows; with it on a row is in the
// scale, outside it, or the root row (the natural in-scale fill under an
// accent tint, also for a sharp root).
enum class RowShade { Natural, Sharp, NaturalInScale, SharpInScale, OutOfScale, Root };

bool isSharpPitch(int64_t pitch);
RowShade rowShade(int64_t pitch, const ScaleAssist &assist);

// A row on screen: its pitch and top edge.
struct CanvasRow
{
    int pitch = 0;
    double top = 0.0;
    friend bool operator==(const CanvasRow &, const CanvasRow &) = default;
};

// The shown rows that meet [minY, maxY] (touching counts).
QList<CanvasRow> visibleRows(const PitchRowTable &rows, double minY, double maxY);

// A horizontal line between rows: the top edge of row r, or (r = row count)
// the bottom edge of the last row.
struct RowLine
{
    double y = 0.0;
    bool strong = false;
    friend bool operator==(const RowLine &, const RowLine &) = default;
};

// The row lines within a point of [minY, maxY]. Strong lines mark the top of
// every C row, or while rows are collapsed the top of every root row (only
// with the scale assist on).
QList<RowLine> rowLines(const PitchRowTable &rows, const ScaleAssist &assist, double minY, double maxY);

} // namespace orvel
