// What an audition run sang, into the cache. The singer's output is outside
// input: the WAV is judged as every take is, its bytes are read through the
// same door within a bound, and all of it happens off the main thread, so a
// FIFO, a device or a runaway file left by the run costs the window nothing.
#include "synthesis/audition_store.h"

#include "audio/audio_file_opener.h"
#include "audio/take_file_check.h"
#include "base/app_language.h"
#include "base/atomic_file.h"
#include "base/bounded_file.h"
#include "base/localized_text.h"
#include "base/replaceable_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace orvel {
namespace {

const char16_t *const kAuditionComponent = u"AuditionStore";

// The WAV the run sang: the newest ".wav" of the folder (ties: the first
// listed). Whatever holds such a name is a candidate, a FIFO, a device or a
// folder too, so that the take check names what is wrong with it rather
// than the audition counting as one that made no sound.
std::optional<QString> newestWAV(const QString &folder)
{
    std::optional<QString> chosen;
    QDateTime newest;
    const QDir::Filters everything = QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(everything, QDir::Name)) {
        if (!entry.fileName().endsWith(QLatin1String(".wav")))
            continue;
        const QDateTime modified = entry.lastModified();
        if (!chosen || (modified.isValid() && (!newest.isValid() || modified > newest))) {
            chosen = entry.absoluteFilePath();
            newest = modified;
        }
    }
    return chosen;
}

} // namespace

AuditionStore::State AuditionStore::storeSung(const QString &runFolder, const QString &cache)
{
    const std::optional<QString> sung = newestWAV(runFolder);
    if (!sung)
        return State::failed(text("試聴の音が出来ませんでした"));
    std::optional<QString> problem = TakeFileCheck::problem(*sung, kAuditionComponent);
    std::optional<QByteArray> bytes;
    if (!problem) {
        QString reason;
        bytes = readSung(*sung, &reason);
        if (!bytes)
            problem = reason;
    }
    if (problem) {
        qWarning().noquote() << QStringLiteral("[AuditionStore] ⚠ 試聴の WAV（%1）を使えません: %2")
                                    .arg(*sung, *problem);
        return State::failed(
            localizedFormat(QStringLiteral("試聴の音を使えませんでした（%@）"), *problem));
    }
    // Untrimmed, but still whole: a cut-off copy must never count as ready.
    const std::optional<QByteArray> trimmed = trimmedSilence(*bytes);
    QString reason;
    if (cache.isEmpty() || !writeCache(cache, trimmed ? *trimmed : *bytes, &reason) ||
        !QFileInfo(cache).isFile()) {
        qWarning().noquote() << QStringLiteral(
                                    "[AuditionStore] ⚠ 試聴の音を保存できませんでした: %1: %2")
                                    .arg(cache, reason);
        return State::failed(
            reason.isEmpty()
                ? text("試聴の音を保存できませんでした")
                : localizedFormat(QStringLiteral("試聴の音を保存できませんでした（%@）"), reason));
    }
    return State::ready(cache);
}

std::optional<QByteArray> AuditionStore::readSung(const QString &path, QString *reason)
{
    AudioFileOpener::Failure failure;
    const ReadOnlyFile file = AudioFileOpener::openBytes(path, kAuditionComponent, &failure);
    if (!file.isOpen()) {
        *reason = failure.description();
        return std::nullopt;
    }
    BoundedFile::Result read = BoundedFile::readOpened(file, kMaxSungBytes);
    if (!read.ok()) {
        *reason = AppLanguage::shared().localized(read.refusalWords());
        return std::nullopt;
    }
    return std::move(read.bytes);
}

bool AuditionStore::writeCache(const QString &path, const QByteArray &bytes, QString *reason)
{
    // Judged before the old file goes: a FIFO, a device, a socket or a
    // folder there is left as it is rather than removed and replaced.
    if (!ReplaceableFile::check(path, reason))
        return false;
    // The old file goes first, so a write that fails leaves no audition that
    // would count as ready; the new one is written whole or not at all.
    QFile::remove(path);
    return writeFileAtomically(path, bytes, reason);
}

} // namespace orvel
