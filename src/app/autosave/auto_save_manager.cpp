/*
 * Keeps timed and manual copies of the open song in one folder per song and decides when each copy
 * is written, compared, pruned or discarded. A snapshot passes through three steps: its inputs are
 * gathered on the main thread, the write runs here or on a pool worker, and the result is applied
 * on the main thread if the song's key is still the same. The write under way is shared between
 * the two threads, and its taken flag decides which of them performs it. Methods that change
 * snapshots or keys first call finishSnapshot(), so they see a settled folder. When an unsaved
 * song gets a file, adoptSessionSnapshots() has to run before setProjectPath(), because it works
 * from the old session key.
 */
#include "app/autosave/auto_save_manager.h"

#include "app/autosave/snapshot_prune.h"
#include "app/autosave/snapshot_write.h"
#include "base/app_language.h"
#include "base/atomic_file.h"
#include "base/bounded_file.h"
#include "base/signal_stack.h"
#include "base/support_folder.h"
#include "import/score_reader_route.h"
#include "model/song_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimeZone>
#include <QUuid>
#include <QtDebug>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace orvel {
namespace {

const QString kSnapshotSuffix = QStringLiteral("rkproj");
// Appended to the whole snapshot name, so a sidecar ends in ".rkproj.meta". Its last suffix is
// "meta", which is how snapshotsIn() passes over it.
const QString kSidecarSuffix = QStringLiteral(".meta");

QString sidecarPath(const QString &snapshotPath)
{
    return AutoSaveManager::sidecarPathOf(snapshotPath);
}

void sortNewestFirst(QList<AutoSaveSnapshot> &snapshots)
{
    std::stable_sort(snapshots.begin(), snapshots.end(),
                     [](const AutoSaveSnapshot &a, const AutoSaveSnapshot &b) {
                         // Dates can tie, for example when two session folders each hold a
                         // snapshot of the same millisecond. The path then settles the order, so
                         // the result does not depend on how the folders were listed.
                         if (a.date != b.date)
                             return a.date > b.date;
                         return a.path > b.path;
                     });
}

} // namespace

QString AutoSaveManager::sidecarPathOf(const QString &snapshotPath)
{
    return snapshotPath + kSidecarSuffix;
}

// Works on the text of the path alone and resolves no symbolic links, so a folder reached through
// a link compares as different from its target. A relative path is taken from the working
// directory.
QString AutoSaveManager::standardised(const QString &path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

AutoSaveManager::Environment AutoSaveManager::Environment::standard()
{
    Environment env;
    env.supportFolder = SupportFolder::path();
    env.now = [] { return QDateTime::currentDateTimeUtc(); };
    env.moveToTrash = [](const QString &path) { return QFile::moveToTrash(path); };
    env.listFolder = listVisible;
    return env;
}

QFileInfoList AutoSaveManager::Environment::listVisible(const QString &folder, QDir::Filters kinds)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    // Hidden entries stay out only because QDir::Hidden is not added here; a caller passing that
    // flag in kinds would get them.
    return dir.entryInfoList(kinds | QDir::NoDotAndDotDot, QDir::Name);
}

QFileInfoList AutoSaveManager::visibleEntries(const QString &folder, QDir::Filters kinds) const
{
    return m_env.listFolder(folder, kinds);
}

AutoSaveManager::AutoSaveManager(Environment environment, QObject *parent)
    : QObject(parent), m_env(std::move(environment))
{
    // An environment may leave these three functions empty, and they are filled in before anything
    // can call them. beforeCommit gets no default and is handed to each write as it is.
    if (!m_env.now)
        m_env.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_env.moveToTrash)
        m_env.moveToTrash = [](const QString &path) { return QFile::moveToTrash(path); };
    if (!m_env.listFolder)
        m_env.listFolder = Environment::listVisible;
    connect(&m_timer, &QTimer::timeout, this, &AutoSaveManager::timerTick);
    loadSettings();
    m_currentProjectPath.reset();
    // Assigned directly rather than through setCurrentKey(), so construction emits no key change.
    m_currentKey = newSessionKey();
    m_runStart = now();
}

