/*
 * Keeps one temporary folder in a function-local static, whose destructor removes it at exit, and
 * builds unique paths inside it.
 */
#include "base/private_temp_folder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

namespace orvel {

QString PrivateTempFolder::path()
{
    // QTemporaryDir makes the folder with mode 0700 and a random name.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/orvel-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}

QString PrivateTempFolder::newFilePath(const QString &prefix, const QString &suffix)
{
    const QString folder = path();
    if (folder.isEmpty())
        return {};
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Only the path is made, not the file, and the suffix must bring its own dot.
    return folder + QLatin1Char('/') + prefix + uuid + suffix;
}

} // namespace orvel
