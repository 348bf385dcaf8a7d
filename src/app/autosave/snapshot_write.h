#pragma once

#include "app/autosave/snapshot_prune.h"
#include "base/app_language.h"
#include "model/music_document.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace orvel {

// One snapshot's file work, for any thread: the song (a copy, whose lists
// are shared) turned into its bytes, compared with the newest automatic
// snapshot, and written with its sidecar. Everything it needs of the
// autosave's state is decided before on the main thread (the folder, the
// name, the snapshot to compare with); what became of it is applied there
// after. Whoever takes it first writes it: a worker, or the main thread
// when it must have the snapshot whole before going on.
struct SnapshotWrite {
    enum class Result { written, unchanged, encodeFailed, writeFailed };

    // Asked on the main thread.
    MusicDocument song;
    bool manual = false;
    std::optional<QString> label;
    std::optional<QString> projectPath;
    QString key;
    QString path;
    QString sidecarPath;
    // The newest automatic snapshot, whose bytes an unchanged song equals.
    std::optional<QString> compareWith;
    std::function<bool()> beforeCommit;
    // The failure texts are in the language the snapshot was asked in.
    AppLanguage::Lang language = AppLanguage::Lang::System;
    // Run once a new snapshot is written, before the write counts as
    // finished: whoever waits for the write waits for the pruning too, so
    // the folder never has two hands in it.
    std::optional<SnapshotPrune> prune;

    std::atomic<bool> taken{false};

    void write();
    void waitUntilWritten();

    // Told once written.
    Result result() const;
    // The failure's cause, for the log and the views.
    QString failure() const;
    // The sidecar was written as well: only then is the snapshot whole.
    bool described() const;

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_written;
    bool m_finished = false;
    Result m_result = Result::written;
    QString m_failure;
    bool m_described = false;
};

} // namespace orvel
