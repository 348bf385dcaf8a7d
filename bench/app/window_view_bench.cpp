// The view and file lines of the window benchmarks: the wheel's time and
// pitch zoom on the canvas, the start of playback (Space, the view
// following the playhead) and a save (Ctrl+S) of the song to its file.
#include "app/app_state.h"
#include "audio/midi_preview_player.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"
#include "model/song_file.h"
#include "support/bench_windows.h"
#include "support/window_input.h"
#include "support/window_line.h"
#include "window_lines.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

ORVEL_WINDOW_LINE_TARGETS(zoomTime, "zoom_time", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(zoomPitch, "zoom_pitch", twoFrames);
ORVEL_WINDOW_LINE_TARGETS(playStart, "play_start", longWork);
ORVEL_WINDOW_LINE_TARGETS(save, "save", longWork);

namespace orvel::bench::window_lines {
namespace {

constexpr int kRepetitions = 5;
// How much of a playback its start line watches: the key, the plan and
// the first frames of the playhead, which the view follows.
constexpr int kPlaybackWatchMilliseconds = 500;

// Notches in and out in turn, so the zoom stays about the default.
void zoom(BenchWindows &windows, const std::string &name, Qt::KeyboardModifiers modifiers,
          const std::function<double()> &scale)
{
    WindowLine line(windows.meter(), windows.notes(), name);
    if (!windows.startLine()) {
        line.fail("the windows did not settle");
        line.print();
        return;
    }
    PianoRollCanvasView *canvas = windows.canvas();
    const QPointF at = QRectF(canvas->rect()).center();
    for (int i = 0; i < 2 * kRepetitions && !line.failed(); ++i) {
        const double before = scale();
        line.measure([&] { wheel(canvas, at, i % 2 ? -1 : 1, modifiers); });
        line.endRepetition();
        if (scale() == before)
            line.fail("the wheel did not zoom");
    }
    line.print();
}

} // namespace

void zoomTime(benchmark::State &, BenchWindows &windows)
{
    zoom(windows, "zoom_time", Qt::ControlModifier | Qt::ShiftModifier,
         [&windows] { return windows.model().pixelsPerBeat(); });
}

void zoomPitch(benchmark::State &, BenchWindows &windows)
{
    zoom(windows, "zoom_pitch", Qt::ControlModifier, [&windows] { return windows.model().noteHeight(); });
}

void playStart(benchmark::State &, BenchWindows &windows)
{
    WindowLine line(windows.meter(), windows.notes(), "play_start");
    MIDIPreviewPlayer &player = windows.state().midiPlayer();
    for (int i = 0; i < kRepetitions && !line.failed(); ++i) {
        if (!windows.startLine()) {
            line.fail("the windows did not settle");
            break;
        }
        const MainThreadCost cost = windows.meter().measureFor([&] { rollKey(windows, Qt::Key_Space); },
                                                               kPlaybackWatchMilliseconds);
        line.add(cost);
        line.endRepetition();
        if (!player.isPlaying())
            line.fail("Space did not start playback");
        rollKey(windows, Qt::Key_Space);
        if (!windows.meter().settle() || player.isPlaying())
            line.fail("Space did not stop playback");
    }
    line.print();
}

// The save writes the whole song; the line checks the file is whole once
// the loop rests: written since the key, and read back with every note.
void save(benchmark::State &, BenchWindows &windows)
{
    WindowLine line(windows.meter(), windows.notes(), "save");
    const QString path = windows.songPath();
    for (int i = 0; i < kRepetitions && !line.failed(); ++i) {
        if (path.isEmpty() || !windows.startLine()) {
            line.fail("the song has no file");
            break;
        }
        // An edit leaves the song unsaved, as it is when a user saves.
        windows.model().setIsDirty(true);
        const QDateTime before = QFileInfo(path).lastModified();
        line.measure([&] { rollKey(windows, Qt::Key_S, Qt::ControlModifier); });
        line.endRepetition();
        const QFileInfo written(path);
        if (windows.model().isDirty() || written.lastModified() <= before)
            line.fail("Ctrl+S did not write the song");
        if (i == 0) {
            QFile file(path);
            const SongFileReadResult read =
                SongFile::read(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
            if (!read.ok() || read.document->noteCount() != windows.notes())
                line.fail("the written song does not read back whole");
        }
    }
    line.print();
}

} // namespace orvel::bench::window_lines
