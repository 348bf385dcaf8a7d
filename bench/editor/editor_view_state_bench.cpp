// What the editor view works out after an edit of a 200,000-note song with
// a take loaded: the stale-banner condition and count with the re-synthesis
// button's visibility; the mixdown menu's entries; the bulk lyric count of a
// 200,000-character text; and a repaint of the bulk sheet's preview strip
// over a 200,000-note track.
#include "app/app_state.h"
#include "app/mixdown/mixdown_menu_model.h"
#include "editor/notes/bulk_lyric_count.h"
#include "editor/synthesis_results/f0_stale_banner_model.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/toolbar/bulk_lyric_preview_strip.h"
#include "support/bench_editor.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

ORVEL_BENCH_TARGET(staleAfterEdit, "BM_StaleBannerAfterNoteEdit/200000", orvel::bench::atMost(8));
ORVEL_BENCH_TARGET(mixdownMenu, "BM_MixdownMenuModel/200000", orvel::bench::atMost(8));
ORVEL_BENCH_TARGET(bulkCount, "BM_BulkLyricCount/200000", orvel::bench::atMost(16));
ORVEL_BENCH_TARGET(previewRepaint, "BM_BulkLyricPreviewRepaint/200000", orvel::bench::atMost(8));

namespace orvel {
namespace {

constexpr int kNotes = 200'000;

// One note moved per iteration; the banner's recomputation and the
// toolbar's re-synthesis check, as one event-loop turn runs them.
void BM_StaleBannerAfterNoteEdit(benchmark::State &state)
{
    PianoRollViewModel model(nullptr);
    model.setDocument(bench::plainSong(int(state.range(0)), 16));
    PitchCurve curve;
    curve.frequencies = QList<float>(60'000, 440.0f);
    model.setOriginalPitchCurve(curve);
    model.setEditedPitchCurve(curve);
    model.storeSynthesisSnapshot();
    SynthesisChangeCounter counter;
    F0StaleBannerModel::evaluate(model, false, counter); // the snapshot's index, built once
    int64_t shift = 1;
    for (auto _ : state) {
        state.PauseTiming();
        MusicDocument edited = model.document();
        edited.tracks[3].notes[100].tick += shift;
        shift = -shift;
        model.setDocument(std::move(edited));
        state.ResumeTiming();
        const F0StaleBannerModel::State banner = F0StaleBannerModel::evaluate(model, false, counter);
        const bool resynth = model.isF0Edited() || model.isTimingEdited();
        benchmark::DoNotOptimize(banner);
        benchmark::DoNotOptimize(resynth);
    }
}
BENCHMARK(BM_StaleBannerAfterNoteEdit)->Arg(kNotes)->Unit(benchmark::kMillisecond);

void BM_MixdownMenuModel(benchmark::State &state)
{
    QTemporaryDir dir;
    AppStateEnvironment env = bench::quietAppEnvironment(dir);
    AppState app(env);
    app.editConfig([&](NEUTRINOConfig &c) { c.neutrinoDirectory = dir.path(); });
    PianoRollViewModel &vm = app.pianoRollVM();
    vm.setDocument(bench::plainSong(int(state.range(0)), 16));
    // The worst case: a range far in, past every note of the current track.
    vm.setCurrentTrackIndex(15);
    vm.setLoopStartTick(int64_t(1) << 40);
    vm.setLoopEndTick((int64_t(1) << 40) + 1920);
    app.setShowHome(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(MixdownMenuModel::entries(app));
}
BENCHMARK(BM_MixdownMenuModel)->Arg(kNotes)->Unit(benchmark::kMillisecond);

void BM_BulkLyricCount(benchmark::State &state)
{
    QString text;
    const QString pattern = QStringLiteral("きゃらーめん さくら\nかえるのうた");
    while (text.size() < state.range(0))
        text += pattern;
    text.truncate(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(BulkLyricCount::of(text, kNotes));
}
BENCHMARK(BM_BulkLyricCount)->Arg(kNotes)->Unit(benchmark::kMillisecond);

void BM_BulkLyricPreviewRepaint(benchmark::State &state)
{
    BulkLyricPreviewStrip strip;
    strip.resize(440, strip.height());
    strip.setLyrics(QStringList(int(state.range(0)), QStringLiteral("ら")));
    QImage image(440, strip.height(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        strip.paintCells(painter);
    }
}
BENCHMARK(BM_BulkLyricPreviewRepaint)->Arg(kNotes)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
