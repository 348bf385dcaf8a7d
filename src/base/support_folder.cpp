#include "base/support_folder.h"

#include <QStandardPaths>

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

} // namespace orvel