AutoSaveManager::~AutoSaveManager()
{
    // exchange(true) returns the old value: false means no worker had begun and this thread now
    // owns the write, true means a worker has it and must be waited for. Either way the file is
    // finished before the manager goes.
    m_timer.stop();
    // Nobody is left to tell; the snapshot is still written whole.
    if (m_write && !m_write->taken.exchange(true))
        m_write->write();
    else if (m_write)
        m_write->waitUntilWritten();
}

QDateTime AutoSaveManager::now() const
{
    // Converted to UTC whatever clock the environment supplies, because file names and comparisons
    // with dates taken from them rely on it.
    return m_env.now().toUTC();
}

QString AutoSaveManager::newSessionKey() const
{
    // A path's key is 40 hexadecimal digits and so can never begin with "session-". That prefix
    // alone therefore tells an unsaved song's folder from a saved song's.
    return QLatin1String(kSessionPrefix) +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// --- Settings ------------------------------------------------------------------

QString AutoSaveManager::settingsPath() const
{
    return m_env.supportFolder + QLatin1Char('/') + QLatin1String(kSettingsFileName);
}

void AutoSaveManager::loadSettings()
{
    // Never a blocking read: a FIFO or a device of that name is refused at once.
    const QString path = settingsPath();
    const BoundedFile::Result read = BoundedFile::read(path, kSettingsFileLimit);
    if (read.ok()) {
        if (const std::optional<AutoSaveSettings> stored = AutoSaveSettings::fromJson(*read.bytes)) {
            // Loading goes through setSettings(), so a readable file is written back at once and
            // the timer starts with the stored interval.
            setSettings(*stored);
            return;
        }
    }
    // Only a path with nothing there is absent; anything else is the
    // user's, left as it is until a change must be saved.
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is missing, so isSymLink() is
    // needed to notice such a link as something already there.
    if (info.exists() || info.isSymLink()) {
        m_settingsUnreadable = true;
        qWarning().noquote() << "[AutoSaveManager] the settings file" << path
                             << "cannot be read; using the defaults";
    }
}

void AutoSaveManager::setSettings(const AutoSaveSettings &settings)
{
    // Compared before the assignment, which would make both sides equal. Saving and restarting
    // happen even when nothing changed; only the signal depends on it.
    const bool changed = !(m_settings == settings);
    m_settings = settings;
    saveSettings();
    restartTimer();
    if (changed)
        Q_EMIT settingsChanged();
}

void AutoSaveManager::saveSettings()
{
    SupportFolder::makePrivate(m_env.supportFolder);
    if (m_settingsUnreadable) {
        QString failure;
        // The flag is cleared only after the old file was moved out of the way. If that fails,
        // nothing is written, and the next save tries again.
        if (!keepFileAside(settingsPath(), kSettingsAsideNames, &failure)) {
            qWarning().noquote() << "[AutoSaveManager] could not write the settings file:" << failure;
            return;
        }
        m_settingsUnreadable = false;
    }
    writeFileAtomically(settingsPath(), m_settings.toJson());
}

void AutoSaveManager::restartTimer()
{
    m_timer.stop();
    const int seconds = AutoSaveSettings::seconds(m_settings.interval);
    // An interval of zero or fewer seconds means no timed snapshots, so the timer stays stopped.
    // Otherwise seconds become milliseconds: 300 gives 300000.
    if (seconds <= 0)
        return;
    m_timer.setInterval(seconds * 1000);
    m_timer.start();
}

// --- Observed setters --------------------------------------------------------------

void AutoSaveManager::setCurrentKey(const QString &key)
{
    if (m_currentKey == key)
        return;
    m_currentKey = key;
    Q_EMIT currentKeyChanged();
}

void AutoSaveManager::setLastSaveDate(const std::optional<QDateTime> &date)
{
    if (m_lastSaveDate == date)
        return;
    m_lastSaveDate = date;
    Q_EMIT lastSaveDateChanged();
}

void AutoSaveManager::setLastSaveError(const std::optional<QString> &error)
{
    if (m_lastSaveError == error)
        return;
    m_lastSaveError = error;
    Q_EMIT lastSaveErrorChanged();
}

// --- Names and folders ---------------------------------------------------------------

QString AutoSaveManager::rootFolder() const
{
    const QString root = m_env.supportFolder + QLatin1Char('/') + QLatin1String(kRootFolderName);
    SupportFolder::makePrivate(m_env.supportFolder);
    SupportFolder::makePrivateFolders(root);
    return root;
}

QString AutoSaveManager::currentFolder() const
{
    // Only the root is created here. The song's own folder comes into being when prepareSnapshot()
    // or adoptSessionSnapshots() needs it, so readers must cope with a missing one.
    return rootFolder() + QLatin1Char('/') + m_currentKey;
}

QString AutoSaveManager::key(const QString &projectPath)
{
    // SHA-256 gives 64 hexadecimal digits, of which the first 40 name the folder. The path is
    // hashed exactly as passed, so two spellings of one file lead to two different folders.
    const QByteArray digest =
        QCryptographicHash::hash(projectPath.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(digest.left(40));
}

QString AutoSaveManager::fileNameForDate(const QDateTime &date)
{
    // Fixed Gregorian calendar and ASCII digits, in UTC: the name sorts and
    // parses the same under every locale and across daylight-saving changes.
    const QDateTime utc = date.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    // Zero padding makes text order equal time order: 5 March 2024, 07:08:09.012 UTC becomes
    // 2024-03-05T07-08-09-012.rkproj.
    return QString::asprintf("%04d-%02d-%02dT%02d-%02d-%02d-%03d.rkproj", d.year(), d.month(),
                             d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

std::optional<QDateTime> AutoSaveManager::dateFromFileName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2})-([0-9]{2})-([0-9]{2})-([0-9]{3})\\.rkproj$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    auto n = [&m](int i) { return m.captured(i).toInt(); };
    const QDate date(n(1), n(2), n(3));
    const QTime time(n(4), n(5), n(6), n(7));
    // The pattern checks only the shape. A name dated 2023-02-30 matches it but is no real day,
    // and is rejected here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QString AutoSaveManager::freshSnapshotPath(const QString &folder) const
{
    // Never earlier than the newest snapshot already there, and never a name
    // already taken: a clock that steps back or two writes in one
    // millisecond still give a new, later name.
    QDateTime stamp = now();
    // With a snapshot at 09.500 seconds and a clock that reads 09.200, the stamp becomes 09.501.
    // Names that carry no date are ignored.
    for (const QFileInfo &entry : visibleEntries(folder, QDir::Files)) {
        if (const std::optional<QDateTime> taken = dateFromFileName(entry.fileName()))
            if (*taken >= stamp)
                stamp = taken->addMSecs(1);
    }
    QString path = folder + QLatin1Char('/') + fileNameForDate(stamp);
    // A sidecar left without its snapshot also blocks the name, since the new snapshot would
    // otherwise be paired with, or write over, another one's description.
    while (QFileInfo::exists(path) || QFileInfo::exists(sidecarPath(path))) {
        stamp = stamp.addMSecs(1);
        path = folder + QLatin1Char('/') + fileNameForDate(stamp);
    }
    return path;
}

// --- Reading ---------------------------------------------------------------------------

AutoSaveSnapshot AutoSaveManager::loadSnapshot(const QString &snapshotPath) const
{
    return loadSnapshot(snapshotPath, now());
}

AutoSaveSnapshot AutoSaveManager::loadSnapshot(const QString &snapshotPath,
                                               const QDateTime &fallbackDate)
{
    AutoSaveSnapshot snapshot;
    snapshot.path = snapshotPath;
    const QFileInfo info(snapshotPath);
    // The name comes first because copying or moving a file can change its modification time but
    // not the date in its name.
    if (const std::optional<QDateTime> named = dateFromFileName(info.fileName()))
        snapshot.date = *named;
    else if (info.lastModified().isValid())
        snapshot.date = info.lastModified().toUTC();
    else
        snapshot.date = fallbackDate;

    // A sidecar holds the song's title, which may be as long as a song file.
    const BoundedFile::Result sidecar =
        BoundedFile::read(sidecarPath(snapshotPath), ScoreReaderRoute::kMaxSongFileSize);
    // A missing or unreadable sidecar is no failure of the snapshot: it is returned with its path
    // and date, and sidecarRead tells callers that the rest is unknown.
    if (!sidecar.ok())
        return snapshot;
    const QJsonDocument document = QJsonDocument::fromJson(*sidecar.bytes);
    if (!document.isObject())
        return snapshot;
    snapshot.sidecarRead = true;
    const QJsonObject o = document.object();
    const QJsonValue label = o.value(QStringLiteral("label"));
    if (label.isString() && !label.toString().isEmpty())
        snapshot.label = label.toString();
    const QJsonValue manual = o.value(QStringLiteral("manual"));
    // Only a JSON true counts as manual; a string or a number such as 1 does not.
    snapshot.manual = manual.isBool() && manual.toBool();
    const QJsonValue notes = o.value(QStringLiteral("noteCount"));
    // toInteger() gives 0 for a number with a fraction, so 12.0 passes as 12 while 12.5 differs
    // from 0 and is skipped.
    if (notes.isDouble() && notes.toDouble() == static_cast<double>(notes.toInteger()))
        snapshot.noteCount = notes.toInteger();
    const QJsonValue title = o.value(QStringLiteral("title"));
    if (title.isString())
        snapshot.title = title.toString();
    const QJsonValue project = o.value(QStringLiteral("projectPath"));
    if (project.isString())
        snapshot.projectPath = project.toString();
    return snapshot;
}

QList<AutoSaveSnapshot> AutoSaveManager::snapshotsIn(
    const QString &folder,
    const std::function<QFileInfoList(const QString &, QDir::Filters)> &listFolder,
    const QDateTime &fallbackDate, QDir::Filters kinds)
{
    QList<AutoSaveSnapshot> result;
    for (const QFileInfo &entry : listFolder(folder, kinds))
        if (entry.suffix() == kSnapshotSuffix)
            result.append(loadSnapshot(entry.absoluteFilePath(), fallbackDate));
    sortNewestFirst(result);
    return result;
}

QList<AutoSaveSnapshot> AutoSaveManager::snapshotsIn(const QString &folder) const
{
    return snapshotsIn(folder, m_env.listFolder, now());
}

QList<AutoSaveSnapshot> AutoSaveManager::setAsideIn(const QString &folder) const
{
    const QString aside = folder + QLatin1Char('/') + QLatin1String(kUnreadableFolderName);
    if (!QFileInfo(aside).isDir())
        return {};
    // QDir::System adds entries such as pipes and broken links, which can also have been set aside
    // under a snapshot's name. The default kinds would hide them from the history.
    QList<AutoSaveSnapshot> result =
        snapshotsIn(aside, m_env.listFolder, now(), QDir::Files | QDir::System);
    for (AutoSaveSnapshot &snapshot : result)
        snapshot.unreadable = true;
    return result;
}

QList<AutoSaveSnapshot> AutoSaveManager::snapshots() const
{
    const QString folder = currentFolder();
    QList<AutoSaveSnapshot> result = snapshotsIn(folder);
    result.append(setAsideIn(folder));
    // Both lists are already sorted, but set-aside snapshots can fall anywhere between the others
    // in time, so the joined list is sorted again.
    sortNewestFirst(result);
    return result;
}

QSet<QString> AutoSaveManager::givenUpNames(const QString &folder)
{
    QSet<QString> names;
    const BoundedFile::Result read = BoundedFile::read(
        folder + QLatin1Char('/') + QLatin1String(kGivenUpFileName), kGivenUpFileLimit);
    if (!read.ok())
        return names;
    // The last newline yields an empty piece, which parses as no date and is dropped along with
    // any line that is not a snapshot name.
    for (const QByteArray &line : read.bytes->split('\n')) {
        const QString name = QString::fromUtf8(line.trimmed());
        if (dateFromFileName(name))
            names.insert(name);
    }
    return names;
}

bool AutoSaveManager::isHeld(const AutoSaveSnapshot &snapshot) const
{
    // Two separate holds: named paths count at any time, while the date rule counts only during
    // the judgement and covers everything older than this run.
    return m_heldPaths.contains(snapshot.path) || (m_judging && snapshot.date < m_runStart);
}

QList<AutoSaveSnapshot> AutoSaveManager::unsavedSessionSnapshots() const
{
    QList<AutoSaveSnapshot> result;
    for (const QFileInfo &entry : visibleEntries(rootFolder(), QDir::Dirs)) {
        const QString name = entry.fileName();
        // Folders of saved songs lack the prefix. The current song is skipped because snapshots()
        // already lists it.
        if (!name.startsWith(QLatin1String(kSessionPrefix)) || name == m_currentKey)
            continue;
        for (const AutoSaveSnapshot &snapshot : snapshotsIn(entry.absoluteFilePath()))
            if (snapshot.manual)
                result.append(snapshot);
    }
    sortNewestFirst(result);
    return result;
}

bool AutoSaveManager::isInCurrentFolder(const AutoSaveSnapshot &snapshot) const
{
    return standardised(snapshot.folderPath()) == standardised(currentFolder());
}

// --- Writing ---------------------------------------------------------------------------

void AutoSaveManager::recordFailure(const QString &shortText, const QString &description,
                                    const QString &shown)
{
    setLastSaveError(shown);
    qWarning().noquote()
        << QStringLiteral("[AutoSaveManager] 自動保存が%1: %2").arg(shortText, description);
}

std::shared_ptr<SnapshotWrite> AutoSaveManager::prepareSnapshot(const MusicDocument &document,
                                                                bool manual,
                                                                const std::optional<QString> &label)
{
    const QString folder = currentFolder();
    // A folder that cannot be made says why itself: the write into it would
    // only find it missing.
    int folderError = 0;
    if (!SupportFolder::makePrivateFolders(folder, &folderError)) {
        const QString why = qt_error_string(folderError);
        recordFailure(QStringLiteral("書き込みに失敗"), why,
                      localizedFormat(QStringLiteral("書き込みに失敗（%@）"), why));
        return nullptr;
    }

    auto write = std::make_shared<SnapshotWrite>();
    // The write gets its own song and key because the user may edit or switch songs while a worker
    // is still encoding.
    write->song = document;
    write->manual = manual;
    write->label = label;
    write->projectPath = m_currentProjectPath;
    write->key = m_currentKey;
    write->beforeCommit = m_env.beforeCommit;
    write->language = AppLanguage::shared().resolved();
    if (!manual) {
        // An unchanged song would otherwise fill the history with copies of
        // itself and push the real earlier states out. A newest snapshot
        // without its sidecar is no whole snapshot: a whole one is written
        // after it.
        const QList<AutoSaveSnapshot> existing = snapshotsIn(folder);
        // The list is newest first, so this finds the latest snapshot not known to be manual. With
        // a manual one at 10:05 and an automatic one at 10:00, the song is compared with the 10:00
        // file.
        const auto newestAutomatic =
            std::find_if(existing.cbegin(), existing.cend(),
                         [](const auto &s) { return !(s.sidecarRead && s.manual); });
        // A snapshot whose work the user let go of is never offered: the
        // song's state, come back, needs one of its own.
        if (newestAutomatic != existing.cend() && newestAutomatic->sidecarRead &&
            !givenUpNames(folder).contains(QFileInfo(newestAutomatic->path).fileName()))
            write->compareWith = newestAutomatic->path;
    }
    // The name is chosen now but the file appears later. It stays free in between because a second
    // snapshot is not prepared until this write has finished.
    write->path = freshSnapshotPath(folder);
    write->sidecarPath = sidecarPath(write->path);
    return write;
}

std::optional<AutoSaveSnapshot>
AutoSaveManager::landSnapshot(const std::shared_ptr<SnapshotWrite> &write)
{
    // A song that took this one's place keeps its own state: what was
    // written stays in the old song's folder, and says nothing of the new.
    if (write->key != m_currentKey)
        return std::nullopt;
    switch (write->result()) {
    case SnapshotWrite::Result::encodeFailed:
        recordFailure(QStringLiteral("符号化に失敗"), write->failure(),
                      localizedFormat(QStringLiteral("符号化に失敗（%@）"), write->failure()));
        return std::nullopt;
    case SnapshotWrite::Result::writeFailed:
        recordFailure(QStringLiteral("書き込みに失敗"), write->failure(),
                      localizedFormat(QStringLiteral("書き込みに失敗（%@）"), write->failure()));
        return std::nullopt;
    // The song already has an equal snapshot, which covers restored work as well as a new one
    // would. The last save date and error stay as they were, and the existing snapshot is
    // returned.
    case SnapshotWrite::Result::unchanged:
        discardCoveredFolder();
        return loadSnapshot(*write->compareWith);
    case SnapshotWrite::Result::written:
        break;
    }
    setLastSaveError(std::nullopt);
    setLastSaveDate(now());
    // A restored folder is the work's only whole copy until this snapshot
    // is whole as well.
    if (write->described())
        discardCoveredFolder();
    // The timer's snapshot pruned on its worker.
    if (!write->manual && !write->prune)
        prune();
    return loadSnapshot(write->path);
}

std::optional<AutoSaveSnapshot> AutoSaveManager::writeSnapshot(const MusicDocument &document,
                                                               bool manual,
                                                               const std::optional<QString> &label)
{
    // The earlier write lands first, so the comparison below and the new name both take it into
    // account.
    finishSnapshot();
    const std::shared_ptr<SnapshotWrite> write = prepareSnapshot(document, manual, label);
    if (!write)
        return std::nullopt;
    // No other thread has seen this write, so claiming it needs no exchange. The flag is set to
    // keep the state consistent for its other readers.
    write->taken = true;
    write->write();
    return landSnapshot(write);
}

void AutoSaveManager::timerTick()
{
    if (!documentProvider || m_write)
        return;
    const std::optional<DocumentState> state = documentProvider();
    if (!state || !state->isDirty)
        return;
    std::shared_ptr<SnapshotWrite> write = prepareSnapshot(state->document, false, std::nullopt);
    if (!write)
        return;
    // Built on the main thread because it reads settings and holds that may change there. The
    // worker prunes from this copy and never reads the manager's members.
    write->prune = prunePlan();
    m_write = write;
    // The manager can be destroyed while the task waits in the pool. The pointer travels through
    // the worker but is looked into only on the main thread.
    const QPointer<AutoSaveManager> self(this);
    QThreadPool::globalInstance()->start([self, write] {
        // If another thread claimed the write first, that thread also finishes it, and the task
        // has nothing to do.
        if (write->taken.exchange(true))
            return;
        SignalStack::ensureForThisThread();
        write->write();
        // The application object receives the call instead of the manager, which may be gone by
        // the time the worker is done. Without an application there is no event loop to deliver
        // the result.
        QObject *mainThread = QCoreApplication::instance();
        if (!mainThread)
            return;
        QMetaObject::invokeMethod(
            mainThread,
            [self, write] {
                // finishSnapshot() may have landed this write while the call was queued. m_write
                // is then empty or holds a later write, and landing again would report the same
                // result twice.
                if (self && self->m_write == write) {
                    // Cleared before landing, because landing can discard snapshots, and that path
                    // calls finishSnapshot(), which would otherwise land this write a second time.
                    self->m_write.reset();
                    self->landSnapshot(write);
                }
            },
            Qt::QueuedConnection);
    });
}

void AutoSaveManager::finishSnapshot()
{
    // Whoever takes the write first does it: here when no worker has
    // begun it, so no snapshot goes with the pool's queue.
    const std::shared_ptr<SnapshotWrite> write = std::exchange(m_write, nullptr);
    if (!write)
        return;
    if (!write->taken.exchange(true))
        write->write();
    else
        write->waitUntilWritten();
    // The worker's queued call may still arrive after this; it finds m_write no longer pointing at
    // this write and does nothing.
    landSnapshot(write);
}

void AutoSaveManager::prune()
{
    // The snapshot under way must be in the folder before counting, or one generation too many
    // would remain.
    finishSnapshot();
    prunePlan().run();
}

SnapshotPrune AutoSaveManager::prunePlan() const
{
    SnapshotPrune plan;
    plan.folder = currentFolder();
    // The setting cannot push the count below the minimum, whatever the settings file says.
    plan.keep = std::max(m_settings.maxGenerations, AutoSaveSettings::kMinGenerations);
    // The hold as it is now: the recovery's answer, landing while the
    // worker prunes, only ever holds fewer.
    plan.heldPaths = m_heldPaths;
    if (m_judging)
        plan.heldBefore = m_runStart;
    plan.fallbackDate = now();
    // The functions are copied into the plan, so it can run on a worker without reaching back into
    // the manager.
    plan.listFolder = m_env.listFolder;
    plan.moveToTrash = m_env.moveToTrash;
    return plan;
}

bool AutoSaveManager::remove(const AutoSaveSnapshot &snapshot)
{
    finishSnapshot();
    // The snapshot goes first, and its sidecar follows only if that worked, so a failure leaves
    // the pair complete. The return value speaks for the snapshot alone; a sidecar that stays
    // behind does not change it.
    if (!m_env.moveToTrash(snapshot.path))
        return false;
    const QString sidecar = sidecarPath(snapshot.path);
    if (QFileInfo::exists(sidecar))
        m_env.moveToTrash(sidecar);
    return true;
}

// --- Keys ----------------------------------------------------------------------------

void AutoSaveManager::setProjectPath(const std::optional<QString> &path)
{
    // The old song's snapshot under way lands in its own folder first.
    finishSnapshot();
    // Runs after the last write has landed, so that snapshot is marked too, and before the key
    // changes.
    settleGivenUp();
    const QString oldKey = m_currentKey;
    if (m_currentProjectPath != path) {
        m_currentProjectPath = path;
        Q_EMIT currentProjectPathChanged();
    }
    // A new unsaved song gets a fresh key even when the previous one was unsaved as well. The old
    // session folder is left in place, and a pending discard lapses because its key is no longer
    // current.
    if (!path) {
        setCurrentKey(newSessionKey());
        m_discardOnceCovered.reset();
        return;
    }
    const QString newKey = key(*path);
    setCurrentKey(newKey);
    // Saving or reopening under the same path keeps the key, so the pending discard stays valid; a
    // different key means another song took its place.
    if (m_discardOnceCovered && m_discardOnceCovered->key != newKey)
        m_discardOnceCovered.reset();
    // Going from a session key to a file discards the session's automatic snapshots, while going
    // from one file to another discards nothing. The key has already changed, so the folder
    // cleared here is no longer the current one.
    if (oldKey.startsWith(QLatin1String(kSessionPrefix)) && oldKey != newKey)
        discardAutomaticSnapshots(rootFolder() + QLatin1Char('/') + oldKey);
}

void AutoSaveManager::adoptSessionSnapshots(const QString &path)
{
    finishSnapshot();
    // The restored work now lives in the song's own file.
    discardCoveredFolder();
    const QString newKey = key(path);
    // The session key must still be current here. Once setProjectPath() has switched to the path's
    // key, this returns and the manual snapshots stay in the session folder.
    if (!m_currentKey.startsWith(QLatin1String(kSessionPrefix)) || newKey == m_currentKey)
        return;
    const QString destination = rootFolder() + QLatin1Char('/') + newKey;
    for (const AutoSaveSnapshot &snapshot : snapshots()) {
        if (!snapshot.manual)
            continue;
        SupportFolder::makePrivateFolders(destination);
        const QString target = destination + QLatin1Char('/') + QFileInfo(snapshot.path).fileName();
        // A file already at the destination is never replaced; the snapshot then stays where it
        // was.
        if (QFileInfo::exists(target))
            continue;
        // The sidecar moves only after its snapshot did. Both keep their base name, so the date in
        // it and the pairing survive the move.
        if (QFile::rename(snapshot.path, target) && QFileInfo::exists(sidecarPath(snapshot.path)))
            QFile::rename(sidecarPath(snapshot.path), sidecarPath(target));
    }
}

void AutoSaveManager::discardFolderOnceCovered(const QString &snapshotPath)
{
    finishSnapshot();
    // Stored with the current key, so it acts only while this song stays open. A later request
    // replaces an earlier one.
    m_discardOnceCovered = CoveredDiscard{snapshotPath, m_currentKey};
}

void AutoSaveManager::discardCoveredFolder()
{
    // The request is emptied before the discard begins, so it runs once even if the discard comes
    // back here.
    if (m_discardOnceCovered && m_discardOnceCovered->key == m_currentKey)
        discardFolder(std::exchange(m_discardOnceCovered, std::nullopt)->snapshotPath);
}

void AutoSaveManager::discardAutomaticSnapshots(const QString &folder)
{
    finishSnapshot();
    if (!QFileInfo(folder).isDir())
        return;
    for (const AutoSaveSnapshot &snapshot : snapshotsIn(folder))
        if (!snapshot.manual)
            remove(snapshot);
    // Snapshots set aside go regardless of their manual flag.
    for (const AutoSaveSnapshot &snapshot : setAsideIn(folder))
        remove(snapshot);
    // rmdir removes only an empty folder, so the part for unreadable snapshots stays if one of
    // them could not be moved to the Trash.
    QDir(folder).rmdir(QLatin1String(kUnreadableFolderName));
    QDir dir(folder);
    if (!dir.exists())
        return;
    // A remaining manual snapshot keeps the folder. When nothing visible is left, the recursive
    // removal also takes hidden entries such as the given-up list, which a plain rmdir would stop
    // at.
    if (visibleEntries(folder, QDir::AllEntries).isEmpty())
        dir.removeRecursively();
}

// --- Work the user let go of ---------------------------------------------------------

void AutoSaveManager::giveUpOnLeaving()
{
    finishSnapshot();
    // Only the folder is remembered, because the song may yet stay open. settleGivenUp() does the
    // marking when the key is about to change.
    m_givenUpFolder = currentFolder();
}

void AutoSaveManager::settleGivenUp()
{
    finishSnapshot();
    if (!m_givenUpFolder)
        return;
    // Emptied before the work, so one answer from the user is acted on once, even if the list
    // cannot be written.
    const QString folder = *std::exchange(m_givenUpFolder, std::nullopt);
    const QSet<QString> before = givenUpNames(folder);
    QStringList names;
    // The list is rebuilt from the snapshots still present, so names of pruned ones drop out.
    // Given one already listed, an automatic one from this run, a manual one and one from an
    // earlier run, only the first two are kept.
    for (const AutoSaveSnapshot &snapshot : snapshotsIn(folder)) {
        const QString name = QFileInfo(snapshot.path).fileName();
        // Only this run's work: what an earlier run left waits for the
        // user's answer to the recovery offer.
        if (before.contains(name) || ((!snapshot.sidecarRead || !snapshot.manual) &&
                                      snapshot.date >= m_runStart && !isHeld(snapshot)))
            names.append(name);
    }
    // With nothing to mark, a list already in the folder is left untouched.
    if (names.isEmpty())
        return;
    QString error;
    // The new list replaces the old one whole, which is why earlier names were carried over above.
    // It holds one name a line, the form givenUpNames() splits.
    if (!writeFileAtomically(folder + QLatin1Char('/') + QLatin1String(kGivenUpFileName),
                             names.join(QLatin1Char('\n')).toUtf8() + '\n', &error)) {
        qWarning().noquote() << QStringLiteral(
                                    "[AutoSaveManager] ⚠ 手放した作業の印を書けませんでした"
                                    "（次の起動で復元に出ることがあります）: %1: %2")
                                    .arg(folder, error);
        return;
    }
    qInfo().noquote() << QStringLiteral(
                             "[AutoSaveManager] 保存しないで手放した曲の自動保存 %1 件は、"
                             "復元に出しません: %2")
                             .arg(names.size())
                             .arg(folder);
}

} // namespace orvel
