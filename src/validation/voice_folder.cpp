#include "validation/voice_folder.h"

#include <QFileInfo>

namespace orvel {

bool VoiceFolder::isListedModelFolder(const QString &neutrinoDirectory, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    if (neutrinoDirectory.isEmpty())
        return false;
    return QFileInfo(neutrinoDirectory + QStringLiteral("/model/") + name).isDir();
}

QString VoiceFolder::infoFile(const QString &neutrinoDirectory, const QString &name)
{
    return neutrinoDirectory + QStringLiteral("/model/") + name + QStringLiteral("/info.toml");
}

} // namespace orvel
