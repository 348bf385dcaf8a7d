// The issues window over the live issues of a 16-track song of 200,000
// notes: the issue list model rebuilt with its counts and filtered rows when
// the live issues change, a switch of the severity filter, one repaint of a
// window full of rows, and the window taking in the check of a paste of a
// whole track's notes onto themselves (12,500 at 200,000 notes), each note
// then overlapping its copy: the longest turn of the window's thread and
// its busy time in all, from the check asked for until its issues are
// listed whole.
#include "editor/live_check/issue_list_model.h"
#include "editor/piano_roll_view_model.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"
#include "validation/ui/issues_window_view.h"
#include "validation/ui/row_list_view.h"
#include "validation/voice_range.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>

ORVEL_BENCH_TARGET(issuesRebuild, "BM_IssueListRebuild", orvel::bench::atMost(20));
ORVEL_BENCH_TARGET(issuesFilter, "BM_IssueListFilterSwitch", orvel::bench::atMost(20));
ORVEL_BENCH_TARGET(issuesRepaint, "BM_IssuesWindowRepaint", orvel::bench::atMost(8));
// Every turn of the window's thread within a frame at 120 Hz.
ORVEL_BENCH_TARGET(pasteTurn20k, "BM_IssuesWindowTakesAPaste/20000/iterations:3/longest_turn_ms",
                   orvel::bench::atMost(8));
ORVEL_BENCH_TARGET(pasteTurn200k, "BM_IssuesWindowTakesAPaste/200000/iterations:3/longest_turn_ms",
                   orvel::bench::atMost(8));

namespace orvel {
namespace {

constexpr int kNotes = 200'000;

// One model with the live issues of the song, made once for every benchmark.
struct IssuesSong
{
    IssuesSong() : model(nullptr)
    {
        VoiceRange::configure(QString(), QString());
        model.setDocument(bench::variedSong(kNotes));
        model.refreshNoteIssues();
        issues = model.liveIssues();
        // The same issues but for the first one's id: a new check's result.
        renewed = issues;
        if (!renewed.isEmpty())
            renewed.first().id = ValidationIssue::freshID();
    }
    static IssuesSong &shared()
    {
        static IssuesSong song;
        return song;
    }
    PianoRollViewModel model;
    QList<ValidationIssue> issues;
    QList<ValidationIssue> renewed;
};

void BM_IssueListRebuild(benchmark::State &state)
{
    IssuesSong &song = IssuesSong::shared();
    IssueListModel rows(song.model);
    bool flip = false;
    for (auto _ : state) {
        song.model.setLiveIssues(flip ? song.issues : song.renewed);
        flip = !flip;
        benchmark::DoNotOptimize(rows.summary().errorCount);
    }
    state.SetLabel(std::to_string(song.issues.size()) + " issues");
}
BENCHMARK(BM_IssueListRebuild)->Unit(benchmark::kMillisecond);

void BM_IssueListFilterSwitch(benchmark::State &state)
{
    IssuesSong &song = IssuesSong::shared();
    IssueListModel rows(song.model);
    bool flip = false;
    for (auto _ : state) {
        rows.setFilter(flip ? IssuesFilter::all : IssuesFilter::warning);
        flip = !flip;
        benchmark::DoNotOptimize(rows.rowCount());
    }
}
BENCHMARK(BM_IssueListFilterSwitch)->Unit(benchmark::kMillisecond);

void BM_IssuesWindowRepaint(benchmark::State &state)
{
    IssuesSong &song = IssuesSong::shared();
    IssuesWindowView view(song.model, IssuesTab::issues, {}, {});
    view.resize(560, 460);
    view.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QWidget *viewport = view.issueList()->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        viewport->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(std::to_string(view.issueModel().rowCount()) + " rows");
}
BENCHMARK(BM_IssuesWindowRepaint)->Unit(benchmark::kMillisecond);

// A song before and after its first track's notes were pasted onto
// themselves.
struct PastedSong
{
    explicit PastedSong(int notes)
    {
        VoiceRange::configure(QString(), QString());
        PianoRollViewModel editor(nullptr);
        editor.setDocument(bench::variedSong(notes));
        before = editor.document();
        editor.selectTrack(qsizetype(0));
        editor.selectAllNotes();
        editor.copySelectedNotes();
        editor.setPlayheadTick(0);
        editor.pasteAtPlayhead();
        after = editor.document();
    }
    MusicDocument before;
    MusicDocument after;
};

// The time the calling thread has run, in nanoseconds: a turn's own time,
// whatever else the machine runs meanwhile.
int64_t threadTime()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Serves the window's events as its thread would between inputs, resting
// between turns, until the check asked for has landed and the list is
// whole; the longest turn and the time of all of them.
struct Turns
{
    double longestMs = 0;
    double totalMs = 0;
    void serveUntilWhole(PianoRollViewModel &model, RowListView *list)
    {
        QElapsedTimer ceiling;
        ceiling.start();
        while ((model.backgroundCheckOutstanding() || list->isLayingOut() || ceiling.elapsed() < 20) &&
               ceiling.elapsed() < 60'000) {
            const int64_t start = threadTime();
            QCoreApplication::processEvents();
            const double ms = (threadTime() - start) / 1e6;
            longestMs = std::max(longestMs, ms);
            totalMs += ms;
            QThread::usleep(500);
        }
    }
};

void BM_IssuesWindowTakesAPaste(benchmark::State &state)
{
    const PastedSong song(static_cast<int>(state.range(0)));
    PianoRollViewModel model(nullptr);
    model.setDocument(song.before);
    IssuesWindowView view(model, IssuesTab::issues, {}, {});
    view.resize(560, 460);
    view.show();
    RowListView *list = view.issueList();
    Turns settle;
    settle.serveUntilWhole(model, list);
    Turns worst;
    for (auto _ : state) {
        // The next paste's texts are new to the list again.
        state.PauseTiming();
        model.setDocument(song.before);
        model.refreshNoteIssues();
        list->relayoutRows();
        settle.serveUntilWhole(model, list);
        model.setDocument(song.after);
        state.ResumeTiming();
        // The check the editor asks for after the paste, run in the
        // background and taken in by the window when it lands.
        Turns turns;
        model.requestIssueRefresh();
        turns.serveUntilWhole(model, list);
        worst.longestMs = std::max(worst.longestMs, turns.longestMs);
        worst.totalMs = std::max(worst.totalMs, turns.totalMs);
    }
    state.counters["longest_turn_ms"] = worst.longestMs;
    state.counters["busy_ms"] = worst.totalMs;
    state.SetLabel(std::to_string(view.issueModel().rowCount()) + " rows");
}
BENCHMARK(BM_IssuesWindowTakesAPaste)->Arg(20'000)->Arg(200'000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
