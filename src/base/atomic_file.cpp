#include "base/atomic_file.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orvel {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error,
                         const std::function<bool()> &beforeCommit)
{
    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size())
        return fail(file.errorString());
    // A small write only fills the buffer; a disk that takes part of it
    // must fail here, or the commit would keep the cut file.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (beforeCommit && !beforeCommit())
        return fail(QStringLiteral("interrupted"));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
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

} // namespace orvel
