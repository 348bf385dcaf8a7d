#include "app/autosave/auto_save_snapshot.h"

#include <QFileInfo>

namespace orvel {

QString AutoSaveSnapshot::folderPath() const
{
    const QString parent = QFileInfo(path).absolutePath();
    return unreadable ? QFileInfo(parent).absolutePath() : parent;
}

} // namespace orvel
