/*
 * Carries one snapshot through encoding, comparison, atomic write, sidecar and pruning, keeping
 * the outcome in locals on the way. Only at the end are the outcome members filled under m_mutex
 * and the waiters woken. Until then result(), failure() and described() return their initial
 * values, and result() starts as written, so a caller on another thread calls waitUntilWritten()
 * before reading them.
 */
#include "app/autosave/snapshot_write.h"

#include "base/atomic_file.h"
#include "base/bounded_file.h"
#include "model/song_file.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

#include <utility>

namespace orvel {

void SnapshotWrite::write()
{
    const AppLanguage::ThreadLanguage shown(language);
    Result result = Result::written;
    QString failure;
    bool described = false;
    const SongFileWriteResult encoded = SongFile::write(song);
    if (!encoded.ok()) {
        result = Result::encodeFailed;
        failure = encoded.error->description();
    } else if (compareWith) {
        // The size of the new bytes caps this read, since a longer file cannot be equal. A failed
        // read leaves result at written, so the snapshot is saved rather than skipped.
        const BoundedFile::Result previous = BoundedFile::read(*compareWith, encoded.bytes.size());
        if (previous.ok() && *previous.bytes == encoded.bytes)
            result = Result::unchanged;
    }
    if (result == Result::written) {
        if (!writeFileAtomically(path, encoded.bytes, &failure, beforeCommit)) {
            result = Result::writeFailed;
        } else {
            const QJsonObject meta{
                {QStringLiteral("label"), label ? QJsonValue(*label) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("manual"), manual},
                {QStringLiteral("noteCount"), static_cast<qint64>(song.noteCount())},
                {QStringLiteral("title"), song.title},
                {QStringLiteral("projectPath"),
                 projectPath ? QJsonValue(*projectPath) : QJsonValue(QJsonValue::Null)},
            };
            QString sidecarError;
            // A sidecar failure leaves result at written and is logged; only described tells it
            // apart.
            described = writeFileAtomically(
                sidecarPath, QJsonDocument(meta).toJson(QJsonDocument::Compact), &sidecarError);
            if (!described)
                qWarning().noquote() << "[AutoSaveManager] the description of" << path
                                     << "could not be written:" << sidecarError;
        }
    }
    // An unchanged or failed snapshot skips the pruning, so old ones make way only once a new one
    // is on disk.
    if (result == Result::written && prune)
        prune->run();
    // The copy's lists go here, not on the main thread.
    song = MusicDocument();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_result = result;
        m_failure = std::move(failure);
        m_described = described;
        m_finished = true;
    }
    m_written.notify_all();
}

void SnapshotWrite::waitUntilWritten()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate makes this return at once when the write has already finished, and guards
    // against spurious wakeups.
    m_written.wait(lock, [this] { return m_finished; });
}

SnapshotWrite::Result SnapshotWrite::result() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

QString SnapshotWrite::failure() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}

bool SnapshotWrite::described() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_described;
}

} // namespace orvel
