// A NEUTRINO run that prints millions of lines, against a quiet one: the
// time from the start of the run to its end in the editor, with the main
// window's progress overlay and the synthesis log window open, as a user
// would watch it. One run of two million error lines ending in a failure
// (its log analysed to mark the note), one of two million progress lines;
// each as its time and its ratio to the quiet run's.
#include "app/ui/main_window/quick_synth_overlay_binding.h"
#include "app/ui/synthesis_log/synthesis_log_view.h"
#include "editor/piano_roll_view_model.h"
#include "support/bench_editor.h"
#include "support/bench_targets.h"
#include "synthesis/ui/quick_synth_overlay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <string>

#ifdef ORVEL_FAKE_NEUTRINO
namespace orvel {
namespace {

constexpr int kLines = 2'000'000;

// Milliseconds from the start of a run of the stand-in to its end, with the
// given variable set; negative when the run did not end as it should.
double timedRun(const char *variable, int lines, bool shouldSucceed)
{
    bench::Editor editor;
    editor.state->editConfig([](NEUTRINOConfig &c) {
        c.neutrinoDirectory = QStringLiteral(ORVEL_FAKE_NEUTRINO);
        c.selectedCharacterName = QStringLiteral("TestVoiceA");
        c.numThreads = 1;
    });
    MusicTrack track;
    track.characterName = QStringLiteral("TestVoiceA");
    track.notes = {NoteEvent(0, 480, 69, 100, QStringLiteral("ら")),
                   NoteEvent(480, 480, 71, 100, QStringLiteral("ら"))};
    MusicDocument song;
    song.title = QStringLiteral("Bench");
    song.tracks = {track};
    PianoRollViewModel &vm = editor.state->pianoRollVM();
    vm.setDocument(song);
    vm.setIsDirty(false);
    editor.state->setShowHome(false);

    QuickSynthOverlay overlay(editor.state->wavPlayer());
    QuickSynthOverlayBinding binding(*editor.state, overlay);
    overlay.resize(620, 120);
    overlay.show();
    SynthesisLogView log(*editor.state);
    log.resize(760, 620);
    log.show();
    QCoreApplication::processEvents();

    if (variable)
        qputenv(variable, QByteArray::number(lines));
    QElapsedTimer clock;
    clock.start();
    editor.controller->startSynthesis(MixdownKind::allTracks);
    while (editor.state->isSynthesizing() && clock.elapsed() < 600'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double ms = static_cast<double>(clock.elapsed());
    if (variable)
        qunsetenv(variable);
    const bool ended = !editor.state->isSynthesizing() &&
                       editor.state->lastSynthesisSucceeded() == shouldSucceed;
    return ended ? ms : -1.0;
}

void BM_LongLogRun(benchmark::State &state)
{
    double quiet = 0, errors = 0, progress = 0;
    for (auto _ : state) {
        quiet = timedRun(nullptr, 0, true);
        errors = timedRun("FAKE_NEUTRINO_ERROR_LINES", kLines, false);
        progress = timedRun("FAKE_NEUTRINO_LINES", kLines, true);
    }
    if (quiet <= 0 || errors <= 0 || progress <= 0) {
        state.SkipWithError("a run did not end as it should");
        return;
    }
    const std::string lines = std::to_string(kLines);
    bench::printFigure("long_log_run/quiet", quiet, "ms");
    bench::printFigure("long_log_run/error_lines_" + lines, errors, "ms");
    bench::printFigure("long_log_run/error_lines_" + lines + "_over_quiet", errors / quiet, "x");
    bench::printFigure("long_log_run/progress_lines_" + lines, progress, "ms");
    bench::printFigure("long_log_run/progress_lines_" + lines + "_over_quiet", progress / quiet, "x");
}
BENCHMARK(BM_LongLogRun)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace orvel
#endif
