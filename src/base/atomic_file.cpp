#include "base/atomic_file.h"

#include "base/app_language.h"
#include "base/replaceable_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error,
                         const std::function<bool()> &beforeCommit)
{
    QString refusal;
    if (!ReplaceableFile::check(path, &refusal)) {
        if (error)
            *error = refusal;
        return false;
    }
    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // A disk that takes part of the bytes (full, or past the file-size
    // limit) fails the next write call; Qt then records no cause of its own
    // and says "Unknown error", so the system's word is taken instead.
    auto failWriting = [&] {
        const int cause = errno;
        return fail(cause != 0 ? qt_error_string(cause) : file.errorString());
    };
    errno = 0;
    if (file.write(bytes) != bytes.size())
        return failWriting();
    // A small write only fills the buffer; a disk that takes part of it
    // must fail here, or the commit would keep the cut file.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return failWriting();
    if (beforeCommit && !beforeCommit())
        return fail(QStringLiteral("interrupted"));
    // The commit renames over whatever holds the name by then, which may
    // have changed while the bytes were written.
    if (!ReplaceableFile::check(path, &refusal))
        return fail(refusal);
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString writeFailureText(const QString &path, const QString &reason)
{
    const QFileInfo file(path);
    const QDir folder = file.dir();
    const QString folderName =
        folder.dirName().isEmpty() ? QDir::toNativeSeparators(folder.path()) : folder.dirName();
    return localizedFormat(QStringLiteral("ファイル「%@」をフォルダ「%@」に保存できませんでした（%@）"),
                           file.fileName(), folderName, reason);
}

NameClaim claimFileName(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int result = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(),
                             RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // A file system without the no-replace rename: a hard link fails
        // the same way on a taken name.
        result = ::link(source.constData(), target.constData());
        if (result == 0)
            ::unlink(source.constData());
    }
    if (result == 0)
        return NameClaim::claimed;
    const int cause = errno;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(cause));
    return cause == EEXIST ? NameClaim::taken : NameClaim::failed;
}

bool keepFileAside(const QString &path, int names, QString *failure, QString *keptAs,
                   const std::function<bool()> &stillJudged)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    // Each file kept aside keeps its name: the first is <path>.bad, then
    // <path>.bad-2, -3 and so on, never one over another.
    for (int n = 1; n <= names; ++n) {
        // Two starts at once may both judge one file: the first moves it and
        // writes a new one, which the second must not move in its turn.
        if (stillJudged && !stillJudged())
            return true;
        const QString aside = n == 1 ? path + QStringLiteral(".bad") : path + QStringLiteral(".bad-%1").arg(n);
        QString reason;
        switch (claimFileName(path, aside, &reason)) {
        case NameClaim::claimed:
            qWarning().noquote() << "the unreadable settings file was kept aside as" << aside;
            if (keptAs)
                *keptAs = aside;
            return true;
        case NameClaim::taken:
            continue;
        case NameClaim::failed:
            // Gone since the look: whoever moved it kept it, and nothing at
            // the path is left to lose.
            if (struct stat entry {};
                ::lstat(QFile::encodeName(path).constData(), &entry) != 0 && errno == ENOENT)
                return true;
            if (failure)
                *failure = QStringLiteral("%1: %2").arg(aside, reason);
            return false;
        }
    }
    if (failure)
        *failure = QStringLiteral("%1: every name for keeping it aside is taken").arg(path);
    return false;
}

} // namespace orvel
