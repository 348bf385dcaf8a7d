// The track arrangement on a 16-track song of 200,000 notes with 100,000 in
// one track: one lane drawn anew at 32 and 4 points per beat, one playhead
// step (16 lanes and the ruler), one wheel step (scroll, ruler, scroll bar
// and 16 lanes), one step of a note's drag in the long track (the song
// written, the 16 lanes following it and painting what changed), and a solo
// switched on or off (16 lanes tinted and painted).
#include "editor/piano_roll_view_model.h"
#include "editor/ui/arrangement/arrange_ruler_view.h"
#include "editor/ui/arrangement/arrange_scroll_bar.h"
#include "editor/ui/arrangement/track_lane_binding.h"
#include "editor/ui/arrangement/track_lane_view.h"
#include "support/bench_targets.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

ORVEL_BENCH_TARGET(laneRepaint32, "BM_LaneRepaint/32", orvel::bench::atMost(4));
ORVEL_BENCH_TARGET(laneRepaint4, "BM_LaneRepaint/4", orvel::bench::atMost(4));
ORVEL_BENCH_TARGET(playheadStep, "BM_ArrangementPlayheadStep", orvel::bench::atMost(0.5));
ORVEL_BENCH_TARGET(wheelStep, "BM_ArrangementWheelStep", orvel::bench::atMost(8));
ORVEL_BENCH_TARGET(noteDragStep, "BM_ArrangementNoteDragStep", orvel::bench::atMost(2));
ORVEL_BENCH_TARGET(solo, "BM_ArrangementSolo", orvel::bench::atMost(5));

namespace orvel {
namespace {

constexpr int kLaneWidth = 1200;
constexpr int kTracks = 16;

MusicDocument arrangementSong()
{
    MusicDocument song;
    song.tracks.clear();
    const int rest = 100'000 / (kTracks - 1);
    for (int t = 0; t < kTracks; ++t) {
        MusicTrack track;
        track.name = QStringLiteral("Track %1").arg(t + 1);
        const int count = t == 0 ? 100'000 : rest;
        const int64_t length = t == 0 ? 120 : 1800;
        track.notes.reserve(count);
        for (int i = 0; i < count; ++i)
            track.notes.append(NoteEvent(int64_t(i) * length, length - (i % 3 == 0 ? 40 : 0),
                                         48 + (i * 7 + t) % 36, 100, QStringLiteral("ら")));
        song.tracks.append(track);
    }
    return song;
}

// The arrangement's moving parts: the ruler, 16 lanes and the scroll bar.
struct Arrangement
{
    explicit Arrangement(double pixelsPerBeat)
    {
        model.setDocument(arrangementSong());
        model.setArrangePixelsPerBeat(pixelsPerBeat);
        model.arrangeViewportWidth = kLaneWidth;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        ruler = new ArrangeRulerView(model, &window);
        ruler->setFixedSize(kLaneWidth, 24);
        column->addWidget(ruler);
        for (const MusicTrack &track : model.document().tracks) {
            auto *lane = new TrackLaneView(&window);
            lane->setFixedSize(kLaneWidth, 84);
            bindings.push_back(std::make_unique<TrackLaneBinding>(model, track.id, *lane));
            lanes.append(lane);
            column->addWidget(lane);
        }
        bar = new ArrangeScrollBar(model, &window);
        bar->setFixedSize(kLaneWidth, 16);
        column->addWidget(bar);
        model.setArrangeScrollX(model.arrangeContentWidth() / 2);
        window.show();
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    PianoRollViewModel model{nullptr};
    QWidget window;
    ArrangeRulerView *ruler = nullptr;
    ArrangeScrollBar *bar = nullptr;
    QList<TrackLaneView *> lanes;
    std::vector<std::unique_ptr<TrackLaneBinding>> bindings;
};

void BM_LaneRepaint(benchmark::State &state)
{
    Arrangement arrangement(static_cast<double>(state.range(0)));
    TrackLaneView &lane = *arrangement.lanes.first();
    QImage image(lane.size(), QImage::Format_ARGB32_Premultiplied);
    TrackLaneView::State shown = lane.state();
    for (auto _ : state) {
        // A lane drawn anew, not from its picture, as after a scroll or a
        // zoom: the selection switches each time.
        shown.isSelected = !shown.isSelected;
        lane.setState(shown);
        QPainter painter(&image);
        lane.paintLane(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_LaneRepaint)->Arg(32)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_ArrangementPlayheadStep(benchmark::State &state)
{
    Arrangement arrangement(32);
    int64_t tick = arrangement.model.arrangeXMapping().tick(100);
    for (auto _ : state) {
        tick += 40;
        arrangement.model.setPlayheadTick(tick);
        for (TrackLaneView *lane : std::as_const(arrangement.lanes))
            lane->repaint(lane->playheadStrip(tick).united(lane->playheadStrip(tick - 40)));
        arrangement.ruler->repaint(arrangement.ruler->playheadStrip(tick).united(
            arrangement.ruler->playheadStrip(tick - 40)));
    }
}
BENCHMARK(BM_ArrangementPlayheadStep)->Unit(benchmark::kMillisecond);

void BM_ArrangementWheelStep(benchmark::State &state)
{
    Arrangement arrangement(32);
    int direction = 1;
    for (auto _ : state) {
        direction = -direction;
        QWheelEvent event(QPointF(20, 10), arrangement.ruler->mapToGlobal(QPointF(20, 10)), QPoint(),
                          QPoint(120 * direction, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(arrangement.ruler, &event);
        arrangement.window.repaint();
    }
}
BENCHMARK(BM_ArrangementWheelStep)->Unit(benchmark::kMillisecond);

void BM_ArrangementNoteDragStep(benchmark::State &state)
{
    Arrangement arrangement(32);
    // A note in the middle of the view, moved a sixteenth later and back.
    const int64_t middle = arrangement.model.arrangeXMapping().tick(kLaneWidth / 2.0);
    const NoteList &notes = arrangement.model.document().tracks.first().notes;
    const auto at = std::lower_bound(notes.cbegin(), notes.cend(), middle,
                                     [](const NoteEvent &note, int64_t tick) { return note.tick < tick; });
    NoteEvent note = *at;
    int direction = 1;
    for (auto _ : state) {
        note.tick += 120 * direction;
        direction = -direction;
        arrangement.model.updateNote(note, 0);
        QCoreApplication::sendPostedEvents(); // paints what the edit left to paint
    }
}
BENCHMARK(BM_ArrangementNoteDragStep)->Unit(benchmark::kMillisecond);

void BM_ArrangementSolo(benchmark::State &state)
{
    Arrangement arrangement(32);
    for (auto _ : state) {
        arrangement.model.toggleTrackSolo(3);
        QCoreApplication::sendPostedEvents();
    }
}
BENCHMARK(BM_ArrangementSolo)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
