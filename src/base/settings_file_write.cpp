#include "base/settings_file_write.h"

#include "base/atomic_file.h"
#include "base/replaceable_file.h"

#include <QFile>
#include <QLockFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

// What holds the lock's name when it is no lock a writer could take or
// judge without waiting; empty for nothing there or a regular file.
QString lockOddity(const QString &lockPath)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(lockPath).constData(), &info) != 0)
        return errno == ENOENT ? QString() : qt_error_string(errno);
    if (S_ISREG(info.st_mode))
        return {};
    // Qt's lock reads a lock it finds to judge it: a FIFO there would hold
    // the reader until something writes to it, and a link may lead to one.
    return ReplaceableFile::kindWords(info.st_mode);
}

QString heldLockText(const QLockFile &lock)
{
    if (lock.error() != QLockFile::LockFailedError)
        return QStringLiteral("it cannot be made");
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application))
        return QStringLiteral("it is held");
    return QStringLiteral("it is held by %1 (%2) on %3").arg(application).arg(pid).arg(host);
}

} // namespace

bool writeSettingsFile(const QString &path, const QByteArray &bytes, QString *error,
                       QString *lockNote)
{
    // Judged before the lock is tried: nothing is locked for a write that
    // would be refused.
    if (!ReplaceableFile::check(path, error))
        return false;
    // A file the user may not write (read-only, immutable, on a read-only
    // mount) is refused in the system's own words, which say what the user
    // can change; the saving file's refusal of it only says that it is so.
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0 && errno != ENOENT) {
        if (error)
            *error = qt_error_string(errno);
        return false;
    }
    const QString lockPath = path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    bool locked = false;
    QString note;
    if (const QString oddity = lockOddity(lockPath); !oddity.isEmpty()) {
        note = QStringLiteral("%1 is %2, no lock").arg(lockPath, oddity);
    } else {
        // A lock of a program that is gone, on this host, is taken over at
        // once; one of a running program, or of another host that cannot be
        // asked (a sync client's copy), is not waited for: the file is
        // replaced in one rename either way, so a reader never sees it cut.
        locked = lock.tryLock(0);
        if (!locked)
            note = QStringLiteral("%1: %2").arg(lockPath, heldLockText(lock));
    }
    if (lockNote)
        *lockNote = note;
    const bool written = writeFileAtomically(path, bytes, error);
    if (locked)
        lock.unlock();
    return written;
}

} // namespace orvel
