// The command families over a long song, answered by the application's host
// as a client's request would be: a page of notes, an edit of one note (its
// commit and the issue refresh that follows), a vibrato over a ten-minute
// pitch curve; and, with the editor's live check following the 16-track song
// of the other figures, how long a client's next request waits after it
// edited one note.
#include "ai/mcp_app_host.h"
#include "ai/mcp_command_layer.h"
#include "app/app_state.h"
#include "editor/live_check/live_validation.h"
#include "editor/piano_roll_view_model.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"
#include "validation/voice_range.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace orvel {
namespace {

using Clock = std::chrono::steady_clock;

// An application state over a temporary folder holding one long track.
struct Application {
    QTemporaryDir folder;
    std::unique_ptr<AppState> app;

    explicit Application(int notes) : Application(bench::plainSong(notes, 1)) {}

    explicit Application(MusicDocument song)
    {
        AppStateEnvironment environment = AppStateEnvironment::standard();
        environment.supportFolder = folder.filePath(QStringLiteral("support"));
        environment.defaults =
            std::make_shared<QSettings>(folder.filePath(QStringLiteral("Orvel.conf")), QSettings::IniFormat);
        environment.observeTermination = false;
        app = std::make_unique<AppState>(environment);
        app->pianoRollVM().setDocument(std::move(song));
        app->pianoRollVM().refreshNoteIssues();
    }
};

McpResponse run(const McpHost &host, const char *line)
{
    return McpCommandLayer::dispatch(*McpRequest::decode(QByteArray(line)), host);
}

void BM_TrackNotesPage(benchmark::State &state)
{
    Application application(200'000);
    const McpHost host = McpAppHost::makeHost(*application.app);
    for (auto _ : state) {
        const McpResponse reply =
            run(host, R"({"command":"track.notes","args":{"track":0,"offset":100000,"limit":500}})");
        if (!reply.ok)
            state.SkipWithError("track.notes refused");
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_TrackNotesPage)->Name("ai/track_notes_page_500_of_200000")->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);
ORVEL_BENCH_TARGET(trackNotesPage, "ai/track_notes_page_500_of_200000/repeats:5_median", bench::atMost(10));

void BM_NotesUpdateOne(benchmark::State &state)
{
    Application application(200'000);
    const McpHost host = McpAppHost::makeHost(*application.app);
    bool up = false;
    std::vector<double> refreshes;
    for (auto _ : state) {
        up = !up;
        const McpResponse reply = run(host, up ? R"({"command":"notes.update","args":{"track":0,"edits":[{"index":1000,"pitch":72}]}})"
                                               : R"({"command":"notes.update","args":{"track":0,"edits":[{"index":1000,"pitch":60}]}})");
        if (!reply.ok)
            state.SkipWithError("notes.update refused");
        state.PauseTiming();
        // The refresh the commit left for the next turn of the event loop.
        const auto start = Clock::now();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        refreshes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.ResumeTiming();
    }
    if (!refreshes.empty()) {
        std::sort(refreshes.begin(), refreshes.end());
        bench::printFigure("ai/notes_update_issue_refresh_median", refreshes[refreshes.size() / 2], "ms");
    }
}
// A fixed count: each edit's refresh, outside the timing, takes far longer
// than the edit and would otherwise be repeated for every timed run.
BENCHMARK(BM_NotesUpdateOne)->Name("ai/notes_update_one_of_200000")->Unit(benchmark::kMillisecond)
    ->Iterations(4)->Repetitions(5)->ReportAggregatesOnly(true);
ORVEL_BENCH_TARGET(notesUpdateOne, "ai/notes_update_one_of_200000/iterations:4/repeats:5_median", bench::atMost(20));

// One note edited after another by a client while the editor shows the
// song: each iteration is the next request as the socket serves it, the
// event loop's turn before it (where the live check of the previous edit is
// asked for, or a finished one applied) and its answer. The check itself
// runs in the background and is no part of the wait.
void BM_NextRequestAfterOneNoteEdit(benchmark::State &state)
{
    VoiceRange::configure(QString(), QString());
    Application application(bench::variedSong(200'000, 16));
    LiveValidation live(application.app->pianoRollVM());
    const McpHost host = McpAppHost::makeHost(*application.app);
    bool up = false;
    const auto editOneNote = [&] {
        up = !up;
        return run(host, up ? R"({"command":"notes.update","args":{"track":3,"edits":[{"index":2000,"pitch":72}]}})"
                            : R"({"command":"notes.update","args":{"track":3,"edits":[{"index":2000,"pitch":60}]}})");
    };
    if (!editOneNote().ok)
        state.SkipWithError("notes.update refused");
    for (auto _ : state) {
        QCoreApplication::processEvents();
        const McpResponse reply = editOneNote();
        if (!reply.ok)
            state.SkipWithError("notes.update refused");
        benchmark::DoNotOptimize(reply);
    }
    // The last edit's check, so that the next benchmark starts on a quiet machine.
    application.app->pianoRollVM().refreshNoteIssues();
    state.SetLabel("16 tracks, 200000 notes, live check on");
}
BENCHMARK(BM_NextRequestAfterOneNoteEdit)->Name("ai/next_request_after_one_note_edit")
    ->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);
ORVEL_BENCH_TARGET(nextRequest, "ai/next_request_after_one_note_edit/iterations:40/repeats:5_median",
                   bench::atMost(20));

void BM_PitchVibratoTenMinutes(benchmark::State &state)
{
    // 120,000 frames of 5 ms, voiced, handed over as the host would.
    PitchCurve curve;
    curve.frequencies = QList<float>(120'000, 220.0f);
    auto edited = std::make_shared<PitchCurve>(curve);
    McpHost host;
    host.document = [] { return std::optional<MusicDocument>(MusicDocument()); };
    host.pitch = [&curve, edited] {
        return std::optional<McpPitch>(
            McpPitch{*edited, curve, std::nullopt, 0, [](int64_t tick) { return double(tick) / 960.0; }});
    };
    host.commitPitch = [edited](const QString &, const PitchCurve &bent) { *edited = bent; };
    for (auto _ : state) {
        const McpResponse reply = run(host, R"({"command":"pitch.vibrato","args":{"depthCent":40,"rateHz":5.5}})");
        if (!reply.ok)
            state.SkipWithError("pitch.vibrato refused");
        state.PauseTiming();
        *edited = curve; // every run bends the same curve
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PitchVibratoTenMinutes)->Name("ai/pitch_vibrato_120000_frames")->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);
ORVEL_BENCH_TARGET(pitchVibrato, "ai/pitch_vibrato_120000_frames/repeats:5_median", bench::atMost(5));

} // namespace
} // namespace orvel
