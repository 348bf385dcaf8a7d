// Opening a 200,000-note song file through the import dispatcher, next to the
// bare song-file reader on the same bytes: the dispatcher's value report and
// after-import passes should add at most half again.
#include "import/zip_import.h"
#include "model/song_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace orvel;

// Writes one song to a temporary folder on first use and has both benchmarks open that same file
// from disk in every iteration. The folder is a member beside the path because QTemporaryDir
// deletes its directory when destroyed, which would leave the path pointing at nothing.
struct LargeSongFile {
    QTemporaryDir folder;
    QString path;
    QByteArray bytes;

    LargeSongFile()
    {
        MusicDocument song;
        // The document's initial tracks are removed, so the song holds exactly 4 * 50,000 notes.
        song.tracks.clear();
        for (int t = 0; t < 4; ++t) {
            MusicTrack track;
            for (int n = 0; n < 50'000; ++n)
                track.notes.append(NoteEvent(int64_t(n) * 480, 480, 48 + n % 30, 100,
                                             QStringLiteral("ら")));
            song.tracks.append(track);
        }
        song.tempoMap.append(TempoEvent{1920, 140});
        bytes = SongFile::write(song).bytes;
        path = folder.filePath(QStringLiteral("large.rkproj"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The file is closed when the constructor ends, which flushes the last buffered bytes
        // before a benchmark can open the path.
        file.write(bytes);
    }
};

LargeSongFile &largeSong()
{
    // Built on the first call, which each benchmark makes before its loop, so writing the song is
    // never timed.
    static LargeSongFile file;
    return file;
}

void BM_SongFileReaderBare(benchmark::State &state)
{
    const QString path = largeSong().path;
    for (auto _ : state) {
        // Opening and reading stay inside the loop because the dispatcher is given a path.
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        auto result = SongFile::read(file.readAll());
        benchmark::DoNotOptimize(result);
    }
}

void BM_SongFileThroughDispatcher(benchmark::State &state)
{
    const QString path = largeSong().path;
    for (auto _ : state) {
        auto result = ZipImport::importScore(path);
        if (!result.ok())
            state.SkipWithError("the song file did not open");
        benchmark::DoNotOptimize(result);
    }
}

BENCHMARK(BM_SongFileReaderBare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SongFileThroughDispatcher)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
