// What the autosave store reads at start-up, both JSON: its settings
// (autosave.json: the interval and how many snapshots a song keeps) and the
// sidecar beside each snapshot (label, manual or automatic, notes, title,
// the song's path), through the start-up's purge of old unsaved songs, the
// recovery offer of an unsaved song's folder left by a crash, the list of
// manual snapshots, the history of the open song's own snapshots and the
// clean quit. The input is both files.
#include "fuzz_target.h"

#include "app/autosave/auto_save_manager.h"
#include "model/song_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

using orvel::AutoSaveManager;
using orvel::AutoSaveSettings;
using orvel::AutoSaveSnapshot;

const QString kCrashedFolder = QStringLiteral("session-00000000-0000-4000-8000-000000000000");
const QString kSnapshotName = QStringLiteral("2026-12-24T11-00-00-000.rkproj");
const QDateTime kNow(QDate(2026, 12, 24), QTime(12, 0), Qt::UTC);

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

// A one-note song, so that the snapshot's song always reads and only the
// sidecar decides what is offered.
const QByteArray &snapshotSong()
{
    static const QByteArray bytes = [] {
        orvel::MusicDocument song;
        song.title = QStringLiteral("fuzz");
        orvel::MusicTrack track;
        track.notes = {orvel::NoteEvent(0, 480, 60, 100, QStringLiteral("ら"))};
        song.tracks = {track};
        return orvel::SongFile::write(song).bytes;
    }();
    return bytes;
}

std::string described(const AutoSaveSettings &settings, const AutoSaveSnapshot &snapshot,
                      bool offered)
{
    std::string line = "autosave: every " +
                       std::to_string(AutoSaveSettings::seconds(settings.interval)) + " s, keeps " +
                       std::to_string(settings.maxGenerations) + "; snapshot ";
    if (!snapshot.sidecarRead)
        return line + "without sidecar";
    line += snapshot.manual ? "manual" : "automatic";
    if (snapshot.label)
        line += " \"" + snapshot.label->toStdString() + "\"";
    line +=
        ", " + std::to_string(snapshot.noteCount) + " notes, title " + snapshot.title.toStdString();
    if (snapshot.projectPath)
        line += ", of " + snapshot.projectPath->toStdString();
    return line + (offered ? ", offered" : ", not offered");
}

} // namespace

ORVEL_FUZZ_TARGET(autosave_list)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        return;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString support = folder.path();
    if (!putFile(support + QStringLiteral("/autosave.json"), bytes))
        return;

    AutoSaveManager::Environment environment;
    environment.supportFolder = support;
    environment.now = [] { return kNow; };
    environment.moveToTrash = [](const QString &) { return false; };
    AutoSaveManager manager(environment);
    const AutoSaveSettings &settings = manager.settings();
    ORVEL_FUZZ_CHECK(AutoSaveSettings::allIntervals().contains(settings.interval));
    ORVEL_FUZZ_CHECK(settings.maxGenerations >= AutoSaveSettings::kMinGenerations &&
                     settings.maxGenerations <= AutoSaveSettings::kMaxGenerations);

    const QString crashed = manager.rootFolder() + u'/' + kCrashedFolder;
    const QString snapshotPath = crashed + u'/' + kSnapshotName;
    if (!QDir().mkpath(crashed) || !putFile(snapshotPath, snapshotSong()) ||
        !putFile(snapshotPath + QStringLiteral(".meta"), bytes))
        return;
    const AutoSaveSnapshot snapshot = manager.loadSnapshot(snapshotPath);
    ORVEL_FUZZ_CHECK(snapshot.date == kNow.addSecs(-3600));
    // An hour old, the folder is no unsaved song to purge, whatever its
    // sidecar says.
    manager.purgeSessions(14);
    ORVEL_FUZZ_CHECK(QFileInfo::exists(snapshotPath));
    const QList<AutoSaveSnapshot> offered = manager.recoverableSnapshots(14);
    for (const AutoSaveSnapshot &candidate : offered)
        ORVEL_FUZZ_CHECK(candidate.noteCount >= 1 &&
                         QFileInfo(candidate.path).fileName() == kSnapshotName);
    const QList<AutoSaveSnapshot> manual = manager.unsavedSessionSnapshots();
    for (const AutoSaveSnapshot &candidate : manual)
        ORVEL_FUZZ_CHECK(candidate.manual && QFileInfo(candidate.path).fileName() == kSnapshotName);

    // The same snapshot under the open song's key, as its history lists it.
    const QString current = manager.currentFolder();
    const QString currentPath = current + u'/' + kSnapshotName;
    if (QDir().mkpath(current) && putFile(currentPath, snapshotSong()) &&
        putFile(currentPath + QStringLiteral(".meta"), bytes)) {
        const QList<AutoSaveSnapshot> history = manager.snapshots();
        ORVEL_FUZZ_CHECK(history.size() == 1 && manager.isInCurrentFolder(history.first()));
        ORVEL_FUZZ_CHECK(!orvel::autoSaveDateText(history.first(), kNow).isEmpty());
    }
    // A clean quit clears the open song's folder and leaves the crashed one.
    manager.cleanUpOnQuit(offered);
    ORVEL_FUZZ_CHECK(QFileInfo::exists(snapshotPath));
    ORVEL_FUZZ_OUTCOME(described(settings, snapshot, !offered.isEmpty()));
    QDir(current).removeRecursively();
    QDir(crashed).removeRecursively();
}
