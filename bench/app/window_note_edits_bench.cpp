// The note edits of the window benchmarks: a click on a note, Ctrl+A, the
// arrow key on one note and on a whole track (12,500 notes at 200,000),
// Delete and Ctrl+V of a whole track, and a lyric committed in the note
// inspector, each with its undo and redo where it is an edit.
#include "app/ui/piano_roll_window/piano_roll_editor_panel.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"
#include "editor/ui/toolbar/note_inspector_view.h"
#include "support/bench_windows.h"
#include "support/window_edit_lines.h"
#include "support/window_input.h"
#include "window_lines.h"

#include <QLineEdit>
#include <QTest>

// Sends clicks and keys to the editor's windows and measures the answer to each, checking
// afterwards that the edit really happened. The two selection lines use a WindowLine directly,
// while the edits use EditLines, which adds the undo and the redo. Edits of a whole track share
// one routine that selects the track, measures the key and hands over a check on the result.
// Preparation such as selecting, copying or filling the lyric field is done and settled before the
// measured event, so that its work is not counted with the edit.
ORVEL_WINDOW_LINE_TARGETS(clickSelect, "click_select", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(selectAll, "select_all", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(transposeOne, "transpose_one", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(transposeOneUndo, "transpose_one_undo", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(transposeOneRedo, "transpose_one_redo", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(transposeTrack, "transpose_track", longWork);
ORVEL_WINDOW_LINE_TARGETS(transposeTrackUndo, "transpose_track_undo", longWork);
ORVEL_WINDOW_LINE_TARGETS(transposeTrackRedo, "transpose_track_redo", longWork);
ORVEL_WINDOW_LINE_TARGETS(deleteTrack, "delete_track", longWork);
ORVEL_WINDOW_LINE_TARGETS(deleteTrackUndo, "delete_track_undo", longWork);
ORVEL_WINDOW_LINE_TARGETS(deleteTrackRedo, "delete_track_redo", longWork);
ORVEL_WINDOW_LINE_TARGETS(pasteTrack, "paste_track", longWork);
ORVEL_WINDOW_LINE_TARGETS(pasteTrackUndo, "paste_track_undo", longWork);
ORVEL_WINDOW_LINE_TARGETS(pasteTrackRedo, "paste_track_redo", longWork);
ORVEL_WINDOW_LINE_TARGETS(lyric, "lyric", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(lyricUndo, "lyric_undo", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(lyricRedo, "lyric_redo", twoFrames);

namespace orvel::bench::window_lines {
namespace {

constexpr int kRepetitions = 5;

qsizetype trackNotes(BenchWindows &windows)
{
    return windows.model().currentTrack().notes.size();
}

// Selects the whole current track through its key, unmeasured.
bool selectTrack(BenchWindows &windows)
{
    rollKey(windows, Qt::Key_A, Qt::ControlModifier);
    // Waits for the selection to settle before comparing, because the key's effects may still be
    // pending when the call returns.
    return windows.meter().settle() && windows.model().selectedNoteIDs().size() == trackNotes(windows);
}

// Selects one note through a real click, unmeasured. The whole set is compared, so a second note
// left in the selection counts as a failure.
bool clickNote(BenchWindows &windows, const NoteEvent &note)
{
    click(windows.canvas(), noteBodyPoint(windows, note));
    return windows.meter().settle() && windows.model().selectedNoteIDs() == QSet<QUuid>{note.id};
}

// An edit of the whole current track with its undo and redo.
void trackEdit(BenchWindows &windows, const std::string &name, const std::function<void()> &edit,
               const std::function<bool(qsizetype before)> &done, bool copyFirst = false)
{
    EditLines lines(windows, name);
    for (int i = 0; i < kRepetitions && !lines.failed(); ++i) {
        if (!windows.startLine() || !selectTrack(windows)) {
            lines.edit().fail("the track could not be selected");
            break;
        }
        // Only the paste asks for this. The copy is made anew in every repetition and settled, so
        // that the measured key finds it ready.
        if (copyFirst) {
            rollKey(windows, Qt::Key_C, Qt::ControlModifier);
            windows.meter().settle();
        }
        // Taken after the selection and before the edit, since the check needs the count the edit
        // started from.
        const qsizetype before = trackNotes(windows);
        lines.beforeEdit();
        lines.edit().measure(edit);
        // The check captures the count by reference, so it has to be used within this repetition.
        lines.undoAndRedo([&] { return done(before); });
    }
    lines.print();
}

} // namespace

void clickSelect(benchmark::State &, BenchWindows &windows)
{
    WindowLine line(windows.meter(), windows.notes(), "click_select");
    for (int i = 0; i < kRepetitions && !line.failed(); ++i) {
        // The note is looked for only once the windows are ready; either failure gives an empty
        // value and ends the line.
        const std::optional<NoteEvent> note = windows.startLine() ? noteInView(windows, i) : std::nullopt;
        if (!note) {
            line.fail("no note in view");
            break;
        }
        line.measure([&] { click(windows.canvas(), noteBodyPoint(windows, *note)); });
        line.endRepetition();
        // Checked after the repetition has ended, so the comparison adds nothing to the figures.
        // The set must hold this one note and no other.
        if (windows.model().selectedNoteIDs() != QSet<QUuid>{note->id})
            line.fail("the click did not select the note");
    }
    line.print();
}

void selectAll(benchmark::State &, BenchWindows &windows)
{
    WindowLine line(windows.meter(), windows.notes(), "select_all");
    for (int i = 0; i < kRepetitions && !line.failed(); ++i) {
        if (!windows.startLine()) {
            line.fail("the windows did not settle");
            break;
        }
        line.measure([&] { rollKey(windows, Qt::Key_A, Qt::ControlModifier); });
        line.endRepetition();
        if (windows.model().selectedNoteIDs().size() != trackNotes(windows))
            line.fail("Ctrl+A did not select the track");
    }
    line.print();
}

void transposeOne(benchmark::State &, BenchWindows &windows)
{
    EditLines lines(windows, "transpose_one");
    for (int i = 0; i < kRepetitions && !lines.failed(); ++i) {
        const std::optional<NoteEvent> note = windows.startLine() ? noteInView(windows, i) : std::nullopt;
        // The click is preparation here; the figures start with the arrow key.
        if (!note || !clickNote(windows, *note)) {
            lines.edit().fail("no note in view could be selected");
            break;
        }
        lines.beforeEdit();
        lines.edit().measure([&] { rollKey(windows, Qt::Key_Up); });
        lines.undoAndRedo([&] {
            const std::optional<NoteEvent> now = currentTrackNote(windows, note->id);
            // Exactly one step up from the copy taken before the edit: a note at pitch 60 has to
            // be found at 61.
            return now && now->pitch == note->pitch + 1;
        });
    }
    lines.print();
}

void transposeTrack(benchmark::State &, BenchWindows &windows)
{
    // The first note as it stood before any repetition, kept as the measure for all of them. It
    // stays empty when the windows did not settle or the track has no notes, and then the check
    // fails.
    const std::optional<NoteEvent> first =
        windows.startLine() && !windows.model().currentTrack().notes.isEmpty()
            ? std::optional<NoteEvent>(windows.model().currentTrack().notes[0])
            : std::nullopt;
    trackEdit(windows, "transpose_track", [&] { rollKey(windows, Qt::Key_Up); },
              [&](qsizetype) {
                  const std::optional<NoteEvent> now = first ? currentTrackNote(windows, first->id) : std::nullopt;
                  // Each repetition has to start from the original pitches for this to hold: from
                  // 60 the first gives 61, and if that were not undone the second would give 62
                  // and fail.
                  return now && now->pitch == first->pitch + 1;
              });
}

void deleteTrack(benchmark::State &, BenchWindows &windows)
{
    // The count from before the edit does not matter here, as the track must end up empty.
    trackEdit(windows, "delete_track", [&] { rollKey(windows, Qt::Key_Delete); },
              [&](qsizetype) { return trackNotes(windows) == 0; });
}

void pasteTrack(benchmark::State &, BenchWindows &windows)
{
    // The copy lands at the playhead, at the song's start, over the notes
    // it was copied from: one overlap warning for each pasted note.
    trackEdit(
        windows, "paste_track", [&] { rollKey(windows, Qt::Key_V, Qt::ControlModifier); },
        [&](qsizetype before) {
            // A track of 12,500 notes must hold 25,000 after the paste, with at least 12,500
            // issues listed. The issues are compared with "at least" because the song may have
            // others besides the overlaps.
            return trackNotes(windows) == 2 * before && windows.model().liveIssues().size() >= before;
        },
        true);
}

void changeLyric(benchmark::State &, BenchWindows &windows)
{
    EditLines lines(windows, "lyric");
    // Fetched once and used in every repetition, so the inspector has to keep this same field
    // while the selection changes.
    QLineEdit *field = windows.editorPanel()->inspector()->lyricField();
    for (int i = 0; i < kRepetitions && !lines.failed(); ++i) {
        const std::optional<NoteEvent> note = windows.startLine() ? noteInView(windows, i) : std::nullopt;
        if (!note || !clickNote(windows, *note)) {
            lines.edit().fail("no note in view could be selected");
            break;
        }
        // What typing leaves in the field; the line is the commit.
        const QString lyric = note->lyric == QStringLiteral("て") ? QStringLiteral("と") : QStringLiteral("て");
        // The new lyric always differs from the present one, so that the commit is a real change:
        // a note already on the first choice gets the second.
        field->setFocus();
        field->setText(lyric);
        // Has to follow setText, which clears the modified flag; text typed by hand would leave it
        // set.
        field->setModified(true);
        // Lets the effects of the focus and the new text run out, so that only the Return key's
        // work is measured.
        windows.meter().settle();
        lines.beforeEdit();
        lines.edit().measure([&] { QTest::keyClick(field, Qt::Key_Return); });
        lines.undoAndRedo([&] {
            // The note is read back from the model, not from the field, which held the new text
            // before the commit.
            const std::optional<NoteEvent> now = currentTrackNote(windows, note->id);
            return now && now->lyric == lyric;
        });
    }
    lines.print();
}

} // namespace orvel::bench::window_lines
