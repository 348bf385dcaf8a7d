// The start-up's recovery offer over 14 days of unsaved work: one folder per
// song, each with the 50 automatic snapshots a folder keeps, and the song of
// the snapshot offered read to judge that it restores. With the newest
// snapshot of every folder cut short, the one before it is read as well.
// The snapshots of a folder are links to one file, so the bench holds the
// store's layout without its size on disk.
#include "app/autosave/auto_save_manager.h"
#include "model/song_file.h"
#include "support/bench_songs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <unistd.h>

namespace orvel {
namespace {

constexpr int kFolders = 42; // three songs a day left unsaved for 14 days
constexpr int kGenerations = 50;

const QDateTime kNow(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Folder `index`, its newest snapshot 8 hours later than the next folder's,
// the snapshots of one folder a minute apart; the newest one of `cut`'s
// bytes when they are given, the others links to `song`.
bool leaveFolder(const QString &root, int index, const QString &song, const QByteArray &cut,
                 int notes)
{
    const QString folder = QStringLiteral("%1/session-%2").arg(root).arg(index);
    if (!QDir().mkpath(folder))
        return false;
    const QDateTime newest = kNow.addSecs(-3600 * (index * 8));
    for (int g = 0; g < kGenerations; ++g) {
        const QString path =
            folder + QLatin1Char('/') + AutoSaveManager::fileNameForDate(newest.addSecs(-60 * g));
        const bool made = g == 0 && !cut.isEmpty()
                              ? writeBytes(path, cut)
                              : ::link(QFile::encodeName(song).constData(),
                                       QFile::encodeName(path).constData()) == 0;
        const QByteArray meta = QStringLiteral(R"({"label":null,"manual":false,"noteCount":%1,)"
                                               R"("title":"t","projectPath":null})")
                                    .arg(notes)
                                    .toUtf8();
        if (!made || !writeBytes(path + QStringLiteral(".meta"), meta))
            return false;
    }
    return true;
}

void BM_RecoveryOffer(benchmark::State &state)
{
    const int notes = int(state.range(0));
    const bool newestCut = state.range(1) != 0;
    QTemporaryDir dir;
    const QByteArray bytes = SongFile::write(bench::variedSong(notes)).bytes;
    const QString song = dir.filePath(QStringLiteral("song.rkproj"));
    const QString root = dir.filePath(QStringLiteral("support/AutoSaves"));
    bool made = writeBytes(song, bytes);
    for (int i = 0; made && i < kFolders; ++i)
        made = leaveFolder(root, i, song, newestCut ? bytes.left(bytes.size() / 2) : QByteArray(),
                           notes);
    if (!made) {
        state.SkipWithError("the snapshots were not written");
        return;
    }
    AutoSaveManager::Environment env = AutoSaveManager::Environment::standard();
    env.supportFolder = dir.filePath(QStringLiteral("support"));
    env.now = [] { return kNow; };
    AutoSaveManager manager(env);
    for (auto _ : state) {
        const QList<AutoSaveSnapshot> offered = manager.recoverableSnapshots(14);
        if (offered.size() != kFolders)
            state.SkipWithError("not every folder was offered");
        benchmark::DoNotOptimize(offered);
    }
    state.counters["song_bytes"] = double(bytes.size());
}
BENCHMARK(BM_RecoveryOffer)
    ->ArgsProduct({{2'400, 20'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
} // namespace orvel
