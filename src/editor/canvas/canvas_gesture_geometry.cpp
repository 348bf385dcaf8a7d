/*
 * Turns pointer positions on the canvas into note edits, selections and scroll speeds, from
 * nothing but the arguments and the model passed in. Hit testing, resizing and band selection rest
 * on the same widened note rectangle, so a note is grabbed and selected over one and the same
 * area. A drag takes the notes as they were at the press and computes new copies, leaving its
 * input untouched. Row positions come from a PitchRowTable or from the model, so collapsed rows
 * need no special case here.
 */
#include "editor/canvas/canvas_gesture_geometry.h"

#include "base/checked_arithmetic.h"
#include "editor/canvas/canvas_rows.h"
#include "editor/piano_roll_view_model.h"
#include "model/ticks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvel {

namespace {

constexpr double kNarrowNoteZone = 1.2;
constexpr double kZoneShare = 0.3;
constexpr double kMaxZone = 8.0;
constexpr double kSlowestScroll = 2.0;
constexpr double kScrollRise = 32.0;
constexpr double kFullSpeedDistance = 160.0;
constexpr int64_t kTopPitch = 127;

} // namespace

QRectF canvasNoteRect(const NoteEvent &note, double pixelsPerTick, double rowTop, double noteHeight)
{
    const double width = static_cast<double>(note.duration) * pixelsPerTick;
    return {static_cast<double>(note.tick) * pixelsPerTick, rowTop, std::max(width, kMinNoteHitWidth), noteHeight};
}

QRectF canvasNoteRect(PianoRollViewModel &model, const NoteEvent &note)
{
    return canvasNoteRect(note, model.pixelsPerTick(), model.y(note.pitch), model.noteHeight());
}

std::optional<NoteEvent> canvasNoteAt(const NoteList &notes, const PitchRowTable &rows, double pixelsPerTick,
                                      QPointF point)
{
    // QRectF::contains counts the edges as inside, so a point on the border shared by two
    // adjoining notes hits both, and the later one in the list is returned.
    for (qsizetype i = notes.size() - 1; i >= 0; --i) {
        const NoteEvent &note = notes.at(i);
        if (canvasNoteRect(note, pixelsPerTick, rows.top(note.pitch), rows.noteHeight()).contains(point))
            return note;
    }
    return std::nullopt;
}

std::optional<NoteEvent> canvasNoteAt(PianoRollViewModel &model, QPointF point)
{
    const MusicTrack track = model.currentTrack();
    return canvasNoteAt(track.notes, PitchRowTable::of(model), model.pixelsPerTick(), point);
}

double resizeZoneWidth(double noteWidth)
{
    // The two branches meet at a width of 4, where 30 % is also 1.2. The cap of 8 takes over from
    // about 26.7 points on.
    if (noteWidth <= kMinNoteHitWidth)
        return kNarrowNoteZone;
    return std::min(kZoneShare * noteWidth, kMaxZone);
}

// `noteWidth` is the unwidened width, duration times scale. A note 2 points wide at x 100 has its
// edge at 104 and its strip from 102.8. There is no upper bound, so an x beyond the right edge
// also counts, and the caller must know that the press is on the note.
bool isInResizeZone(const QRectF &noteRect, double noteWidth, double x)
{
    const double rightEdge = noteRect.x() + std::max(noteWidth, kMinNoteHitWidth);
    return x >= rightEdge - resizeZoneWidth(noteWidth);
}

int64_t canvasTickAt(double x, double pixelsPerTick)
{
    return std::max<int64_t>(saturatingDoubleToInt64(x / pixelsPerTick), 0);
}

