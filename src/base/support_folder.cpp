#include "base/support_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

QString SupportFolder::path()
{
    // GenericDataLocation rather than AppDataLocation: the latter would add
    // the organisation and the application name, ~/.local/share/Orvel/Orvel.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Orvel");
}

QString SupportFolder::file(const QString &name) { return path() + QLatin1Char('/') + name; }

QString SupportFolder::musicFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation) + QStringLiteral("/Orvel");
}

bool SupportFolder::makePrivateFolders(const QString &folder, int *error)
{
    auto failed = [error](int cause) {
        if (error)
            *error = cause;
        return false;
    };
    if (folder.isEmpty())
        return failed(ENOENT);
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()));
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    // An existing folder answers EEXIST before any other refusal (a
    // read-only file system, no write permission above it), so the walk
    // passes the folders that are there and makes only the missing ones.
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray prefix = slash < 0 ? path : path.left(slash);
        if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST)
            return failed(errno);
        if (slash < 0)
            break;
    }
    if (::stat(path.constData(), &info) != 0)
        return failed(errno);
    return S_ISDIR(info.st_mode) ? true : failed(ENOTDIR);
}

bool SupportFolder::makePrivate(const QString &folder)
{
    if (!makePrivateFolders(folder))
        return false;
    // The folder itself, through a descriptor, never one a link at its
    // place names (the open refuses a link): the user's link to a folder
    // that others share (or, for a program run as root, to a folder of the
    // system) must not change that folder's mode. The folder is there for
    // use either way.
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0)
        ::fchmod(fd, info.st_mode & 07700);
    ::close(fd);
    return true;
}

} // namespace orvel
