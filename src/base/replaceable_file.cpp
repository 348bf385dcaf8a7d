/*
 * Judges a path by one stat call and refuses only what is certainly not a regular file; the answer
 * holds just for the moment of the look.
 */
#include "base/replaceable_file.h"

#include "base/app_language.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace orvel {

ReplaceableFile::Kind ReplaceableFile::at(const QString &path)
{
    // stat, not lstat: a link is judged by what it names.
    struct stat status {};
    // A link to nothing fails with ENOENT too and so counts as Nothing; other errors, such as
    // EACCES, give Unknown, which check() lets through.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT ? Kind::Nothing : Kind::Unknown;
    return S_ISREG(status.st_mode) ? Kind::RegularFile : Kind::NotRegularFile;
}

bool ReplaceableFile::check(const QString &path, QString *refusal)
{
    if (at(path) != Kind::NotRegularFile)
        return true;
    qWarning().noquote() << QStringLiteral("[ReplaceableFile] ⚠ not written: %1 is not a regular "
                                           "file and is left as it is")
                                .arg(path);
    // Written only on refusal; when check() returns true, the caller's string is untouched.
    if (refusal)
        *refusal = refusalText();
    return false;
}

QString ReplaceableFile::refusalText()
{
    return AppLanguage::shared().localized(QStringLiteral("通常のファイルではありません"));
}

QString ReplaceableFile::kindWords(mode_t mode)
{
    if (S_ISREG(mode))
        return QStringLiteral("a file");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    // Matches only a mode from lstat, since stat follows links.
    if (S_ISLNK(mode))
        return QStringLiteral("a link");
    return QStringLiteral("a device");
}

} // namespace orvel
