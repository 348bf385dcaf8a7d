// A note moved on a 16-track song of 200,000 notes while the editor's live
// check follows the song, as the piano roll's drag writes it, with the
// piano roll's canvas shown and the issues window's list open over the
// song's issues, as a user has them: the main thread's busy time from the
// move until the check's new issues and note marks are applied, the list
// and the canvas have followed, and nothing is left to do. The check of so
// long a song runs in the background; the main thread's own CPU time is
// what is counted, so its idle wait for that check is not. The canvas's
// share of a drag event is BM_CanvasMoveDragEvent's. The benchmark's own
// time per move is the wall time until the new issues are shown.
#include "editor/live_check/issue_list_model.h"
#include "editor/live_check/live_validation.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"
#include "validation/voice_range.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

ORVEL_BENCH_TARGET(noteMoveBusy, "editor/note_move_main_thread_busy_median", orvel::bench::atMost(16));

namespace orvel {
namespace {

double mainThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Turns the event loop, sleeping while there is nothing to do, until the
// model has applied a check of the song as it is.
void waitForCurrentIssues(PianoRollViewModel &model, const LiveValidation &live, int &checks, int before)
{
    QEventLoop loop;
    while (checks == before || !model.liveIssuesAreCurrent() || live.isPending())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    loop.processEvents(); // what the result left queued: the canvas's repaint among it
}

void BM_NoteMoveLiveCheck(benchmark::State &state)
{
    VoiceRange::configure(QString(), QString());
    PianoRollViewModel model(nullptr);
    model.setDocument(bench::variedSong(200'000));
    PianoRollCanvasHost canvas(model);
    canvas.resize(1600, 900);
    canvas.show();
    IssueListModel issueList(model);
    int checks = 0;
    QObject::connect(&model, &PianoRollViewModel::liveIssuesChecked, [&checks] { ++checks; });
    LiveValidation live(model);
    waitForCurrentIssues(model, live, checks, 0);

    const NoteEvent grabbed = model.document().tracks[0].notes[6'000];
    // The note dragged is in view.
    model.setPendingScrollToNoteID(grabbed.id);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    std::vector<double> busy;
    int step = 0;
    for (auto _ : state) {
        // Each move lands on another grid cell and row, so each one writes.
        NoteEvent moved = grabbed;
        moved.tick += 120 * (step % 4 + 1);
        moved.pitch += step % 3;
        ++step;
        const int before = checks;
        const double start = mainThreadCpuMs();
        model.updateNotes(0, {moved});
        waitForCurrentIssues(model, live, checks, before);
        busy.push_back(mainThreadCpuMs() - start);
    }
    std::sort(busy.begin(), busy.end());
    if (!busy.empty()) {
        bench::printFigure("editor/note_move_main_thread_busy_median", busy[busy.size() / 2], "ms");
        bench::printFigure("editor/note_move_main_thread_busy_max", busy.back(), "ms");
    }
    state.SetLabel("16 tracks, 200000 notes, " + std::to_string(issueList.issues().size())
                   + " issues listed; time: until the new issues are shown");
}
BENCHMARK(BM_NoteMoveLiveCheck)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
