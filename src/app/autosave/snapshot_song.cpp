/*
 * Fetches a snapshot's bytes through the caller's reader, capped at the import route's song-file
 * limit, and parses them, ending in either the document or nullopt with one of two localized
 * messages.
 */
#include "app/autosave/snapshot_song.h"

#include "base/localized_text.h"
#include "import/score_import_error.h"
#include "import/score_reader_route.h"
#include "model/song_file.h"

namespace orvel {

std::optional<MusicDocument> SnapshotSong::read(const QString &path, const ReadFile &readFile,
                                                QString *failure)
{
    const BoundedFile::Result bytes = readFile(path, ScoreReaderRoute::kMaxSongFileSize);
    std::optional<SongFileReadResult> song;
    if (bytes.ok()) {
        song = SongFile::read(*bytes.bytes);
        if (song->ok())
            return std::move(song->document);
    }
    if (failure) {
        // song is still empty when the bytes could not be read, so it is tested before its error;
        // that case gets the general message.
        const bool tooManyTracks =
            song && song->error && song->error->kind == SongFileError::Kind::TooManyTracks;
        *failure = tooManyTracks
                       ? ScoreImportError::songFileTooManyTracks().localizedDescription()
                       : text("スナップショットを読み込めませんでした。ファイルが壊れているか、曲のデータではありません。");
    }
    return std::nullopt;
}

} // namespace orvel
