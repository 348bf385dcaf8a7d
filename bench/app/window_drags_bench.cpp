// The drags of the window benchmarks: one note moved, a whole track's
// notes moved (12,500 at 200,000), and one note's length pulled, each move
// to another grid cell, and the undo and redo of each gesture.
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"
#include "support/bench_windows.h"
#include "support/window_edit_lines.h"
#include "support/window_input.h"
#include "window_lines.h"

// Plays mouse gestures on notes in the canvas and measures the gesture, its undo and its redo as
// separate lines. The three entry points share one routine and differ in the point grabbed, the
// step of each move, whether the whole track is selected first, and the test that tells whether
// the edit took place. An EditLines object gathers the figures over the repetitions and carries
// the failure that ends them early; it is printed either way.
ORVEL_WINDOW_LINE_TARGETS(dragOne, "drag_one", dragMove);
ORVEL_WINDOW_LINE_TARGETS(dragOneUndo, "drag_one_undo", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(dragOneRedo, "drag_one_redo", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(dragTrack, "drag_track", dragMove);
ORVEL_WINDOW_LINE_TARGETS(dragTrackUndo, "drag_track_undo", longWork);
ORVEL_WINDOW_LINE_TARGETS(dragTrackRedo, "drag_track_redo", longWork);
ORVEL_WINDOW_LINE_TARGETS(resizeOne, "resize_one", dragMove);
ORVEL_WINDOW_LINE_TARGETS(resizeOneUndo, "resize_one_undo", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(resizeOneRedo, "resize_one_redo", twoFrames);

namespace orvel::bench::window_lines {
namespace {

constexpr int kRepetitions = 3;
// The last move and the release share one point, six steps from the press, so the release itself
// moves nothing further.
constexpr int kMoves = 6;

enum class Grab { body, end };

// A gesture on the `nth` note in view: the press, kMoves moves of
// `step` each (every one onto another grid cell) coming a frame apart at
// 120 Hz, and the release.
void drag(BenchWindows &windows, EditLines &lines, int nth, Grab grab, QPointF step, bool wholeTrack,
          const std::function<bool(const NoteEvent &before, const NoteEvent &after)> &done)
{
    // A copy of the note as it was before the gesture; the check at the end compares against it. A
    // window that did not get ready takes the same way out as a view without such a note.
    std::optional<NoteEvent> note = windows.startLine() ? noteInView(windows, nth) : std::nullopt;
    if (!note) {
        lines.edit().fail("no note in view");
        return;
    }
    if (wholeTrack) {
        rollKey(windows, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A has to have taken effect before the press, or the gesture would move less than
        // the whole track. Comparing the two counts shows that it has.
        if (!windows.meter().settle() ||
            windows.model().selectedNoteIDs().size() != windows.model().currentTrack().notes.size()) {
            lines.edit().fail("the track could not be selected");
            return;
        }
    }
    PianoRollCanvasView *canvas = windows.canvas();
    const QPointF start = grab == Grab::body ? noteBodyPoint(windows, *note) : noteEndPoint(windows, *note);
    // Comes after the selecting, which is preparation and not part of the edit.
    lines.beforeEdit();
    lines.edit().measure([&] { press(canvas, start); }, false);
    // Each point is reckoned from the press and not from the point before: with a step of 20
    // pixels the moves land at 20, 40 and so on up to 120.
    for (int move = 1; move <= kMoves; ++move)
        lines.edit().measureMove([&] { moveTo(canvas, start + step * double(move)); }, kFrameMs);
    lines.edit().measure([&] { release(canvas, start + step * double(kMoves)); }, false);
    lines.undoAndRedo([&] {
        // Looked up again by id, since the copy taken before the gesture does not follow the edit.
        // Only the grabbed note is checked, also when the whole track was dragged.
        const std::optional<NoteEvent> now = currentTrackNote(windows, note->id);
        return now && done(*note, *now);
    });
}

} // namespace

void dragOne(benchmark::State &, BenchWindows &windows)
{
    EditLines lines(windows, "drag_one");
    // One sixteenth to the right and one row up. The height is negative because y grows downwards
    // in a widget while pitch grows upwards, which is why the check expects a later and higher
    // note.
    const QPointF step(sixteenthWidth(windows), -rowHeight(windows));
    // The repetition number also picks the note, so each repetition asks for a different one in
    // view.
    for (int i = 0; i < kRepetitions && !lines.failed(); ++i)
        drag(windows, lines, i, Grab::body, step, false, [](const NoteEvent &before, const NoteEvent &after) {
            return after.tick > before.tick && after.pitch > before.pitch;
        });
    lines.print();
}

void dragTrack(benchmark::State &, BenchWindows &windows)
{
    EditLines lines(windows, "drag_track");
    const QPointF step(sixteenthWidth(windows), -rowHeight(windows));
    for (int i = 0; i < kRepetitions && !lines.failed(); ++i)
        drag(windows, lines, i, Grab::body, step, true, [](const NoteEvent &before, const NoteEvent &after) {
            return after.tick > before.tick && after.pitch > before.pitch;
        });
    lines.print();
}

void resizeOne(benchmark::State &, BenchWindows &windows)
{
    EditLines lines(windows, "resize_one");
    // No vertical part: only the length is to change, and the check also requires the note to
    // start where it did.
    const QPointF step(sixteenthWidth(windows), 0);
    for (int i = 0; i < kRepetitions && !lines.failed(); ++i)
        drag(windows, lines, i, Grab::end, step, false, [](const NoteEvent &before, const NoteEvent &after) {
            return after.duration > before.duration && after.tick == before.tick;
        });
    lines.print();
}

} // namespace orvel::bench::window_lines
