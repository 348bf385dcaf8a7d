// Drag events on the piano roll: one drag event of a note move over a
// 16-track song of 200,000 notes, and of a rubber band over a single
// 200,000-note track, each with its model write and the repaint of a
// 1600 x 900 canvas host.
#include "editor/canvas/canvas_gesture_geometry.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <memory>

ORVEL_BENCH_TARGET(gestureMove, "BM_CanvasMoveDragEvent", orvel::bench::atMost(8));
ORVEL_BENCH_TARGET(gestureBand, "BM_CanvasBandDragEvent", orvel::bench::atMost(8));

namespace orvel {
namespace {

constexpr int kNotes = 200'000;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

struct DragRoll
{
    explicit DragRoll(int tracks)
    {
        model = std::make_unique<PianoRollViewModel>(nullptr);
        model->setDocument(bench::plainSong(kNotes, tracks));
        host = std::make_unique<PianoRollCanvasHost>(*model);
        host->resize(1600, 900);
        host->show();
        settle();
        // Five minutes in, at the default zoom.
        host->scrollTo({300.0 * 2.0 * model->pixelsPerBeat(), host->origin().y()});
        settle();
    }

    void send(QEvent::Type type, QPointF viewportPoint)
    {
        PianoRollCanvasView *canvas = host->canvas();
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, viewportPoint, canvas->mapToGlobal(viewportPoint),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
        QApplication::sendEvent(canvas, &event);
    }

    // One drag event as the window sees it: the event, the host's update
    // pass and the repaint it asked for.
    void dragTo(QPointF viewportPoint)
    {
        send(QEvent::MouseMove, viewportPoint);
        host->updateNow();
        host->canvas()->repaint();
    }

    std::unique_ptr<PianoRollViewModel> model;
    std::unique_ptr<PianoRollCanvasHost> host;
};

void BM_CanvasMoveDragEvent(benchmark::State &state)
{
    DragRoll roll(16);
    PianoRollViewModel &model = *roll.model;
    // A note of the current track in view.
    const QPointF origin = roll.host->origin();
    const NoteList &notes = model.currentTrack().notes;
    NoteEvent grabbed;
    for (const NoteEvent &note : notes) {
        if (double(note.tick) * model.pixelsPerTick() > origin.x() + 200) {
            grabbed = note;
            break;
        }
    }
    const QPointF at(double(grabbed.tick) * model.pixelsPerTick() - origin.x() + 2.0,
                     model.y(grabbed.pitch) - origin.y() + 4.0);
    roll.send(QEvent::MouseButtonPress, at);
    int step = 0;
    for (auto _ : state) {
        // Each event lands on another grid cell and row, so each one writes.
        const double dx = 20.0 * double(step % 8 + 1);
        const double dy = 14.0 * double(step % 3);
        roll.dragTo(at + QPointF(dx, -dy));
        ++step;
    }
    roll.send(QEvent::MouseButtonRelease, at);
    state.SetLabel("1600x900, 16 tracks, 200000 notes");
}
BENCHMARK(BM_CanvasMoveDragEvent)->Unit(benchmark::kMillisecond);

void BM_CanvasBandDragEvent(benchmark::State &state)
{
    DragRoll roll(1);
    // The band starts on an empty row.
    QPointF start(40, 40);
    while (canvasNoteAt(*roll.model, start + roll.host->origin()) && start.y() < 880)
        start.ry() += 14.0;
    roll.send(QEvent::MouseButtonPress, start);
    int step = 0;
    for (auto _ : state) {
        roll.dragTo(QPointF(300.0 + 40.0 * double(step % 20), 300.0 + 20.0 * double(step % 7)));
        ++step;
    }
    roll.send(QEvent::MouseButtonRelease, start);
    state.SetLabel("1600x900, 1 track, 200000 notes");
}
BENCHMARK(BM_CanvasBandDragEvent)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
