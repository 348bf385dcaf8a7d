#pragma once
// The vertical grid of the piano-roll canvas: which lines cross a visible
// stretch of the song and how strong each one is. Pure functions.
#include "model/music_document.h"

#include <QList>

#include <cstdint>

namespace orvel {

enum class GridLineKind { Bar, Beat, Eighth, Sixteenth };

struct GridLineStyle
{
    double width = 0.0; // points
    double alpha = 0.0; // before the appearance factor
};

// Bar 0.8 / 0.5, beat 0.5 / 0.28, eighth 0.4 / 0.15, sixteenth 0.3 / 0.07.
GridLineStyle gridLineStyle(GridLineKind kind);

struct GridLine
{
    int64_t tick = 0;
    GridLineKind kind = GridLineKind::Sixteenth;
    friend bool operator==(const GridLine &, const GridLine &) = default;
};

// The lines for the canvas x range [minX, maxX] at `pixelsPerTick`, in tick
// order: one every sixteenth note (ppq / 4 ticks, 1 below a ppq of 4) from one
// sixteenth before the range to one bar (of the first signature) after it,
// at every zoom. Bar lines are the song's bars as the time ruler counts them,
// so they follow every time-signature change; a bar that starts off the
// sixteenth grid still gets its line. Of the other lines a multiple of ppq is
// a beat, of ppq / 2 an eighth, the rest sixteenths; below a ppq of 1 there
// are only bars and sixteenths. Empty for a scale that is not positive and
// finite; never more than maxGridLines lines.
inline constexpr qsizetype maxGridLines = 20000;
QList<GridLine> gridLines(const MusicDocument &song, double pixelsPerTick, double minX, double maxX);

} // namespace orvel
