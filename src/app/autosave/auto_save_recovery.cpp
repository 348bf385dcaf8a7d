// The two ends of a run for the autosave store: the start-up purge of old
// unsaved songs, the recovery offer with what it holds and sets aside, and
// the clean-up at a clean quit.
#include "app/autosave/auto_save_manager.h"
#include "base/app_language.h"
#include "base/support_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <cstdio>

namespace orvel {

void AutoSaveManager::purgeSessions(int olderThanDays)
{
    const QDateTime cutoff = now().addSecs(-static_cast<qint64>(olderThanDays) * 86'400);
    for (const QFileInfo &entry : visibleEntries(rootFolder(), QDir::Dirs)) {
        const QString name = entry.fileName();
        if (!name.startsWith(QLatin1String(kSessionPrefix)) || name == m_currentKey)
            continue;
        const QString folder = entry.absoluteFilePath();
        // Snapshots set aside as unreadable count as the folder's own: they
        // go when it is purged, and keep it while they are recent.
        QList<AutoSaveSnapshot> found = snapshotsIn(folder);
        found.append(setAsideIn(folder));
        std::sort(
            found.begin(), found.end(),
            [](const AutoSaveSnapshot &a, const AutoSaveSnapshot &b) { return a.date > b.date; });
        if (found.isEmpty()) {
            QDir(folder).removeRecursively();
            continue;
        }
        if (found.first().date < cutoff)
            discardAutomaticSnapshots(folder);
    }
}

RecoveryJudgement::Question AutoSaveManager::recoveryQuestion(int withinDays) const
{
    RecoveryJudgement::Question question;
    question.root = rootFolder();
    question.currentKey = m_currentKey;
    question.now = now();
    question.cutoff = question.now.addSecs(-static_cast<qint64>(withinDays) * 86'400);
    question.listFolder = m_env.listFolder;
    return question;
}

QList<AutoSaveSnapshot> AutoSaveManager::recoverableSnapshots(int withinDays) const
{
    const RecoveryJudgement judgement = RecoveryJudgement::judge(recoveryQuestion(withinDays));
    for (const RecoveryJudgement::Unreadable &passed : judgement.unreadable)
        qWarning().noquote() << QStringLiteral("[AutoSaveManager] ⚠ 読めないスナップショットは"
                                               "復元に出しません: %1（%2）")
                                    .arg(passed.snapshot.path, passed.why);
    return judgement.offers;
}

void AutoSaveManager::setAside(const QList<RecoveryJudgement::Unreadable> &unreadable)
{
    for (const RecoveryJudgement::Unreadable &passed : unreadable) {
        const QFileInfo snapshot(passed.snapshot.path);
        if (!snapshot.exists() && !snapshot.isSymLink())
            continue;
        const QString aside =
            snapshot.absolutePath() + QLatin1Char('/') + QLatin1String(kUnreadableFolderName);
        SupportFolder::makePrivateFolders(aside);
        const QString target = aside + QLatin1Char('/') + snapshot.fileName();
        // A rename, never a copy: what lies there may be a FIFO or a link to
        // one, and is never opened.
        if (QFileInfo::exists(target) ||
            std::rename(QFile::encodeName(snapshot.filePath()).constData(),
                        QFile::encodeName(target).constData()) != 0) {
            qWarning().noquote() << QStringLiteral("[AutoSaveManager] ⚠ 読めないスナップショットを"
                                                   "脇へ移せませんでした: %1（%2）")
                                        .arg(snapshot.filePath(), passed.why);
            continue;
        }
        const QString sidecar = snapshot.filePath() + QStringLiteral(".meta");
        const QFileInfo sidecarInfo(sidecar);
        if (sidecarInfo.exists() || sidecarInfo.isSymLink())
            std::rename(QFile::encodeName(sidecar).constData(),
                        QFile::encodeName(target + QStringLiteral(".meta")).constData());
        qWarning().noquote() << QStringLiteral(
                                    "[AutoSaveManager] ⚠ 読めないスナップショットは復元に出さず、"
                                    "脇へ移しました: %1（%2）")
                                    .arg(snapshot.filePath(), passed.why);
    }
}

void AutoSaveManager::holdForJudgement()
{
    // A pruning under way decided its hold before this one.
    finishSnapshot();
    m_judging = true;
}

void AutoSaveManager::holdOffered(const QList<AutoSaveSnapshot> &offered)
{
    m_judging = false;
    m_heldPaths.clear();
    for (const AutoSaveSnapshot &snapshot : offered)
        m_heldPaths.insert(snapshot.path);
}

bool AutoSaveManager::isRecoverable(const AutoSaveSnapshot &snapshot, const QString &folderName)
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
    // A snapshot under way is whole before the quit judges the folder.
    finishSnapshot();
    if (m_currentKey.isEmpty())
        return;
    // A song reopened from the recovery offer and left clean still has its
    // unsaved work from the crash here: kept for the next start's offer.
    const QString current = standardised(currentFolder());
    if (std::any_of(offered.cbegin(), offered.cend(),
                    [&](const AutoSaveSnapshot &s) { return standardised(s.folderPath()) == current; }))
        return;
    bool anyKept = false;
    for (const AutoSaveSnapshot &snapshot : snapshots()) {
        if (snapshot.manual || isHeld(snapshot))
            anyKept = true;
        else
            remove(snapshot);
    }
    if (!anyKept)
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
