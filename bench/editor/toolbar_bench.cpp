// The toolbar's work per redraw: the position readout's three texts at a
// moving playhead on a song with 5,000 tempo and 1,000 time-signature
// changes, and the issue counter's look over 200,000 live issues.
#include "editor/live_check/issue_counter_look.h"
#include "editor/piano_roll_view_model.h"
#include "editor/transport/transport_readout_texts.h"

#include "support/bench_songs.h"
#include "support/bench_targets.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace orvel {
namespace {

// Measures two toolbar computations without building any widget. The readout is timed twice over
// the same model: call by call for the printed median, which the first target names, and as an
// ordinary benchmark loop. The issue counter is timed over a list filled before its loop starts.
ORVEL_BENCH_TARGET(readoutMedian, "toolbar_readout_median", orvel::bench::atMost(20));
ORVEL_BENCH_TARGET(issueLook, "BM_IssueCounterLook/200000", orvel::bench::atMost(5));

MusicDocument changingSong()
{
    MusicDocument song = bench::plainSong(2'000, 1);
    bench::addTempoChanges(song, 5'000);
    // The loop below puts its own first signature at tick 0, so the song's existing ones are
    // dropped first.
    song.timeSignatures.clear();
    // Changes come every 12 quarter notes while the numerator cycles through 3, 4 and 5. That is
    // four bars of 3/4 or three of 4/4, but 2.4 bars of 5/4, so the change after a 5/4 stretch
    // falls inside a bar.
    for (int i = 0; i < 1'000; ++i)
        song.timeSignatures.append({int64_t(i) * 4 * song.ppq * 3, 3 + i % 3, 4});
    return song;
}

void BM_ReadoutTexts(benchmark::State &state)
{
    PianoRollViewModel model(nullptr);
    model.setDocument(changingSong());
    const int64_t end = model.document().tempoMap.last().tick + 10'000;
    int64_t tick = 0;
    // The median of single updates, measured once beside the timed loop
    // (google-benchmark calls this function several times).
    static bool measured = false;
    if (!measured) {
        measured = true;
        std::vector<double> samples;
        samples.reserve(10'000);
        QElapsedTimer clock;
        for (int i = 0; i < 10'000; ++i) {
            // The cast keeps the product in 64 bits: the last sample reaches 9,999 * 768,143,
            // about 7.7 billion, before the remainder brings it below end.
            model.setPlayheadTick((int64_t(i) * 7919 * 97) % end);
            // The clock starts after the playhead has moved, so a sample holds only the making of
            // the texts. The timed loop further down includes the move.
            clock.start();
            benchmark::DoNotOptimize(TransportReadoutTexts::at(model));
            samples.push_back(double(clock.nsecsElapsed()) / 1000.0);
        }
        // A full sort is not needed: this puts the value of rank 5,000 in its place, the upper of
        // the two middle ones among 10,000.
        std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
        bench::printFigure("toolbar_readout_median", samples[samples.size() / 2], "us");
    }

    for (auto _ : state) {
        tick = (tick + 7919 * 97) % end;
        model.setPlayheadTick(tick);
        benchmark::DoNotOptimize(TransportReadoutTexts::at(model));
    }
}
BENCHMARK(BM_ReadoutTexts)->Unit(benchmark::kMicrosecond);

void BM_IssueCounterLook(benchmark::State &state)
{
    QList<ValidationIssue> issues;
    issues.reserve(state.range(0));
    for (int64_t i = 0; i < state.range(0); ++i) {
        ValidationIssue issue;
        issue.severity = static_cast<ValidationIssue::Severity>(i % 3);
        issues.append(issue);
    }
    for (auto _ : state) {
        const IssueCounterLook look = IssueCounterLook::of(issues);
        benchmark::DoNotOptimize(look.helpText());
    }
}
BENCHMARK(BM_IssueCounterLook)->Arg(200'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
