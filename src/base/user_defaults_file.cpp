#include "base/user_defaults_file.h"

#include "base/atomic_file.h"
#include "base/bounded_file.h"
#include "base/publishing_settings.h"
#include "base/replaceable_file.h"
#include "base/settings_file_write.h"
#include "base/support_folder.h"
#include "base/user_defaults_notice_board.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

namespace orvel {

namespace {

bool nothingAt(const QString &path)
{
    return ReplaceableFile::at(path) == ReplaceableFile::Kind::Nothing;
}

// The log's words for what the bounded read refused at `path`.
QString refusedEntryText(const QString &path, const BoundedFile::Result &read)
{
    switch (read.refusal) {
    case BoundedFile::Refusal::TooLarge:
        return QStringLiteral("larger than %1 bytes").arg(UserDefaultsFile::kMaxBytes);
    case BoundedFile::Refusal::Unreadable:
        return QStringLiteral("unreadable (%1)").arg(read.reason);
    case BoundedFile::Refusal::NotRegularFile:
        break;
    }
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0)
        return QStringLiteral("not a regular file");
    if (!S_ISLNK(entry.st_mode))
        return ReplaceableFile::kindWords(entry.st_mode);
    struct stat target {};
    return ::stat(name.constData(), &target) == 0
               ? QStringLiteral("a link to %1").arg(ReplaceableFile::kindWords(target.st_mode))
               : QStringLiteral("a link");
}

std::optional<QVariant> valueIn(const QMap<QString, QVariant> &keys, const QString &key)
{
    const auto found = keys.constFind(key);
    if (found == keys.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace

UserDefaultsFile::UserDefaultsFile(QString path, QString copyPath, Steps steps)
    : m_path(std::move(path)), m_copyPath(std::move(copyPath)), m_steps(std::move(steps))
{
    judge();
}

UserDefaultsFile::Stamp UserDefaultsFile::stampOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true,
            qint64(info.st_dev),
            qint64(info.st_ino),
            qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
}

UserDefaultsFile::Entry UserDefaultsFile::entryAt(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, qint64(info.st_dev), qint64(info.st_ino)};
}

void UserDefaultsFile::judge()
{
    // Looked at before it is read: what is kept aside later must be this.
    m_judged = entryAt(m_path);
    // Read without waiting and within the bound, or not at all: a FIFO, a
    // device or a folder is refused before a byte is read.
    const BoundedFile::Result read = BoundedFile::read(m_path, kMaxBytes);
    if (read.ok()) {
        m_fileBytes = *read.bytes;
        m_fileStamp = stampOf(m_path);
    } else if (!nothingAt(m_path)) {
        UserDefaultsNotice notice;
        notice.path = m_path;
        notice.cause = read.refusal;
        notice.reason = read.reason;
        keepAside(std::move(notice), refusedEntryText(m_path, read));
    }
    // The copy is there from the start, empty when the settings are, so
    // that one missing later can only have been taken away.
    if (m_writesFile)
        m_writesFile = startCopy(m_fileBytes);
}

void UserDefaultsFile::keepAside(UserDefaultsNotice notice, const QString &what)
{
    QString failure;
    QString keptAs;
    // Another start may judge the same file at this moment (a start judges
    // before it knows whether it is the running instance): whichever moves
    // it first keeps it, and the other leaves the path alone.
    const auto stillJudged = [this] {
        const bool same = entryAt(m_path) == m_judged;
        if (m_steps.beforeKeepingAside)
            m_steps.beforeKeepingAside();
        return same;
    };
    if (!keepFileAside(m_path, kAsideNames, &failure, &keptAs, stillJudged)) {
        // Written over, it would be lost; read, it could hold the program.
        m_writesFile = false;
        notice.failure = failure;
        qWarning().noquote() << "[UserDefaults] ⚠" << m_path << "is" << what
                             << "and could not be kept aside (" + failure +
                                    "): the settings stay in memory for this session and the "
                                    "file is not written";
        addNotice(std::move(notice));
        return;
    }
    notice.keptAs = keptAs;
    // Nothing was read: a file there at the first write is another start's,
    // and its settings are taken in as another program's changes are.
    m_fileStamp = {};
    if (notice.keptAs.isEmpty())
        return; // gone before it could be moved, or another start's file now: nothing was lost
    qWarning().noquote() << "[UserDefaults] ⚠" << m_path << "is" << what << "and was kept aside as"
                         << notice.keptAs << "- the settings start from their defaults";
    addNotice(std::move(notice));
}

void UserDefaultsFile::addNotice(UserDefaultsNotice notice)
{
    m_notices.append(std::move(notice));
    UserDefaultsNoticeBoard::shared().announce();
}

void UserDefaultsFile::tellUnwritten(UserDefaultsNotice::Cause cause, const QString &reason)
{
    // Once: every later change meets the same refusal, and the log has each.
    if (std::exchange(m_unwrittenTold, true))
        return;
    UserDefaultsNotice notice;
    notice.kind = UserDefaultsNotice::Kind::unwritten;
    notice.path = m_path;
    notice.cause = cause;
    notice.reason = reason;
    addNotice(std::move(notice));
}

bool UserDefaultsFile::startCopy(const QByteArray &bytes)
{
    QFile copy(m_copyPath);
    if (copy.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        copy.write(bytes) == bytes.size() && copy.flush())
        return true;
    // Without the copy the settings would start empty, and the first write
    // would put that over the user's file.
    qWarning().noquote() << "[UserDefaults] ⚠ could not copy" << m_path << "to" << m_copyPath
                         << "(" + copy.errorString() +
                                "): the settings start from their defaults and the file is not "
                                "written";
    return false;
}

std::optional<UserDefaultsNotice> UserDefaultsFile::takeNotice()
{
    const QMutexLocker locked(&m_mutex);
    if (m_notices.isEmpty())
        return std::nullopt;
    return m_notices.takeFirst();
}

std::shared_ptr<QSettings> UserDefaultsFile::open()
{
    return std::make_shared<PublishingSettings>(m_copyPath, shared_from_this());
}

void UserDefaultsFile::publish()
{
    const QMutexLocker locked(&m_mutex);
    keepCopyLocked();
    // Any view's sync writes what every view changed: Qt keeps one record
    // of the copy for all of them.
    QSettings copy(m_copyPath, QSettings::IniFormat);
    copy.sync();
    if (!m_writesFile)
        return;
    BoundedFile::Result refused;
    std::optional<QByteArray> mine = copyBytes(&refused);
    if (!mine) {
        // Settings the next start would refuse to read are the user's to
        // hear of; a copy gone or spoilt is this program's own trouble.
        if (refused.refusal == BoundedFile::Refusal::TooLarge)
            tellUnwritten(refused.refusal);
        return;
    }
    if (*mine == m_fileBytes || !takeOutsideChanges(copy, *mine))
        return;
    if (m_steps.beforeWriting)
        m_steps.beforeWriting();
    QString error;
    QString lockNote;
    const bool written = writeSettingsFile(m_path, *mine, &error, &lockNote);
    if (!lockNote.isEmpty())
        warnOnce(QStringLiteral("[UserDefaults] ⚠ %1; the settings were written without it")
                     .arg(lockNote));
    if (!written) {
        warnOnce(QStringLiteral("[UserDefaults] ⚠ could not write %1: %2").arg(m_path, error));
        if (ReplaceableFile::at(m_path) == ReplaceableFile::Kind::NotRegularFile)
            tellUnwritten(BoundedFile::Refusal::NotRegularFile);
        else
            tellUnwritten(BoundedFile::Refusal::Unreadable, error);
        return;
    }
    m_fileBytes = *mine;
    m_fileStamp = stampOf(m_path);
}

void UserDefaultsFile::keepCopy()
{
    const QMutexLocker locked(&m_mutex);
    keepCopyLocked();
}

void UserDefaultsFile::keepCopyLocked()
{
    if (!m_writesFile || !nothingAt(m_copyPath))
        return;
    warnOnce(QStringLiteral("[UserDefaults] ⚠ the private copy %1 of %2 was removed while the "
                            "program ran; it is made again from the settings last written")
                 .arg(m_copyPath, m_path));
    // Its folder may have gone with it.
    SupportFolder::makePrivateFolders(QFileInfo(m_copyPath).path());
    startCopy(m_fileBytes);
}

std::optional<QByteArray> UserDefaultsFile::copyBytes(BoundedFile::Result *refused)
{
    const BoundedFile::Result read = BoundedFile::read(m_copyPath, kMaxBytes);
    if (read.ok())
        return read.bytes;
    if (refused)
        *refused = read;
    // The copy is made with the file, so a missing one was taken away and
    // could not be made again: nothing of it may stand for the settings.
    if (nothingAt(m_copyPath)) {
        warnOnce(QStringLiteral("[UserDefaults] ⚠ the private copy %1 is gone: the settings stay "
                                "in memory and %2 keeps what it holds")
                     .arg(m_copyPath, m_path));
        return std::nullopt;
    }
    // A file the next start would keep aside is not written at all.
    warnOnce(QStringLiteral("[UserDefaults] ⚠ the settings are %1: they stay in memory and %2 "
                            "keeps what it holds")
                 .arg(refusedEntryText(m_copyPath, read), m_path));
    return std::nullopt;
}

bool UserDefaultsFile::takeOutsideChanges(QSettings &copy, QByteArray &mine)
{
    const Stamp now = stampOf(m_path);
    if (now == m_fileStamp)
        return true;
    QByteArray outside;
    if (now.exists || !nothingAt(m_path)) {
        const BoundedFile::Result read = BoundedFile::read(m_path, kMaxBytes);
        if (!read.ok()) {
            warnOnce(QStringLiteral("[UserDefaults] ⚠ could not write %1: %2 (%3 now); the "
                                    "settings stay in memory")
                         .arg(m_path, read.refusalWords(), refusedEntryText(m_path, read)));
            tellUnwritten(read.refusal, read.reason);
            return false;
        }
        outside = *read.bytes;
    }
    if (outside != m_fileBytes)
        mergeOutside(copy, outside, mine);
    m_fileBytes = outside;
    m_fileStamp = now;
    return mine != m_fileBytes;
}

void UserDefaultsFile::mergeOutside(QSettings &copy, const QByteArray &outside, QByteArray &mine)
{
    const auto base = keysOf(m_fileBytes);
    const auto theirs = keysOf(outside);
    const auto ours = keysOf(mine);
    if (!base || !theirs || !ours)
        return;
    QStringList keys = base->keys() + theirs->keys();
    keys.removeDuplicates();
    bool taken = false;
    for (const QString &key : keys) {
        const std::optional<QVariant> was = valueIn(*base, key);
        const std::optional<QVariant> now = valueIn(*theirs, key);
        if (was == now || valueIn(*ours, key) != was)
            continue;
        if (now)
            copy.setValue(key, *now);
        else
            copy.remove(key);
        taken = true;
    }
    if (!taken)
        return;
    copy.sync();
    if (std::optional<QByteArray> merged = copyBytes())
        mine = std::move(*merged);
}

std::optional<QMap<QString, QVariant>> UserDefaultsFile::keysOf(const QByteArray &bytes)
{
    QMap<QString, QVariant> keys;
    if (bytes.isEmpty())
        return keys;
    // Read as Qt reads its INI files, from a file of its own name: Qt keeps
    // what it read of a name for later views of that name.
    const QString scratch = m_copyPath + QStringLiteral(".read-%1").arg(++m_reads);
    {
        QFile file(scratch);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.flush()) {
            QFile::remove(scratch);
            return std::nullopt;
        }
    }
    {
        const QSettings reader(scratch, QSettings::IniFormat);
        for (const QString &key : reader.allKeys())
            keys.insert(key, reader.value(key));
    }
    QFile::remove(scratch);
    return keys;
}

void UserDefaultsFile::warnOnce(const QString &line)
{
    if (m_warned.contains(line))
        return;
    m_warned.insert(line);
    qWarning().noquote() << line;
}

} // namespace orvel
