#pragma once

#include "model/music_document.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// What a song's read gives the window: the song, or what the user is told
// why there is none (in the interface language), or that the user called
// the read off.
struct SongReadResult {
    std::optional<MusicDocument> song;
    QString failure;
    bool stopped = false;

    static SongReadResult of(MusicDocument song);
    static SongReadResult failed(QString failure);
    static SongReadResult calledOff();
};

// One song read off the window's thread, for an open or a restore: `work`
// runs on the song-read threads under a ReadWatch, in the interface
// language of the start, and its result comes back to this object's thread
// in one call of `finished`, so the window meanwhile paints, answers its
// menus and serves the AI channel. Calling the read off answers `finished`
// at once with `stopped`: the window is free again at once, the worker
// leaves at its next checkpoint and what it would have given is dropped.
// Main thread only.
class SongRead : public QObject {
    Q_OBJECT

  public:
    using Work = std::function<SongReadResult()>;
    using Finished = std::function<void(SongReadResult result)>;

    // Two threads: a read called off may still be leaving while the next
    // one starts.
    static constexpr int kMaxThreads = 2;
    // The threads songs are read on, never Qt's global pool, which Qt's
    // raster engine paints with while the window waits.
    static QThreadPool &pool();
    // For the end of the program, while it still holds its single-instance
    // socket: reads not yet begun are dropped, those under way (called off
    // by the quit before) waited for.
    static void finishUnderWay();

    SongRead(Work work, Finished finished, QObject *parent = nullptr);
    // A read still under way is called off unheard: `finished` is not called.
    ~SongRead() override;

    // How far the read has come, 0 to 1.
    double progress() const;
    // Until `finished` has been called.
    bool isRunning() const { return m_running; }
    // Calls the read off: `finished` with `stopped`, now.
    void cancel();
    // The worker has left `work`, at its end or at a stop.
    bool workerEnded() const;

  private:
    struct Shared;

    void deliver(SongReadResult result);

    std::shared_ptr<Shared> m_shared;
    Finished m_finished;
    bool m_running = false;
};

} // namespace orvel
