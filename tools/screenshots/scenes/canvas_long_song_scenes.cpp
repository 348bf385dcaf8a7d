// The piano-roll canvas over the benchmarks' long song (16 tracks of notes
// every 240 ticks, 200,000 in all), as the canvas benchmark paints it: a
// 1600 × 900 view five minutes in, zoomed out to 8 points a beat (notes at
// their narrowest, touching one another) and at 80 points a beat (the
// current track's lyrics shown). The pictures are the ones to compare when
// the note painting changes.
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "screenshot_scene.h"
#include "support/bench_songs.h"

#include <memory>

using namespace orvel;
using orvel::screenshots::Shot;

ORVEL_SCREENSHOT_SCENE(canvas_long_song)
{
    auto model = std::make_unique<PianoRollViewModel>(nullptr);
    model->setDocument(bench::plainSong(200'000, 16));
    model->resetUndoHistory();
    auto host = std::make_unique<PianoRollCanvasHost>(*model);
    host->resize(1600, 900);
    host->setWindowTitle(QStringLiteral("Orvel"));
    host->show();
    Shot::settle(10);
    for (const double pixelsPerBeat : {8.0, 80.0}) {
        model->setPixelsPerBeat(pixelsPerBeat);
        Shot::settle(5);
        // Five minutes in at 120 beats a minute, as the benchmark scrolls.
        host->scrollTo({300.0 * 2.0 * pixelsPerBeat, 500.0});
        Shot::settle(5);
        const QString name = QStringLiteral("canvas-long-song-%1").arg(int(pixelsPerBeat));
        shot.eachLook([&] { shot.save(host.get(), name); });
    }
    host->close();
    return true;
}
