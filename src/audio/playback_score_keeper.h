#pragma once

#include "audio/playback_score.h"
#include "model/music_document.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

namespace orvel {

// Keeps the score of the song ahead of the play key: each song handed to
// prepare() is built on a worker of Qt's global pool once it has rested a
// moment (a drag's moves build nothing until the drag rests), one build at
// a time, each taking over the tracks the previous score shares with it.
// The play key then finds the score built; a song edited a moment before
// has only its edited tracks timed again on the spot. Main thread only;
// the workers read their own copies of the song.
class PlaybackScoreKeeper : public QObject {
    Q_OBJECT

  public:
    // How long a song rests before its score is built.
    static constexpr int kRestMilliseconds = 150;

    explicit PlaybackScoreKeeper(QObject *parent = nullptr);

    // The song as it now stands, a copy of which is kept until its build.
    void prepare(const MusicDocument &song);
    // The score of `song`: the one built ahead when it is of this very
    // song, else one built now over the latest.
    std::shared_ptr<const PlaybackScore> scoreOf(const MusicDocument &song);

    // For tests: a build is waiting for the song to rest or runs.
    bool isPreparing() const { return m_rest.isActive() || m_building; }
    // For tests: the latest score, built ahead or on the spot.
    const std::shared_ptr<const PlaybackScore> &latest() const { return m_latest; }

  private:
    void startBuild();
    void landBuild(std::shared_ptr<const PlaybackScore> built, uint64_t serial);

    QTimer m_rest;
    std::optional<MusicDocument> m_waiting;
    bool m_building = false;
    std::shared_ptr<const PlaybackScore> m_latest;
    // Builds are numbered as they begin; the latest is the newest song's.
    uint64_t m_serial = 0;
    uint64_t m_latestSerial = 0;
    // The score a playback last started from: a loop's next pass plays the
    // song it began with, which edits since may have left behind.
    std::shared_ptr<const PlaybackScore> m_playing;
};

} // namespace orvel
