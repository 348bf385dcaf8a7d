#pragma once

#include <QDateTime>
#include <QDir>
#include <QFileInfoList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace orvel {

// The pruning of one song folder's automatic snapshots: the newest `keep`
// stay, and of the older ones every one goes to the Trash (deleted, with
// its sidecar, where there is no Trash) but those the recovery may still
// offer. What it needs of the autosave's state is decided on the main
// thread; it runs on any thread, so that a Trash on another file system,
// which copies every file it takes, does not hold the window.
struct SnapshotPrune {
    QString folder;
    qsizetype keep = 0;
    // The snapshots the recovery offers.
    QSet<QString> heldPaths;
    // While the recovery judges, every snapshot from before this run.
    std::optional<QDateTime> heldBefore;
    // Dates a snapshot whose name gives no time.
    QDateTime fallbackDate;
    std::function<QFileInfoList(const QString &folder, QDir::Filters kinds)> listFolder;
    std::function<bool(const QString &path)> moveToTrash;

    void run() const;
};

} // namespace orvel
