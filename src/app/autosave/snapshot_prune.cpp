#include "app/autosave/snapshot_prune.h"

#include "app/autosave/auto_save_manager.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace orvel {

void SnapshotPrune::run() const
{
    QList<AutoSaveSnapshot> automatic = AutoSaveManager::snapshotsIn(folder, listFolder, fallbackDate);
    automatic.removeIf([](const AutoSaveSnapshot &s) { return s.manual; });
    qsizetype deleted = 0;
    for (qsizetype i = keep; i < automatic.size(); ++i) {
        const AutoSaveSnapshot &snapshot = automatic[i];
        if (heldPaths.contains(snapshot.path) || (heldBefore && snapshot.date < *heldBefore))
            continue;
        const QString sidecar = AutoSaveManager::sidecarPathOf(snapshot.path);
        if (moveToTrash(snapshot.path)) {
            if (QFileInfo::exists(sidecar))
                moveToTrash(sidecar);
            continue;
        }
        // Without a Trash the history would otherwise grow with every save.
        if (QFile::remove(snapshot.path)) {
            QFile::remove(sidecar);
            ++deleted;
        }
    }
    if (deleted > 0)
        qWarning().noquote() << QStringLiteral(
                                    "[AutoSaveManager] ゴミ箱に移せない古い自動保存 %1 件を削除しました")
                                    .arg(deleted);
}

} // namespace orvel
