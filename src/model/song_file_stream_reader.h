#pragma once
#include "model/song_file.h"

#include <QByteArrayView>

#include <optional>

namespace orvel {

// Reads a song file straight from its bytes into the song, without a JSON
// document in between: one pass, notes made as their objects end. It takes
// the files the program writes and any other well-formed file of the same
// shape, and gives exactly what the general reader (QJsonDocument, then
// readSongObject) gives for them. Anything else (a fault of the JSON, a
// value of the wrong type, a missing key, a number it would have to round,
// a repeated key) it leaves to the general reader, which reports the fault:
// then the answer is empty.
//
// A "tracks" list longer than a song may hold is refused with TooManyTracks
// as soon as the first track past the limit is met, whatever follows: a
// file of millions of empty tracks is never read, nor built, whole.
class SongFileStreamReader {
  public:
    SongFileStreamReader() = delete;

    static std::optional<SongFileReadResult> read(QByteArrayView bytes);
};

} // namespace orvel
