// The two ends of a run for the autosave store: the start-up purge of old
// unsaved songs and the recovery offer, and the clean-up at a clean quit.
#include "app/autosave/auto_save_manager.h"
#include "base/app_language.h"
#include "base/bounded_file.h"
#include "import/score_reader_route.h"
#include "model/song_file.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>

namespace orvel {
namespace {

// The song a recovery candidate holds, read as its restore will read it:
// bounded, so a FIFO or a device in its place is refused unread. None when
// it holds no song, with why in the log's words.
std::optional<MusicDocument> recoveryCandidateSong(const QString &path, QString *why)
{
    const BoundedFile::Result bytes = BoundedFile::read(path, ScoreReaderRoute::kMaxSongFileSize);
    if (!bytes.ok()) {
        *why = bytes.refusalWords();
        return std::nullopt;
    }
    SongFileReadResult song = SongFile::read(*bytes.bytes);
    if (!song.ok()) {
        *why = song.error ? song.error->description() : QString();
        return std::nullopt;
    }
    return std::move(song.document);
}

} // namespace

void AutoSaveManager::purgeSessions(int olderThanDays)
{
    const QDateTime cutoff = now().addSecs(-static_cast<qint64>(olderThanDays) * 86'400);
    for (const QFileInfo &entry : visibleEntries(rootFolder(), QDir::Dirs)) {
        const QString name = entry.fileName();
        if (!name.startsWith(QLatin1String(kSessionPrefix)) || name == m_currentKey)
            continue;
        const QString folder = entry.absoluteFilePath();
        const QList<AutoSaveSnapshot> found = snapshotsIn(folder);
        if (found.isEmpty()) {
            QDir(folder).removeRecursively();
            continue;
        }
        // snapshotsIn sorts newest first.
        if (found.first().date < cutoff)
            discardAutomaticSnapshots(folder);
    }
}

QList<AutoSaveSnapshot> AutoSaveManager::recoverableSnapshots(int withinDays) const
{
    const QDateTime cutoff = now().addSecs(-static_cast<qint64>(withinDays) * 86'400);
    QList<AutoSaveSnapshot> result;
    for (const QFileInfo &entry : visibleEntries(rootFolder(), QDir::Dirs)) {
        const QString name = entry.fileName();
        if (name == m_currentKey)
            continue;
        const QList<AutoSaveSnapshot> found = snapshotsIn(entry.absoluteFilePath());
        // Newest first: a folder whose newest snapshot is too old has no
        // candidate, and its songs need not be read.
        if (found.isEmpty() || found.first().date < cutoff)
            continue;
        const std::optional<AutoSaveSnapshot> candidate = recoveryCandidate(found, name);
        if (!candidate || candidate->date < cutoff || candidate->noteCount < 1 ||
            !isRecoverable(*candidate, name))
            continue;
        result.append(*candidate);
    }
    std::stable_sort(
        result.begin(), result.end(),
        [](const AutoSaveSnapshot &a, const AutoSaveSnapshot &b) { return a.date > b.date; });
    return result;
}

std::optional<AutoSaveSnapshot>
AutoSaveManager::recoveryCandidate(const QList<AutoSaveSnapshot> &found,
                                   const QString &folderName) const
{
    // The offer is the newest automatic snapshot whose song reads: one left
    // empty or cut short by a crash, or something else in its place, would
    // fail its restore and hide the good work before it. A crash between a
    // snapshot and its sidecar, or a sidecar that could not be written,
    // leaves a snapshot undescribed: the song it holds describes it.
    for (const AutoSaveSnapshot &snapshot : found) {
        if (snapshot.sidecarRead && snapshot.manual)
            continue;
        QString why;
        const std::optional<MusicDocument> song = recoveryCandidateSong(snapshot.path, &why);
        if (!song) {
            qWarning().noquote() << QStringLiteral("[AutoSaveManager] ⚠ 読めないスナップショットは"
                                                   "復元に出しません: %1（%2）")
                                        .arg(snapshot.path, why);
            continue;
        }
        if (snapshot.sidecarRead)
            return snapshot;
        AutoSaveSnapshot described = snapshot;
        described.title = song->title;
        described.noteCount = song->noteCount();
        // A saved song's folder is named after its path, which any of its
        // sidecars holds.
        if (!folderName.startsWith(QLatin1String(kSessionPrefix))) {
            const auto named =
                std::find_if(found.cbegin(), found.cend(), [&](const AutoSaveSnapshot &s) {
                    return s.projectPath && key(*s.projectPath) == folderName;
                });
            if (named != found.cend())
                described.projectPath = named->projectPath;
        }
        return described;
    }
    return std::nullopt;
}

bool AutoSaveManager::isRecoverable(const AutoSaveSnapshot &snapshot,
                                    const QString &folderName) const
{
    if (folderName.startsWith(QLatin1String(kSessionPrefix)))
        return true;
    // A snapshot that says it belongs to no file is no saved song's work;
    // one that says nothing may be, and its file cannot be found.
    if (!snapshot.projectPath)
        return !snapshot.sidecarRead;
    const QFileInfo song(*snapshot.projectPath);
    if (!song.exists())
        return true;
    const QDateTime modified = song.lastModified();
    if (!modified.isValid())
        return true;
    // Offered only when the song was not saved after the snapshot was taken.
    return snapshot.date > modified.toUTC();
}

void AutoSaveManager::discardFolder(const QString &snapshotPath)
{
    const QString folder = standardised(QFileInfo(snapshotPath).absolutePath());
    const QString root = standardised(rootFolder());
    if (folder == root || !folder.startsWith(root + QLatin1Char('/')))
        return;
    discardAutomaticSnapshots(folder);
}

void AutoSaveManager::cleanUpOnQuit(const QList<AutoSaveSnapshot> &offered)
{
    if (m_currentKey.isEmpty())
        return;
    // A song reopened from the recovery offer and left clean still has its
    // unsaved work from the crash here: kept for the next start's offer.
    const QString current = standardised(currentFolder());
    if (std::any_of(offered.cbegin(), offered.cend(),
                    [&](const AutoSaveSnapshot &s) { return standardised(s.folderPath()) == current; }))
        return;
    bool anyManual = false;
    for (const AutoSaveSnapshot &snapshot : snapshots()) {
        if (snapshot.manual)
            anyManual = true;
        else
            remove(snapshot);
    }
    if (!anyManual)
        QDir(currentFolder()).removeRecursively();
}

QString autoSaveDateText(const AutoSaveSnapshot &snapshot, const QDateTime &now)
{
    const qint64 seconds = std::max<qint64>(0, snapshot.date.secsTo(now));
    struct Unit {
        qint64 seconds;
        const char *one;
        const char *many;
    };
    static constexpr Unit units[] = {
        {86'400 * 365, "1 年前", "%d 年前"},   {86'400 * 30, "1 か月前", "%d か月前"},
        {86'400 * 7, "1 週間前", "%d 週間前"}, {86'400, "1 日前", "%d 日前"},
        {3'600, "1 時間前", "%d 時間前"},      {60, "1 分前", "%d 分前"},
    };
    for (const Unit &unit : units) {
        const qint64 count = seconds / unit.seconds;
        if (count == 1)
            return AppLanguage::shared().localized(QString::fromUtf8(unit.one));
        if (count > 1)
            return AppLanguage::shared().localizedFormat(QString::fromUtf8(unit.many),
                                                         {FormatArg(count)});
    }
    if (seconds == 1)
        return AppLanguage::shared().localized(QStringLiteral("1 秒前"));
    return AppLanguage::shared().localizedFormat(QStringLiteral("%d 秒前"), {FormatArg(seconds)});
}

} // namespace orvel
