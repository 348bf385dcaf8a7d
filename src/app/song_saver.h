#pragma once

#include "model/music_document.h"
#include "model/song_file_error.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// Writes the song file off the window's thread: a copy of the song (a
// plain value whose lists are shared, so the copy costs a few handles) is
// turned into its JSON and written atomically on a worker of Qt's global
// pool, and what became of it is told on the main thread. One save at a
// time: a save, a quit or a closing editor first finishes the one under
// way (finish()), which then writes on the calling thread when no worker
// has taken it up yet, so no save is ever dropped with the pool's queue.
// Main thread only.
class SongSaver : public QObject {
    Q_OBJECT

  public:
    struct Outcome {
        QString path;
        // None when the file was written.
        std::optional<SongFileError> error;
    };
    using Done = std::function<void(const Outcome &)>;

    explicit SongSaver(QObject *parent = nullptr);
    // Waits for the save under way without telling it.
    ~SongSaver() override;

    // Finishes the save under way, then starts writing `song` to `path`;
    // `done` is told on the main thread, in a later turn or in finish().
    void start(MusicDocument song, const QString &path, Done done);
    // Waits for the save under way, if any, and tells its outcome now.
    void finish();
    bool isUnderWay() const { return m_job != nullptr; }

  private:
    struct Job;
    void land(const std::shared_ptr<Job> &job);

    std::shared_ptr<Job> m_job;
};

} // namespace orvel
