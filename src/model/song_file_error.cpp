/*
 * Turns a failure into one line of text, the key path before the detail, and builds the error for
 * too many tracks.
 */
#include "model/song_file_error.h"

#include "model/music_document.h"

namespace orvel {

QString SongFileError::description() const
{
    if (keyPath.isEmpty())
        return detail;
    return keyPath + QStringLiteral(": ") + detail;
}

SongFileError SongFileError::tooManyTracks()
{
    return {Kind::TooManyTracks, QStringLiteral("tracks"),
            QStringLiteral("a song holds at most %1 tracks").arg(MusicDocument::kMaxTracks)};
}

} // namespace orvel
