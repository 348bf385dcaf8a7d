// The mixer on a 16-track song of 200,000 notes: one fader step through a
// strip (the model write, the track row's update and the strip's repaint),
// and one meter tick with the master strip's repaint.
#include "app/app_state.h"
#include "app/ui/mixer/mixer_channel_strip.h"
#include "app/ui/mixer/mixer_master_strip.h"
#include "app/ui/mixer/mixer_view.h"
#include "audio/mixer_meter_model.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/arrangement/vertical_volume_slider.h"
#include "support/bench_editor.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

// Each benchmark builds its own MixerFixture, a shown MixerView over an AppState, before its loop,
// so loading the song stays out of the figure. The loops then call the fader's callback or the
// meter model directly, with no input events, and use repaint(), which paints at once instead of
// waiting for the event loop.
ORVEL_BENCH_TARGET(mixerFaderStep, "BM_MixerFaderStep", orvel::bench::atMost(1));
ORVEL_BENCH_TARGET(mixerMeterTick, "BM_MixerMeterTick", orvel::bench::atMost(0.5));

namespace orvel {
namespace {

// Member order matters: the view is built on the state and the meter, so it is declared last and
// destroyed first, and the folder outlives the state.
struct MixerFixture {
    MixerFixture()
    {
        AppStateEnvironment env = bench::quietAppEnvironment(dir);
        state = std::make_unique<AppState>(env);
        state->setShowHome(false);
        state->pianoRollVM().setDocument(bench::plainSong(200'000, 16));
        view = std::make_unique<MixerView>(*state, meter);
        view->resize(767, 500);
        view->show();
        settle();
    }
    // Runs several passes because handling one event can post others.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    MixerMeterModel meter{[] { return 0.0; }};
    std::unique_ptr<MixerView> view;
};

void BM_MixerFaderStep(benchmark::State &state)
{
    MixerFixture f;
    MixerChannelStrip &strip = *f.view->strips().at(3);
    VerticalVolumeSlider &fader = *strip.fader();
    // Called once before the loop, so the iterations time only the changes.
    fader.onBegin();
    int step = 0;
    for (auto _ : state) {
        // Consecutive steps differ: 0.501, 0.502 and so on to 0.899, then 0.5 again.
        fader.onChange(0.5 + 0.001 * (++step % 400));
        strip.repaint();
    }
    state.SetLabel("16 tracks, 200000 notes");
}
BENCHMARK(BM_MixerFaderStep)->Unit(benchmark::kMillisecond);

void BM_MixerMeterTick(benchmark::State &state)
{
    MixerFixture f;
    MixerMasterStrip &master = *f.view->masterStrip();
    double now = 0.0;
    int step = 0;
    for (auto _ : state) {
        // Time is advanced by hand, a thirtieth of a second per tick, however fast the loop runs.
        now += 1.0 / 30.0;
        // Runs from -29 up to -11, then drops to -30 on every twentieth step.
        const double dB = -30.0 + (++step % 20);
        f.meter.update({dB, dB - 3.0}, true, {0.0, 0.0}, false, now);
        master.repaint();
    }
    state.SetLabel("take playing");
}
BENCHMARK(BM_MixerMeterTick)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
