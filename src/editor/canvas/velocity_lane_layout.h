#pragma once

#include "model/note_list.h"

#include <QList>
#include <QRectF>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

// The velocity lane under the canvas: each note of the current track as a
// bar standing at its start, as wide as the note, as tall as its velocity.
// A velocity of 127 reaches y = 6; every bar ends 2 points above the bottom.
struct VelocityLaneLayout
{
    double height = 100.0;
    double pixelsPerTick = 0.15;
    double scrollX = 0.0;

    double barHeight(int64_t velocity) const;
    // Body of a note's bar (its 2-point cap is the top of the same x span).
    QRectF barRect(const NoteEvent &note) const;
    // The velocity whose bar top lies at y, held to 1...127.
    int64_t velocityAt(double y) const;
    // The note whose bar spans x (at least 2 points wide); of overlapping
    // notes the later one in the list.
    std::optional<QUuid> noteAt(const NoteList &notes, double x) const;
};

} // namespace orvel
