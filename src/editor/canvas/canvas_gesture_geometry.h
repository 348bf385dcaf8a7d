#pragma once
// The arithmetic of mouse editing on the piano-roll canvas: where a note's
// hit area lies, which note a point hits, where a press resizes instead of
// moving, where a group of grabbed notes goes, what a rubber band selects,
// the note the pencil places, the autoscroll speed near the visible edges
// and the pitch the curve brush writes. Canvas coordinates: y grows down.
#include "model/music_track.h"
#include "model/note_event.h"
#include "model/scale_assist.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {

class PianoRollViewModel;
class PitchRowTable;

// A note's hit area: tick × pixelsPerTick across, its row down, at least
// 4 points wide so that the shortest note can still be grabbed.
inline constexpr double kMinNoteHitWidth = 4.0;
QRectF canvasNoteRect(const NoteEvent &note, double pixelsPerTick, double rowTop, double noteHeight);
// The same with the row the model shows the pitch on (collapsed rows included).
QRectF canvasNoteRect(PianoRollViewModel &model, const NoteEvent &note);

// The note of `notes` whose hit area holds `point`, searched from the last
// note to the first so that where notes overlap the one drawn last wins.
std::optional<NoteEvent> canvasNoteAt(const NoteList &notes, const PitchRowTable &rows, double pixelsPerTick,
                                      QPointF point);
// The same over the model's current track.
std::optional<NoteEvent> canvasNoteAt(PianoRollViewModel &model, QPointF point);

// The width of the strip at a note's right edge where a press resizes:
// 1.2 points on a note at most 4 points wide, else 30 % of its width, at
// most 8 points.
double resizeZoneWidth(double noteWidth);
// A press at `x` on `noteRect` (from canvasNoteRect) lies in that strip.
bool isInResizeZone(const QRectF &noteRect, double noteWidth, double x);

// The tick under a canvas x: whole ticks, never below 0.
int64_t canvasTickAt(double x, double pixelsPerTick);

// A grabbed note as it was at the press, with the press's offsets from it.
struct DraggedNote
{
    NoteEvent orig;
    int64_t dTick = 0;
    int64_t dPitch = 0;
};

// Where the grabbed notes go when the pointer is at `tick` and `pitch`,
// always worked out from the press positions so that dragging back restores
// them exactly. The anchor (the entry with `anchorID`, else the first) lands
// on the grid (`floorToGrid`); the group keeps its shape, starts no earlier
// than tick 0 and stays within pitches 0...127; each pitch then goes
// through the scale assist. Empty for no dragged notes.
QList<NoteEvent> movedNotes(const QList<DraggedNote> &dragged, const std::optional<QUuid> &anchorID, int64_t tick,
                            int64_t pitch, const std::function<int64_t(int64_t)> &floorToGrid,
                            const ScaleAssist &assist);

// The rectangle spanned by a band's anchor and the pointer.
QRectF bandRect(QPointF anchor, QPointF pointer);
// The identifiers of the notes whose hit areas meet `band`.
QSet<QUuid> notesInBand(const NoteList &notes, const PitchRowTable &rows, double pixelsPerTick, const QRectF &band);

// The note the pencil places: a new identifier, the tick, length and pitch
// held to the ranges a song carries, velocity 100, nothing else.
NoteEvent pencilNote(int64_t tick, int64_t duration, int64_t pitch);

// Autoscroll: the band along each visible edge where a drag scrolls, and
// the speed in points per timer tick for a pointer coordinate between the
// visible extent's `low` and `high` edges. 2 points just inside the band,
// rising to 34 points at 160 points past its inner line; negative towards
// the low edge; 0 outside the band.
inline constexpr double kAutoScrollBand = 24.0;
double autoScrollSpeed(double coordinate, double low, double high);
// Both axes' speeds for a pointer in a visible area of `size` (viewport
// coordinates, origin at the top-left).
QPointF autoScrollSpeeds(QPointF pointer, QSizeF size);

// The fractional pitch the curve brush writes at canvas y: the centre of a
// row is the row's pitch.
double brushPitchAt(double y, double noteHeight);

} // namespace orvel
