#pragma once

#include "base/bounded_file.h"
#include "model/music_document.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {

// The song a snapshot holds, read as an opened song file is: bounded, so a
// FIFO or a device planted in the autosave folder is refused unread, and
// held to the same limits, with the same words for them.
class SnapshotSong {
  public:
    SnapshotSong() = delete;

    using ReadFile = std::function<BoundedFile::Result(const QString &path, int64_t maxBytes)>;

    // The song, or none with `failure` set to what the user is told, in the
    // interface language: a song over the track limit says so, as opening
    // its song file does; anything else is a damaged file or no song.
    static std::optional<MusicDocument> read(const QString &path, const ReadFile &readFile,
                                             QString *failure);
};

} // namespace orvel
