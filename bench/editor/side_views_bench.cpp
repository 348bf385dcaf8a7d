// Drawing the strips beside the piano roll: the time ruler and the velocity
// lane together repaint a 1600-point window in the middle of a one-track
// song of 200,000 notes with 2,000 tempo changes.
#include "editor/canvas/canvas_scroll_state.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/rulers/time_ruler_view.h"
#include "editor/ui/canvas/velocity_lane_view.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

// Renders two widgets that read one shared PianoRollViewModel into offscreen images, without
// showing a window. The song, loop, playhead and scroll position all go into the model before the
// widgets are built, and waiting events are handled before the loop, so only the two renders are
// timed. The limit covers their sum.
ORVEL_BENCH_TARGET(sideViews, "BM_RulerAndVelocityLaneRepaint", orvel::bench::atMost(4));

namespace orvel {
namespace {

void BM_RulerAndVelocityLaneRepaint(benchmark::State &state)
{
    MusicDocument song = bench::plainSong(200'000, 1);
    bench::addTempoChanges(song, 2'000);
    PianoRollViewModel model(nullptr);
    model.setDocument(song);
    model.setLoopStartTick(song.endTick() / 2);
    model.setLoopEndTick(song.endTick() / 2 + 9600);
    model.setPlayheadTick(song.endTick() / 2 + 4800);

    CanvasScrollState scroll;
    // The song's middle tick is turned into a content x and 200 is taken off, so the loop start
    // lies 200 points right of the window's left edge.
    scroll.setOrigin({model.pixelsPerTick() * double(song.endTick() / 2) - 200.0, 0.0});
    model.canvasClipView = &scroll;
    model.setCanvasClipGeneration(model.canvasClipGeneration() + 1);

    TimeRulerView ruler(model);
    ruler.resize(1600, TimeRulerView::kHeight);
    VelocityLaneView lane(model);
    lane.resize(1600, 100);
    QImage rulerImage(ruler.size(), QImage::Format_ARGB32_Premultiplied);
    QImage laneImage(lane.size(), QImage::Format_ARGB32_Premultiplied);
    // Handling one event can post another, so a single pass might leave setup work to fall into
    // the timed loop.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    for (auto _ : state) {
        ruler.render(&rulerImage);
        lane.render(&laneImage);
        benchmark::DoNotOptimize(rulerImage.constBits());
        benchmark::DoNotOptimize(laneImage.constBits());
    }
}
BENCHMARK(BM_RulerAndVelocityLaneRepaint)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
