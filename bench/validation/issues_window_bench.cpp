// The issues window over the live issues of a 16-track song of 200,000
// notes: the issue list model rebuilt with its counts and filtered rows when
// the live issues change, a switch of the severity filter, and one repaint
// of a window full of rows.
#include "editor/live_check/issue_list_model.h"
#include "editor/piano_roll_view_model.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"
#include "validation/ui/issues_window_view.h"
#include "validation/ui/row_list_view.h"
#include "validation/voice_range.h"

#include <QCoreApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

ORVEL_BENCH_TARGET(issuesRebuild, "BM_IssueListRebuild", orvel::bench::atMost(20));
ORVEL_BENCH_TARGET(issuesFilter, "BM_IssueListFilterSwitch", orvel::bench::atMost(20));
ORVEL_BENCH_TARGET(issuesRepaint, "BM_IssuesWindowRepaint", orvel::bench::atMost(8));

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

} // namespace
} // namespace orvel