QList<NoteEvent> movedNotes(const QList<DraggedNote> &dragged, const std::optional<QUuid> &anchorID, int64_t tick,
                            int64_t pitch, const std::function<int64_t(int64_t)> &floorToGrid,
                            const ScaleAssist &assist)
{
    if (dragged.isEmpty())
        return {};
    const DraggedNote *anchor = &dragged.first();
    if (anchorID) {
        const auto found = std::find_if(dragged.cbegin(), dragged.cend(),
                                        [&](const DraggedNote &d) { return d.orig.id == *anchorID; });
        if (found != dragged.cend())
            anchor = &*found;
    }
    // These seeds give way to the first note, which the early return for an empty list guarantees
    // to exist.
    int64_t earliest = std::numeric_limits<int64_t>::max();
    int64_t lowest = kTopPitch;
    int64_t highest = 0;
    for (const DraggedNote &d : dragged) {
        earliest = std::min(earliest, d.orig.tick);
        lowest = std::min(lowest, d.orig.pitch);
        highest = std::max(highest, d.orig.pitch);
    }
    // Only the anchor is floored to the grid; the others take over its shift and keep their
    // distances from it. With the anchor at 480, grabbed 100 ticks in, and the pointer at 1000, a
    // 240 grid floors 900 to 720, so the shift is 240.
    const int64_t anchorStart = floorToGrid(saturatingSub(tick, anchor->dTick));
    // Limiting the shared shift, not each note, keeps the spacing at the song's start. If the
    // earliest note is at 120, a shift of -480 becomes -120, and the anchor may then land off the
    // grid.
    const int64_t tickDelta = std::max(saturatingSub(anchorStart, anchor->orig.tick), -earliest);
    int64_t pitchDelta = saturatingSub(saturatingSub(pitch, anchor->dPitch), anchor->orig.pitch);
    // A group whose highest pitch is 120 can rise by 7 at most, and one whose lowest is 5 can fall
    // by 5.
    pitchDelta = std::min(pitchDelta, kTopPitch - highest);
    pitchDelta = std::max(pitchDelta, -lowest);

    QList<NoteEvent> moved;
    moved.reserve(dragged.size());
    for (const DraggedNote &d : dragged) {
        NoteEvent note = d.orig;
        // The ceiling is applied note by note, after the shared shift.
        note.tick = std::min(saturatingAdd(note.tick, tickDelta), tickCeiling);
        // Snapping comes after the shared shift, so it can change the intervals within the group.
        // The clamp holds the snapped pitch in range as well.
        note.pitch = std::clamp<int64_t>(assist.snap(note.pitch + pitchDelta), 0, kTopPitch);
        moved.append(std::move(note));
    }
    return moved;
}

// Taking minima and absolute differences keeps the size from going negative in whichever direction
// the drag runs: (50, 40) to (20, 70) gives x 20, y 40, 30 by 30.
QRectF bandRect(QPointF anchor, QPointF pointer)
{
    return {std::min(anchor.x(), pointer.x()), std::min(anchor.y(), pointer.y()), std::abs(pointer.x() - anchor.x()),
            std::abs(pointer.y() - anchor.y())};
}

QSet<QUuid> notesInBand(const NoteList &notes, const PitchRowTable &rows, double pixelsPerTick, const QRectF &band)
{
    QSet<QUuid> hit;
    // A band without width or height, such as a plain click, selects nothing.
    if (band.isEmpty())
        return hit;
    const double noteHeight = rows.noteHeight();
    for (const NoteEvent &note : notes) {
        // Cheap rejections first: most notes of a long song lie outside the band.
        const double x = static_cast<double>(note.tick) * pixelsPerTick;
        // A note starting left of the band can still reach into it, so that side is left to the
        // full test below. The loop goes on instead of stopping, so the list need not be sorted.
        if (x >= band.right())
            continue;
        const double top = rows.top(note.pitch);
        if (top >= band.bottom() || top + noteHeight <= band.top())
            continue;
        if (canvasNoteRect(note, pixelsPerTick, top, noteHeight).intersects(band))
            hit.insert(note.id);
    }
    return hit;
}

NoteEvent pencilNote(int64_t tick, int64_t duration, int64_t pitch)
{
    NoteEvent note;
    note.tick = std::clamp<int64_t>(tick, 0, tickCeiling);
    note.duration = std::clamp<int64_t>(duration, 1, tickCeiling);
    note.pitch = std::clamp<int64_t>(pitch, 0, kTopPitch);
    note.velocity = 100;
    return note;
}

// With edges 0 and 600, a pointer at 590 is 14 points past the inner line at 576 and gets 2 + 32 ×
// 0.0875², about 2.25. In an extent too short for two separate bands the low one wins, being
// tested first.
double autoScrollSpeed(double coordinate, double low, double high)
{
    double past = 0.0;
    double sign = 1.0;
    if (coordinate < low + kAutoScrollBand) {
        past = low + kAutoScrollBand - coordinate;
        sign = -1.0;
    } else if (coordinate > high - kAutoScrollBand) {
        past = coordinate - (high - kAutoScrollBand);
    }
    // Between the bands the speed must be 0; the formula below would give 2 there.
    if (!(past > 0.0))
        return 0.0;
    const double share = std::min(past / kFullSpeedDistance, 1.0);
    return sign * (kSlowestScroll + kScrollRise * share * share);
}

QPointF autoScrollSpeeds(QPointF pointer, QSizeF size)
{
    return {autoScrollSpeed(pointer.x(), 0.0, size.width()), autoScrollSpeed(pointer.y(), 0.0, size.height())};
}

// Rows are counted straight down from pitch 127, without a row table. At a height of 10, y 5 gives
// 127, y 10 gives 126.5 and y 15 gives 126. The result is not clamped.
double brushPitchAt(double y, double noteHeight)
{
    return static_cast<double>(kTopPitch) - (y - noteHeight / 2.0) / noteHeight;
}

} // namespace orvel
