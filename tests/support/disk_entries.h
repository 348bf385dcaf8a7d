#pragma once
// What a name on disk holds, as the tests that leave something other than a
// regular file in a writer's or reader's way look at it.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace orvel::test {

// The entry's own mode, a link's and not what it leads to; 0 when the name
// holds nothing.
inline mode_t entryMode(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

// Every byte of the file, none when it cannot be read.
inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A FIFO at `path` that only its owner may open; false when none was made.
[[nodiscard]] inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

} // namespace orvel::test
