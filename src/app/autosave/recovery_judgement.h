#pragma once

#include "app/autosave/auto_save_snapshot.h"
#include "app/autosave/unreadable_recovery.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfoList>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace orvel {

// What the start makes of the snapshots earlier runs left: for each song
// folder but the open song's, the newest automatic snapshot whose song
// reads, when it holds work no file and no answer of the user settled, and
// the snapshots found to hold no song on the way. A snapshot can be broken
// anywhere, its last byte included, so its song is read whole: the
// judgement runs off the window's thread, from a question taken on it, and
// touches nothing of the program and nothing on disk.
struct RecoveryJudgement {
    struct Question {
        QString root;       // the AutoSaves folder
        QString currentKey; // the open song's folder, never judged
        QDateTime cutoff;   // older candidates are not offered
        // The start: snapshots written since are this run's own work.
        QDateTime now;
        // Lists a folder's visible entries (AutoSaveManager::Environment).
        std::function<QFileInfoList(const QString &folder, QDir::Filters kinds)> listFolder;
        // Set when nobody waits for the answer any more; may be null.
        std::shared_ptr<const std::atomic<bool>> stop;
    };

    struct Unreadable {
        AutoSaveSnapshot snapshot;
        QString why; // in the log's words
        friend bool operator==(const Unreadable &, const Unreadable &) = default;
    };

    QList<AutoSaveSnapshot> offers;       // newest first, at most one per folder
    QList<Unreadable> unreadable;         // to be set aside
    QList<UnreadableRecovery> lostNewest; // songs whose newest work did not read
    bool stopped = false;                 // asked to stop before the end

    static RecoveryJudgement judge(const Question &question);
};

} // namespace orvel
