#include "app/autosave/auto_save_snapshot.h"

#include <QFileInfo>

namespace orvel {

QString AutoSaveSnapshot::folderPath() const
{
    return QFileInfo(path).absolutePath();
}

} // namespace orvel
