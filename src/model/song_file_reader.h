#pragma once
#include "model/music_document.h"
#include "model/song_file_error.h"

#include <QJsonObject>

#include <optional>

namespace orvel {

// Applies the song file's key rules to a parsed top-level object, in the
// order the fields are declared: defaults for missing or null keys, strict
// JSON types, canonical UUIDs, and the repairs of notes, tempos, signatures
// and palette colours. The first failure ends the read and sets `error`; a
// track list longer than a song may hold is refused before any track is read.
// Equal lyrics share one string, as the song keeps them after opening.
std::optional<MusicDocument> readSongObject(const QJsonObject &root, SongFileError &error);

} // namespace orvel
