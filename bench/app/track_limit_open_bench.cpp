// Opening a song of as many tracks as a song may have: the song file read
// through the import entry, then the main window's arrangement building a
// row with its card for every track, laid out and painted.
#include "app/app_state.h"
#include "app/ui/piano_roll_window/piano_roll_view.h"
#include "editor/piano_roll_view_model.h"
#include "import/import_limit.h"
#include "import/zip_import.h"
#include "model/song_file.h"
#include "support/bench_editor.h"
#include "support/bench_targets.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

// Times how long a saved song takes to appear: the file is imported, its document is moved into
// the view model, and the open view is laid out and painted. The fixture writes the song once, one
// note to a track, and every iteration reads that same file again. An iteration ends by putting an
// empty document back with the clock stopped, so that each one starts from an empty view.
ORVEL_BENCH_TARGET(openAtTrackLimit, "BM_OpenSongAtTrackLimit/iterations:5",
                   orvel::bench::atMost(1000));

namespace orvel {
namespace {

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct TrackLimitFixture {
    TrackLimitFixture()
    {
        AppStateEnvironment env = bench::quietAppEnvironment(dir);
        state = std::make_unique<AppState>(env);

        MusicDocument song;
        // Drops whatever tracks a new document starts with, so that the loop alone decides the
        // count.
        song.tracks.clear();
        for (int64_t i = 0; i < ImportLimit::maxTracks; ++i) {
            MusicTrack track;
            track.name = QStringLiteral("Track %1").arg(i + 1);
            track.notes = {NoteEvent(i * 480, 480, 60, 100, QStringLiteral("ら"))};
            song.tracks.append(track);
        }
        path = dir.filePath(QStringLiteral("tracks.rkproj"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(SongFile::write(song).bytes);
    }
    // Declared first and so destroyed last: the app state is gone before its directory is removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<AppState> state;
};

void BM_OpenSongAtTrackLimit(benchmark::State &state)
{
    TrackLimitFixture f;
    PianoRollView view(*f.state);
    view.resize(1400, 900);
    view.show();
    settle();
    for (auto _ : state) {
        ScoreImportResult opened = ZipImport::importScore(f.path);
        if (!opened.ok()) {
            state.SkipWithError("the song did not open");
            // SkipWithError does not leave the loop by itself, and the document must not be read
            // after a failed import.
            break;
        }
        f.state->pianoRollVM().setDocument(std::move(*opened.document));
        settle();
        // Renders the whole view at once, so the paint falls inside the timed part.
        view.grab();
        state.PauseTiming();
        f.state->pianoRollVM().setDocument(MusicDocument());
        settle();
        state.ResumeTiming();
    }
    state.SetLabel("1000 tracks");
}
BENCHMARK(BM_OpenSongAtTrackLimit)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace orvel
