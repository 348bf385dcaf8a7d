/*
 * Keeps a list of folders in a JSON file, with a set of the same paths in memory that spares
 * repeated writes. One mutex covers each read, change and write as a whole, so threads of this
 * process cannot lose each other's entries. record() answers from the set when it can, while
 * listed() and forget() go to the file. The set counts only while its loaded flag is true; a new
 * list file or a rewrite by forget() clears both, and the next record() loads them again.
 */
#include "base/staging_folders.h"

#include "base/atomic_file.h"
#include "base/bounded_file.h"
#include "base/support_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QtDebug>

namespace orvel {
namespace {

// Far more folders than a user exports to; the start trims the list anyway.
constexpr int64_t kMaxListBytes = int64_t(1) << 20;

const QString kFoldersKey = QStringLiteral("folders");

struct ListState {
    QMutex mutex;
    QString file; // empty: the support folder's
    // The folders known to be listed in `file`, so that a folder staged in
    // again and again costs one write.
    QSet<QString> known;
    bool knownLoaded = false;
};

ListState &listState()
{
    static ListState state;
    return state;
}

// Call with the mutex held. listFile() takes the mutex itself, and a QMutex is not recursive, so
// calling that under the lock would deadlock.
QString currentFile(const ListState &state)
{
    return state.file.isEmpty() ? SupportFolder::file(QLatin1String(StagingFolders::kListName))
                                : state.file;
}

QString cleanFolder(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    // One spelling per folder, so that comparing text is enough: "/a/b/../c/" becomes "/a/c".
    // Links are not resolved, so a folder reached through one is a separate entry.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QStringList readList(const QString &file)
{
    const BoundedFile::Result read = BoundedFile::read(file, kMaxListBytes);
    if (!read.ok())
        return {};
    const QJsonArray entries =
        QJsonDocument::fromJson(*read.bytes).object().value(kFoldersKey).toArray();
    QStringList folders;
    for (const QJsonValue &entry : entries) {
        // An entry that is no string comes out empty and fails the absolute path test.
        const QString folder = entry.toString();
        // Only what record() writes: absolute, clean paths.
        if (QDir::isAbsolutePath(folder) && folder == QDir::cleanPath(folder) &&
            !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

bool writeList(const QString &file, const QStringList &folders)
{
    QString error;
    if (!SupportFolder::makePrivateFolders(QFileInfo(file).path()) ||
        !writeFileAtomically(
            file,
            QJsonDocument(QJsonObject{{kFoldersKey, QJsonArray::fromStringList(folders)}}).toJson(),
            &error)) {
        qWarning().noquote() << QStringLiteral(
                                    "[StagingFolders] ⚠ the list of work folders could not be "
                                    "written (%1): %2")
                                    .arg(file, error);
        return false;
    }
    return true;
}

} // namespace

void StagingFolders::setListFile(const QString &path)
{
    ListState &state = listState();
    const QMutexLocker lock(&state.mutex);
    // The same path again keeps the loaded set.
    if (state.file == path)
        return;
    state.file = path;
    state.known.clear();
    state.knownLoaded = false;
}

QString StagingFolders::listFile()
{
    ListState &state = listState();
    const QMutexLocker lock(&state.mutex);
    return currentFile(state);
}

bool StagingFolders::record(const QString &folder)
{
    const QString clean = cleanFolder(folder);
    if (clean.isEmpty())
        return false;
    ListState &state = listState();
    const QMutexLocker lock(&state.mutex);
    const QString file = currentFile(state);
    if (!state.knownLoaded) {
        const QStringList listed = readList(file);
        state.known = QSet<QString>(listed.cbegin(), listed.cend());
        state.knownLoaded = true;
    }
    if (state.known.contains(clean))
        return true;
    // Read again rather than taken from the set, so that entries that reached the file since the
    // set was loaded are kept.
    QStringList folders = readList(file);
    if (!folders.contains(clean))
        folders.append(clean);
    // On failure the set stays without the folder, so the next call for it tries the write again.
    if (!writeList(file, folders))
        return false;
    state.known = QSet<QString>(folders.cbegin(), folders.cend());
    return true;
}

QStringList StagingFolders::listed()
{
    ListState &state = listState();
    const QMutexLocker lock(&state.mutex);
    return readList(currentFile(state));
}

bool StagingFolders::forget(const QStringList &folders)
{
    if (folders.isEmpty())
        return true;
    ListState &state = listState();
    const QMutexLocker lock(&state.mutex);
    const QString file = currentFile(state);
    const QStringList before = readList(file);
    QStringList kept;
    // Compared as plain text, without cleaning: pass the paths as listed() gives them.
    for (const QString &folder : before)
        if (!folders.contains(folder))
            kept.append(folder);
    // Nothing was taken off, so the file needs no write and the set stays valid.
    if (kept.size() == before.size())
        return true;
    const bool written = writeList(file, kept);
    // Whatever the list now says is what the next record compares with.
    state.known.clear();
    state.knownLoaded = false;
    return written;
}

} // namespace orvel
